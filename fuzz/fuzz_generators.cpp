// The listing generators on any bytes, against a plain character-at-a-time
// writing of the same listings: the same text to the byte, the same
// statuses and facts; and the array in every format, its fast way against
// its plain way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codes/internal.h"
#include "codes/listing.h"
#include "codes/text_encoding.h"
#include "project/tables.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The data line of characters [begin, end) written one at a time, padded
// with filler codes up to pad codes.
std::string DataLine(const std::vector<char32_t>& characters, std::size_t begin, std::size_t end,
                     bool three_digits, std::size_t pad) {
  std::string line = "   DB ";
  std::string comment;
  for (std::size_t i = begin; i < end; ++i) {
    const std::uint8_t code = lcd::CodePointToLcdCode(characters[i]);
    line += three_digits ? lcd::LcdCodeText(code) : std::to_string(code);
    line += ",";
    if (lcd::BreaksListing(characters[i])) {
      comment += '?';
    } else {
      lcd::AppendUtf8(comment, characters[i]);
    }
  }
  for (std::size_t i = end - begin; i < pad; ++i) line += "032,";
  line.pop_back();
  const std::size_t last = comment.find_last_not_of(' ');
  if (last != std::string::npos && comment[last] == '\\') comment[last] = '?';
  return line + "   ;" + comment + "\n";
}

std::vector<char32_t> Characters(std::string_view text) {
  std::vector<char32_t> characters;
  lcd::ForEachCodePoint(lcd::ToNfc(text),
                        [&](char32_t c, std::string_view) { characters.push_back(c); });
  return characters;
}

lcd::FieldStatus Status(const std::vector<char32_t>& characters, bool length_ok) {
  for (const char32_t c : characters) {
    if (lcd::CodePointToLcdCode(c) == lcd::NoLcdCode) return lcd::FieldStatus::Unmapped;
  }
  return length_ok ? lcd::FieldStatus::Normal : lcd::FieldStatus::WrongLength;
}

void CheckStringTable(const lcd::TableListing& listing, std::string_view header,
                      std::string_view first, std::string_view second, bool three_digits,
                      std::size_t expected) {
  std::string text = std::string(header);
  std::size_t i = 0;
  for (const std::string_view source : {first, second}) {
    const std::vector<char32_t> characters = Characters(source);
    text += DataLine(characters, 0, characters.size(), three_digits, 0);
    Check(listing.statuses[i] == Status(characters, characters.size() == expected));
    Check(listing.facts[i].length == characters.size());
    ++i;
  }
  Check(listing.lines.Text() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\x01');
  const std::string_view first = input.substr(0, cut);
  const std::string_view second = cut == std::string_view::npos ? "" : input.substr(cut + 1);

  CheckStringTable(lcd::MakeTwoLineTable(first, second), ";Таблица для LCD-индикатора\nTBL_STR2:\n",
                   first, second, true, 8);
  CheckStringTable(lcd::MakeRunningLineTable(first, second),
                   ";Таблица бегущей строки для LCD-индикатора\nTBL_RUNSTR:\n", first, second,
                   false, 40);

  const lcd::TableListing array = lcd::MakeArray256Table(input);
  const std::vector<char32_t> characters = Characters(input);
  std::string text = ";Таблица бегущей строки из 256 байт для LCD-индикатора\nTBL_RUNSTR:\n";
  for (std::size_t begin = 0; begin <= characters.size(); begin += 8) {
    text += DataLine(characters, begin, std::min(begin + 8, characters.size()), true, 8);
  }
  Check(array.lines.Text() == text);
  Check(array.lines.LineCount() == 2 + characters.size() / 8 + 1);
  const std::size_t length = characters.size();
  Check(array.statuses[0] == Status(characters, length >= 8 && length <= 255));

  // The array in another format, the fast way against the plain way (the
  // first byte picks the format).
  const auto& formats = lcd::OutputFormats();
  const lcd::OutputFormat& format = lcd::FormatFor(
      formats[static_cast<std::uint8_t>(input.empty() ? 0 : input[0]) % formats.size()],
      lcd::TableKind::Array);
  const auto written = [&](bool fast_way) {
    std::string out;
    const lcd::ArrayResult result = lcd::detail::WriteArray(
        input, format, {}, {}, [&](std::string_view lines) { out.append(lines); }, lcd::kArrayLabel,
        fast_way);
    return std::pair{out, result};
  };
  const auto fast = written(true), plain = written(false);
  Check(fast.first == plain.first);
  Check(fast.second.status == plain.second.status);
  Check(fast.second.facts.length == length && plain.second.facts.length == length);
  Check(fast.second.facts.firstUnmapped == plain.second.facts.firstUnmapped);
  return 0;
}
