// The formats' common data line, "    .db 0x48,0x65    ; text": the one
// writer of it, the TableWriter's, defined here so that the array's rows,
// written by the million, have it inline. Internal to the library.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "codes/format.h"
#include "codes/number_text.h"
#include "codes/text_buffer.h"

namespace lcd {

namespace detail {

// Whether text holds "*" or "/", eight bytes at a time (the last eight
// overlapping the ones before them).
inline bool HoldsStarOrSlash(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const auto holds = [](std::uint64_t word) {
    const std::uint64_t star = word ^ (kOnes * '*'), slash = word ^ (kOnes * '/');
    return (((star - kOnes) & ~star) | ((slash - kOnes) & ~slash)) & kHigh;  // a byte is zero
  };
  const std::size_t n = text.size();
  std::uint64_t first = 0, last = 0;  // zero bytes are neither
  if (n < 8) {
    if (n != 0) std::memcpy(&first, text.data(), n);
    return holds(first) != 0;
  }
  std::memcpy(&first, text.data(), 8);
  std::memcpy(&last, text.data() + n - 8, 8);
  std::uint64_t found = holds(first) | holds(last);
  for (std::size_t i = 8; i + 8 < n; i += 8) {
    std::memcpy(&first, text.data() + i, 8);
    found |= holds(first);
  }
  return found != 0;
}

}  // namespace detail

inline void TableWriter::PutCommentText(TextBuffer::Cursor& out, std::string_view text,
                                        bool star_or_slash) const {
  if (!star_or_slash || format_.commentEnd.empty() || !detail::HoldsStarOrSlash(text)) {
    out.Put(text);
    return;
  }
  // A comment's text cannot end the comment early, nor open one inside it
  // (which C compilers warn of).
  const std::size_t mark = out.Mark();
  out.Put(text);
  const std::span<char> written = out.Since(mark);
  for (std::size_t at = 0; at + 1 < written.size(); ++at) {
    if ((written[at] == '*' && written[at + 1] == '/') ||
        (written[at] == '/' && written[at + 1] == '*')) {
      written[at + 1] = '?';
    }
  }
}

inline void TableWriter::Lines() {
  if (buffer_.Size() >= kPiece) Flush();
}

template <std::size_t Count>
[[gnu::always_inline]] inline void TableWriter::PutRow(std::span<const LcdCode, Count> bytes,
                                                       std::string_view comment,
                                                       bool star_or_slash) {
  // Each code's text with its separator copied whole, the last separator
  // taken back.
  constexpr std::size_t kNumber = detail::NumberText::kCapacity;
  const bool pad = format_.padOddLines && bytes.size() % 2 == 1;
  TextBuffer::Cursor out =
      buffer_.Room(line_start_.kCapacity + (bytes.size() + 1) * kNumber + before_text_.kCapacity +
                   comment.size() + line_end_.kCapacity);
  out.PutWhole(line_start_);
  // The widths of "0x48," and "0x48, " known to the compiler.
  switch (same_width_) {
    case 0:
      out.PutEach(bytes, *separated_);
      break;
    case 5:
      out.PutEachOfWidth(bytes, *separated_, 5);
      break;
    case 6:
      out.PutEachOfWidth(bytes, *separated_, 6);
      break;
    default:
      out.PutEachOfWidth(bytes, *separated_, same_width_);
  }
  if (pad) out.PutWhole((*separated_)[0]);
  out.Unput(format_.separator.size());  // none after the last
  out.PutWhole(comment.empty() ? before_no_text_ : before_text_);
  PutCommentText(out, comment, star_or_slash);
  out.PutWhole(line_end_);
  buffer_.Commit(out);
  Lines();
}

[[gnu::always_inline]] inline void TableWriter::RowOfEight(std::span<const LcdCode, 8> bytes,
                                                           std::string_view comment,
                                                           bool star_or_slash) {
  if (format_.shape == OutputFormat::Shape::CArray && glyph_rows_) {
    Row(bytes, comment);  // a glyph's rows, each a line
    return;
  }
  if (format_.shape != OutputFormat::Shape::Listing && !declared_) return;  // a table of no bytes
  PutRow(bytes, comment, star_or_slash);
}

}  // namespace lcd
