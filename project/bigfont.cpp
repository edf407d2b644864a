#include "project/bigfont.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "codes/listing.h"
#include "codes/text_encoding.h"
#include "display/preview.h"
#include "glyph/glyph_table.h"
#include "project/bar.h"
#include "project/project_file.h"

namespace lcd {
namespace {

constexpr LcdCode kBlankCode = 0x20;

std::string_view TrimEnd(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The glyphs the ROM draws, each with its code: the blank (space) first.
std::vector<std::pair<Glyph, LcdCode>> RomCells(const RomGlyphs& rom) {
  std::vector<std::pair<Glyph, LcdCode>> cells;
  const auto add = [&](LcdCode code) {
    if (!rom.Has(code)) return;
    const Glyph glyph = GlyphFromRows(rom.Rows(code));
    for (const auto& [known, ignored] : cells) {
      if (known == glyph) return;
    }
    cells.emplace_back(glyph, code);
  };
  add(kBlankCode);
  for (int code = 0x10; code <= 0xFF; ++code) add(static_cast<LcdCode>(code));
  if (cells.empty() || !(cells.front().first == Glyph{}))
    cells.insert(cells.begin(), {Glyph{}, kBlankCode});
  return cells;
}

}  // namespace

std::size_t WrongDots(const Glyph& a, const Glyph& b) {
  std::size_t wrong = 0;
  for (int row = 0; row < kGlyphRows; ++row) {
    wrong += static_cast<std::size_t>(
        std::popcount(static_cast<unsigned>(RowValue(a, row) ^ RowValue(b, row))));
  }
  return wrong;
}

std::size_t FontFit::Wrong() const {
  std::size_t all = 0;
  for (const std::size_t n : wrong) all += n;
  return all;
}

std::variant<BigFont, BigFontError> ParseBigFont(std::string_view text, std::string name) {
  using Kind = BigFontError::Kind;
  BigFont font;
  font.name = std::move(name);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The art of the character read last: its rows, and the line of each.
  std::vector<std::string_view> art;
  std::vector<std::size_t> art_lines;
  std::vector<std::size_t> name_lines;  // each character's line "= X"
  const auto finish = [&]() -> std::optional<BigFontError> {
    if (font.chars.empty()) return std::nullopt;
    BigChar& big = font.chars.back();
    const auto error = [&](Kind kind, std::size_t line, std::size_t number,
                           std::size_t expected = 0) {
      return BigFontError{kind, line, big.name, number, expected};
    };
    const std::size_t at = name_lines.back();
    if (art.empty() || art.size() % kGlyphRows != 0) return error(Kind::RowCount, at, art.size());
    const std::size_t width = art.front().size();
    if (width == 0 || width % kGlyphColumns != 0) return error(Kind::ColumnCount, at, width);
    for (std::size_t y = 0; y < art.size(); ++y) {
      if (art[y].size() != width) return error(Kind::RowWidth, art_lines[y], art[y].size(), width);
      const std::size_t x = art[y].find_first_not_of("#.");
      if (x != std::string_view::npos) return error(Kind::NotADot, art_lines[y], x + 1);
    }
    const std::size_t cells_wide = width / kGlyphColumns, cells_high = art.size() / kGlyphRows;
    if (cells_wide > kBigCharMaxWidth)
      return error(Kind::TooWide, at, cells_wide, kBigCharMaxWidth);
    if (cells_high > kBigFontMaxHeight) {
      return error(Kind::TooHigh, at, cells_high, kBigFontMaxHeight);
    }
    const int height = static_cast<int>(cells_high);
    if (font.chars.size() > 1 && height != font.height) {
      return error(Kind::OtherHeight, at, cells_high, static_cast<std::size_t>(font.height));
    }
    font.height = height;
    big.width = static_cast<int>(cells_wide);
    big.cells.assign(cells_wide * cells_high, Glyph{});
    for (std::size_t y = 0; y < art.size(); ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        if (art[y][x] != '#') continue;
        big.cells[(y / kGlyphRows) * cells_wide + x / kGlyphColumns].Set(
            static_cast<int>(y % kGlyphRows), static_cast<int>(x % kGlyphColumns),
            CellColour::Black);
      }
    }
    art.clear();
    art_lines.clear();
    return std::nullopt;
  };
  std::size_t line_number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimEnd(text.substr(begin, end - begin));
    begin = end + 1;
    ++line_number;
    if (line.starts_with("= ") || line == "=") {
      if (auto error = finish()) return *error;
      const std::string_view given = line.size() > 2 ? line.substr(2) : std::string_view();
      const std::size_t characters = CharacterCount(given);
      if (characters != 1)
        return BigFontError{Kind::NotOneCharacter, line_number, std::string(given), characters, 0};
      BigChar big;
      big.name = ToNfc(given);
      for (std::size_t c = 0; c < font.chars.size(); ++c) {
        if (font.chars[c].name == big.name) {
          return BigFontError{Kind::SecondCharacter, line_number, big.name, name_lines[c], 0};
        }
      }
      font.chars.push_back(std::move(big));
      name_lines.push_back(line_number);
      continue;
    }
    if (font.chars.empty()) {
      if (line.empty() || line.starts_with('#')) continue;  // comments before the first character
      return BigFontError{Kind::ArtBeforeCharacter, line_number, "", 0, 0};
    }
    if (line.empty()) continue;
    art.push_back(line);
    art_lines.push_back(line_number);
  }
  if (auto error = finish()) return *error;
  if (font.chars.empty()) return BigFontError{Kind::NoCharacter, line_number, "", 0, 0};
  return font;
}

Message MessageOf(const BigFontError& error) {
  using Kind = BigFontError::Kind;
  const auto say = [&](MessageKind kind) {
    return Say(kind, error.line, error.character, error.number);
  };
  const auto against = [&](MessageKind kind) {
    return Say(kind, error.line, error.character, error.number, error.expected);
  };
  switch (error.kind) {
    case Kind::NoCharacter:
      return Say(MessageKind::BigFontNoCharacter);
    case Kind::ArtBeforeCharacter:
      return Say(MessageKind::BigFontArtBeforeCharacter, error.line);
    case Kind::NotOneCharacter:
      if (error.number == 0) return Say(MessageKind::BigFontNameless, error.line);
      return say(MessageKind::BigFontNotOneCharacter);
    case Kind::SecondCharacter:
      return say(MessageKind::BigFontSecondCharacter);
    case Kind::RowCount:
      return say(MessageKind::BigFontRowCount);
    case Kind::ColumnCount:
      return say(MessageKind::BigFontColumnCount);
    case Kind::RowWidth:
      return against(MessageKind::BigFontRowWidth);
    case Kind::NotADot:
      return say(MessageKind::BigFontNotADot);
    case Kind::TooWide:
      return against(MessageKind::BigFontTooWide);
    case Kind::TooHigh:
      return against(MessageKind::BigFontTooHigh);
    case Kind::OtherHeight:
      break;
  }
  return against(MessageKind::BigFontOtherHeight);
}

std::string BigFontText(const BigFont& font) {
  std::string text;
  for (const BigChar& big : font.chars) {
    text += "= " + big.name + "\n";
    for (int y = 0; y < font.height * kGlyphRows; ++y) {
      for (int x = 0; x < big.width * kGlyphColumns; ++x) {
        const Glyph& cell =
            big.cells[static_cast<std::size_t>((y / kGlyphRows) * big.width + x / kGlyphColumns)];
        text += cell.At(y % kGlyphRows, x % kGlyphColumns) == CellColour::Black ? '#' : '.';
      }
      text += '\n';
    }
  }
  return text;
}

std::vector<std::string_view> BuiltinBigFontNames() {
  return {"2x2", "3x2", "2x4"};
}

std::optional<BigFont> BuiltinBigFont(std::string_view name) {
  const std::string_view text = DataFile("bigfont-" + std::string(name));
  if (text.empty()) return std::nullopt;
  auto parsed = ParseBigFont(text, "BIG" + std::string(name));
  if (auto* font = std::get_if<BigFont>(&parsed)) return *font;
  return std::nullopt;
}

namespace {

// A glyph's forty dots as bits, for counting the dots two glyphs differ in.
using Dots = std::uint64_t;

Dots DotsOf(const Glyph& glyph) {
  Dots dots = 0;
  for (int n = 1; n <= kGlyphCells; ++n) {
    if (glyph.Cell(n) == CellColour::Black) dots |= Dots{1} << (n - 1);
  }
  return dots;
}

Glyph GlyphOfDots(Dots dots) {
  Glyph glyph;
  for (int n = 1; n <= kGlyphCells; ++n) {
    if ((dots >> (n - 1)) & 1) glyph.SetCell(n, CellColour::Black);
  }
  return glyph;
}

// Counting dots is most of a fit's work, and the amd64 baseline has no
// instruction for it (the compiler calls a library routine, several times
// slower): the counting loop is also built for processors that have one,
// and the one the processor takes is chosen when the program starts.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define LCDTABLES_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef LCDTABLES_POPCOUNT_CLONES
#define LCDTABLES_POPCOUNT_CLONES
#endif

// The dots each of cells differs from glyph in, into apart.
LCDTABLES_POPCOUNT_CLONES void DotsApart(Dots glyph, const std::vector<Dots>& cells,
                                         std::vector<std::uint8_t>& apart) {
  apart.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    apart[i] = static_cast<std::uint8_t>(std::popcount(cells[i] ^ glyph));
  }
}

// The choice of a fit's user characters for the cells the ROM does not
// draw exactly: at most slots glyphs that make the dots drawn wrong few,
// each cell taking the nearest of them or of the ROM's glyphs.
//
// A local search: from a start, it takes each step that lowers the wrong
// dots until none does. The steps: a dot of a glyph turns; a glyph is
// swapped for a candidate, which is a cell or the dot-by-dot majority of
// three of the worst drawn cells (the glyph between them, where a cluster
// of cells is nearer the ROM's glyphs than to each other). Three starts,
// the best kept: the most frequent cells; a greedy choice (glyph by glyph,
// the cell that lowers the wrong dots most); and the greedy choice with the
// search run after each glyph added.
//
// Each cell keeps the wrong dots of its nearest and next nearest glyph, so
// that a candidate's best swap, or a glyph's best dot to turn, is found in
// one pass over the cells; the candidates are a bounded number (every cell
// of a small font; of a large one, those drawn worst and those the ROM
// draws worst). So the search grows with the font, not its square. A step
// is kept only where the wrong dots, counted again, fell.
class Search {
 public:
  static constexpr std::size_t kCandidates = 1024;  // cells tried in a swap
  static constexpr std::size_t kTrios = 12;         // worst cells whose trios are tried

  // cells: the distinct cells, each wanted counts[i] times, rom_wrong[i]
  // dots from the nearest ROM glyph; more of them than slots.
  Search(std::vector<Dots> cells, std::vector<std::size_t> counts,
         std::vector<std::uint8_t> rom_wrong, std::size_t slots)
      : cells_(std::move(cells)),
        counts_(std::move(counts)),
        rom_wrong_(std::move(rom_wrong)),
        slots_(slots) {}

  std::vector<Dots> Choose() {
    std::vector<Dots> best;
    std::optional<std::size_t> best_wrong;
    const auto keep = [&] {
      if (!best_wrong || wrong_ < *best_wrong) {
        best = glyphs_;
        best_wrong = wrong_;
      }
    };
    Start(Frequent());
    Settle();
    keep();
    Start({});
    Grow(false);
    Settle();
    keep();
    Start({});
    Grow(true);
    keep();
    return best;
  }

 private:
  // The slots most frequent cells, the first seen first among equals.
  std::vector<Dots> Frequent() const {
    std::vector<std::size_t> order(cells_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return counts_[a] > counts_[b]; });
    std::vector<Dots> glyphs;
    for (std::size_t i = 0; i < slots_; ++i) glyphs.push_back(cells_[order[i]]);
    return glyphs;
  }

  void Start(std::vector<Dots> glyphs) {
    glyphs_ = std::move(glyphs);
    Assign();
  }

  // Glyphs added up to slots, each the candidate that lowers the wrong dots
  // most (the first among equals); settling after each where asked.
  void Grow(bool settling) {
    while (glyphs_.size() < slots_) {
      std::size_t best_gain = 0;
      std::optional<std::size_t> best;
      for (const std::size_t c : Worst(nearest_, kCandidates)) {
        if (std::find(glyphs_.begin(), glyphs_.end(), cells_[c]) != glyphs_.end()) continue;
        DotsApart(cells_[c], cells_, apart_);
        std::size_t gain = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
          if (apart_[i] < nearest_[i]) gain += counts_[i] * (nearest_[i] - apart_[i]);
        }
        if (!best || gain > best_gain) {
          best = c;
          best_gain = gain;
        }
      }
      glyphs_.push_back(cells_[*best]);
      Assign();
      if (settling) Settle();
    }
  }

  // Every step while one lowers the wrong dots.
  void Settle() {
    do {
      Turn();
    } while (Swap());
  }

  // Each cell's nearest glyph (slots_ for the ROM's), the wrong dots with
  // it and with the next nearest; all the wrong dots.
  void Assign() {
    const std::size_t n = cells_.size();
    nearest_ = rom_wrong_;
    next_.assign(n, kGlyphCells + 1);
    owner_.assign(n, slots_);
    apart_from_.resize(glyphs_.size());
    for (std::size_t j = 0; j < glyphs_.size(); ++j) {
      DotsApart(glyphs_[j], cells_, apart_from_[j]);
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t d = apart_from_[j][i];
        if (d < nearest_[i]) {
          next_[i] = nearest_[i];
          nearest_[i] = d;
          owner_[i] = j;
        } else if (d < next_[i]) {
          next_[i] = d;
        }
      }
    }
    wrong_ = 0;
    for (std::size_t i = 0; i < n; ++i) wrong_ += counts_[i] * nearest_[i];
  }

  bool Taken(Dots glyph) const {
    return std::find(glyphs_.begin(), glyphs_.end(), glyph) != glyphs_.end();
  }

  // A dot of a glyph turned where that lowers the wrong dots, the dot that
  // lowers them most, while one does. Whether any did. The cells a glyph's
  // dot matters to are those that take it (one dot nearer, or farther
  // unless another is as near) and those as near to it as to the glyph
  // they take (one dot nearer).
  bool Turn() {
    bool better = false;
    for (bool again = true; again;) {
      again = false;
      for (std::size_t j = 0; j < glyphs_.size(); ++j) {
        std::int64_t farther = 0;                        // the change, were no dot nearer
        std::array<std::int64_t, kGlyphCells> nearer{};  // the change of the dots nearer, by dot
        for (std::size_t i = 0; i < cells_.size(); ++i) {
          const int d = apart_from_[j][i];
          const auto count = static_cast<std::int64_t>(counts_[i]);
          std::int64_t change = 0;
          if (owner_[i] == j) {
            const int up = std::min(d + 1, static_cast<int>(next_[i])) - d;
            farther += count * up;
            change = count * (-1 - up);
          } else if (d == nearest_[i]) {
            change = -count;
          } else {
            continue;
          }
          for (Dots apart = cells_[i] ^ glyphs_[j]; apart != 0; apart &= apart - 1) {
            nearer[static_cast<std::size_t>(std::countr_zero(apart))] += change;
          }
        }
        std::optional<std::size_t> best;
        for (std::size_t bit = 0; bit < kGlyphCells; ++bit) {
          if (farther + nearer[bit] >= 0 || (best && nearer[bit] >= nearer[*best])) continue;
          if (!Taken(glyphs_[j] ^ (Dots{1} << bit))) best = bit;
        }
        if (!best) continue;
        const std::size_t before = wrong_;
        glyphs_[j] ^= Dots{1} << *best;
        Assign();
        if (wrong_ >= before) {
          glyphs_[j] ^= Dots{1} << *best;
          Assign();
          continue;
        }
        again = better = true;
      }
    }
    return better;
  }

  // The candidates in turn, each swapped in for the glyph it replaces best
  // where that lowers the wrong dots. Whether any did.
  bool Swap() {
    std::vector<Dots> candidates;
    const auto add = [&](Dots candidate) {
      if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
        candidates.push_back(candidate);
      }
    };
    for (const std::size_t c : Worst(nearest_, kCandidates / 2)) add(cells_[c]);
    for (const std::size_t c : Worst(rom_wrong_, kCandidates / 2)) add(cells_[c]);
    const std::vector<std::size_t> few = Worst(nearest_, kTrios);
    for (std::size_t a = 0; a < few.size(); ++a) {
      for (std::size_t b = a + 1; b < few.size(); ++b) {
        for (std::size_t c = b + 1; c < few.size(); ++c) {
          const Dots x = cells_[few[a]], y = cells_[few[b]], z = cells_[few[c]];
          add((x & y) | (y & z) | (x & z));
        }
      }
    }
    bool better = false;
    std::vector<std::int64_t> loss(glyphs_.size());
    for (const Dots candidate : candidates) {
      if (glyphs_.empty() || Taken(candidate)) continue;
      DotsApart(candidate, cells_, apart_);
      // Swapped for glyph j, a cell that takes another keeps the nearer of
      // that and the candidate (gain); one that takes j the nearer of its
      // next nearest and the candidate (gain + loss[j]).
      std::int64_t gain = 0;
      std::fill(loss.begin(), loss.end(), 0);
      for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int d = apart_[i], nearest = nearest_[i];
        const auto count = static_cast<std::int64_t>(counts_[i]);
        const int kept = std::min(d - nearest, 0);
        gain += count * kept;
        if (owner_[i] != slots_) {
          loss[owner_[i]] += count * (std::min(d, static_cast<int>(next_[i])) - nearest - kept);
        }
      }
      const auto j =
          static_cast<std::size_t>(std::min_element(loss.begin(), loss.end()) - loss.begin());
      if (gain + loss[j] >= 0) continue;
      const std::size_t before = wrong_;
      const Dots replaced = glyphs_[j];
      glyphs_[j] = candidate;
      Assign();
      if (wrong_ >= before) {
        glyphs_[j] = replaced;
        Assign();
        continue;
      }
      Turn();
      better = true;
    }
    return better;
  }

  // The cells of most wrong dots by score (times how often each is
  // wanted), at most limit, the first seen first among equals; every cell
  // where there are no more than limit.
  std::vector<std::size_t> Worst(const std::vector<std::uint8_t>& score, std::size_t limit) const {
    std::vector<std::size_t> order(cells_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (order.size() <= limit) return order;
    const auto worse = [&](std::size_t a, std::size_t b) {
      const std::size_t wa = counts_[a] * score[a], wb = counts_[b] * score[b];
      return wa != wb ? wa > wb : a < b;
    };
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(limit), order.end(),
                     worse);
    order.resize(limit);
    std::sort(order.begin(), order.end(), worse);
    return order;
  }

  const std::vector<Dots> cells_;
  const std::vector<std::size_t> counts_;
  const std::vector<std::uint8_t> rom_wrong_;
  const std::size_t slots_;

  std::vector<Dots> glyphs_;
  std::vector<std::vector<std::uint8_t>> apart_from_;  // each cell's wrong dots with each glyph
  std::vector<std::uint8_t> nearest_, next_;  // with its nearest glyph, and the next nearest
  std::vector<std::size_t> owner_;            // its nearest glyph, slots_ for the ROM's
  std::size_t wrong_ = 0;                     // all of them, counted
  std::vector<std::uint8_t> apart_;           // the cells' wrong dots with a candidate
};

}  // namespace

FontFit FitBigFont(const BigFont& font, const RomGlyphs& rom, int slots, LcdCode base) {
  // The ROM's glyphs, and the code of each glyph it draws.
  std::vector<Dots> rom_dots;
  std::vector<LcdCode> rom_codes;
  std::unordered_map<Dots, LcdCode> on_rom;
  for (const auto& [glyph, code] : RomCells(rom)) {
    rom_dots.push_back(DotsOf(glyph));
    rom_codes.push_back(code);
    on_rom.emplace(rom_dots.back(), code);
  }
  // The cells no ROM glyph draws, with how often each is wanted, in the
  // order they first appear.
  std::vector<Dots> wanted;
  std::vector<std::size_t> counts;
  std::unordered_map<Dots, std::size_t> index;
  for (const BigChar& big : font.chars) {
    for (const Glyph& cell : big.cells) {
      const Dots dots = DotsOf(cell);
      if (on_rom.contains(dots)) continue;
      const auto [at, added] = index.emplace(dots, wanted.size());
      if (added) {
        wanted.push_back(dots);
        counts.push_back(0);
      }
      ++counts[at->second];
    }
  }
  const auto limit = static_cast<std::size_t>(std::max(0, std::min(slots, kUserCharacters)));
  // Each wanted cell's nearest ROM glyph, the first of the nearest.
  std::vector<std::uint8_t> rom_wrong(wanted.size(), kGlyphCells + 1);
  std::vector<LcdCode> rom_code(wanted.size(), kBlankCode);
  std::vector<Dots> chosen;
  if (wanted.size() <= limit) {
    chosen = wanted;
  } else {
    std::vector<std::uint8_t> apart;
    for (std::size_t r = 0; r < rom_dots.size(); ++r) {
      DotsApart(rom_dots[r], wanted, apart);
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (apart[i] < rom_wrong[i]) {
          rom_wrong[i] = apart[i];
          rom_code[i] = rom_codes[r];
        }
      }
    }
    chosen = Search(wanted, counts, rom_wrong, limit).Choose();
  }
  // Each wanted cell's code: the nearest chosen glyph, else the ROM's.
  std::vector<LcdCode> code(wanted.size());
  std::vector<std::size_t> wrong(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    std::size_t best = kGlyphCells + 1;
    for (std::size_t j = 0; j < chosen.size(); ++j) {
      const auto d = static_cast<std::size_t>(std::popcount(wanted[i] ^ chosen[j]));
      if (d < best) {
        best = d;
        code[i] = static_cast<LcdCode>(base + j);
      }
    }
    if (rom_wrong[i] < best) {
      best = rom_wrong[i];
      code[i] = rom_code[i];
    }
    wrong[i] = best;
  }

  FontFit fit;
  for (const Dots dots : chosen) fit.glyphs.push_back(GlyphOfDots(dots));
  for (const BigChar& big : font.chars) {
    std::vector<LcdCode> codes;
    std::size_t big_wrong = 0;
    for (const Glyph& cell : big.cells) {
      const Dots dots = DotsOf(cell);
      if (const auto found = on_rom.find(dots); found != on_rom.end()) {
        codes.push_back(found->second);
        continue;
      }
      const std::size_t i = index.at(dots);
      codes.push_back(code[i]);
      big_wrong += wrong[i];
    }
    fit.codes.push_back(std::move(codes));
    fit.wrong.push_back(big_wrong);
  }
  return fit;
}

std::vector<Table> BigFontTables(const BigFont& font, const FontFit& fit, std::string_view label) {
  std::vector<Table> tables;
  Table bank;
  bank.header = "Большие символы " + font.name + ": символы пользователя";
  bank.label = std::string(label) + "_CGRAM";
  bank.glyphRows = true;
  for (std::size_t slot = 0; slot < fit.glyphs.size(); ++slot) {
    const GlyphRows rows = RowsOf(fit.glyphs[slot]);
    bank.rows.push_back({{rows.begin(), rows.end()}, SlotComment(static_cast<int>(slot))});
  }
  Table chars;
  chars.header = "Большие символы " + font.name + ": коды символов по строкам";
  chars.label = std::string(label) + "_CHARS";
  bool same_width = true;
  for (std::size_t i = 0; i < font.chars.size(); ++i) {
    chars.rows.push_back({fit.codes[i], CommentEcho(font.chars[i].name)});
    same_width &= font.chars[i].width == font.chars.front().width;
  }
  tables.push_back(std::move(bank));
  tables.push_back(std::move(chars));
  if (!same_width) {
    Table widths;
    widths.header = "Большие символы " + font.name + ": ширина символов в знакоместах";
    widths.label = std::string(label) + "_WIDTHS";
    TableRow row;
    std::string names;
    for (const BigChar& big : font.chars) {
      row.bytes.push_back(static_cast<LcdCode>(big.width));
      names += big.name;
    }
    row.comment = CommentEcho(names);
    widths.rows.push_back(std::move(row));
    tables.push_back(std::move(widths));
  }
  return tables;
}

DisplayText BigText(const BigFont& font, const FontFit& fit, std::string_view text) {
  DisplayText rows(static_cast<std::size_t>(font.height));
  ForEachCodePoint(NfcText(text).View(), [&](char32_t, std::string_view bytes) {
    for (std::size_t c = 0; c < font.chars.size(); ++c) {
      if (font.chars[c].name != bytes) continue;
      const int width = font.chars[c].width;
      for (int row = 0; row < font.height; ++row) {
        const auto first = fit.codes[c].begin() + row * width;
        rows[static_cast<std::size_t>(row)].insert(rows[static_cast<std::size_t>(row)].end(), first,
                                                   first + width);
      }
      break;
    }
  });
  return rows;
}

std::optional<Message> BigFontProblem(const BigFontSource& source) {
  auto parsed = ParseBigFont(source.chars, source.name);
  if (auto* error = std::get_if<BigFontError>(&parsed)) return MessageOf(*error);
  if (!source.size.empty()) {
    const auto x = source.size.find('x');
    const int height = x == std::string::npos ? 0 : std::atoi(source.size.c_str() + x + 1);
    if (height != std::get<BigFont>(parsed).height) {
      return Say(MessageKind::BigFontSizeHeight, source.size, std::get<BigFont>(parsed).height);
    }
  }
  return std::nullopt;
}

BigFont BigFontOf(const BigFontSource& source) {
  auto parsed = ParseBigFont(source.chars, source.name);
  if (auto* font = std::get_if<BigFont>(&parsed)) return std::move(*font);
  return BigFont{source.name, 1, {}};
}

}  // namespace lcd
