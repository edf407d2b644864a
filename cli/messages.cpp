#include "cli/messages.h"

namespace lcd::cli {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append("'").append(text).append("'");
}

// "N thing" or "N things".
std::string Counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The words of one message, its values read by index.
class Wording {
 public:
  explicit Wording(const Message& message) : m_(message) {}

  const std::string& Text(std::size_t i) const { return m_.Text(i); }
  std::string Number(std::size_t i) const { return std::to_string(m_.Number(i)); }
  std::string Inner(std::size_t i = 0) const { return Words(m_.within.at(i)); }
  // "line 3: "
  std::string Line(std::size_t i = 0) const { return "line " + Number(i) + ": "; }
  // Each message it lists, after lead.
  std::string Listed(std::string_view lead) const {
    std::string text;
    for (const Message& item : m_.within) text.append(lead).append(Words(item));
    return text;
  }

  std::string Say() const;

 private:
  const Message& m_;
};

std::string Wording::Say() const {
  using K = MessageKind;
  switch (m_.kind) {
    // --- import
    case K::ImportNotANumber:
      return Line() + Quoted(Text(1)) + " is not a number";
    case K::ImportSigned:
      return Line() + Quoted(Text(1)) +
             ": a sign or '~' before a value is not read (write the row itself, 0 to 31)";
    case K::ImportMoreThanAByte:
      return Line() + Text(1) + " is more than a byte";
    case K::ImportMoreThanAGlyphRow:
      return Line() + Number(1) + " is more than a glyph row (0 to 31)";
    case K::ImportPartOfAGlyph:
      return Line() + "the last glyph has " + Number(1) + " of its 8 rows";
    case K::ImportNoGlyphs:
      return Line() + "the table loads no glyph";
    case K::ImportNoValues:
      return "no values: a table of glyph rows expected";
    case K::ImportFirstRefused:
      return "no table of glyph rows (the first table, " + Text(0) + " at line " + Number(1) +
             ": " + Inner() + ")";
    case K::ImportSeveralTables:
      return std::to_string(m_.within.size()) + " tables of glyph rows: --label NAME takes one" +
             Listed("\n  ");
    case K::ImportNoSuchLabel:
      return "no table " + Quoted(Text(0)) +
             (m_.within.empty() ? std::string(", and no table of glyph rows")
                                : "; the tables of glyph rows:" + Listed("\n  "));
    case K::ImportNotGlyphRows:
      return "the table " + Quoted(Text(0)) + " (line " + Number(1) +
             ") holds no glyph rows: " + Inner();
    case K::ImportTable:
      return (Text(0).empty() ? std::string("(no label)") : Text(0)) + ": line " + Number(1) +
             ", " + Counted(m_.Number(2), "glyph", "glyphs");
  }
  return {};
}

}  // namespace

std::string Words(const Message& message) {
  return Wording(message).Say();
}

}  // namespace lcd::cli
