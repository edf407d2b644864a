#include "module/vcd.h"

#include <charconv>
#include <limits>
#include <unordered_map>

#include "module/lines.h"

namespace lcd {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The words of a line, one after another.
struct Words {
  std::string_view rest;
  bool Next(std::string_view& word) {
    std::size_t i = 0;
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    if (i == rest.size()) return false;
    std::size_t end = i;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    word = rest.substr(i, end - i);
    rest.remove_prefix(end);
    return true;
  }
};

bool IsLevel(char c) {
  return c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z';
}

std::string LineText(long line) {
  return "line " + std::to_string(line);
}

std::string TimeText(Picoseconds ps) {
  if (ps % kMillisecond == 0) return std::to_string(ps / kMillisecond) + " ms";
  if (ps % kMicrosecond == 0) return std::to_string(ps / kMicrosecond) + " us";
  if (ps % kNanosecond == 0) return std::to_string(ps / kNanosecond) + " ns";
  return std::to_string(ps) + " ps";
}

// A dump read signal by signal: the definitions, then the value changes of
// the watched signals, each watched bit one bit of the level masks.
class VcdReader {
 public:
  explicit VcdReader(std::istream& in) : reader(in) { short_ids.fill(0); }

  // Reads the definitions up to $enddefinitions; the error names the line.
  std::optional<TrafficError> ReadHeader();
  // Watches the signal name gives as bit of the masks; a message when the
  // dump has no such signal or more than one.
  std::optional<std::string> Watch(std::string_view name, int bit);
  // Reads the value changes: after each moment in which a watched signal
  // changed, moment(time, high, unknown). The error names the line and the
  // time.
  template <class Moment>
  Played ReadChanges(Moment&& moment);

 private:
  struct Var {
    std::string path;  // the scopes and the reference: "top.lcd.rs"
    std::string reference;
    std::string id;
    int width = 1;
    int msb = 0;
    int lsb = 0;
  };
  // A watched bit of a var: its place from the right of the var's value,
  // and its bit in the masks.
  struct Bit {
    std::uint32_t mask;
    int from_right;
  };
  const std::vector<Bit>* BitsOf(std::string_view id) const {
    int slot = -1;
    if (id.size() == 1) {
      slot = short_ids[static_cast<unsigned char>(id[0])] - 1;
    } else if (!long_ids.empty()) {
      const auto found = long_ids.find(std::string(id));
      if (found != long_ids.end()) slot = found->second;
    }
    return slot < 0 ? nullptr : &var_bits[static_cast<std::size_t>(slot)];
  }

  BlockReader reader;
  std::vector<Var> vars;
  std::vector<std::string> scopes;
  // The timescale as a fraction of picoseconds.
  Picoseconds scale_num = kNanosecond;
  Picoseconds scale_den = 1;
  std::string_view pending;  // the rest of the line where the header ended

  // Watching: the watched bits of each id.
  std::vector<std::vector<Bit>> var_bits;
  std::array<int, 256> short_ids{};  // a one-character id's slot + 1, 0 for none
  std::unordered_map<std::string, int> long_ids;
};

std::optional<TrafficError> VcdReader::ReadHeader() {
  VcdReader& s = *this;
  std::string_view line;
  std::vector<std::string> command;  // the words of the command being read
  bool in_command = false;
  while (s.reader.NextLine(line)) {
    Words words{line};
    std::string_view word;
    while (words.Next(word)) {
      if (!in_command) {
        if (word.front() != '$') {
          return TrafficError{LineText(s.reader.LineNumber()) + ": '" + std::string(word) +
                              "' where a $ command of the definitions was expected"};
        }
        in_command = true;
        command.assign(1, std::string(word));
        continue;
      }
      if (word != "$end") {
        if (command.size() < 64) command.emplace_back(word);
        continue;
      }
      in_command = false;
      const std::string& name = command[0];
      const auto fail = [&](const std::string& why) {
        return TrafficError{LineText(s.reader.LineNumber()) + ": " + why};
      };
      if (name == "$scope") {
        if (command.size() < 3) return fail("$scope needs a kind and a name");
        s.scopes.push_back(command[2]);
      } else if (name == "$upscope") {
        if (s.scopes.empty()) return fail("$upscope without a $scope");
        s.scopes.pop_back();
      } else if (name == "$var") {
        // $var kind width id reference [range] $end
        if (command.size() < 5) return fail("$var needs a kind, a width, an id and a name");
        Var var;
        const std::string& width = command[2];
        const auto [end, error] =
            std::from_chars(width.data(), width.data() + width.size(), var.width);
        if (error != std::errc() || end != width.data() + width.size() || var.width < 1 ||
            var.width > 4096) {
          return fail(Quoted(width) + " is no width of a $var");
        }
        var.id = command[3];
        var.reference = command[4];
        std::string range = command.size() > 5 ? command[5] : "";
        // "PORTD[7:0]" written as one word
        if (range.empty()) {
          if (const std::size_t open = var.reference.find('['); open != std::string::npos) {
            range = var.reference.substr(open);
            var.reference.resize(open);
          }
        }
        if (!range.empty()) {
          int msb = 0, lsb = 0;
          const char* p = range.data() + 1;
          const char* last = range.data() + range.size();
          auto r = std::from_chars(p, last, msb);
          lsb = msb;
          if (r.ec == std::errc() && r.ptr < last && *r.ptr == ':') {
            r = std::from_chars(r.ptr + 1, last, lsb);
          }
          if (range.front() != '[' || r.ec != std::errc() || r.ptr + 1 != last || *r.ptr != ']') {
            return fail(Quoted(range) + " is no bit range of a $var");
          }
          var.msb = msb;
          var.lsb = lsb;
        } else {
          var.msb = var.width - 1;
          var.lsb = 0;
        }
        for (const std::string& scope : s.scopes) var.path += scope + ".";
        var.path += var.reference;
        s.vars.push_back(std::move(var));
      } else if (name == "$timescale") {
        std::string text;
        for (std::size_t i = 1; i < command.size(); ++i) text += command[i];
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        const std::string number = text.substr(0, digits);
        const std::string unit = text.substr(digits);
        Picoseconds factor = number == "1" ? 1 : number == "10" ? 10 : number == "100" ? 100 : 0;
        Picoseconds num = 0, den = 1;
        if (unit == "s") num = 1'000'000'000'000;
        if (unit == "ms") num = 1'000'000'000;
        if (unit == "us") num = 1'000'000;
        if (unit == "ns") num = 1'000;
        if (unit == "ps") num = 1;
        if (unit == "fs") num = 1, den = 1000;  // the only fraction
        if (factor == 0 || num == 0)
          return fail(Quoted(text) + " is no timescale (1, 10 or 100 s, ms, us, ns, ps, fs)");
        s.scale_num = factor * num;
        s.scale_den = den;
      } else if (name == "$enddefinitions") {
        s.pending = words.rest;
        return std::nullopt;
      }
      // $date, $version, $comment and others: their words are left alone.
    }
  }
  if (s.reader.Failed()) return TrafficError{"the input could not be read"};
  return TrafficError{LineText(s.reader.LineNumber()) + ": the dump ends before $enddefinitions"};
}

std::optional<std::string> VcdReader::Watch(std::string_view name, int mask_bit) {
  std::string_view base = name;
  int bit = -1;
  if (name.ends_with(']')) {
    const std::size_t open = name.rfind('[');
    if (open != std::string_view::npos) {
      const auto [end, error] =
          std::from_chars(name.data() + open + 1, name.data() + name.size() - 1, bit);
      if (error != std::errc() || end != name.data() + name.size() - 1 || bit < 0) {
        return Quoted(name) + " is no signal's bit (NAME[N])";
      }
      base = name.substr(0, open);
    }
  }
  std::vector<std::pair<std::size_t, int>> found;  // var and place from the right
  for (std::size_t v = 0; v < vars.size(); ++v) {
    const Var& var = vars[v];
    if (var.reference != base && var.path != base) continue;
    if (bit < 0) {
      if (var.width == 1) found.emplace_back(v, 0);
      continue;
    }
    const int low = std::min(var.msb, var.lsb), high = std::max(var.msb, var.lsb);
    if (bit < low || bit > high) continue;
    const int from_right = var.msb >= var.lsb ? bit - var.lsb : var.lsb - bit;
    if (from_right < var.width) found.emplace_back(v, from_right);
  }
  if (found.empty()) {
    for (const Var& var : vars) {
      if (bit < 0 && (var.reference == base || var.path == base)) {
        return "the signal " + Quoted(name) + " is " + std::to_string(var.width) +
               " bits wide: name one of them, " + std::string(name) + "[N]";
      }
    }
    return "the dump has no signal " + Quoted(name);
  }
  if (found.size() > 1) {
    return Quoted(name) + " names " + std::to_string(found.size()) + " signals (" +
           vars[found[0].first].path + ", " + vars[found[1].first].path + "…): give its scopes";
  }
  const auto [v, from_right] = found.front();
  // The bits are kept by id: a signal dumped under two names is one value.
  const std::string& id = vars[v].id;
  int slot = -1;
  if (id.size() == 1) {
    int& short_slot = short_ids[static_cast<unsigned char>(id[0])];
    if (short_slot == 0) {
      var_bits.emplace_back();
      short_slot = static_cast<int>(var_bits.size());
    }
    slot = short_slot - 1;
  } else {
    const auto [at, inserted] = long_ids.emplace(id, static_cast<int>(var_bits.size()));
    if (inserted) var_bits.emplace_back();
    slot = at->second;
  }
  var_bits[static_cast<std::size_t>(slot)].push_back({1u << mask_bit, from_right});
  return std::nullopt;
}

template <class Moment>
Played VcdReader::ReadChanges(Moment&& moment) {
  Picoseconds time = 0;
  std::uint64_t units = 0;
  bool first = true;
  long line = reader.LineNumber();
  std::uint32_t high = 0, unknown = ~std::uint32_t{0};
  std::uint32_t moment_high = high, moment_unknown = unknown;  // as the last moment left them
  const bool femtoseconds = scale_den != 1;
  const auto farthest =
      static_cast<std::uint64_t>(std::numeric_limits<Picoseconds>::max() / 4 / scale_num);
  const auto fail = [&](const std::string& why) {
    return Played{time, TrafficError{LineText(line) + " (at " + TimeText(time) + "): " + why}};
  };
  const auto set = [&](std::uint32_t mask, char c) {
    if (c == '1') {
      high |= mask;
      unknown &= ~mask;
    } else if (c == '0') {
      high &= ~mask;
      unknown &= ~mask;
    } else {
      high &= ~mask;
      unknown |= mask;
    }
  };
  std::string_view vector_value;  // a vector's value, until its id
  std::string kept_value;         // the same kept across blocks
  bool want_id = false;
  long value_line = 0;  // where that value was
  bool in_comment = false;
  std::string_view block = pending;
  bool have_block = true;
  while (have_block) {
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p < end) {
      if (static_cast<unsigned char>(*p) <= ' ') {
        line += *p == '\n';
        ++p;
        continue;
      }
      // The common words first: a time, "#1234", and a bit of a one-character
      // id, "1!".
      if (!want_id && !in_comment) {
        if (*p == '#') {
          const char* q = p + 1;
          std::uint64_t next = 0;
          while (q < end && q - p < 20 && static_cast<unsigned char>(*q - '0') < 10) {
            next = next * 10 + static_cast<unsigned char>(*q - '0');
            ++q;
          }
          if (q > p + 1 && (q == end || static_cast<unsigned char>(*q) <= ' ')) {
            if (!first && next < units) {
              return fail("the time goes back to " +
                          std::string(p, static_cast<std::size_t>(q - p)));
            }
            if (next > farthest) {
              return fail("the time " + std::string(p, static_cast<std::size_t>(q - p)) +
                          " is too far");
            }
            if (high != moment_high || unknown != moment_unknown) {
              moment(time, high, unknown);
              moment_high = high;
              moment_unknown = unknown;
            }
            first = false;
            units = next;
            time = static_cast<Picoseconds>(next) * scale_num;
            if (femtoseconds) time /= 1000;
            p = q;
            continue;
          }
        } else if ((*p == '0' || *p == '1') && end - p >= 2 &&
                   static_cast<unsigned char>(p[1]) > ' ' &&
                   (end - p == 2 || static_cast<unsigned char>(p[2]) <= ' ')) {
          if (const int slot = short_ids[static_cast<unsigned char>(p[1])]; slot > 0) {
            for (const Bit& bit : var_bits[static_cast<std::size_t>(slot - 1)]) {
              set(bit.mask, bit.from_right == 0 ? *p : '0');
            }
          }
          p += 2;
          continue;
        }
      }
      const char* const start = p;
      while (p<end&& static_cast<unsigned char>(*p)> ' ') ++p;
      const std::string_view word(start, static_cast<std::size_t>(p - start));
      if (want_id) {  // the id after a vector's or a real's value
        want_id = false;
        if (const auto* bits = BitsOf(word); bits != nullptr && !vector_value.empty()) {
          const std::string_view v = vector_value;
          const char extend = v.front() == '1' ? '0' : v.front();
          for (const Bit& bit : *bits) {
            const auto at = static_cast<std::size_t>(bit.from_right);
            set(bit.mask, at < v.size() ? v[v.size() - 1 - at] : extend);
          }
        }
        continue;
      }
      const char c = word.front();
      if (in_comment) {
        if (word == "$end") in_comment = false;
        continue;
      }
      if (c == '#') {
        std::uint64_t next = 0;
        bool digits = word.size() > 1 && word.size() <= 20;  // up to 19 digits fit
        for (std::size_t i = 1; digits && i < word.size(); ++i) {
          const unsigned digit = static_cast<unsigned char>(word[i]) - '0';
          digits = digit < 10;
          next = next * 10 + digit;
        }
        if (!digits) return fail(Quoted(word) + " is no time");
        if (!first && next < units) return fail("the time goes back to " + std::string(word));
        if (next > farthest) return fail("the time " + std::string(word) + " is too far");
        if (high != moment_high || unknown != moment_unknown) {
          moment(time, high, unknown);
          moment_high = high;
          moment_unknown = unknown;
        }
        first = false;
        units = next;
        time = static_cast<Picoseconds>(next) * scale_num;
        if (femtoseconds) time /= 1000;  // a constant: no division instruction
      } else if (IsLevel(c)) {
        if (word.size() < 2) return fail("a value without its signal");
        if (const auto* bits = BitsOf(word.substr(1))) {
          for (const Bit& bit : *bits)
            set(bit.mask, bit.from_right == 0 || !(c == '0' || c == '1') ? c : '0');
        }
      } else if (c == 'b' || c == 'B') {
        vector_value = word.substr(1);
        if (vector_value.empty()) return fail("a binary value without digits");
        value_line = line;
        for (const char bit : vector_value) {
          if (!IsLevel(bit)) return fail(Quoted(word) + " is no binary value");
        }
        want_id = true;
      } else if (c == 'r' || c == 'R' || c == 's' || c == 'S') {
        vector_value = {};  // a real or a string: no pin of the bus
        value_line = line;
        want_id = true;
      } else if (c == '$') {
        if (word == "$comment") in_comment = true;
        // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end: the values
        // inside are value changes as any.
      } else {
        return fail(Quoted(word) + " is no value change");
      }
    }
    if (block.data() == pending.data()) ++line;  // the break of the header's last line
    if (want_id) vector_value = kept_value.assign(vector_value);
    have_block = reader.NextWords(block);
  }
  if (want_id) {
    line = value_line;
    return fail("a value without its signal");
  }
  if (high != moment_high || unknown != moment_unknown) moment(time, high, unknown);
  if (reader.Failed()) return {time, TrafficError{"the input could not be read"}};
  return {time, std::nullopt};
}

}  // namespace

Played PlayVcd(std::istream& in, Module& module, const PinNames& pins,
               const AfterOperation& after) {
  VcdReader reader(in);
  if (auto error = reader.ReadHeader()) return {0, std::move(error)};
  std::uint32_t wired = 0;
  for (int pin = 0; pin < kPins; ++pin) {
    const std::string& name = pins[static_cast<std::size_t>(pin)];
    if (name.empty()) continue;
    if (auto message = reader.Watch(name, pin)) {
      return {0, TrafficError{"pin " + std::string(PinName(pin)) + ": " + *message}};
    }
    wired |= 1u << pin;
  }
  PinBus bus(module, wired, after);
  return reader.ReadChanges([&](Picoseconds time, std::uint32_t high, std::uint32_t unknown) {
    bus.Set(time, high, unknown & wired);
  });
}

PcfMap DefaultPcfMap() {
  PcfMap map;
  map.fill(-1);
  map[static_cast<std::size_t>(Pin::Rs)] = 0;
  map[static_cast<std::size_t>(Pin::Rw)] = 1;
  map[static_cast<std::size_t>(Pin::E)] = 2;
  for (int d = 4; d < 8; ++d)
    map[static_cast<std::size_t>(Pin::D0) + static_cast<std::size_t>(d)] = d;
  return map;
}

std::variant<PcfMap, std::string> ParsePcfMap(std::string_view list) {
  PcfMap map;
  map.fill(-1);
  std::array<bool, 8> used{};
  std::size_t begin = 0;
  while (begin <= list.size()) {
    std::size_t end = list.find(',', begin);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t equals = item.find('=');
    int bit = -1;
    if (equals != std::string_view::npos) {
      const std::string_view value = item.substr(equals + 1);
      const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), bit);
      if (error != std::errc() || at != value.data() + value.size()) bit = -1;
    }
    if (bit < 0 || bit > 7) return Quoted(item) + " is not PIN=N (N a port bit, 0-7)";
    if (used[static_cast<std::size_t>(bit)])
      return "port bit " + std::to_string(bit) + " is named twice";
    used[static_cast<std::size_t>(bit)] = true;
    const std::string_view pin = item.substr(0, equals);
    if (pin == "backlight") continue;
    int found = -1;
    for (int p = 0; p < kPins; ++p) {
      if (PinName(p) == pin && p != static_cast<int>(Pin::E2)) found = p;
    }
    if (found < 0 || (found >= static_cast<int>(Pin::D0) && found < static_cast<int>(Pin::D4))) {
      return "unknown pin '" + std::string(pin) + "' (rs, rw, e, backlight, d4-d7)";
    }
    if (map[static_cast<std::size_t>(found)] >= 0)
      return "pin " + std::string(pin) + " is named twice";
    map[static_cast<std::size_t>(found)] = bit;
  }
  for (const Pin pin : {Pin::Rs, Pin::E, Pin::D4, Pin::D5, Pin::D6, Pin::D7}) {
    if (map[static_cast<std::size_t>(pin)] < 0) return "the pins rs, e and d4-d7 are needed";
  }
  return map;
}

std::optional<std::string> ParseI2cSignals(std::string_view list, I2cBackpack& backpack) {
  std::size_t begin = 0;
  backpack.sda.clear();
  backpack.scl.clear();
  while (begin <= list.size()) {
    std::size_t end = list.find(',', begin);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    if (equals == std::string_view::npos || equals + 1 == item.size() ||
        (key != "sda" && key != "scl")) {
      return Quoted(item) + " is not sda=SIGNAL or scl=SIGNAL";
    }
    std::string& name = key == "sda" ? backpack.sda : backpack.scl;
    if (!name.empty()) return std::string(key) + " is named twice";
    name = item.substr(equals + 1);
  }
  if (backpack.sda.empty() || backpack.scl.empty()) return "sda and scl are both needed";
  return std::nullopt;
}

Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after) {
  VcdReader reader(in);
  if (auto error = reader.ReadHeader()) return {0, std::move(error)};
  if (auto message = reader.Watch(backpack.sda, 0)) return {0, TrafficError{"sda: " + *message}};
  if (auto message = reader.Watch(backpack.scl, 1)) return {0, TrafficError{"scl: " + *message}};
  std::uint32_t wired = 0;
  for (int pin = 0; pin < kPins; ++pin) {
    if (backpack.pcf[static_cast<std::size_t>(pin)] >= 0) wired |= 1u << pin;
  }
  PinBus bus(module, wired, after);

  // The bus released (z) is high, by its pull-ups; x keeps the last level.
  bool sda = true, scl = true;
  enum class Part { Idle, Address, Data, Ignored } part = Part::Idle;
  int bits = 0;
  int byte = 0;
  const auto note = [&](EventKind kind, Picoseconds time, int value, int address) {
    Event event;
    event.kind = kind;
    event.time = time;
    event.byte = value;
    event.address = address;
    module.Note(event);
  };
  return reader.ReadChanges([&](Picoseconds time, std::uint32_t high, std::uint32_t unknown) {
    const bool new_sda = (unknown & 1) ? sda : (high & 1);
    const bool new_scl = (unknown & 2) ? scl : (high & 2);
    if (scl && new_scl && sda != new_sda) {
      // SDA changing while SCL is high: a start (falling) or a stop (rising).
      // The clock's rise before it clocked in one bit of no byte; more are a
      // byte cut short.
      if (part != Part::Idle && bits > 1) note(EventKind::I2cMalformed, time, byte, -1);
      part = new_sda ? Part::Idle : Part::Address;
      bits = 0;
      byte = 0;
    } else if (!scl && new_scl && part != Part::Idle) {
      if (bits < 8) {
        byte = (byte << 1) | (new_sda ? 1 : 0);
        ++bits;
      } else {  // the ninth bit: low is the acknowledge
        const bool ack = !new_sda;
        if (part == Part::Address) {
          const int address = byte >> 1;
          if (address != backpack.address) {
            note(EventKind::I2cWrongAddress, time, byte, address);
            part = Part::Ignored;
          } else if (!ack) {
            note(EventKind::I2cNack, time, byte, address);
            part = Part::Ignored;
          } else {
            part = byte & 1 ? Part::Ignored : Part::Data;  // a read of the port: nothing sent
          }
        } else if (part == Part::Data) {
          if (!ack) note(EventKind::I2cNack, time, byte, backpack.address);
          // The port takes the byte at its acknowledge.
          std::uint32_t port = 0;
          for (int pin = 0; pin < kPins; ++pin) {
            const int bit = backpack.pcf[static_cast<std::size_t>(pin)];
            if (bit >= 0 && ((byte >> bit) & 1)) port |= 1u << pin;
          }
          bus.Set(time, port, 0);
        }
        bits = 0;
        byte = 0;
      }
    }
    sda = new_sda;
    scl = new_scl;
  });
}

}  // namespace lcd
