// Decoding code lists: well-formed text of one character per code, and a
// text that encodes back to the codes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codes/decode.h"
#include "codes/listing.h"
#include "codes/text_encoding.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const lcd::DecodedText decoded = lcd::CodesToText(input, 8);
  Check(!lcd::FindInvalidUtf8(decoded.text));
  Check(lcd::CharacterCount(decoded.text) == decoded.count);
  Check((decoded.status == lcd::FieldStatus::Unmapped) == decoded.firstInvalid.has_value());
  if (decoded.status != lcd::FieldStatus::Unmapped) {
    // Each code had a character; encoding the text gives the codes again.
    const lcd::DecodedText again = lcd::CodesToText(lcd::CodeListText(decoded.text), 8);
    Check(again.text == decoded.text);
    Check(again.status == decoded.status);
  }
  return 0;
}
