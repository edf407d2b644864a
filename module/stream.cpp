#include "module/stream.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "codes/listing.h"
#include "module/lines.h"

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

Played PlayStream(std::istream& in, Module& module, const TextOptions& text,
                  const AfterOperation& after) {
  BlockReader reader(in);
  std::string_view line;
  bool timed = false;
  Picoseconds clock = 0;
  std::string bytes;
  std::string utf8;
  std::unordered_map<std::string, std::string> texts;  // a text's codes, once read
  std::string last_wait;
  Picoseconds last_wait_ps = 0;
  while (reader.NextLine(line)) {
    const auto fail = [&](const std::string& why) {
      return Played{timed ? clock : module.Now(),
                    TrafficError{"line " + std::to_string(reader.LineNumber()) + ": " + why}};
    };
    std::string_view rest = line;
    std::string_view op = Word(rest);
    if (op.empty() || op.front() == '#') continue;
    int e = 0;
    if (op.size() == 2 && op[0] == 'E' && (op[1] == '1' || op[1] == '2')) {
      e = op[1] == '2' ? 1 : 0;
      if (e >= module.Controllers()) return fail("E2 is a 40x4's second controller");
      op = Word(rest);
    }
    // Short words compared inline: a log has millions of them.
    const bool is_cmd = Is(op, "cmd"), is_data = Is(op, "data");
    if (!is_cmd && !is_data && Is(op, "wait")) {
      const std::string_view amount = Trimmed(rest.substr(0, rest.find('#')));
      if (!Is(amount, last_wait)) {
        const auto wait = ParseDuration(amount);
        if (!wait) return fail(Quoted(amount) + " is no time (2ms, 40us, 500ns, 1.5ms)");
        last_wait = amount;
        last_wait_ps = *wait;
      }
      if (!timed) clock = module.Now();
      timed = true;
      clock += last_wait_ps;
      continue;
    }
    if (!is_cmd && !is_data) {
      return fail(Quoted(op) + " is no operation (cmd, data, wait)");
    }
    bytes.clear();
    for (;;) {
      rest = Trimmed(rest);
      if (rest.empty() || rest.front() == '#') break;
      if (rest.front() == '"') {
        if (!is_data) return fail("a text is data, not an instruction");
        utf8.clear();
        std::size_t at = 1;
        for (; at < rest.size() && rest[at] != '"'; ++at) {
          if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
          utf8 += rest[at];
        }
        if (at >= rest.size()) return fail("the text has no closing quote");
        rest.remove_prefix(at + 1);
        // A firmware's log says the same texts again and again.
        if (const auto known = texts.find(utf8); known != texts.end()) {
          bytes += known->second;
          continue;
        }
        if (const auto bad = FindInvalidUtf8(utf8)) {
          return fail("the text is not UTF-8 (byte " + std::to_string(*bad + 1) + ")");
        }
        StringFacts facts;
        const std::vector<LcdCode> codes = TextCodes(utf8, text, &facts);
        if (facts.firstUnmapped) {
          return fail("character " + std::to_string(*facts.firstUnmapped) +
                      " of the text has no display code on this ROM");
        }
        if (texts.size() >= kKnownTexts) texts.clear();
        bytes += texts.emplace(utf8, std::string(codes.begin(), codes.end())).first->second;
        continue;
      }
      const std::string_view word = Word(rest);
      const auto value = Byte(word);
      if (!value) return fail(Quoted(word) + " is no byte (0-255, 0x00-0xFF, 0b…)");
      bytes.push_back(static_cast<char>(*value));
    }
    if (bytes.empty()) return fail(std::string(op) + " needs a byte");
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      const Picoseconds at = timed ? clock : kWhenReady;
      if (is_cmd) {
        module.Instruction(e, at, byte);
      } else {
        module.Data(e, at, byte);
      }
      if (after) after(timed ? clock : module.Controller(e).Now());
    }
  }
  const Picoseconds end = timed ? std::max(clock, module.Now()) : module.Now();
  if (reader.Failed()) return {end, TrafficError{"the input could not be read"}};
  return {end, std::nullopt};
}

}  // namespace lcd
