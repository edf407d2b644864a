// The array's rows, the fast way and the plain way, into the program's own
// listing or a format's table.
#include "codes/array_table.h"

#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/data_line.h"
#include "codes/internal.h"
#include "codes/table_row.h"
#include "codes/utf8_blocks.h"

namespace lcd {
namespace {

constexpr std::size_t kGroup = 8;

// Two bytes read from memory as the first byte and the second one times 256.
constexpr std::uint16_t LittleEndian(std::uint16_t read) {
  if constexpr (std::endian::native == std::endian::little) {
    return read;
  } else {
    return static_cast<std::uint16_t>((read >> 8) | (read << 8));
  }
}

// Pieces of lines handed to a sink: about this many bytes.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// A stretch of text the plain way takes when the fast way is off, or when
// no character the fast way takes comes sooner: about this many bytes.
constexpr std::size_t kPlainPiece = std::size_t{1} << 16;

// The byte at i of s and the one after it (0 after the last), the first low.
inline std::size_t Pair(const std::uint8_t* s, std::size_t n, std::size_t i) {
  return s[i] | (i + 1 < n ? std::size_t{s[i + 1]} << 8 : 0);
}

// What a byte of UTF-8 is to the fast way, read with the byte after it
// (the first byte low): the code point of a character of one byte below
// 0x80, or of two bytes, the first 0xC2-0xDF and the second a continuation
// byte; kContinuation for a continuation byte; kIllFormed for any other
// byte (the first of a longer or an ill-formed sequence). A continuation
// byte follows only the first byte of two: after any other byte, that byte
// is kIllFormed. So a text that begins with no continuation byte, read
// byte by byte, holds nothing ill-formed where no byte is kIllFormed.
constexpr std::uint16_t kContinuation = 0x800;
constexpr std::uint16_t kIllFormed = 0x801;

constexpr std::array<std::uint16_t, 0x10000> MakeShortCharacters() {
  std::array<std::uint16_t, 0x10000> made{};
  for (std::size_t pair = 0; pair < made.size(); ++pair) {
    const std::size_t first = pair & 0xFF, second = pair >> 8;
    const bool continued = (second & 0xC0) == 0x80;
    std::uint16_t what = kIllFormed;
    if (first < 0x80) {
      if (!continued) what = static_cast<std::uint16_t>(first);
    } else if (first < 0xC0) {
      if (!continued) what = kContinuation;
    } else if (first >= 0xC2 && first < 0xE0 && continued) {
      what = static_cast<std::uint16_t>(((first & 0x1F) << 6) | (second & 0x3F));
    }
    made[pair] = what;
  }
  return made;
}

// Made when the program is compiled.
constexpr std::array<std::uint16_t, 0x10000> kShortCharacters = MakeShortCharacters();

// What the fast way knows of a character below U+0800 (or of a byte that
// is not the first of one), for one ROM: its display code and these bits.
constexpr std::uint32_t kStarts = 1u << 8;        // the byte begins a character
constexpr std::uint32_t kNoCodeBit = 1u << 16;    // that has no display code
constexpr std::uint32_t kNotTaken = 1u << 17;     // that the fast way does not take
constexpr std::uint32_t kStarOrSlash = 1u << 18;  // that is "*" or "/"

// Indexed by kShortCharacters: each code point below U+0800 that needs no
// normalisation whatever surrounds it and does not break a listing line
// with its display code (or kNoCodeBit); the others, and kIllFormed,
// kNotTaken; kContinuation nothing at all.
using ShortCodes = std::array<std::uint32_t, 0x802>;

void FillShortCodes(ShortCodes& fast, const DisplayCodeTable* codes) {
  const std::int16_t* stable = detail::StableShortCodes();  // the Cyrillic codes
  for (std::size_t c = 0; c < kContinuation; ++c) {
    const auto code_point = static_cast<char32_t>(c);
    if (stable[c] < 0 || BreaksListing(code_point)) {
      fast[c] = kStarts | kNotTaken;
      continue;
    }
    const CodeEntry entry =
        codes == nullptr ? static_cast<CodeEntry>(stable[c]) : codes->Entry(code_point);
    fast[c] = kStarts | WrittenCode(entry) | (entry == kNoCode ? kNoCodeBit : 0) |
              (c == '*' || c == '/' ? kStarOrSlash : 0);
  }
  fast[kContinuation] = 0;
  fast[kIllFormed] = kStarts | kNotTaken;
}

const ShortCodes& CyrillicShortCodes() {
  static const ShortCodes codes = [] {
    ShortCodes made;
    FillShortCodes(made, nullptr);
    return made;
  }();
  return codes;
}

// Whether the character at i of well-formed or ill-formed text is one the
// fast way can start from: it has a normalisation boundary before it, and
// the bytes before i are read alike whether or not the text is cut at i.
bool FastStart(const std::uint8_t* s, std::size_t n, std::size_t i) {
  const std::int16_t* stable = detail::StableShortCodes();
  const unsigned lead = s[i];
  if (lead < 0x80) return stable[lead] >= 0;
  if (lead < 0xC2 || lead >= 0xE0 || i + 1 == n || (s[i + 1] & 0xC0) != 0x80) return false;
  return stable[((lead & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu)] >= 0;
}

bool BoundaryBefore(const std::uint8_t* s, std::size_t n, std::size_t i) {
  static const icu::Normalizer2* nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
  }();
  UChar32 c;
  U8_NEXT(s, i, n, c);
  return c >= 0 && nfc != nullptr && nfc->hasBoundaryBefore(c);
}

// Where a stretch of the plain way that begins at from ends: at the first
// character at or after at_least that the fast way can start from, or, past
// kPlainPiece bytes more, at the first with a normalisation boundary before
// it; at the text's end when there is none. Text cut there normalises piece
// by piece as it does whole.
std::size_t PlainEnd(std::string_view text, std::size_t from, std::size_t at_least) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = std::max(at_least, from + 1);
  const std::size_t any_boundary = i + kPlainPiece;
  for (; i < n; ++i) {
    if ((s[i] & 0xC0) == 0x80) continue;  // within a character
    if (FastStart(s, n, i) || (i >= any_boundary && BoundaryBefore(s, n, i))) return i;
  }
  return n;
}

// Where the rows go: the program's own data lines.
class ListingLines {
 public:
  // The header comment and label first; room for about bytes more.
  ListingLines(const ListingSink& sink, std::string_view label, std::size_t bytes)
      : sink_(sink), texts_(detail::ThreeDigitCodes()) {
    buffer_.Reserve(std::min(bytes, kPiece) + 256 + label.size());
    buffer_.Append(HeaderLine(kArrayHeader));
    buffer_.Append("\n");
    buffer_.Append(label);
    buffer_.Append(":\n");
  }

  // star_or_slash: a listing's comment ends at its line's end.
  void Row(std::span<const LcdCode, kGroup> codes, std::string_view comment,
           bool /*star_or_slash*/ = true) {
    TextBuffer::Cursor out = buffer_.Room(detail::DataLineRoom(codes.size(), comment.size()));
    detail::PutDataLine(out, codes, texts_, comment, detail::Comment::Echoed);
    buffer_.Commit(out);
    if (buffer_.Size() >= kPiece) Flush();
  }

  void Flush() {
    if (buffer_.Size() == 0) return;
    sink_(buffer_.View());
    buffer_.Clear();
  }

 private:
  const ListingSink& sink_;
  const detail::CodeTexts& texts_;
  TextBuffer buffer_;
};

// A format's rows.
class FormatLines {
 public:
  explicit FormatLines(TableWriter& writer) : writer_(writer) {}
  void Row(std::span<const LcdCode, kGroup> codes, std::string_view comment,
           bool star_or_slash = true) {
    writer_.RowOfEight(codes, comment, star_or_slash);
  }

 private:
  TableWriter& writer_;
};

// Rows to a caller.
class CallbackLines {
 public:
  explicit CallbackLines(const std::function<void(std::span<const LcdCode>, std::string_view)>& row)
      : row_(row) {}
  void Row(std::span<const LcdCode, kGroup> codes, std::string_view comment,
           bool /*star_or_slash*/ = true) {
    row_(codes, comment);
  }

 private:
  const std::function<void(std::span<const LcdCode>, std::string_view)>& row_;
};

FieldStatus StatusOf(const StringFacts& facts) {
  if (facts.firstUnmapped) return FieldStatus::Unmapped;
  return facts.length >= 8 && facts.length <= 255 ? FieldStatus::Normal : FieldStatus::WrongLength;
}

// The array's rows of a text, eight codes each (the last filled with
// spaces) with the comment that echoes their characters, handed to lines
// as they are made. The fast way (given its entries) and the plain way
// take stretches of the text in turn; a group of eight may begin in one and
// end in the next.
template <class Lines>
class ArrayRows {
 public:
  ArrayRows(std::string_view text, const TextOptions& options, const ShortCodes* fast, Lines& lines)
      : text_(text), options_(options), fast_(fast), lines_(lines) {}

  ArrayResult Write(std::size_t* fast_bytes) {
    const std::size_t n = text_.size();
    std::size_t taken_fast = 0;
    for (std::size_t pos = 0; pos < n;) {
      std::size_t from = pos;
      std::size_t at_least = pos + kPlainPiece;
      if (fast_ != nullptr) {
        from = Fast(pos, at_least);
        taken_fast += from - pos;
        if (from == n) break;
      }
      const std::size_t end = PlainEnd(text_, from, at_least);
      Plain(from, end);
      pos = end;
    }
    if (fast_bytes != nullptr) *fast_bytes = taken_fast;
    ArrayResult result;
    facts_.length = rows_ * kGroup + size_;
    result.facts = facts_;
    result.status = StatusOf(facts_);
    for (std::size_t k = size_; k < kGroup; ++k) codes_[k] = 32;  // filler: spaces
    Emit({});
    return result;
  }

 private:
  // Whether comment ends in a backslash, blanks after it or not, which its
  // echo writes "?".
  static bool EndsInBackslash(std::string_view comment) {
    std::size_t last = comment.size();
    while (last != 0 && comment[last - 1] == ' ') --last;
    return last != 0 && comment[last - 1] == '\\';
  }

  std::string_view Echoed(std::string_view comment, bool may_break) {
    if (!may_break && (comment.empty() || (comment.back() != ' ' && comment.back() != '\\') ||
                       !EndsInBackslash(comment))) {
      return comment;  // as it stands
    }
    echo_.Clear();
    TextBuffer::Cursor out = echo_.Room(comment.size());
    detail::PutComment(out, comment, may_break);
    echo_.Commit(out);
    return echo_.View();
  }

  // The group's row, its comment what the group holds and then tail.
  void Emit(std::string_view tail) {
    std::string_view comment = tail;
    if (holding_) {
      held_.Append(tail);
      comment = held_.View();
    }
    lines_.Row(codes_, Echoed(comment, may_break_));
    ++rows_;
    size_ = 0;
    may_break_ = false;
    if (holding_) {
      held_.Clear();
      holding_ = false;
    }
  }

  // The group in progress is kept with its comment so far, the stretch it
  // began in being left.
  void Hold(std::string_view part) {
    if (size_ == 0) return;
    held_.Append(part);
    holding_ = true;
  }

  // The plain way through [begin, end): NFC, then a character at a time.
  void Plain(std::size_t begin, std::size_t end) {
    const NfcText nfc(text_.substr(begin, end - begin));
    const std::string_view normal = nfc.View();
    const DisplayCodeTable& table = DisplayCodes();
    std::size_t group_begin = 0;
    ForEachCodePoint(normal, [&](char32_t c, std::string_view bytes) {
      const CodeEntry entry = DisplayCode(table, c, options_);
      if (entry == kNoCode && !facts_.firstUnmapped) {
        facts_.firstUnmapped = rows_ * kGroup + size_ + 1;
      }
      codes_[size_++] = WrittenCode(entry);
      may_break_ |= BreaksListing(c);
      if (size_ == kGroup) {
        const auto at = static_cast<std::size_t>(bytes.data() - normal.data()) + bytes.size();
        Emit(normal.substr(group_begin, at - group_begin));
        group_begin = at;
      }
    });
    Hold(normal.substr(group_begin));
  }

  // The fast way from pos, where a character begins: returns where it
  // stops short, for the plain way to go on from (the start of the group
  // in progress, or pos when that group began before it), with trouble_end
  // the end of the chunk that stopped it; the text's end when it took all.
  //
  // Characters are one byte below 0x80 or two bytes, the first 110xxxxx,
  // and are taken a chunk at a time. Each byte of a chunk is taken for a
  // character's first and its code written into the next slot, which only a
  // byte that does begin a character keeps: no byte waits for the one
  // before it. The chunk is judged as a whole and taken only when every
  // character in it is one the fast way takes. Its last character waits for
  // the next chunk: a character the fast way does not take may combine with
  // the one before it, which must then go the plain way too.
  std::size_t Fast(std::size_t pos, std::size_t& trouble_end) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text_.data());
    const std::size_t n = text_.size();
    constexpr std::size_t kChunk = 256;
    // A round reads kChunk bytes, and the text's last byte with them when
    // one is left over, after the character carried over from the round
    // before.
    constexpr std::size_t kMost = 1 + kChunk + 1;
    LcdCode codes[kMost];
    std::size_t ends[kMost + 1];  // where character g begins, and ends: ends[g + 1]
    const std::uint16_t* const characters = kShortCharacters.data();
    const std::uint32_t* const fast = fast_->data();
    const std::size_t size_before = size_;  // what the group held when the fast way began
    std::size_t group_begin = pos;          // where the group's characters in this text begin
    std::size_t waiting = 0;                // characters carried over from the last chunk: 0 or 1
    bool waiting_without_code = false;
    // Takes the first count characters of the chunk: whole groups go from
    // the chunk's codes straight into their rows. star_or_slash: the chunk
    // holds "*" or "/"; without, no comment of those rows holds "*/" or
    // "/*", whose second character would be in the chunk.
    const auto take = [&](std::size_t count, bool unmapped, bool star_or_slash) {
      if (unmapped && !facts_.firstUnmapped) {
        for (std::size_t g = 0; g < count; ++g) {
          if ((fast[characters[Pair(s, n, ends[g])]] & kNoCodeBit) != 0) {
            facts_.firstUnmapped = rows_ * kGroup + size_ + g + 1;
            break;
          }
        }
      }
      std::size_t g = 0;
      for (; size_ != 0 && g < count; ++g) {
        codes_[size_++] = codes[g];
        if (size_ == kGroup) {
          Emit(text_.substr(group_begin, ends[g + 1] - group_begin));
          group_begin = ends[g + 1];
        }
      }
      for (; g + kGroup <= count; g += kGroup) {
        const std::size_t end = ends[g + kGroup];
        lines_.Row(std::span<const LcdCode, kGroup>(codes + g, kGroup),
                   Echoed(text_.substr(group_begin, end - group_begin), false), star_or_slash);
        ++rows_;
        group_begin = end;
      }
      for (; g < count; ++g) codes_[size_++] = codes[g];
    };
    std::size_t j = pos;
    if (j < n && (s[j] & 0xC0) == 0x80) {
      trouble_end = j + 1;  // a continuation byte first: no byte before it to judge it
      return j;
    }
    while (j < n) {
      std::size_t k = waiting;
      if (waiting == 0) ends[0] = j;
      std::uint32_t seen = 0;  // the bits of every byte of the chunk
      const auto step = [&](std::size_t pair) {
        const std::uint32_t x = fast[characters[pair]];
        codes[k] = static_cast<LcdCode>(x);
        seen |= x;
        k += (x >> 8) & 1;
        ends[k] = j + 1;  // a continuation byte moves the end of its character
      };
      // A byte is looked up with the one after it; the text's last byte with 0.
      for (const std::size_t stop = std::min(n - 1, j + kChunk); j < stop; ++j) {
        std::uint16_t pair;
        std::memcpy(&pair, s + j, 2);
        step(LittleEndian(pair));
      }
      if (j == n - 1) {
        step(s[j]);
        ++j;
      }
      if ((seen & kNotTaken) != 0) {
        trouble_end = j;
        if (group_begin == pos) {
          size_ = size_before;
        } else {
          size_ = 0;
        }
        return group_begin;
      }
      const bool last = j == n;
      if (k == 0) continue;
      take(last ? k : k - 1, (seen & kNoCodeBit) != 0 || waiting_without_code,
           (seen & kStarOrSlash) != 0);
      if (!last) {
        codes[0] = codes[k - 1];
        ends[0] = ends[k - 1];
        ends[1] = ends[k];
        waiting_without_code = (fast[characters[Pair(s, n, ends[0])]] & kNoCodeBit) != 0;
      }
      waiting = last ? 0 : 1;
    }
    Hold(text_.substr(group_begin));
    return n;
  }

  std::string_view text_;
  const TextOptions& options_;
  const ShortCodes* fast_;
  Lines& lines_;
  std::array<LcdCode, kGroup> codes_{};  // the group of eight codes being gathered
  std::size_t size_ = 0;                 // codes in it
  SmallText<kGroup * 4> held_;           // its comment so far, when it began in a stretch left
  bool holding_ = false;
  bool may_break_ = false;
  std::size_t rows_ = 0;  // written
  StringFacts facts_;
  TextBuffer echo_;
};

// The fast way's entries for options, made in fast when they are not the
// Cyrillic ROM's; none where a short text would not repay making them.
const ShortCodes* FastCodesFor(const TextOptions& options, std::size_t text_size,
                               std::unique_ptr<ShortCodes>& made) {
  if (options.codes == nullptr) return &CyrillicShortCodes();
  if (text_size < 4096) return nullptr;
  made = std::make_unique<ShortCodes>();
  FillShortCodes(*made, options.codes);
  return made.get();
}

template <class Lines>
ArrayResult WriteRows(std::string_view text, const TextOptions& options, bool fast_way,
                      Lines& lines, std::size_t* fast_bytes) {
  std::unique_ptr<ShortCodes> made;
  const ShortCodes* fast = fast_way ? FastCodesFor(options, text.size(), made) : nullptr;
  return ArrayRows<Lines>(text, options, fast, lines).Write(fast_bytes);
}

// The first bytes 0xC2-0xCB, 0xCF-0xD1 and 0xD3-0xD5 begin only characters
// that need no normalisation whatever surrounds them (Latin, Greek,
// Cyrillic, Armenian), if the Unicode data of ICU agrees.
constexpr detail::FirstBytes kStableFirstBytes[] = {{0x02, 0x0B}, {0x0F, 0x11}, {0x13, 0x15}};

bool FirstBytesAllStable() {
  static const bool stable = [] {
    const std::int16_t* codes = detail::StableShortCodes();
    for (const detail::FirstBytes& range : kStableFirstBytes) {
      for (int first = 0xC0 + range.low; first <= 0xC0 + range.high; ++first) {
        for (int c = 0; c < 64; ++c) {
          if (codes[((first & 0x1F) << 6) | c] < 0) return false;
        }
      }
    }
    return true;
  }();
  return stable;
}

// The number of characters of text after NFC, as the array's rows count
// them. A block at a time where it holds only ASCII and characters of two
// bytes with one of the first bytes above, each whole (or its first byte
// last): well-formed and in NFC, their characters are the bytes that are no
// continuation bytes. Elsewhere NFC of a stretch from the last character
// before it, as the plain way takes it.
std::size_t CountCharacters(std::string_view text, bool fast_way) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  fast_way = fast_way && FirstBytesAllStable();
  std::size_t count = 0;
  std::size_t i = 0;
  std::size_t last_start = n;  // where the last character counted a block at a time begins
  while (i < n) {
    if (fast_way && i + detail::kShortBlock <= n) {
      if (const auto block = detail::ReadShortBlock(s + i, kStableFirstBytes)) {
        count += block->characters;
        last_start = i + block->take - (block->pair_last ? 2 : 1);
        i += block->take;
        continue;
      }
    }
    // A stretch the plain way takes, from the last character counted before
    // it, which may combine with what follows.
    std::size_t from = i;
    if (last_start < i) {
      from = last_start;
      --count;
    }
    const std::size_t end =
        PlainEnd(text, from, fast_way ? i + detail::kShortBlock : i + kPlainPiece);
    count += CharacterCount(text.substr(from, end - from));
    i = end;
    last_start = n;
  }
  return count;
}

// The number of rows of text's array.
std::size_t RowCount(std::string_view text, bool fast_way) {
  return CountCharacters(text, fast_way) / kGroup + 1;
}

}  // namespace

namespace detail {

ArrayResult WriteArray(std::string_view text, const OutputFormat& format, const WriteOptions& write,
                       const TextOptions& options, const ListingSink& sink, std::string_view label,
                       bool fast_way, std::size_t* fast_bytes) {
  if (format.name == kDefaultFormat) {
    // A row of codes of four bytes for every eight bytes of text, and its
    // comment, at most.
    ListingLines lines(
        sink, label,
        (text.size() / kGroup + 2) * (detail::DataLineRoom(kGroup, 0) + 1) + text.size());
    const ArrayResult result = WriteRows(text, options, fast_way, lines, fast_bytes);
    lines.Flush();
    return result;
  }
  TableWriter writer(format, write, sink);
  // Only C declares its size.
  const std::size_t rows =
      format.shape == OutputFormat::Shape::Listing ? 0 : RowCount(text, fast_way);
  writer.Begin(kArrayHeader, label, false, rows, kGroup * rows);
  FormatLines lines(writer);
  const ArrayResult result = WriteRows(text, options, fast_way, lines, fast_bytes);
  writer.End();
  writer.Flush();
  return result;
}

}  // namespace detail

ArrayResult WriteArrayTable(std::string_view text, const OutputFormat& format,
                            const WriteOptions& write, const TextOptions& options,
                            const ListingSink& sink, std::string_view label) {
  return detail::WriteArray(text, format, write, options, sink, label, true);
}

ArrayResult WriteArray256Table(std::string_view text, const ListingSink& sink,
                               const TextOptions& options, std::string_view label) {
  return WriteArrayTable(text, *FindOutputFormat(kDefaultFormat), {}, options, sink, label);
}

TableListing MakeArray256Table(std::string_view text, const TextOptions& options,
                               std::string_view label) {
  // Room for the lines of a text that needs no normalisation, so that a
  // megabyte's listing grows in place.
  constexpr std::size_t kLineWithoutComment =
      detail::kDataLineStart.size() + kGroup * 4 - 1 + detail::kCommentStart.size() + 1;
  std::string lines;
  lines.reserve(128 + (text.size() / kGroup + 1) * kLineWithoutComment + text.size());
  const ArrayResult result = WriteArray256Table(
      text, [&](std::string_view piece) { lines.append(piece); }, options, label);
  TableListing listing;
  listing.lines = ListingText(std::move(lines), 2 + result.facts.length / kGroup + 1);
  listing.statuses.push_back(result.status);
  listing.facts.push_back(result.facts);
  return listing;
}

ArrayResult ForEachArrayRow(
    std::string_view text, const TextOptions& options, const std::function<void(std::size_t)>& rows,
    const std::function<void(std::span<const LcdCode>, std::string_view)>& row) {
  rows(RowCount(text, true));
  CallbackLines lines(row);
  return WriteRows(text, options, true, lines, nullptr);
}

}  // namespace lcd
