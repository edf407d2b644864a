// Assembler listings of display codes: the two-line table, the running-line
// table and the 256-byte array.
//
// Every text is UTF-8. It is normalised to NFC and each character (code point)
// is mapped through its Windows-1251 byte; a character without one has no
// display code. Lengths count characters. With TextOptions::userCharacters
// the characters ⓪ to ⑦ stand for the user characters, codes 0 to 7.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/lcd_codes.h"
#include "codes/text_encoding.h"

namespace lcd {

// The verdict on one source string. Unmapped wins over WrongLength.
enum class FieldStatus {
  Normal,       // as expected
  WrongLength,  // not the length the table expects
  Unmapped,     // a character has no display code
};

// The lines of a listing, kept as one text in which every line ends with "\n".
class ListingText {
 public:
  ListingText() = default;
  // Lines already joined: text holds line_count lines, each ended by "\n".
  ListingText(std::string text, std::size_t line_count)
      : text_(std::move(text)), line_count_(line_count) {}

  void Add(std::string_view line);
  // Appends whole lines, each ended by "\n".
  void AppendLines(std::string_view lines);
  std::size_t LineCount() const { return line_count_; }
  std::vector<std::string_view> Lines() const;
  // Every line followed by "\n".
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t line_count_ = 0;
};

// Receives a listing as it is written, in pieces of whole lines.
using ListingSink = std::function<void(std::string_view lines)>;

// What a generator found in one source string, beyond its status.
struct StringFacts {
  std::size_t length = 0;                    // characters
  std::optional<std::size_t> firstUnmapped;  // 1-based, the first without a display code
};

// The result of one generator run.
struct TableListing {
  ListingText lines;
  std::vector<FieldStatus> statuses;   // one per source string, in order
  std::vector<std::string> codeLists;  // two-line table only, one per source string
  std::vector<StringFacts> facts;      // one per source string, in order
};

// The array's verdict when its lines went to a sink.
struct ArrayResult {
  FieldStatus status = FieldStatus::Normal;
  StringFacts facts;
};

// text as the comment of its data line repeats it: in NFC, with every
// character that would break the line or change how it reads, and a final
// backslash, written "?".
std::string CommentEcho(std::string_view text);

// The plain decimal codes of text, each followed by ",": "72,101,108,108,111,".
std::string CodeListText(std::string_view text, const TextOptions& options = {});

// A listing's header comment line, without its line break: ";" and header.
std::string HeaderLine(std::string_view header);

// The header comments and labels of the three listings.
inline constexpr std::string_view kTwoLineHeader = "Таблица для LCD-индикатора";
inline constexpr std::string_view kTwoLineLabel = "TBL_STR2";
inline constexpr std::string_view kRunningLineHeader = "Таблица бегущей строки для LCD-индикатора";
inline constexpr std::string_view kRunningLineLabel = "TBL_RUNSTR";
inline constexpr std::string_view kArrayHeader =
    "Таблица бегущей строки из 256 байт для LCD-индикатора";
inline constexpr std::string_view kArrayLabel = "TBL_RUNSTR";

// Two strings of 8 characters under "TBL_STR2:" (or label), codes in three
// digits.
TableListing MakeTwoLineTable(std::string_view first, std::string_view second,
                              const TextOptions& options = {},
                              std::string_view label = kTwoLineLabel);

// Two strings of 40 characters under "TBL_RUNSTR:", codes in plain decimal.
TableListing MakeRunningLineTable(std::string_view first, std::string_view second,
                                  const TextOptions& options = {},
                                  std::string_view label = kRunningLineLabel);

// A text of 8 to 255 characters as data lines of eight codes each, padded
// with spaces. Longer texts are written in full and marked WrongLength.
TableListing MakeArray256Table(std::string_view text, const TextOptions& options = {},
                               std::string_view label = kArrayLabel);

// The same listing written to sink as it is made, in pieces of a few dozen
// kilobytes, for texts of megabytes.
ArrayResult WriteArray256Table(std::string_view text, const ListingSink& sink,
                               const TextOptions& options = {},
                               std::string_view label = kArrayLabel);

// The array's rows in no dialect, as they are made: first rows(n) with the
// number of rows, then row(codes, comment) for each, eight codes (the last
// row filled with spaces) and the comment that echoes their characters.
ArrayResult ForEachArrayRow(
    std::string_view text, const TextOptions& options, const std::function<void(std::size_t)>& rows,
    const std::function<void(std::span<const LcdCode>, std::string_view)>& row);

// The display codes of a text, one per character; facts, when given,
// receives its length and first character without a code.
std::vector<LcdCode> TextCodes(std::string_view text, const TextOptions& options = {},
                               StringFacts* facts = nullptr);

}  // namespace lcd
