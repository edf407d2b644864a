// ASCII's character classes as the program's own rules: the same in every
// locale (<cctype> follows the one in force, which the window sets and the
// command line does not), and a byte above 0x7F is in none of them.
#pragma once

namespace lcd {

constexpr bool IsAsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

constexpr bool IsAsciiLowerCase(char c) {
  return c >= 'a' && c <= 'z';
}

constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool IsAsciiAlpha(char c) {
  return IsAsciiUpper(c) || IsAsciiLowerCase(c);
}

constexpr bool IsAsciiAlnum(char c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c);
}

// Blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool IsAsciiSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A to Z as a to z; every other byte as it is.
constexpr char AsciiLower(char c) {
  return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace lcd
