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

Level LevelOf(char c) {
  if (c == '0') return Level::Low;
  if (c == '1') return Level::High;
  return Level::Unknown;
}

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

}  // namespace

struct VcdReader::State {
  struct Var {
    std::string path;  // the scopes and the reference: "top.lcd.rs"
    std::string reference;
    std::string id;
    int width = 1;
    int msb = 0;
    int lsb = 0;
    bool ranged = false;
  };
  // A watched bit of a var: its place from the right of the var's value.
  struct Bit {
    int watch;
    int from_right;
  };

  explicit State(std::istream& in) : reader(in) {}

  BlockReader reader;
  std::vector<Var> vars;
  std::vector<std::string> scopes;
  // The timescale as a fraction of picoseconds.
  Picoseconds scale_num = kNanosecond;
  Picoseconds scale_den = 1;
  std::string_view pending;  // the rest of the line where the header ended

  // Watching: each var's watched bits, found through its id.
  std::vector<std::vector<Bit>> var_bits;
  std::array<int, 128> short_ids{};  // a one-character id's slot + 1, 0 for none
  std::unordered_map<std::string, int> long_ids;
  std::vector<Level> levels;
};

VcdReader::VcdReader(std::istream& in) : state_(std::make_unique<State>(in)) {}
VcdReader::~VcdReader() = default;

std::optional<TrafficError> VcdReader::ReadHeader() {
  State& s = *state_;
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
        State::Var var;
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
          var.ranged = true;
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
        if (unit == "fs") num = 1, den = 1000;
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

std::optional<std::string> VcdReader::Watch(std::string_view name) {
  State& s = *state_;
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
  for (std::size_t v = 0; v < s.vars.size(); ++v) {
    const State::Var& var = s.vars[v];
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
    for (const State::Var& var : s.vars) {
      if (bit < 0 && (var.reference == base || var.path == base)) {
        return "the signal '" + std::string(name) + "' is " + std::to_string(var.width) +
               " bits wide: name one of them, " + std::string(name) + "[N]";
      }
    }
    return "the dump has no signal '" + std::string(name) + "'";
  }
  if (found.size() > 1) {
    return Quoted(name) + " names " + std::to_string(found.size()) + " signals (" +
           s.vars[found[0].first].path + ", " + s.vars[found[1].first].path + "…): give its scopes";
  }
  const auto [v, from_right] = found.front();
  if (s.var_bits.size() < s.vars.size()) s.var_bits.resize(s.vars.size());
  const int watch = static_cast<int>(s.levels.size());
  s.levels.push_back(Level::Unknown);
  s.var_bits[v].push_back({watch, from_right});
  const std::string& id = s.vars[v].id;
  // Every var of that id (a signal dumped under two names) shares its value.
  const int slot = static_cast<int>(v);
  if (id.size() == 1 && static_cast<unsigned char>(id[0]) < 128) {
    if (s.short_ids[static_cast<unsigned char>(id[0])] == 0) {
      s.short_ids[static_cast<unsigned char>(id[0])] = slot + 1;
    } else if (s.short_ids[static_cast<unsigned char>(id[0])] != slot + 1) {
      auto& bits =
          s.var_bits[static_cast<std::size_t>(s.short_ids[static_cast<unsigned char>(id[0])] - 1)];
      bits.push_back({watch, from_right});
      s.var_bits[v].pop_back();
    }
  } else {
    const auto [at, inserted] = s.long_ids.emplace(id, slot);
    if (!inserted && at->second != slot) {
      s.var_bits[static_cast<std::size_t>(at->second)].push_back({watch, from_right});
      s.var_bits[v].pop_back();
    }
  }
  return std::nullopt;
}

Played VcdReader::ReadChanges(
    const std::function<void(Picoseconds, const std::vector<Level>&)>& moment) {
  State& s = *state_;
  Picoseconds time = 0;
  std::uint64_t units = 0;
  bool changed = false;
  bool first = true;
  const auto fail = [&](const std::string& why) {
    return Played{time, TrafficError{LineText(s.reader.LineNumber()) + " (at " + TimeText(time) +
                                     "): " + why}};
  };
  const auto slot_of = [&](std::string_view id) -> const std::vector<State::Bit>* {
    int slot = -1;
    if (id.size() == 1 && static_cast<unsigned char>(id[0]) < 128) {
      slot = s.short_ids[static_cast<unsigned char>(id[0])] - 1;
    } else if (!s.long_ids.empty()) {
      const auto found = s.long_ids.find(std::string(id));
      if (found != s.long_ids.end()) slot = found->second;
    }
    return slot < 0 ? nullptr : &s.var_bits[static_cast<std::size_t>(slot)];
  };
  std::string_view line = s.pending;
  bool have_line = true;
  bool in_skip = false;  // inside $comment … $end
  std::string_view vector_value;
  bool want_id = false;
  while (have_line) {
    Words words{line};
    std::string_view word;
    while (words.Next(word)) {
      if (want_id) {  // the id after a vector's or a real's value
        want_id = false;
        if (const auto* bits = slot_of(word); bits != nullptr && !vector_value.empty()) {
          const std::string_view v = vector_value;
          const char top = v.front();
          const Level extend = top == '1' ? Level::Low : LevelOf(top);
          for (const State::Bit& bit : *bits) {
            const Level level =
                static_cast<std::size_t>(bit.from_right) < v.size()
                    ? LevelOf(v[v.size() - 1 - static_cast<std::size_t>(bit.from_right)])
                    : extend;
            if (s.levels[static_cast<std::size_t>(bit.watch)] != level) {
              s.levels[static_cast<std::size_t>(bit.watch)] = level;
              changed = true;
            }
          }
        }
        continue;
      }
      const char c = word.front();
      if (in_skip) {
        if (word == "$end") in_skip = false;
        continue;
      }
      if (c == '#') {
        std::uint64_t next = 0;
        const auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), next);
        if (error != std::errc() || end != word.data() + word.size() || word.size() == 1) {
          return fail(Quoted(word) + " is no time");
        }
        if (!first && next < units) return fail("the time goes back to " + std::string(word));
        if (next >
            static_cast<std::uint64_t>(std::numeric_limits<Picoseconds>::max() / 4 / s.scale_num)) {
          return fail("the time " + std::string(word) + " is too far");
        }
        if (changed) moment(time, s.levels);
        changed = false;
        first = false;
        units = next;
        time = static_cast<Picoseconds>(next) * s.scale_num / s.scale_den;
      } else if (IsLevel(c)) {
        if (word.size() < 2) return fail("a value without its signal");
        if (const auto* bits = slot_of(word.substr(1))) {
          const Level level = LevelOf(c);
          for (const State::Bit& bit : *bits) {
            const Level got =
                bit.from_right == 0 ? level : (level == Level::High ? Level::Low : level);
            if (s.levels[static_cast<std::size_t>(bit.watch)] != got) {
              s.levels[static_cast<std::size_t>(bit.watch)] = got;
              changed = true;
            }
          }
        }
      } else if (c == 'b' || c == 'B') {
        vector_value = word.substr(1);
        for (const char bit : vector_value) {
          if (!IsLevel(bit)) return fail(Quoted(word) + " is no binary value");
        }
        if (vector_value.empty()) return fail("a binary value without digits");
        want_id = true;
      } else if (c == 'r' || c == 'R' || c == 's' || c == 'S') {
        vector_value = {};  // a real or a string: no pin of the bus
        want_id = true;
      } else if (c == '$') {
        if (word == "$comment") in_skip = true;
        // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end: the values
        // inside are value changes as any.
      } else {
        return fail(Quoted(word) + " is no value change");
      }
    }
    have_line = s.reader.NextLine(line);
    if (want_id && !have_line) return fail("a value without its signal");
  }
  if (changed) moment(time, s.levels);
  if (s.reader.Failed()) return {time, TrafficError{"the input could not be read"}};
  return {time, std::nullopt};
}

Played PlayVcd(std::istream& in, Module& module, const PinNames& pins,
               const AfterOperation& after) {
  VcdReader reader(in);
  if (auto error = reader.ReadHeader()) return {0, std::move(error)};
  std::array<bool, kPins> wired{};
  std::vector<int> watched;  // the pin of each watched signal
  for (int pin = 0; pin < kPins; ++pin) {
    const std::string& name = pins[static_cast<std::size_t>(pin)];
    if (name.empty()) continue;
    if (auto message = reader.Watch(name)) {
      return {0, TrafficError{"pin " + std::string(PinName(pin)) + ": " + *message}};
    }
    wired[static_cast<std::size_t>(pin)] = true;
    watched.push_back(pin);
  }
  PinBus bus(module, wired, after);
  std::array<Level, kPins> levels{};
  return reader.ReadChanges([&](Picoseconds time, const std::vector<Level>& watch) {
    for (std::size_t i = 0; i < watched.size(); ++i) {
      levels[static_cast<std::size_t>(watched[i])] = watch[i];
    }
    bus.Set(time, levels);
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
  if (auto message = reader.Watch(backpack.sda)) return {0, TrafficError{"sda: " + *message}};
  if (auto message = reader.Watch(backpack.scl)) return {0, TrafficError{"scl: " + *message}};
  std::array<bool, kPins> wired{};
  for (int pin = 0; pin < kPins; ++pin)
    wired[static_cast<std::size_t>(pin)] = backpack.pcf[static_cast<std::size_t>(pin)] >= 0;
  PinBus bus(module, wired, after);

  // The bus released (z) is high: its pull-ups; x keeps the last level.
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
  return reader.ReadChanges([&](Picoseconds time, const std::vector<Level>& levels) {
    const auto level_of = [](Level level, bool last) {
      return level == Level::Unknown ? last : level == Level::High;
    };
    // z reads as Unknown here as x does; both keep the level before.
    const bool new_sda = level_of(levels[0], sda);
    const bool new_scl = level_of(levels[1], scl);
    if (scl && new_scl && sda != new_sda) {
      // SDA changing while SCL is high: a start (falling) or a stop (rising).
      // The clock's rise before a start or a stop clocks in one bit of no
      // byte; more are a byte cut short.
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
          std::array<Level, kPins> port{};
          for (int pin = 0; pin < kPins; ++pin) {
            const int bit = backpack.pcf[static_cast<std::size_t>(pin)];
            port[static_cast<std::size_t>(pin)] =
                bit >= 0 && ((byte >> bit) & 1) ? Level::High : Level::Low;
          }
          bus.Set(time, port);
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
