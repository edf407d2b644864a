#include "module/stream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "codes/listing.h"
#include "module/internal.h"
#include "module/lines.h"
#include "module/swar.h"

namespace lcd {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The next word of s (up to a blank), taken off s.
std::string_view Word(std::string_view& s) {
  s = Trimmed(s);
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  const std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

std::optional<int> Byte(std::string_view word) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  } else if (word.size() > 2 && word[0] == '0' && (word[1] == 'b' || word[1] == 'B')) {
    base = 2;
    word.remove_prefix(2);
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || end != word.data() + word.size() || word.empty() || value > 255) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

constexpr std::size_t kKnownTexts = 4096;

bool Is(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Picoseconds> ParseDuration(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() &&
         ((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.')) {
    ++digits;
  }
  const std::string_view number = text.substr(0, digits);
  const std::string_view unit = Trimmed(text.substr(digits));
  Picoseconds scale = 0;
  if (unit == "ns") scale = kNanosecond;
  if (unit == "us" || unit == "µs") scale = kMicrosecond;
  if (unit == "ms") scale = kMillisecond;
  if (unit == "s") scale = 1000 * kMillisecond;
  if (scale == 0 || number.empty() || number.front() == '.' || number.back() == '.') {
    return std::nullopt;
  }
  const std::size_t point = number.find('.');
  if (point != std::string_view::npos && number.find('.', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view whole = number.substr(0, point);
  if (whole.size() > 6) return std::nullopt;
  Picoseconds value = 0;
  for (const char c : whole) value = value * 10 + (c - '0');
  value *= scale;
  if (point != std::string_view::npos) {
    Picoseconds part = scale;
    for (const char c : number.substr(point + 1)) {
      part /= 10;
      value += part * (c - '0');
    }
  }
  if (value > 86'400 * 1000 * kMillisecond) return std::nullopt;
  return value;
}

namespace {

// The display codes of the texts of a stream, each text read once (a
// firmware's log says the same texts again and again); those of up to
// eight bytes also by their bytes, for the fast way.
class Texts {
 public:
  explicit Texts(const TextOptions& options) : options_(options) {}

  // The codes of utf8, or null and why it has none.
  const std::string* Codes(const std::string& utf8, Message& why) {
    if (const auto known = texts_.find(utf8); known != texts_.end()) return &known->second;
    if (const auto bad = FindInvalidUtf8(utf8)) {
      why = Say(MessageKind::StreamTextNotUtf8, *bad + 1);
      return nullptr;
    }
    StringFacts facts;
    const std::vector<LcdCode> codes = TextCodes(utf8, options_, &facts);
    if (facts.firstUnmapped) {
      why = Say(MessageKind::StreamNoDisplayCode, *facts.firstUnmapped);
      return nullptr;
    }
    if (texts_.size() >= kKnownTexts) texts_.clear();
    const std::string& kept =
        texts_.emplace(utf8, std::string(codes.begin(), codes.end())).first->second;
    if (utf8.size() <= 8 && kept.size() <= 8) {
      std::uint64_t key = 0;
      std::memcpy(&key, utf8.data(), utf8.size());
      Short& entry = shorts_[Slot(key)];
      entry.key = key;
      entry.size = static_cast<std::uint8_t>(utf8.size());
      entry.codes_size = static_cast<std::uint8_t>(kept.size());
      std::memcpy(entry.codes.data(), kept.data(), kept.size());
    }
    return &kept;
  }

  // The codes of a text of 1 to 8 bytes found before, or none (8 bytes
  // from text are read).
  std::optional<std::string_view> Known(const char* text, std::size_t size) const {
    const std::uint64_t key = swar::Load(text) & (~std::uint64_t{0} >> (8 * (8 - size)));
    const Short& entry = shorts_[Slot(key)];
    if (entry.key != key || entry.size != size) return std::nullopt;
    return std::string_view(entry.codes.data(), entry.codes_size);
  }

 private:
  struct Short {
    std::uint64_t key = 0;
    std::uint8_t size = 0;  // 0: none
    std::uint8_t codes_size = 0;
    std::array<char, 8> codes{};
  };
  static std::size_t Slot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15) >> (64 - 10));
  }

  const TextOptions& options_;
  std::unordered_map<std::string, std::string> texts_;
  std::array<Short, 1024> shorts_{};
};

// A stream as it is read, line by line.
class Stream {
 public:
  Stream(Module& module, const TextOptions& text, const AfterOperation& after)
      : module_(module), after_(after), texts_(text) {}

  // The lines the plain way, a line at a time, or the fast way, a block of
  // lines at a time.
  Played Plain(BlockReader& reader);
  Played Fast(BlockReader& reader);
  std::size_t FastLines() const { return fast_lines_; }

 private:
  Played Failed(Message why) const {
    return Played{timed_ ? clock_ : module_.Now(),
                  TrafficError{Say(MessageKind::TrafficAtLine, line_).With(std::move(why))}};
  }
  Played End(const BlockReader& reader) const {
    const Picoseconds end = timed_ ? std::max(clock_, module_.Now()) : module_.Now();
    if (reader.Failed()) return {end, TrafficError{Say(MessageKind::InputUnreadable)}};
    return {end, std::nullopt};
  }
  // One operation of controller e.
  void Play(int e, bool is_cmd, std::uint8_t byte) {
    const Picoseconds at = timed_ ? clock_ : kWhenReady;
    if (is_cmd) {
      module_.Instruction(e, at, byte);
    } else {
      module_.Data(e, at, byte);
    }
    if (after_) after_(timed_ ? clock_ : module_.Controller(e).Now());
  }
  void Wait(Picoseconds wait) {
    if (!timed_) clock_ = module_.Now();
    timed_ = true;
    clock_ += wait;
  }
  // One line, the plain way, at line_.
  std::optional<Played> Line(std::string_view line);
  // One line the fast way, from p: where the next begins, or null when it
  // is not one the fast way reads (nothing played then). The block's
  // bytes end at end, at a line break.
  const char* FastLine(const char* p, const char* end);

  Module& module_;
  const AfterOperation& after_;
  Texts texts_;
  bool timed_ = false;
  Picoseconds clock_ = 0;
  long line_ = 0;
  std::string bytes_;
  std::string utf8_;
  std::string last_wait_;
  Picoseconds last_wait_ps_ = 0;
  // The bytes of the last wait's time for the fast way, when it has 1 to 8.
  int wait_size_ = 0;
  std::uint64_t wait_key_ = 0;
  std::size_t fast_lines_ = 0;
};

std::optional<Played> Stream::Line(std::string_view line) {
  std::string_view rest = line;
  std::string_view op = Word(rest);
  if (op.empty() || op.front() == '#') return std::nullopt;
  int e = 0;
  if (op.size() == 2 && op[0] == 'E' && (op[1] == '1' || op[1] == '2')) {
    e = op[1] == '2' ? 1 : 0;
    if (e >= module_.Controllers()) return Failed(Say(MessageKind::StreamE2OnlyOn40x4));
    op = Word(rest);
  }
  // Short words compared inline: a log has millions of them.
  const bool is_cmd = Is(op, "cmd"), is_data = Is(op, "data");
  if (!is_cmd && !is_data && Is(op, "wait")) {
    const std::string_view amount = Trimmed(rest.substr(0, rest.find('#')));
    if (amount.empty() || !Is(amount, last_wait_)) {
      const auto wait = ParseDuration(amount);
      if (!wait) return Failed(Say(MessageKind::StreamNoTime, amount));
      last_wait_ = amount;
      last_wait_ps_ = *wait;
      wait_size_ = amount.size() <= 8 ? static_cast<int>(amount.size()) : 0;
      wait_key_ = 0;
      std::memcpy(&wait_key_, amount.data(), static_cast<std::size_t>(wait_size_));
    }
    Wait(last_wait_ps_);
    return std::nullopt;
  }
  if (!is_cmd && !is_data) {
    return Failed(Say(MessageKind::StreamNoOperation, op));
  }
  bytes_.clear();
  for (;;) {
    rest = Trimmed(rest);
    if (rest.empty() || rest.front() == '#') break;
    if (rest.front() == '"') {
      if (!is_data) return Failed(Say(MessageKind::StreamTextNotData));
      utf8_.clear();
      std::size_t at = 1;
      for (; at < rest.size() && rest[at] != '"'; ++at) {
        if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
        utf8_ += rest[at];
      }
      if (at >= rest.size()) return Failed(Say(MessageKind::StreamNoClosingQuote));
      rest.remove_prefix(at + 1);
      Message why;
      const std::string* codes = texts_.Codes(utf8_, why);
      if (codes == nullptr) return Failed(why);
      bytes_ += *codes;
      continue;
    }
    const std::string_view word = Word(rest);
    const auto value = Byte(word);
    if (!value) return Failed(Say(MessageKind::StreamNoByte, word));
    bytes_.push_back(static_cast<char>(*value));
  }
  if (bytes_.empty()) return Failed(Say(MessageKind::StreamNeedsByte, op));
  for (const char c : bytes_) Play(e, is_cmd, static_cast<std::uint8_t>(c));
  return std::nullopt;
}

Played Stream::Plain(BlockReader& reader) {
  std::string_view line;
  while (reader.NextLine(line)) {
    line_ = reader.LineNumber();
    if (auto stop = Line(line)) return *stop;
  }
  return End(reader);
}

// The value of a hexadecimal digit, 16 and more for any other byte.
unsigned HexDigit(char c) {
  const unsigned byte = static_cast<unsigned char>(c);
  if (byte - '0' < 10) return byte - '0';
  const unsigned lower = byte | 0x20;
  return lower - 'a' < 6 ? lower - 'a' + 10 : 16;
}

// The first n bytes of a word.
constexpr std::uint64_t FirstOf(int n) {
  return ~std::uint64_t{0} >> (8 * (8 - n));
}

// The end of the line at p: its line break "\n" or "\r\n", or null.
const char* LineBreak(const char* p) {
  if (p[0] == '\n') return p + 1;
  if (p[0] == '\r' && p[1] == '\n') return p + 2;
  return nullptr;
}

const char* Stream::FastLine(const char* p, const char* const end) {
  const std::uint64_t word = swar::Load(p);
  const auto starts = [&](const char* with, int size) {
    return (word & FirstOf(size)) == (swar::Load(with) & FirstOf(size));
  };
  // "wait 40us", as the wait before (of up to eight bytes).
  if (starts("wait \0\0\0", 5)) {
    const char* const amount = p + 5;
    if (wait_size_ == 0 || (swar::Load(amount) & FirstOf(wait_size_)) != wait_key_) return nullptr;
    const char* const next = LineBreak(amount + wait_size_);
    if (next == nullptr || next > end) return nullptr;
    Wait(last_wait_ps_);
    return next;
  }
  // data "П": a text of up to seven bytes, without quotes, backslashes or
  // line breaks, read before.
  if (starts("data \"\0\0", 6)) {
    const char* const text = p + 6;
    const std::uint64_t eight = swar::Load(text);
    const int size = swar::First(swar::Bytes(eight, '"'));
    if (size == 0 || size == 8 ||
        ((swar::Bytes(eight, '\\') | swar::Bytes(eight, '\n')) & swar::FirstBytes(size))) {
      return nullptr;
    }
    const char* const next = LineBreak(text + size + 1);
    if (next == nullptr || next > end) return nullptr;
    const auto codes = texts_.Known(text, static_cast<std::size_t>(size));
    if (!codes || codes->empty()) return nullptr;
    for (const char c : *codes) Play(0, false, static_cast<std::uint8_t>(c));
    return next;
  }
  // "cmd 0x80", "data 0x41": one byte of two hexadecimal digits.
  const bool is_cmd = starts("cmd 0x\0\0", 6);
  if (is_cmd || starts("data 0x\0", 7)) {
    const char* const digits = p + (is_cmd ? 6 : 7);
    const unsigned high = HexDigit(digits[0]), low = HexDigit(digits[1]);
    const char* const next = LineBreak(digits + 2);
    if ((high | low) >= 16 || next == nullptr || next > end) return nullptr;
    Play(0, is_cmd, static_cast<std::uint8_t>(high << 4 | low));
    return next;
  }
  return nullptr;
}

Played Stream::Fast(BlockReader& reader) {
  std::string_view block;
  long line = line_;  // counted here, in a register, and told for the plain way
  std::size_t taken = 0;
  while (reader.NextLines(block)) {
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p < end) {
      ++line;
      // The reader lets 16 bytes be read past the block.
      if (const char* next = FastLine(p, end)) {
        ++taken;
        p = next;
        continue;
      }
      const char* line_end =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      std::string_view text(p, static_cast<std::size_t>((line_end ? line_end : end) - p));
      p = line_end ? line_end + 1 : end;
      if (text.ends_with('\r')) text.remove_suffix(1);
      line_ = line;
      if (auto stop = Line(text)) {
        fast_lines_ += taken;
        return *stop;
      }
    }
  }
  fast_lines_ += taken;
  return End(reader);
}

}  // namespace

namespace detail {

Played PlayStream(std::istream& in, Module& module, const TextOptions& text,
                  const AfterOperation& after, ReadWay way) {
  BlockReader reader(in);
  Stream stream(module, text, after);
  const Played played = way.fast && swar::kAvailable ? stream.Fast(reader) : stream.Plain(reader);
  if (way.fast_taken != nullptr) *way.fast_taken = stream.FastLines();
  return played;
}

}  // namespace detail

Played PlayStream(std::istream& in, Module& module, const TextOptions& text,
                  const AfterOperation& after) {
  return detail::PlayStream(in, module, text, after, {});
}

}  // namespace lcd
