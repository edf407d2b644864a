// The listing generators on any bytes: well-formed UTF-8 out, every line in
// the listing format, every character written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codes/listing.h"
#include "codes/text_encoding.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckListing(const lcd::TableListing& listing, std::size_t data_lines) {
  const std::string& text = listing.lines.Text();
  Check(!lcd::FindInvalidUtf8(text));
  const auto lines = listing.lines.Lines();
  Check(lines.size() == listing.lines.LineCount());
  Check(lines.size() == 2 + data_lines);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    Check(lines[i].starts_with("   DB "));
    Check(lines[i].find("   ;") != std::string_view::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\x01');
  const std::string_view first = input.substr(0, cut);
  const std::string_view second = cut == std::string_view::npos ? "" : input.substr(cut + 1);

  const lcd::TableListing two = lcd::MakeTwoLineTable(first, second);
  CheckListing(two, 2);
  Check(two.codeLists.size() == 2);
  CheckListing(lcd::MakeRunningLineTable(first, second), 2);

  const lcd::TableListing array = lcd::MakeArray256Table(input);
  const std::size_t length = lcd::CharacterCount(input);
  CheckListing(array, length / 8 + 1);
  // Eight codes a line, each three digits and a comma but the last.
  for (const std::string_view line : array.lines.Lines()) {
    if (line.starts_with("   DB ")) Check(line.substr(6 + 31, 4) == "   ;");
  }
  const bool long_or_short = length < 8 || length > 255;
  Check(array.statuses[0] != lcd::FieldStatus::Normal || !long_or_short);
  return 0;
}
