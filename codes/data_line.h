// The program's own data line, "   DB 072,101   ;text": the one writer of
// it, whichever listing calls it, and the texts of its codes. Internal to
// the library.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "codes/lcd_codes.h"
#include "codes/text_buffer.h"
#include "codes/text_encoding.h"

namespace lcd::detail {

// A code's text followed by ",": "072," or, plain, "72,".
using CodeText = SmallText<4>;
using CodeTexts = std::array<CodeText, 256>;

// "072," (three digits, "05," for 5: LcdCodeText), as the two-line table and
// the array write them.
const CodeTexts& ThreeDigitCodes();
// "72,", as the running line writes them.
const CodeTexts& PlainCodes();

inline constexpr std::string_view kDataLineStart = "   DB ";
inline constexpr std::string_view kCommentStart = "   ;";
// The same, to be copied whole.
inline constexpr SmallText<8> kDataLineStartText{kDataLineStart};
inline constexpr SmallText<4> kCommentStartText{kCommentStart};

// Writes an NFC text as a comment: when it may hold characters that break
// a listing, each of them is written "?". A final backslash, which
// assemblers and the C preprocessor take for a line continuation, is
// written "?" as well, blanks after it or not. At most comment.size() bytes.
inline void PutComment(TextBuffer::Cursor& out, std::string_view comment, bool may_break) {
  const std::size_t mark = out.Mark();
  if (may_break) {
    ForEachCodePoint(comment, [&](char32_t c, std::string_view bytes) {
      if (BreaksListing(c)) {
        out.Put('?');
      } else {
        out.Put(bytes);
      }
    });
  } else {
    out.Put(comment);
  }
  const std::span<char> written = out.Since(mark);
  std::size_t last = written.size();
  while (last != 0 && written[last - 1] == ' ') --last;
  if (last != 0 && written[last - 1] == '\\') written[last - 1] = '?';
}

// The room a data line of count codes and a comment of comment_size bytes
// needs (each code's text is copied whole).
constexpr std::size_t DataLineRoom(std::size_t count, std::size_t comment_size) {
  return kDataLineStart.size() + count * CodeText::kCapacity + kCommentStart.size() + comment_size +
         1;
}

// What a data line's comment is: an NFC text (PutComment with may_break
// false or true), or a text echoed already.
enum class Comment { Text, MayBreak, Echoed };

// Writes the data line "   DB c1,c2,…   ;comment" of codes, each in its text
// of texts, and its line break. The last code's comma goes (or, with no
// codes, the blank after DB).
template <std::size_t Count = std::dynamic_extent>
void PutDataLine(TextBuffer::Cursor& out, std::span<const LcdCode, Count> codes,
                 const CodeTexts& texts, std::string_view comment, Comment is) {
  out.PutWhole(kDataLineStartText);
  out.PutEach(codes, texts);
  out.Unput(1);
  out.PutWhole(kCommentStartText);
  if (is == Comment::Echoed) {
    out.Put(comment);
  } else {
    PutComment(out, comment, is == Comment::MayBreak);
  }
  out.Put('\n');
}

}  // namespace lcd::detail
