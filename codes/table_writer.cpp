// The writer of tables in every format but the program's own listing.
#include <cstdint>
#include <cstring>

#include "codes/number_text.h"
#include "codes/table_row.h"

namespace lcd {

using Shape = OutputFormat::Shape;

namespace {

// A glyph row's dots, "#" on and "." off.
std::string Dots(LcdCode row) {
  // Goes from bit 4 down to bit 0, so the highest bit is the leftmost dot: 0x11 gives "#...#".
  // Bits above the fifth are ignored.
  std::string dots;
  for (int bit = 4; bit >= 0; --bit) dots += (row >> bit) & 1 ? '#' : '.';
  return dots;
}

}  // namespace

TableWriter::TableWriter(const OutputFormat& format, const WriteOptions& options,
                         const ListingSink& sink)
    : format_(format), options_(options), sink_(sink) {}

TableWriter::~TableWriter() = default;

std::string_view TableWriter::CommentStart(bool empty) const {
  std::string_view start = format_.commentStart;
  if (empty && format_.commentEnd.empty()) {
    while (start.ends_with(' ')) start.remove_suffix(1);  // an empty comment ends without a blank
  }
  return start;
}

void TableWriter::PutComment(TextBuffer::Cursor& out, std::string_view text) const {
  out.Put(CommentStart(text.empty()));
  PutCommentText(out, text);
  out.Put(format_.commentEnd);
}

// Counts the whole commentStart even for an empty text, for which PutComment may write less. That
// is harmless, since Commit adds only the bytes written through the cursor.
std::size_t TableWriter::CommentSize(std::string_view text) const {
  return format_.commentStart.size() + text.size() + format_.commentEnd.size();
}

void TableWriter::Put(std::string_view text) {
  buffer_.Append(text);
}

void TableWriter::Comment(std::string_view text) {
  TextBuffer::Cursor out = buffer_.Room(CommentSize(text) + 1);
  PutComment(out, text);
  out.Put('\n');
  buffer_.Commit(out);
  Lines();
}

void TableWriter::Raw(std::string_view lines) {
  Put(lines);
  Lines();
}

// Settles the state that Row and End depend on, so it has to come before them for each table. Lay
// runs last on each path, because the pieces it builds depend on nested_.
void TableWriter::Begin(std::string_view header, std::string_view label, bool glyph_rows,
                        std::size_t rows, std::size_t bytes) {
  glyph_rows_ = glyph_rows;
  numbers_ = &detail::NumbersIn(glyph_rows ? format_.glyphNumbers : format_.numbers);
  const detail::SeparatedNumbers& separated = detail::NumbersWithSeparator(format_, glyph_rows);
  separated_ = &separated.texts;
  same_width_ = separated.sameWidth;
  Comment(header);
  // Cleared before the early returns, so that End closes a brace only where one was opened.
  declared_ = false;
  if (format_.shape == Shape::Listing) {
    Put(label);
    Put(format_.labelEnd);
    Put("\n");
    Lay();
    return;
  }
  if (bytes == 0) {
    Comment(std::string(label) + ": no bytes (C has no empty array)");
    nested_ = false;
    Lay();
    return;
  }
  // "const uint8_t NAME[16] PROGMEM = {", "byte NAME[8] = {" or, for a
  // bank, "byte NAME[8][8] = {".
  declared_ = true;
  const bool arduino = format_.shape == Shape::ArduinoArray;
  // Only an Arduino table of several rows gets inner braces. Eight rows with 64 bytes in all give
  // "[8][8]", the first number counting rows; a single row of 8 bytes gives a plain "[8]",
  // counting bytes.
  nested_ = arduino && rows > 1;
  Put(arduino ? "byte " : "const uint8_t ");
  Put(label);
  Put("[");
  Put(std::to_string(nested_ ? rows : bytes));
  Put("]");
  if (nested_) Put("[8]");
  if (!arduino && options_.progmem) Put(" PROGMEM");
  Put(" = {\n");
  Lay();
}

// Builds once per table the parts that its data lines share. In a nested array the text before a
// comment starts with "}," to close the inner brace that line_start_ opened.
void TableWriter::Lay() {
  const bool listing = format_.shape == Shape::Listing;
  line_start_.Clear();
  line_start_.Append(format_.dataPrefix);
  if (nested_) line_start_.Append("{");
  // Two variants are kept because CommentStart drops trailing blanks when the comment is empty and
  // has no end mark.
  for (const bool text : {true, false}) {
    SmallText<32>& before = text ? before_text_ : before_no_text_;
    before.Clear();
    if (nested_) before.Append("}");
    if (!listing) before.Append(",");
    before.Append(format_.commentBefore);
    before.Append(CommentStart(!text));
  }
  line_end_.Clear();
  line_end_.Append(format_.commentEnd);
  line_end_.Append("\n");
}

void TableWriter::Row(std::span<const LcdCode> bytes, std::string_view comment) {
  const bool listing = format_.shape == Shape::Listing;
  if (!listing && !declared_) return;  // a table of no bytes: its comment says so
  if (bytes.empty()) {
    if (listing) {
      std::string note = "(";
      note.append(comment).append(": no bytes)");
      Comment(note);
    } else {
      TextBuffer::Cursor out = buffer_.Room(format_.dataPrefix.size() + CommentSize(comment) + 1);
      out.Put(format_.dataPrefix);
      PutComment(out, comment);
      out.Put('\n');
      buffer_.Commit(out);
    }
    return;
  }
  if (format_.shape == Shape::CArray && glyph_rows_) {
    // A glyph a row at a time, each drawn in its comment.
    TextBuffer::Cursor head = buffer_.Room(format_.dataPrefix.size() + CommentSize(comment) + 1);
    head.Put(format_.dataPrefix);
    PutComment(head, comment);
    head.Put('\n');
    buffer_.Commit(head);
    for (const LcdCode row : bytes) {
      const std::string dots = Dots(row);
      // The room adds up the prefix, the longest number, a comma, the gap, the comment and a
      // newline. Each cursor is committed before the next Room call, which may move the buffer.
      TextBuffer::Cursor out =
          buffer_.Room(format_.dataPrefix.size() + detail::NumberText::kCapacity + 1 +
                       format_.commentBefore.size() + CommentSize(dots) + 1);
      out.Put(format_.dataPrefix);
      out.Put((*numbers_)[row].View());
      out.Put(',');
      out.Put(format_.commentBefore);
      PutComment(out, dots);
      out.Put('\n');
      buffer_.Commit(out);
    }
    Lines();
    return;
  }
  // first<8>() turns the span into one whose length is fixed at compile time.
  if (bytes.size() == 8) {
    PutRow(bytes.first<8>(), comment);  // the array's rows, and a glyph's
  } else {
    PutRow(bytes, comment);
  }
}

// Clearing declared_ makes a later Row write nothing in the array formats until Begin opens
// another array.
void TableWriter::End() {
  if (declared_) Put("};\n");
  declared_ = false;
  Lines();
}

// The sink gets a view into the buffer, which later writes overwrite, so it must use or copy the
// text before returning.
void TableWriter::Flush() {
  if (buffer_.Size() == 0) return;
  sink_(buffer_.View());
  buffer_.Clear();
}

std::string CommentLine(const OutputFormat& format, std::string_view text) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, {}, sink);
  writer.Comment(text);
  // The destructor is defaulted and hands nothing on, so text still in the buffer reaches out only
  // through this call.
  writer.Flush();
  return out;
}

std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, options, sink);
  std::size_t bytes = 0;
  // The total is summed first because the array's size stands in the declaration, ahead of the
  // rows.
  for (const TableRow& row : table.rows) bytes += row.bytes.size();
  writer.Begin(table.header, table.label, table.glyphRows, table.rows.size(), bytes);
  for (const TableRow& row : table.rows) writer.Row(row.bytes, row.comment);
  writer.End();
  writer.Flush();
  return out;
}

}  // namespace lcd
