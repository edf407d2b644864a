#include "project/bigfont.h"

#include <algorithm>
#include <bit>
#include <map>

#include "codes/listing.h"
#include "codes/text_encoding.h"
#include "display/preview.h"
#include "glyph/glyph_table.h"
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

// The glyph of all five columns lit.
Glyph Full() {
  return SetAll(Glyph{});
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

std::variant<BigFont, InputError> ParseBigFont(std::string_view text, std::string name) {
  BigFont font;
  font.name = std::move(name);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> art;
  std::size_t line_number = 0, art_start = 0;
  const auto finish = [&]() -> std::optional<InputError> {
    if (font.chars.empty()) return std::nullopt;
    BigChar& big = font.chars.back();
    const std::string where =
        "character '" + big.name + "' (line " + std::to_string(art_start) + ")";
    if (art.empty() || art.size() % kGlyphRows != 0) {
      return InputError{where + ": " + std::to_string(art.size()) +
                        " rows, a multiple of 8 expected"};
    }
    const std::size_t width = art.front().size();
    if (width == 0 || width % kGlyphColumns != 0) {
      return InputError{where + ": " + std::to_string(width) +
                        " columns, a multiple of 5 expected"};
    }
    const int height = static_cast<int>(art.size() / kGlyphRows);
    if (font.chars.size() > 1 && height != font.height) {
      return InputError{where + ": " + std::to_string(height) + " cells high, the font's are " +
                        std::to_string(font.height)};
    }
    font.height = height;
    big.width = static_cast<int>(width / kGlyphColumns);
    big.cells.assign(static_cast<std::size_t>(big.width * height), Glyph{});
    for (std::size_t y = 0; y < art.size(); ++y) {
      if (art[y].size() != width) {
        return InputError{where + ": row " + std::to_string(y + 1) + " has " +
                          std::to_string(art[y].size()) + " columns, the first " +
                          std::to_string(width)};
      }
      for (std::size_t x = 0; x < width; ++x) {
        if (art[y][x] != '#' && art[y][x] != '.') {
          return InputError{where + ": row " + std::to_string(y + 1) + ", column " +
                            std::to_string(x + 1) + " is neither '#' nor '.'"};
        }
        Glyph& cell =
            big.cells[(y / kGlyphRows) * static_cast<std::size_t>(big.width) + x / kGlyphColumns];
        cell.Set(static_cast<int>(y % kGlyphRows), static_cast<int>(x % kGlyphColumns),
                 art[y][x] == '#' ? CellColour::Black : CellColour::White);
      }
    }
    art.clear();
    return std::nullopt;
  };
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimEnd(text.substr(begin, end - begin));
    begin = end + 1;
    ++line_number;
    if (line.starts_with("= ") || line == "=") {
      if (auto error = finish()) return *error;
      BigChar big;
      big.name = std::string(line.size() > 2 ? line.substr(2) : std::string_view(" "));
      font.chars.push_back(std::move(big));
      art_start = line_number;
      continue;
    }
    if (font.chars.empty()) {
      if (line.empty() || line.starts_with('#')) continue;  // comments before the first character
      return InputError{"line " + std::to_string(line_number) +
                        ": a character begins with a line '= X'"};
    }
    if (line.empty()) continue;
    art.push_back(line);
  }
  if (auto error = finish()) return *error;
  if (font.chars.empty()) return InputError{"no character: each begins with a line '= X'"};
  return font;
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

std::size_t Apart(Dots a, Dots b) {
  return static_cast<std::size_t>(std::popcount(a ^ b));
}

// The user characters for cells wanted (each with how often), at most
// limit of them: each cell takes the nearest of them or the ROM's glyphs
// (rom_wrong: how far the nearest of those is). Swaps of one glyph for a
// wanted cell, or for the dot-by-dot majority of the cells it draws, while
// the wrong dots fall; from the most frequent cells and from a greedy
// choice, the better.
std::vector<Dots> Choose(const std::vector<std::pair<Dots, std::size_t>>& wanted,
                         const std::vector<std::size_t>& rom_wrong, std::size_t limit) {
  const auto cost = [&](const std::vector<Dots>& glyphs) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      std::size_t best = rom_wrong[i];
      for (const Dots glyph : glyphs) best = std::min(best, Apart(wanted[i].first, glyph));
      total += best * wanted[i].second;
    }
    return total;
  };
  const auto improve = [&](std::vector<Dots> glyphs) {
    std::size_t current = cost(glyphs);
    for (bool better = true; better;) {
      better = false;
      for (std::size_t j = 0; j < glyphs.size(); ++j) {
        std::vector<Dots> candidates;
        for (const auto& [cell, count] : wanted) candidates.push_back(cell);
        // The majority of the cells that take glyph j now.
        std::array<std::size_t, kGlyphCells> votes{};
        std::size_t voters = 0;
        for (std::size_t w = 0; w < wanted.size(); ++w) {
          const auto& [cell, count] = wanted[w];
          const std::size_t own = Apart(cell, glyphs[j]);
          bool mine = own <= rom_wrong[w];
          for (std::size_t k = 0; k < glyphs.size() && mine; ++k) {
            mine = k == j || own <= Apart(cell, glyphs[k]);
          }
          if (!mine) continue;
          voters += count;
          for (std::size_t bit = 0; bit < kGlyphCells; ++bit) {
            if ((cell >> bit) & 1) votes[bit] += count;
          }
        }
        if (voters > 0) {
          Dots majority = 0;
          for (std::size_t bit = 0; bit < kGlyphCells; ++bit) {
            if (2 * votes[bit] > voters) majority |= Dots{1} << bit;
          }
          candidates.push_back(majority);
        }
        for (const Dots candidate : candidates) {
          if (std::find(glyphs.begin(), glyphs.end(), candidate) != glyphs.end()) continue;
          const Dots before = glyphs[j];
          glyphs[j] = candidate;
          const std::size_t after = cost(glyphs);
          if (after < current) {
            current = after;
            better = true;
          } else {
            glyphs[j] = before;
          }
        }
      }
    }
    return glyphs;
  };
  std::vector<std::pair<Dots, std::size_t>> by_count = wanted;
  std::stable_sort(by_count.begin(), by_count.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<Dots> frequent;
  for (std::size_t i = 0; i < limit; ++i) frequent.push_back(by_count[i].first);
  std::vector<Dots> greedy;
  while (greedy.size() < limit) {
    std::size_t best_cost = 0;
    std::optional<Dots> best;
    for (const auto& [cell, count] : wanted) {
      if (std::find(greedy.begin(), greedy.end(), cell) != greedy.end()) continue;
      greedy.push_back(cell);
      const std::size_t c = cost(greedy);
      greedy.pop_back();
      if (!best || c < best_cost) {
        best = cell;
        best_cost = c;
      }
    }
    greedy.push_back(*best);
  }
  const std::vector<Dots> a = improve(frequent), b = improve(greedy);
  return cost(b) < cost(a) ? b : a;
}

}  // namespace

FontFit FitBigFont(const BigFont& font, const RomGlyphs& rom, int slots, LcdCode base) {
  const std::vector<std::pair<Glyph, LcdCode>> rom_cells = RomCells(rom);
  const auto on_rom = [&](const Glyph& cell) -> std::optional<LcdCode> {
    for (const auto& [glyph, code] : rom_cells) {
      if (glyph == cell) return code;
    }
    return std::nullopt;
  };
  // The cells no ROM glyph draws, with how often each is wanted, in the
  // order they first appear.
  std::vector<std::pair<Glyph, std::size_t>> wanted;
  for (const BigChar& big : font.chars) {
    for (const Glyph& cell : big.cells) {
      if (on_rom(cell)) continue;
      const auto found = std::find_if(wanted.begin(), wanted.end(),
                                      [&](const auto& entry) { return entry.first == cell; });
      if (found == wanted.end()) {
        wanted.emplace_back(cell, 1);
      } else {
        ++found->second;
      }
    }
  }
  const auto limit = static_cast<std::size_t>(std::max(0, std::min(slots, kUserCharacters)));
  std::vector<Glyph> chosen;
  if (wanted.size() <= limit) {
    for (const auto& [cell, count] : wanted) chosen.push_back(cell);
  } else {
    std::vector<Dots> rom_dots;
    for (const auto& [glyph, code] : rom_cells) rom_dots.push_back(DotsOf(glyph));
    std::vector<std::pair<Dots, std::size_t>> cells;
    std::vector<std::size_t> rom_wrong;
    for (const auto& [cell, count] : wanted) {
      const Dots dots = DotsOf(cell);
      std::size_t best = kGlyphCells;
      for (const Dots glyph : rom_dots) best = std::min(best, Apart(dots, glyph));
      cells.emplace_back(dots, count);
      rom_wrong.push_back(best);
    }
    for (const Dots dots : Choose(cells, rom_wrong, limit)) chosen.push_back(GlyphOfDots(dots));
  }

  FontFit fit;
  fit.glyphs = chosen;
  for (const BigChar& big : font.chars) {
    std::vector<LcdCode> codes;
    std::size_t wrong = 0;
    for (const Glyph& cell : big.cells) {
      if (const auto code = on_rom(cell)) {
        codes.push_back(*code);
        continue;
      }
      // The nearest: a chosen glyph, else the ROM's.
      std::size_t best = kGlyphCells + 1;
      LcdCode code = kBlankCode;
      for (std::size_t j = 0; j < chosen.size(); ++j) {
        const std::size_t d = WrongDots(cell, chosen[j]);
        if (d < best) {
          best = d;
          code = static_cast<LcdCode>(base + j);
        }
      }
      for (const auto& [glyph, rom_code] : rom_cells) {
        const std::size_t d = WrongDots(cell, glyph);
        if (d < best) {
          best = d;
          code = rom_code;
        }
      }
      codes.push_back(code);
      wrong += best;
    }
    fit.codes.push_back(std::move(codes));
    fit.wrong.push_back(wrong);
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

BarDesign DesignBar(BarKind kind, int width, int height, const RomGlyphs& rom, LcdCode base) {
  BarDesign bar;
  const Glyph full = Full();
  const bool rom_full = rom.Has(0xFF) && GlyphFromRows(rom.Rows(0xFF)) == full;
  const int parts = kind == BarKind::Horizontal ? kGlyphColumns - 1 : kGlyphRows - 1;
  for (int part = 1; part <= parts; ++part) {
    Glyph glyph;
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        const bool on = kind == BarKind::Horizontal ? column < part : row >= kGlyphRows - part;
        if (on) glyph.Set(row, column, CellColour::Black);
      }
    }
    bar.glyphs.push_back(glyph);
  }
  LcdCode full_code = 0xFF;
  if (!rom_full) {
    full_code = static_cast<LcdCode>(base + bar.glyphs.size());
    bar.glyphs.push_back(full);
  }
  const auto part_code = [&](int part) { return static_cast<LcdCode>(base + part - 1); };
  const int cells = kind == BarKind::Horizontal ? width : height;
  const int per_cell = parts + 1;
  for (int level = 0; level <= cells * per_cell; ++level) {
    std::vector<LcdCode> codes;
    for (int cell = 0; cell < cells; ++cell) {
      // Cells fill from the left, or from the bottom.
      const int index = kind == BarKind::Horizontal ? cell : cells - 1 - cell;
      const int in_cell = std::clamp(level - index * per_cell, 0, per_cell);
      codes.push_back(in_cell == 0          ? kBlankCode
                      : in_cell == per_cell ? full_code
                                            : part_code(in_cell));
    }
    bar.levels.push_back(std::move(codes));
  }
  return bar;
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

DisplayText BarAt(const BarDesign& bar, BarKind kind, int level) {
  const std::vector<LcdCode>& codes = bar.levels[static_cast<std::size_t>(
      std::clamp(level, 0, static_cast<int>(bar.levels.size()) - 1))];
  if (kind == BarKind::Horizontal) return {codes};
  DisplayText rows;
  for (const LcdCode code : codes) rows.push_back({code});
  return rows;
}

std::vector<Table> BarTables(const BarDesign& bar, std::string_view label) {
  Table bank;
  bank.header = "Шкала: символы пользователя";
  bank.label = std::string(label) + "_CGRAM";
  bank.glyphRows = true;
  for (std::size_t slot = 0; slot < bar.glyphs.size(); ++slot) {
    const GlyphRows rows = RowsOf(bar.glyphs[slot]);
    bank.rows.push_back({{rows.begin(), rows.end()}, SlotComment(static_cast<int>(slot))});
  }
  Table levels;
  levels.header = "Шкала: коды знакомест для каждого уровня";
  levels.label = std::string(label) + "_LEVELS";
  for (std::size_t level = 0; level < bar.levels.size(); ++level) {
    levels.rows.push_back({bar.levels[level], "уровень " + std::to_string(level)});
  }
  return {bank, levels};
}

std::optional<std::string> BigFontProblem(const BigFontSource& source) {
  auto parsed = ParseBigFont(source.chars, source.name);
  if (auto* error = std::get_if<InputError>(&parsed)) return error->message;
  if (!source.size.empty()) {
    const auto x = source.size.find('x');
    const int height = x == std::string::npos ? 0 : std::atoi(source.size.c_str() + x + 1);
    if (height != std::get<BigFont>(parsed).height) {
      return "size " + source.size + ": its characters are " +
             std::to_string(std::get<BigFont>(parsed).height) + " cells high";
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
