// The output formats: how each writes a table, and the words its tool
// reserves (made from the data files in codes/reserved/).
#include <algorithm>

#include "codes/format.h"
#include "codes/reserved_words.h"

namespace lcd {

using Shape = OutputFormat::Shape;

const std::vector<OutputFormat>& OutputFormats() {
  static const std::vector<OutputFormat> formats = [] {
    std::vector<OutputFormat> table = {
        {.name = "db",
         .description = "the program's own listing: DB lines in decimal (8051, NASM and the like)",
         .commentStart = ";",
         .labelEnd = ":",
         .dataPrefix = "   DB ",
         .separator = ",",
         .commentBefore = "   ",
         .numbers = NumberBase::Decimal,
         .glyphNumbers = NumberBase::Decimal,
         .tool = "nasm",
         .reserved = reserved::kNasmWords,
         .reservedNumbered = reserved::kNasmNumbered,
         .reservedFoldCase = true},
        {.name = "nasm",
         .description = "NASM: db lines in hexadecimal, glyph rows in binary",
         .commentStart = "; ",
         .labelEnd = ":",
         .dataPrefix = "    db ",
         .separator = ",",
         .commentBefore = "    ",
         .tool = "nasm",
         .reserved = reserved::kNasmWords,
         .reservedNumbered = reserved::kNasmNumbered,
         .reservedFoldCase = true},
        {.name = "avr",
         .description = "AVRA and the Atmel assembler: .db lines, odd lines padded to whole words",
         .commentStart = "; ",
         .labelEnd = ":",
         .dataPrefix = "    .db ",
         .separator = ",",
         .commentBefore = "    ",
         .padOddLines = true,
         .tool = "avra",
         .labelsFoldCase = true},
        {.name = "gas",
         .description = "GNU as of any target, avr-as too: .byte lines, C comments",
         .commentStart = "/* ",
         .commentEnd = " */",
         .labelEnd = ":",
         .dataPrefix = "    .byte ",
         .separator = ",",
         .commentBefore = "    ",
         .tool = "GNU as"},
        {.name = "pic",
         .description = "gpasm and MPASM: DT lines (RETLW tables), the label in column 1",
         .commentStart = "; ",
         .labelEnd = "",
         .dataPrefix = "    DT ",
         .separator = ",",
         .commentBefore = "    ",
         .glyphNumbers = NumberBase::BinaryQuoted,
         .tool = "gpasm",
         .reserved = reserved::kGpasmWords,
         .reservedFoldCase = true},
        {.name = "c",
         .description = "C: const uint8_t NAME[] = {...}; glyph rows a line each, drawn in "
                        "their comments (PROGMEM for AVR flash)",
         .shape = Shape::CArray,
         .commentStart = "/* ",
         .commentEnd = " */",
         .dataPrefix = "    ",
         .separator = ", ",
         .commentBefore = "  ",
         .glyphNumbers = NumberBase::Hex0x,
         .tool = "C",
         .reserved = reserved::kCWords},
        {.name = "arduino",
         .description = "Arduino: byte NAME[8] = {B01110, ...}; for createChar (texts as C arrays)",
         .shape = Shape::ArduinoArray,
         .commentStart = "// ",
         .dataPrefix = "  ",
         .separator = ", ",
         .commentBefore = "  ",
         .glyphNumbers = NumberBase::BinaryB,
         .textTables = false,
         .tool = "Arduino",
         .reserved = reserved::kArduinoWords,
         .reservedNumbered = reserved::kArduinoNumbered},
    };
    for (std::size_t i = 0; i < table.size(); ++i) table[i].index = i;
    return table;
  }();
  return formats;
}

const OutputFormat* FindOutputFormat(std::string_view name) {
  const auto& formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const OutputFormat& f) { return f.name == name; });
  return found == formats.end() ? nullptr : &*found;
}

std::string OutputFormatNames() {
  std::string names;
  for (const OutputFormat& format : OutputFormats()) {
    names += (names.empty() ? "" : ", ") + std::string(format.name);
  }
  return names;
}

std::string SourcePrologue(const OutputFormat& format, const WriteOptions& options) {
  if (format.shape != Shape::CArray) return {};
  std::string prologue = "#include <stdint.h>\n";
  if (options.progmem) prologue += "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#endif\n";
  return prologue;
}

}  // namespace lcd
