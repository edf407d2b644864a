#include "module/vcd.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

#include "module/internal.h"
#include "module/lines.h"
#include "module/swar.h"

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

// IsLevel of each byte of a word (0x10 and 0x11 too, which are blanks).
std::uint64_t LevelBytes(std::uint64_t word) {
  const std::uint64_t lower = word | (swar::kOnes * 0x20);
  return swar::Zeros((lower & (swar::kOnes * 0xFE)) ^ (swar::kOnes * '0')) |  // 0 1
         swar::Zeros((lower & (swar::kOnes * 0xFD)) ^ (swar::kOnes * 'x'));   // x X z Z
}

constexpr std::uint64_t kPowersOf10[] = {1,       10,        100,        1'000,      10'000,
                                         100'000, 1'000'000, 10'000'000, 100'000'000};

// What is wrong on line.
TrafficError AtLine(long line, Message why) {
  return TrafficError{Say(MessageKind::TrafficAtLine, line).With(std::move(why))};
}

// A dump read signal by signal: the definitions, then the value changes of
// the watched signals, each watched bit one bit of the level masks.
class VcdReader {
 public:
  // Blocks small enough to stay in the cache while their lines are counted.
  static constexpr std::size_t kBlock = 128 * 1024;

  explicit VcdReader(std::istream& in) : reader(in, kBlock) { short_ids.fill(0); }

  // Reads the definitions up to $enddefinitions; the error names the line.
  std::optional<TrafficError> ReadHeader();
  // Watches the signal name gives as bit of the masks; a message when the
  // dump has no such signal or more than one.
  std::optional<Message> Watch(std::string_view name, int bit);
  // Reads the value changes: after each moment in which a watched signal
  // changed, moment(time, high, unknown). The error names the line and the
  // time.
  template <class Moment>
  Played ReadChanges(Moment&& moment, const detail::ReadWay& way);

 private:
  template <class Moment>
  class Changes;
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
  // A two-character id's slot + 1 by its bytes (first | second << 8), for
  // the fast way; empty while no such id is watched.
  std::vector<std::uint8_t> pair_ids;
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
          return AtLine(s.reader.LineNumber(), Say(MessageKind::VcdNotACommand, word));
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
      const auto fail = [&](Message why) { return AtLine(s.reader.LineNumber(), std::move(why)); };
      if (name == "$scope") {
        if (command.size() < 3) return fail(Say(MessageKind::VcdScopeNeeds));
        s.scopes.push_back(command[2]);
      } else if (name == "$upscope") {
        if (s.scopes.empty()) return fail(Say(MessageKind::VcdUpscopeAlone));
        s.scopes.pop_back();
      } else if (name == "$var") {
        // $var kind width id reference [range] $end
        if (command.size() < 5) return fail(Say(MessageKind::VcdVarNeeds));
        Var var;
        const std::string& width = command[2];
        const auto [end, error] =
            std::from_chars(width.data(), width.data() + width.size(), var.width);
        if (error != std::errc() || end != width.data() + width.size() || var.width < 1 ||
            var.width > 4096) {
          return fail(Say(MessageKind::VcdNoWidth, width));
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
            return fail(Say(MessageKind::VcdNoBitRange, range));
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
        if (factor == 0 || num == 0) return fail(Say(MessageKind::VcdNoTimescale, text));
        s.scale_num = factor * num;
        s.scale_den = den;
      } else if (name == "$enddefinitions") {
        s.pending = words.rest;
        return std::nullopt;
      }
      // $date, $version, $comment and others: their words are left alone.
    }
  }
  if (s.reader.Failed()) return TrafficError{Say(MessageKind::InputUnreadable)};
  return AtLine(s.reader.LineNumber(), Say(MessageKind::VcdEndsInDefinitions));
}

std::optional<Message> VcdReader::Watch(std::string_view name, int mask_bit) {
  std::string_view base = name;
  int bit = -1;
  if (name.ends_with(']')) {
    const std::size_t open = name.rfind('[');
    if (open != std::string_view::npos) {
      const auto [end, error] =
          std::from_chars(name.data() + open + 1, name.data() + name.size() - 1, bit);
      if (error != std::errc() || end != name.data() + name.size() - 1 || bit < 0) {
        return Say(MessageKind::VcdNoSignalBit, name);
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
        return Say(MessageKind::VcdSignalWide, name, var.width);
      }
    }
    return Say(MessageKind::VcdNoSignal, name);
  }
  if (found.size() > 1) {
    return Say(MessageKind::VcdSignalAmbiguous, name, found.size(), vars[found[0].first].path,
               vars[found[1].first].path);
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
    if (id.size() == 2) {
      pair_ids.resize(1 << 16);
      pair_ids[static_cast<unsigned char>(id[0]) |
               static_cast<unsigned>(static_cast<unsigned char>(id[1]) << 8)] =
          static_cast<std::uint8_t>(slot + 1);
    }
  }
  var_bits[static_cast<std::size_t>(slot)].push_back({1u << mask_bit, from_right});
  return std::nullopt;
}

// The value changes of a dump as they are read, block by block: the levels
// of the watched bits, the time, and what the last word leaves awaited.
template <class Moment>
class VcdReader::Changes {
 public:
  Changes(const VcdReader& dump, Moment& moment)
      : dump_(dump),
        moment_(moment),
        line_(dump.reader.LineNumber()),
        femtoseconds_(dump.scale_den != 1),
        farthest_(static_cast<std::uint64_t>(std::numeric_limits<Picoseconds>::max() / 4 /
                                             dump.scale_num)),
        masks_(dump.var_bits.size() + 1) {
    for (std::size_t slot = 0; slot < dump.var_bits.size(); ++slot) {
      for (const Bit& bit : dump.var_bits[slot]) {
        if (bit.from_right == 0) masks_[slot + 1].first |= bit.mask;
        masks_[slot + 1].all |= bit.mask;
      }
    }
  }

  // The words of a block, read the plain way or the fast way; an error
  // stops them.
  std::optional<Played> Plain(const char* p, const char* end);
  std::optional<Played> Fast(const char* begin, const char* end);
  // After a block: the value awaiting its id kept, and the break of the
  // header's last line counted when the block was the rest of it.
  void EndBlock(bool header_line) {
    if (header_line) ++line_;
    if (want_id_) vector_value_ = kept_value_.assign(vector_value_);
  }
  // At the end of the dump.
  Played End() {
    if (want_id_) {
      line_ = value_line_;
      return Fail(Say(MessageKind::VcdValueWithoutSignal));
    }
    if (levels_ != seen_) moment_(time_, levels_.high, levels_.unknown);
    return {time_, std::nullopt};
  }
  std::size_t FastWords() const { return fast_words_; }

 private:
  struct Levels {
    std::uint32_t high = 0;
    std::uint32_t unknown = ~std::uint32_t{0};
    friend bool operator==(const Levels&, const Levels&) = default;
  };
  // The watched bits of a slot (an id's bits): those that are its value's
  // rightmost, and all.
  struct Masks {
    std::uint32_t first = 0;
    std::uint32_t all = 0;
  };

  Played Fail(Message why) const {
    return Played{time_,
                  TrafficError{Say(MessageKind::TrafficAtTime, line_, time_).With(std::move(why))}};
  }
  void Set(std::uint32_t mask, char c) {
    if (c == '1') {
      levels_.high |= mask;
      levels_.unknown &= ~mask;
    } else if (c == '0') {
      levels_.high &= ~mask;
      levels_.unknown &= ~mask;
    } else {
      levels_.high &= ~mask;
      levels_.unknown |= mask;
    }
  }
  // A new time, after the moment before it when a level changed.
  void At(std::uint64_t next) {
    if (levels_ != seen_) {
      moment_(time_, levels_.high, levels_.unknown);
      seen_ = levels_;
    }
    first_ = false;
    units_ = next;
    time_ = static_cast<Picoseconds>(next) * dump_.scale_num;
    if (femtoseconds_) time_ /= 1000;  // a constant: no division instruction
  }
  // One word, the plain way, at line_.
  std::optional<Played> Word(std::string_view word);

  const VcdReader& dump_;
  Moment& moment_;
  long line_;
  const bool femtoseconds_;
  const std::uint64_t farthest_;
  std::vector<Masks> masks_;  // by slot + 1: none first

  Picoseconds time_ = 0;
  std::uint64_t units_ = 0;
  bool first_ = true;
  Levels levels_;
  Levels seen_;                    // as the last moment left them
  std::string_view vector_value_;  // a vector's value, until its id
  std::string kept_value_;         // the same kept across blocks
  bool want_id_ = false;
  long value_line_ = 0;  // where that value was
  bool in_comment_ = false;
  std::size_t fast_words_ = 0;
};

template <class Moment>
std::optional<Played> VcdReader::Changes<Moment>::Word(std::string_view word) {
  if (want_id_) {  // the id after a vector's or a real's value
    want_id_ = false;
    if (const auto* bits = dump_.BitsOf(word); bits != nullptr && !vector_value_.empty()) {
      const std::string_view v = vector_value_;
      const char extend = v.front() == '1' ? '0' : v.front();
      for (const Bit& bit : *bits) {
        const auto at = static_cast<std::size_t>(bit.from_right);
        Set(bit.mask, at < v.size() ? v[v.size() - 1 - at] : extend);
      }
    }
    return std::nullopt;
  }
  const char c = word.front();
  if (in_comment_) {
    if (word == "$end") in_comment_ = false;
    return std::nullopt;
  }
  if (c == '#') {
    std::uint64_t next = 0;
    bool digits = word.size() > 1 && word.size() <= 20;  // up to 19 digits fit
    for (std::size_t i = 1; digits && i < word.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(word[i]) - '0';
      digits = digit < 10;
      next = next * 10 + digit;
    }
    if (!digits) return Fail(Say(MessageKind::VcdNoTime, word));
    if (!first_ && next < units_) return Fail(Say(MessageKind::VcdTimeBack, word));
    if (next > farthest_) return Fail(Say(MessageKind::VcdTimeTooFar, word));
    At(next);
  } else if (IsLevel(c)) {
    if (word.size() < 2) return Fail(Say(MessageKind::VcdValueWithoutSignal));
    if (const auto* bits = dump_.BitsOf(word.substr(1))) {
      for (const Bit& bit : *bits)
        Set(bit.mask, bit.from_right == 0 || !(c == '0' || c == '1') ? c : '0');
    }
  } else if (c == 'b' || c == 'B') {
    vector_value_ = word.substr(1);
    if (vector_value_.empty()) return Fail(Say(MessageKind::VcdBinaryNoDigits));
    value_line_ = line_;
    for (const char bit : vector_value_) {
      if (!IsLevel(bit)) return Fail(Say(MessageKind::VcdNoBinaryValue, word));
    }
    want_id_ = true;
  } else if (c == 'r' || c == 'R' || c == 's' || c == 'S') {
    vector_value_ = {};  // a real or a string: no pin of the bus
    value_line_ = line_;
    want_id_ = true;
  } else if (c == '$') {
    if (word == "$comment") in_comment_ = true;
    // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end: the values
    // inside are value changes as any.
  } else {
    return Fail(Say(MessageKind::VcdNoValueChange, word));
  }
  return std::nullopt;
}

// The plain way: a byte at a time, the common words first (a time,
// "#1234", and a bit of a one-character id, "1!").
template <class Moment>
std::optional<Played> VcdReader::Changes<Moment>::Plain(const char* p, const char* const end) {
  while (p < end) {
    if (static_cast<unsigned char>(*p) <= ' ') {
      line_ += *p == '\n';
      ++p;
      continue;
    }
    if (!want_id_ && !in_comment_) {
      if (*p == '#') {
        const char* q = p + 1;
        std::uint64_t next = 0;
        while (q < end && q - p < 20 && static_cast<unsigned char>(*q - '0') < 10) {
          next = next * 10 + static_cast<unsigned char>(*q - '0');
          ++q;
        }
        if (q > p + 1 && (q == end || static_cast<unsigned char>(*q) <= ' ')) {
          if (!first_ && next < units_) {
            return Fail(Say(MessageKind::VcdTimeBack,
                            std::string_view(p, static_cast<std::size_t>(q - p))));
          }
          if (next > farthest_) {
            return Fail(Say(MessageKind::VcdTimeTooFar,
                            std::string_view(p, static_cast<std::size_t>(q - p))));
          }
          At(next);
          p = q;
          continue;
        }
      } else if ((*p == '0' || *p == '1') && end - p >= 2 &&
                 static_cast<unsigned char>(p[1]) > ' ' &&
                 (end - p == 2 || static_cast<unsigned char>(p[2]) <= ' ')) {
        if (const int slot = dump_.short_ids[static_cast<unsigned char>(p[1])]; slot > 0) {
          for (const Bit& bit : dump_.var_bits[static_cast<std::size_t>(slot - 1)]) {
            Set(bit.mask, bit.from_right == 0 ? *p : '0');
          }
        }
        p += 2;
        continue;
      }
    }
    const char* const start = p;
    while (p<end&& static_cast<unsigned char>(*p)> ' ') ++p;
    if (auto stop = Word(std::string_view(start, static_cast<std::size_t>(p - start)))) {
      return stop;
    }
  }
  return std::nullopt;
}

// The fast way: the words found 64 bytes at a time, times and the values of
// ids of one or two characters read eight bytes at a time (the block reader
// lets it read past a block's end), the state in locals meanwhile. Every
// other word, and each word with a mistake, goes the plain way, which tells
// it; only those need the lines counted.
template <class Moment>
std::optional<Played> VcdReader::Changes<Moment>::Fast(const char* const begin,
                                                       const char* const end) {
  swar::Words words(begin, end);
  const char* counted = begin;  // the lines are counted up to here
  const char* word = nullptr;
  std::size_t size = 0;
  for (;;) {
    bool more = false;
    if (want_id_ || in_comment_) {
      more = words.Next(word, size);
    } else {
      Levels levels = levels_, seen = seen_;
      Picoseconds time = time_;
      std::uint64_t units = units_;
      bool first = first_;
      std::size_t taken = 0;
      const Masks* const masks = masks_.data();
      const int* const short_ids = dump_.short_ids.data();
      const std::uint8_t* const pair_ids = dump_.pair_ids.empty() ? nullptr : dump_.pair_ids.data();
      const Picoseconds scale = dump_.scale_num;
      const bool femtoseconds = femtoseconds_;
      const std::uint64_t farthest = farthest_;
      // The slot + 1 of an id of one or two characters, 0 for none.
      const auto short_slot = [&](const char* id, std::size_t id_size) -> int {
        const auto first_byte = static_cast<unsigned char>(id[0]);
        if (id_size == 1) return short_ids[first_byte];
        if (pair_ids == nullptr) return 0;
        return pair_ids[first_byte | static_cast<unsigned>(static_cast<unsigned char>(id[1]) << 8)];
      };
      while ((more = words.Next(word, size))) {
        const char c = word[0];
        if (c == '#') {  // a time: up to 19 digits
          bool digits = size >= 2 && size <= 20;
          std::uint64_t next = 0;
          if (digits && size <= 9) {  // up to 8 digits: one word
            const int n = static_cast<int>(size - 1);
            const std::uint64_t eight = swar::Load(word + 1);
            digits = (swar::NonDigits(eight) & swar::FirstBytes(n)) == 0;
            next = swar::DigitsValue(eight, n);
          } else {
            for (std::size_t at = 1; digits && at < size; at += 8) {
              const int n = static_cast<int>(std::min<std::size_t>(size - at, 8));
              const std::uint64_t eight = swar::Load(word + at);
              digits = (swar::NonDigits(eight) & swar::FirstBytes(n)) == 0;
              next = next * kPowersOf10[n] + swar::DigitsValue(eight, n);
            }
          }
          if (!digits || (!first && next < units) || next > farthest) break;
          if (levels != seen) {
            moment_(time, levels.high, levels.unknown);
            seen = levels;
          }
          first = false;
          units = next;
          time = static_cast<Picoseconds>(next) * scale;
          if (femtoseconds) time /= 1000;
        } else if (IsLevel(c)) {  // a scalar's value: "1!", "0\"#", "x$"
          if (size != 2 && size != 3) break;
          const Masks& m = masks[short_slot(word + 1, size - 1)];
          // 1 sets the rightmost bit and clears the others, 0 clears them, x
          // and z leave them unknown.
          levels.high = (levels.high & ~m.all) | (c == '1' ? m.first : 0);
          levels.unknown = (levels.unknown & ~m.all) | (c > '1' ? m.all : 0);
        } else if (c == 'b' || c == 'B') {  // a vector's value, then its id: "b0110 $"
          bool valid = size >= 2;
          // Of up to 8 digits: which are 1, and whether any is x or z.
          std::uint64_t ones = 0;
          bool known = false;
          if (valid && size <= 9) {
            const int n = static_cast<int>(size - 1);
            const std::uint64_t eight = swar::Load(word + 1);
            const std::uint64_t digits = swar::FirstBytes(n);
            valid = (~LevelBytes(eight) & digits) == 0;
            const std::uint64_t one = swar::Bytes(eight, '1') & digits;
            known = ((one | swar::Bytes(eight, '0')) & digits) == digits;
            ones = swar::Gathered(one);  // bit i for digit i from the left
          } else {
            for (std::size_t at = 1; valid && at < size; at += 8) {
              const int n = static_cast<int>(std::min<std::size_t>(size - at, 8));
              valid = (~LevelBytes(swar::Load(word + at)) & swar::FirstBytes(n)) == 0;
            }
          }
          const char* id = nullptr;
          std::size_t id_size = 0;
          if (!valid || !words.Next(id, id_size)) break;  // without its id: the plain way keeps it
          const std::vector<Bit>* bits = nullptr;
          if (id_size <= 2) {
            if (const int slot = short_slot(id, id_size); slot > 0) {
              bits = &dump_.var_bits[static_cast<std::size_t>(slot - 1)];
            }
          } else {
            bits = dump_.BitsOf(std::string_view(id, id_size));
          }
          if (bits != nullptr && known) {  // 0s and 1s: the bits past them 0
            const std::size_t digits = size - 1;
            for (const Bit& bit : *bits) {
              const auto at = static_cast<std::size_t>(bit.from_right);
              const bool one = at < digits && ((ones >> (digits - 1 - at)) & 1);
              levels.high = (levels.high & ~bit.mask) | (one ? bit.mask : 0);
              levels.unknown &= ~bit.mask;
            }
          } else if (bits != nullptr) {
            const char* const value = word + 1;
            const std::size_t digits = size - 1;
            const char extend = value[0] == '1' ? '0' : value[0];
            for (const Bit& bit : *bits) {
              const auto at = static_cast<std::size_t>(bit.from_right);
              const char level = at < digits ? value[digits - 1 - at] : extend;
              levels.high = (levels.high & ~bit.mask) | (level == '1' ? bit.mask : 0);
              levels.unknown = (levels.unknown & ~bit.mask) | (level > '1' ? bit.mask : 0);
            }
          }
        } else {
          break;
        }
        ++taken;
      }
      levels_ = levels;
      seen_ = seen;
      time_ = time;
      units_ = units;
      first_ = first;
      fast_words_ += taken;
    }
    if (!more) break;
    line_ += static_cast<long>(swar::Count(counted, word, '\n'));
    counted = word;
    if (auto stop = Word(std::string_view(word, size))) return stop;
  }
  line_ += static_cast<long>(swar::Count(counted, end, '\n'));
  return std::nullopt;
}

template <class Moment>
Played VcdReader::ReadChanges(Moment&& moment, const detail::ReadWay& way) {
  Changes<std::remove_reference_t<Moment>> changes(*this, moment);
  const bool fast = way.fast && swar::kAvailable;
  std::string_view block = pending;
  bool have_block = true;
  while (have_block) {
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    if (auto stop = fast ? changes.Fast(begin, end) : changes.Plain(begin, end)) {
      if (way.fast_taken != nullptr) *way.fast_taken = changes.FastWords();
      return *stop;
    }
    changes.EndBlock(block.data() == pending.data());
    have_block = reader.NextWords(block);
  }
  Played played = changes.End();
  if (way.fast_taken != nullptr) *way.fast_taken = changes.FastWords();
  if (!played.error && reader.Failed())
    played.error = TrafficError{Say(MessageKind::InputUnreadable)};
  return played;
}

}  // namespace

namespace detail {

Played PlayVcd(std::istream& in, Module& module, const PinNames& pins, const AfterOperation& after,
               ReadWay way) {
  VcdReader reader(in);
  if (auto error = reader.ReadHeader()) return {0, std::move(error)};
  std::uint32_t wired = 0;
  for (int pin = 0; pin < kPins; ++pin) {
    const std::string& name = pins[static_cast<std::size_t>(pin)];
    if (name.empty()) continue;
    if (auto message = reader.Watch(name, pin)) {
      return {0,
              TrafficError{Say(MessageKind::TrafficOfPin, PinName(pin)).With(*std::move(message))}};
    }
    wired |= 1u << pin;
  }
  PinBus bus(module, wired, after);
  return reader.ReadChanges([&](Picoseconds time, std::uint32_t high,
                                std::uint32_t unknown) { bus.Set(time, high, unknown & wired); },
                            way);
}

}  // namespace detail

Played PlayVcd(std::istream& in, Module& module, const PinNames& pins,
               const AfterOperation& after) {
  return detail::PlayVcd(in, module, pins, after, {});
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

std::variant<PcfMap, Message> ParsePcfMap(std::string_view list) {
  PcfMap map;
  map.fill(-1);
  std::array<bool, 8> used{};
  auto wrong = ForEachListItem(list, [&](std::string_view item) -> std::optional<Message> {
    const std::size_t equals = item.find('=');
    int bit = -1;
    if (equals != std::string_view::npos) {
      const std::string_view value = item.substr(equals + 1);
      const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), bit);
      if (error != std::errc() || at != value.data() + value.size()) bit = -1;
    }
    if (bit < 0 || bit > 7) return Say(MessageKind::PcfNotPortBit, item);
    if (used[static_cast<std::size_t>(bit)]) return Say(MessageKind::PortBitTwice, bit);
    used[static_cast<std::size_t>(bit)] = true;
    const std::string_view pin = item.substr(0, equals);
    if (pin == "backlight") return std::nullopt;
    int found = -1;
    for (int p = 0; p < kPins; ++p) {
      if (PinName(p) == pin && p != static_cast<int>(Pin::E2)) found = p;
    }
    if (found < 0 || (found >= static_cast<int>(Pin::D0) && found < static_cast<int>(Pin::D4))) {
      return Say(MessageKind::UnknownPcfPin, pin);
    }
    if (map[static_cast<std::size_t>(found)] >= 0) return Say(MessageKind::PinTwice, pin);
    map[static_cast<std::size_t>(found)] = bit;
    return std::nullopt;
  });
  if (wrong) return *std::move(wrong);
  for (const Pin pin : {Pin::Rs, Pin::E, Pin::D4, Pin::D5, Pin::D6, Pin::D7}) {
    if (map[static_cast<std::size_t>(pin)] < 0) return Say(MessageKind::PcfPinsNeeded);
  }
  return map;
}

std::optional<Message> ParseI2cSignals(std::string_view list, I2cBackpack& backpack) {
  backpack.sda.clear();
  backpack.scl.clear();
  auto wrong = ForEachListItem(list, [&](std::string_view item) -> std::optional<Message> {
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    if (equals == std::string_view::npos || equals + 1 == item.size() ||
        (key != "sda" && key != "scl")) {
      return Say(MessageKind::I2cNotSignal, item);
    }
    std::string& name = key == "sda" ? backpack.sda : backpack.scl;
    if (!name.empty()) return Say(MessageKind::I2cTwice, key);
    name = item.substr(equals + 1);
    return std::nullopt;
  });
  if (wrong) return wrong;
  if (backpack.sda.empty() || backpack.scl.empty()) return Say(MessageKind::I2cBothNeeded);
  return std::nullopt;
}

namespace detail {

Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after, ReadWay way) {
  VcdReader reader(in);
  if (auto error = reader.ReadHeader()) return {0, std::move(error)};
  if (auto message = reader.Watch(backpack.sda, 0)) {
    return {0, TrafficError{Say(MessageKind::TrafficOfSignal, "sda").With(*std::move(message))}};
  }
  if (auto message = reader.Watch(backpack.scl, 1)) {
    return {0, TrafficError{Say(MessageKind::TrafficOfSignal, "scl").With(*std::move(message))}};
  }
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
  return reader.ReadChanges(
      [&](Picoseconds time, std::uint32_t high, std::uint32_t unknown) {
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
      },
      way);
}

}  // namespace detail

Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after) {
  return detail::PlayI2cVcd(in, module, backpack, after, {});
}

}  // namespace lcd
