#include "codes/table_import.h"

#include <charconv>
#include <optional>
#include <string>

#include "codes/ascii.h"

namespace lcd {
namespace {

bool IsWordChar(char c) {
  return ascii::IsLetterOrDigit(c) || c == '_' || c == '\'' || c == '$' || c == '.';
}

// A number literal in one of the notations, or none when the word is no
// number at all (a keyword, a label); the value may be any size here.
std::optional<unsigned long> Literal(std::string_view word, bool& malformed) {
  malformed = false;
  const auto digits = [&](std::string_view text, int base) -> std::optional<unsigned long> {
    if (text.empty()) {
      malformed = true;
      return std::nullopt;
    }
    unsigned long value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || at != text.data() + text.size()) {
      malformed = true;
      return std::nullopt;
    }
    return value;
  };
  const auto quoted = [&](char prefix) {
    return word.size() >= 3 && (word[0] == prefix || word[0] == prefix + ('a' - 'A')) &&
           word[1] == '\'' && word.back() == '\'';
  };
  if (word.empty()) return std::nullopt;
  if (quoted('H')) return digits(word.substr(2, word.size() - 3), 16);
  if (quoted('B')) return digits(word.substr(2, word.size() - 3), 2);
  if (quoted('D')) return digits(word.substr(2, word.size() - 3), 10);
  if (word[0] == '$') return digits(word.substr(1), 16);
  // Arduino's B0 … B11111111.
  if ((word[0] == 'B' || word[0] == 'b') && word.size() >= 2 && word.size() <= 9 &&
      word.find_first_not_of("01", 1) == std::string_view::npos) {
    return digits(word.substr(1), 2);
  }
  if (!ascii::IsDigit(word[0])) return std::nullopt;
  if (word.size() > 1 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    return digits(word.substr(2), 16);
  }
  if (word.size() > 1 && word[0] == '0' && (word[1] == 'b' || word[1] == 'B')) {
    return digits(word.substr(2), 2);
  }
  if (word.back() == 'h' || word.back() == 'H') return digits(word.substr(0, word.size() - 1), 16);
  // A C suffix: 31u, 0x1FU.
  if (word.back() == 'u' || word.back() == 'U') {
    bool inner = false;
    auto value = Literal(word.substr(0, word.size() - 1), inner);
    malformed = inner;
    return value;
  }
  return digits(word, 10);
}

}  // namespace

std::variant<std::vector<TableValue>, InputError> ParseTableValues(std::string_view text) {
  std::vector<TableValue> values;
  int line = 1;
  bool in_block_comment = false;
  int brackets = 0;  // inside [ ]: an array's size
  std::size_t i = 0;
  bool line_start = true;
  std::size_t line_values = 0;  // the first value of the line
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      line_start = true;
      line_values = values.size();
      continue;
    }
    if (in_block_comment) {
      if (text.compare(i, 2, "*/") == 0) {
        in_block_comment = false;
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    const bool at_line_start = line_start;
    line_start = false;
    // Comments of every dialect, and C's preprocessor lines.
    if (c == ';' || text.compare(i, 2, "//") == 0 || ((c == '#' || c == '%') && at_line_start)) {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      in_block_comment = true;
      i += 2;
      continue;
    }
    if (c == '"') {  // a string, as in a C #include or an asm directive
      ++i;
      while (i < text.size() && text[i] != '"' && text[i] != '\n') ++i;
      if (i < text.size() && text[i] == '"') ++i;
      continue;
    }
    if (c == '[') ++brackets;
    if (c == ']' && brackets > 0) --brackets;
    if (!IsWordChar(c)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    std::string_view word = text.substr(i, end - i);
    i = end;
    // A constant's definition holds no table.
    if (word == "equ" || word == "EQU" || word == ".equ" || word == ".set" || word == ".def" ||
        word == ".EQU" || word == ".SET" || word == ".DEF") {
      values.resize(line_values);
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // A label ("TBL_CHAR:") or a directive (".db") is no value.
    if (i < text.size() && text[i] == ':') continue;
    if (word[0] == '.') continue;
    bool malformed = false;
    const auto value = Literal(word, malformed);
    if (malformed) {
      return InputError{"line " + std::to_string(line) + ": '" + std::string(word) +
                        "' is not a number"};
    }
    if (!value || brackets > 0) continue;
    if (*value > 255) {
      return InputError{"line " + std::to_string(line) + ": " + std::string(word) +
                        " is more than a byte"};
    }
    values.push_back({static_cast<unsigned>(*value), line});
  }
  return values;
}

}  // namespace lcd
