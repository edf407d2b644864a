#include "project/screens.h"

#include <algorithm>
#include <limits>

#include "codes/listing.h"
#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "module/module.h"
#include "project/bigfont.h"

namespace lcd {
namespace {

constexpr LookAlike kLookAlikes[] = {
    {U'Ё', U'Е'}, {U'ё', U'е'}, {U'Й', U'И'}, {U'й', U'и'}, {U'Щ', U'Ш'},
    {U'щ', U'ш'}, {U'Ъ', U'Ь'}, {U'ъ', U'ь'}, {U'к', U'K'}, {U'м', U'M'},
    {U'н', U'H'}, {U'т', U'T'}, {U'в', U'B'}, {U'п', U'n'}, {U'и', U'u'},
};

// "1 символ", "3 символа", "5 символов".
std::string Characters(std::size_t n) {
  const std::size_t tens = n % 100, ones = n % 10;
  const char* word = "символов";
  if (tens < 11 || tens > 14) {
    if (ones == 1) word = "символ";
    if (ones >= 2 && ones <= 4) word = "символа";
  }
  return std::to_string(n) + " " + word;
}

std::string Utf8Of(char32_t c) {
  std::string text;
  AppendUtf8(text, c);
  return text;
}

// One character of a screen: a code the ROM has, or a glyph for a slot.
struct Cell {
  char32_t character = U' ';
  std::optional<LcdCode> code;  // the ROM's, or none when it needs a slot or has nothing
  std::optional<Glyph> glyph;   // the slot's glyph it needs
  bool slotless = false;        // needs one, and its screen has none left
};

// A screen's runs of cells, controller by controller.
struct Layout {
  struct Run {
    int controller;
    LcdCode address;
    std::vector<Cell> cells;
  };
  std::vector<Run> runs;
};

}  // namespace

std::span<const LookAlike> LookAlikes() {
  return kLookAlikes;
}

DisplayText PlannedScreen::Shown() const {
  // The runs written into a module of the size's memory map (its ROM has no
  // part in which code stands where).
  Module module(std::get<ModuleGeometry>(GeometryOf(size)), CyrillicRom());
  Configure(module);
  for (const ScreenRun& run : runs) WriteAt(module, run.controller, run.address, run.codes);
  return module.Codes();
}

CharacterBank PlannedScreen::Bank(int controller) const {
  CharacterBank bank{};
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    if (const auto& glyph = glyphs[static_cast<std::size_t>(controller)][slot]) bank[slot] = *glyph;
  }
  return bank;
}

std::vector<std::vector<int>> AssignSlots(const GlyphSets& sets, const PinnedSlots& pinned,
                                          std::vector<std::size_t>* loads) {
  std::array<std::optional<Glyph>, kUserCharacters> current{};
  std::vector<std::vector<int>> slots;
  if (loads != nullptr) loads->clear();
  const auto pinned_on = [&](std::size_t s) -> const std::vector<std::pair<int, Glyph>>& {
    static const std::vector<std::pair<int, Glyph>> none;
    return s < pinned.size() ? pinned[s] : none;
  };
  // The screen after from that wants glyph, or "never".
  const auto next_use = [&](const Glyph& glyph, std::size_t from) {
    for (std::size_t s = from + 1; s < sets.size(); ++s) {
      if (std::find(sets[s].begin(), sets[s].end(), glyph) != sets[s].end()) return s;
      for (const auto& [slot, fixed] : pinned_on(s)) {
        if (fixed == glyph) return s;
      }
    }
    return std::numeric_limits<std::size_t>::max();
  };
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const std::vector<Glyph>& set = sets[s];
    std::vector<int> assigned(set.size(), -1);
    std::array<bool, kUserCharacters> used{};
    std::size_t loaded = 0;
    for (const auto& [slot, glyph] : pinned_on(s)) {
      const auto at = static_cast<std::size_t>(slot);
      if (current[at] != glyph) ++loaded;
      current[at] = glyph;
      used[at] = true;
    }
    for (std::size_t g = 0; g < set.size(); ++g) {
      for (std::size_t slot = 0; slot < current.size(); ++slot) {
        if (!used[slot] && current[slot] == set[g]) {
          assigned[g] = static_cast<int>(slot);
          used[slot] = true;
          break;
        }
      }
    }
    for (std::size_t g = 0; g < set.size(); ++g) {
      if (assigned[g] >= 0) continue;
      // An empty slot first, then the one whose glyph is wanted again the
      // latest; the lowest slot of equals.
      std::size_t best = current.size(), best_use = 0;
      for (std::size_t slot = 0; slot < current.size(); ++slot) {
        if (used[slot]) continue;
        const std::size_t use =
            current[slot] ? next_use(*current[slot], s) : std::numeric_limits<std::size_t>::max();
        const bool empty = !current[slot];
        const bool best_empty = best < current.size() && !current[best];
        if (best == current.size() || (empty && !best_empty) ||
            (empty == best_empty && use > best_use)) {
          best = slot;
          best_use = use;
        }
      }
      if (best == current.size()) break;
      current[best] = set[g];
      used[best] = true;
      assigned[g] = static_cast<int>(best);
      ++loaded;
    }
    if (loads != nullptr) loads->push_back(loaded);
    slots.push_back(std::move(assigned));
  }
  return slots;
}

ScreenPlan PlanScreens(const Project& project, const RomReading& reading) {
  ScreenPlan plan;
  const RomProfile& profile = reading.Profile();
  const DisplayCodeTable& rom = reading.RomCodes();
  const auto cell_of = [&](char32_t c) {
    Cell cell;
    cell.character = c;
    if (const int slot = UserCharacterOf(c); slot >= 0) {
      cell.glyph = project.bank[static_cast<std::size_t>(slot)];
    } else if (rom.Has(c)) {
      cell.code = WrittenCode(rom.Entry(c));
    } else if (const auto planned = PlanGlyph(c, reading.Sources())) {
      cell.glyph = planned->glyph;
    }
    return cell;
  };

  // The big fonts and bars, whose glyphs stand in fixed slots on the
  // screens that show them.
  const PicturePlan pictures = PlanPictures(project, profile.Glyphs());

  // Each screen's cells, and the glyphs each of its controllers needs.
  std::vector<Layout> layouts;
  std::array<GlyphSets, 2> sets;
  std::array<PinnedSlots, 2> pinned;
  std::vector<std::vector<std::pair<int, std::string>>> pinned_names;
  for (const ScreenSource& source : project.screens) {
    std::vector<std::pair<int, Glyph>> fixed;
    std::vector<std::pair<int, std::string>> names;
    for (const std::string& used : source.uses) {
      for (const Picture& picture : pictures.pictures) {
        if (picture.name != used) continue;
        for (std::size_t j = 0; j < picture.glyphs.size(); ++j) {
          const int slot = picture.offset + static_cast<int>(j);
          if (slot >= kUserCharacters) continue;
          fixed.emplace_back(slot, picture.glyphs[j]);
          names.emplace_back(slot, picture.name);
        }
      }
    }
    pinned[0].push_back(fixed);
    pinned[1].push_back(fixed);
    pinned_names.push_back(names);
    const std::size_t free_slots = kUserCharacters - fixed.size();
    PlannedScreen screen;
    screen.name = source.name;
    screen.size = *ParseDisplaySize(source.size.empty() ? project.size : source.size);
    const std::vector<std::vector<RowRun>> rows = RowRuns(screen.size);
    screen.controllers = 1;
    Layout layout;
    std::size_t address_index = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::vector<Cell> cells;
      if (row < source.rows.size()) {
        ForEachCodePoint(NfcText(source.rows[row]).View(),
                         [&](char32_t c, std::string_view) { cells.push_back(cell_of(c)); });
      }
      cells.resize(static_cast<std::size_t>(screen.size.columns), cell_of(U' '));
      for (const RowRun& run : rows[row]) {
        LcdCode address = run.address;
        if (address_index < source.lineAddresses.size()) {
          address = static_cast<LcdCode>(source.lineAddresses[address_index]);
        }
        ++address_index;
        screen.controllers = std::max(screen.controllers, run.controller + 1);
        const auto first = cells.begin() + static_cast<std::ptrdiff_t>(run.column);
        layout.runs.push_back(
            {run.controller, address,
             std::vector<Cell>(first, first + static_cast<std::ptrdiff_t>(run.width))});
      }
    }
    // The glyphs of each controller, in the order they first appear; a
    // screen short of slots takes look-alikes, when asked, until it fits.
    for (int controller = 0; controller < 2; ++controller) {
      const auto glyphs_of = [&] {
        std::vector<Glyph> glyphs;
        for (const Layout::Run& run : layout.runs) {
          if (run.controller != controller) continue;
          for (const Cell& cell : run.cells) {
            if (cell.glyph &&
                std::find(glyphs.begin(), glyphs.end(), *cell.glyph) == glyphs.end()) {
              glyphs.push_back(*cell.glyph);
            }
          }
        }
        return glyphs;
      };
      std::vector<Glyph> glyphs = glyphs_of();
      for (const LookAlike& look : kLookAlikes) {
        if (!project.fallback || glyphs.size() <= free_slots) break;
        const Cell instead = cell_of(look.instead);
        const bool present =
            instead.code || (instead.glyph && std::find(glyphs.begin(), glyphs.end(),
                                                        *instead.glyph) != glyphs.end());
        bool taken = false;
        for (Layout::Run& run : layout.runs) {
          if (run.controller != controller) continue;
          for (Cell& cell : run.cells) {
            if (cell.character != look.letter || !cell.glyph || !present) continue;
            cell = instead;
            taken = true;
          }
        }
        if (taken) {
          screen.notes.push_back("screen " + screen.name + ": " + Utf8Of(look.letter) +
                                 " is written as " + Utf8Of(look.instead) +
                                 " (not enough user characters)");
          glyphs = glyphs_of();
        }
      }
      if (glyphs.size() > free_slots) {
        // The letters whose glyph finds no slot are written 255.
        std::string letters;
        for (Layout::Run& run : layout.runs) {
          if (run.controller != controller) continue;
          for (Cell& cell : run.cells) {
            if (!cell.glyph) continue;
            const auto at = std::find(glyphs.begin(), glyphs.end(), *cell.glyph);
            if (static_cast<std::size_t>(at - glyphs.begin()) < free_slots) continue;
            const std::string letter = "«" + Utf8Of(cell.character) + "»";
            if (letters.find(letter) == std::string::npos) {
              letters += (letters.empty() ? "" : ", ") + letter;
            }
            cell.glyph.reset();
            cell.slotless = true;
          }
        }
        screen.flags.push_back({"", "screen " + screen.name,
                                "letters " + letters + " find no user character (" +
                                    std::to_string(glyphs.size()) + " needed, " +
                                    std::to_string(free_slots) + " slots)"});
        glyphs.resize(free_slots);
      }
      sets[static_cast<std::size_t>(controller)].push_back(glyphs);
    }
    // Characters without a code or a glyph are 255, as in every table.
    std::string missing;
    for (const Layout::Run& run : layout.runs) {
      for (const Cell& cell : run.cells) {
        const std::string letter = "«" + Utf8Of(cell.character) + "»";
        if (!cell.code && !cell.glyph && !cell.slotless && UserCharacterOf(cell.character) < 0 &&
            missing.find(letter) == std::string::npos) {
          missing += (missing.empty() ? "" : ", ") + letter;
        }
      }
    }
    if (!missing.empty()) {
      screen.flags.push_back(
          {"", "screen " + screen.name, "characters " + missing + " have no display code"});
    }
    layouts.push_back(std::move(layout));
    plan.screens.push_back(std::move(screen));
  }

  // Slots across the screens, controller by controller.
  for (int controller = 0; controller < 2; ++controller) {
    const GlyphSets& wanted = sets[static_cast<std::size_t>(controller)];
    const PinnedSlots& fixed = pinned[static_cast<std::size_t>(controller)];
    const std::vector<std::vector<int>> slots = AssignSlots(wanted, fixed);
    std::array<std::optional<Glyph>, kUserCharacters> before{};
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
      PlannedScreen& screen = plan.screens[s];
      auto& shown = screen.glyphs[static_cast<std::size_t>(controller)];
      for (std::size_t g = 0; g < wanted[s].size(); ++g) {
        shown[static_cast<std::size_t>(slots[s][g])] = wanted[s][g];
      }
      for (const auto& [slot, glyph] : fixed[s]) shown[static_cast<std::size_t>(slot)] = glyph;
      for (const auto& [slot, name] : pinned_names[s]) {
        screen.shows[static_cast<std::size_t>(controller)][static_cast<std::size_t>(slot)] = name;
      }
      for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        if (shown[slot] && (s == 0 || before[slot] != shown[slot])) {
          screen.loads[static_cast<std::size_t>(controller)].push_back(static_cast<int>(slot));
        }
        if (shown[slot]) before[slot] = shown[slot];
      }
    }
  }

  // The codes: the ROM's, or the slot's.
  for (std::size_t s = 0; s < plan.screens.size(); ++s) {
    PlannedScreen& screen = plan.screens[s];
    for (const Layout::Run& run : layouts[s].runs) {
      ScreenRun written{run.controller, run.address, {}, {}};
      const auto& slots = screen.glyphs[static_cast<std::size_t>(run.controller)];
      for (const Cell& cell : run.cells) {
        AppendUtf8(written.text, cell.character);
        LcdCode code = NoLcdCode;
        if (cell.code) {
          code = *cell.code;
        } else if (cell.glyph) {
          const auto slot = std::find(slots.begin(), slots.end(), cell.glyph) - slots.begin();
          code = static_cast<LcdCode>(project.userCodeBase + slot);
          std::string& shows =
              screen
                  .shows[static_cast<std::size_t>(run.controller)][static_cast<std::size_t>(slot)];
          if (shows.empty()) shows = Utf8Of(cell.character);
        }
        written.codes.push_back(code);
      }
      screen.runs.push_back(std::move(written));
    }
    std::stable_sort(
        screen.runs.begin(), screen.runs.end(), [](const ScreenRun& a, const ScreenRun& b) {
          return std::pair(a.controller, a.address) < std::pair(b.controller, b.address);
        });
  }
  return plan;
}

std::vector<std::string> ScreenLabels(const ScreenSource& screen, DisplaySize size) {
  std::vector<std::string> labels;
  const bool two = RowRuns(size).back().back().controller == 1;
  for (const char* suffix : {"_E1", "_E2"}) {
    for (const char* table : {"_TEXT", "_CGRAM", "_SLOTS"}) {
      labels.push_back(screen.name + table + (two ? suffix : ""));
    }
    if (!two) break;
  }
  return labels;
}

std::vector<Table> ScreenTables(const PlannedScreen& screen, const std::string& previous) {
  std::vector<Table> tables;
  const auto slot_row = [&](int controller, int slot) {
    TableRow row;
    const GlyphRows rows = RowsOf(
        *screen.glyphs[static_cast<std::size_t>(controller)][static_cast<std::size_t>(slot)]);
    row.bytes.resize(1 + rows.size());
    row.bytes[0] = static_cast<LcdCode>(0x40 | (slot * 8));
    std::copy(rows.begin(), rows.end(), row.bytes.begin() + 1);
    const std::string& shows =
        screen.shows[static_cast<std::size_t>(controller)][static_cast<std::size_t>(slot)];
    row.comment = SlotComment(slot) + ": " + CommentEcho(shows);
    return row;
  };
  const auto count_row = [](std::size_t count) {
    return TableRow{{static_cast<LcdCode>(count)}, Characters(count)};
  };
  for (int controller = 0; controller < screen.controllers; ++controller) {
    const std::string suffix =
        screen.controllers > 1 ? (controller == 0 ? "_E1" : "_E2") : std::string();
    Table text;
    text.header = "Экран " + screen.name + ": строки (0x80 | адрес, затем коды)";
    text.label = screen.name + "_TEXT" + suffix;
    for (const ScreenRun& run : screen.runs) {
      if (run.controller != controller) continue;
      TableRow row;
      row.bytes.resize(1 + run.codes.size());
      row.bytes[0] = static_cast<LcdCode>(0x80 | run.address);
      std::copy(run.codes.begin(), run.codes.end(), row.bytes.begin() + 1);
      row.comment = CommentEcho(run.text);
      while (row.comment.ends_with(' ')) row.comment.pop_back();  // the row's filler
      text.rows.push_back(std::move(row));
    }
    Table loads;
    loads.header = "Экран " + screen.name + ": символы пользователя, загружаемые " +
                   (previous.empty() ? "для первого экрана" : "после экрана " + previous);
    loads.label = screen.name + "_CGRAM" + suffix;
    const std::vector<int>& loaded = screen.loads[static_cast<std::size_t>(controller)];
    loads.rows.push_back(count_row(loaded.size()));
    for (const int slot : loaded) loads.rows.push_back(slot_row(controller, slot));
    Table all;
    all.header = "Экран " + screen.name + ": все его символы пользователя";
    all.label = screen.name + "_SLOTS" + suffix;
    std::vector<int> used;
    const auto& slots = screen.glyphs[static_cast<std::size_t>(controller)];
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
      if (slots[slot]) used.push_back(static_cast<int>(slot));
    }
    all.rows.push_back(count_row(used.size()));
    for (const int slot : used) all.rows.push_back(slot_row(controller, slot));
    tables.push_back(std::move(text));
    tables.push_back(std::move(loads));
    tables.push_back(std::move(all));
  }
  return tables;
}

}  // namespace lcd
