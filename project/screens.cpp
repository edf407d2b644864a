#include "project/screens.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "codes/listing.h"
#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "module/module.h"
#include "project/bigfont.h"

namespace lcd {
namespace {

// A small letter's look-alike is small where a ROM has one (ë on A02, k),
// else a capital.
constexpr LookAlike kLookAlikes[] = {
    {U'Ё', U'Ë'}, {U'Ё', U'Е'}, {U'ё', U'ë'}, {U'ё', U'е'}, {U'Й', U'И'}, {U'й', U'и'},
    {U'Щ', U'Ш'}, {U'щ', U'ш'}, {U'Ъ', U'Ь'}, {U'ъ', U'ь'}, {U'к', U'k'}, {U'м', U'M'},
    {U'н', U'H'}, {U'т', U'T'}, {U'в', U'B'}, {U'п', U'n'}, {U'и', U'u'},
};

std::string Utf8Of(char32_t c) {
  std::string text;
  AppendUtf8(text, c);
  return text;
}

// A glyph of the plan, by its number in PlanGlyphs::glyphs.
using GlyphId = int;
constexpr GlyphId kNoGlyph = -1;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// The distinct glyphs of a plan, numbered as they first come.
class GlyphIds {
 public:
  GlyphId Of(const Glyph& glyph) {
    std::uint64_t key = 0;
    for (const std::uint8_t row : RowsOf(glyph)) key = key << kGlyphColumns | row;
    const auto [at, added] = ids_.try_emplace(key, static_cast<GlyphId>(glyphs_.size()));
    if (added) glyphs_.push_back(glyph);
    return at->second;
  }
  std::vector<Glyph> Take() { return std::move(glyphs_); }

 private:
  std::vector<Glyph> glyphs_;
  std::unordered_map<std::uint64_t, GlyphId> ids_;
};

// One character of a screen: a code the ROM has, or a glyph for a slot.
struct Cell {
  char32_t character = U' ';
  int code = -1;             // the ROM's; -1 when it needs a slot or has nothing
  GlyphId glyph = kNoGlyph;  // the slot's glyph it needs
  bool slotless = false;     // needs one, and its screen has none left
};

// The cells of the characters of a project's screens, each character read
// once.
class Cells {
 public:
  Cells(const Project& project, const RomReading& reading, GlyphIds& ids)
      : project_(project), reading_(reading), ids_(ids) {}

  Cell Of(char32_t c) {
    const auto [at, added] = cells_.try_emplace(c);
    if (!added) return at->second;
    Cell& cell = at->second;
    cell.character = c;
    const DisplayCodeTable& rom = reading_.RomCodes();
    if (const int slot = UserCharacterOf(c); slot >= 0) {
      cell.glyph = ids_.Of(project_.bank[static_cast<std::size_t>(slot)]);
    } else if (rom.Has(c)) {
      cell.code = WrittenCode(rom.Entry(c));
    } else if (const auto planned = PlanGlyph(c, reading_.Sources())) {
      cell.glyph = ids_.Of(planned->glyph);
    }
    return cell;
  }

 private:
  const Project& project_;
  const RomReading& reading_;
  GlyphIds& ids_;
  std::unordered_map<char32_t, Cell> cells_;
};

// A screen on its way through the plan: its runs of cells in display
// memory, controller by controller, and the glyphs each controller draws in
// slots, as first drawn.
struct Draft {
  struct Run {
    int controller;
    LcdCode address;
    std::vector<Cell> cells;
  };
  std::vector<Run> runs;
  std::array<std::vector<GlyphId>, 2> letters;
};

// The screen's rows as runs of cells, each at its address.
Draft LayOut(const ScreenSource& source, PlannedScreen& screen, Cells& cells) {
  Draft draft;
  const std::vector<std::vector<RowRun>> rows = RowRuns(screen.size);
  std::size_t address_index = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::vector<Cell> row_cells;
    if (row < source.rows.size()) {
      ForEachCodePoint(NfcText(source.rows[row]).View(),
                       [&](char32_t c, std::string_view) { row_cells.push_back(cells.Of(c)); });
    }
    row_cells.resize(static_cast<std::size_t>(screen.size.columns), cells.Of(U' '));
    for (const RowRun& run : rows[row]) {
      LcdCode address = run.address;
      if (address_index < source.lineAddresses.size()) {
        address = static_cast<LcdCode>(source.lineAddresses[address_index]);
      }
      ++address_index;
      screen.controllers = std::max(screen.controllers, run.controller + 1);
      const auto first = row_cells.begin() + static_cast<std::ptrdiff_t>(run.column);
      draft.runs.push_back(
          {run.controller, address,
           std::vector<Cell>(first, first + static_cast<std::ptrdiff_t>(run.width))});
    }
  }
  return draft;
}

// The controller's name on a screen of two (E1, E2); empty on one.
std::string_view ControllerName(const PlannedScreen& screen, int controller) {
  if (screen.controllers == 1) return {};
  return controller == 0 ? "E1" : "E2";
}

// The glyphs a controller's cells need, each once, as first drawn.
std::vector<GlyphId> GlyphsOf(const Draft& draft, int controller) {
  std::vector<GlyphId> glyphs;
  for (const Draft::Run& run : draft.runs) {
    if (run.controller != controller) continue;
    for (const Cell& cell : run.cells) {
      if (cell.glyph != kNoGlyph &&
          std::find(glyphs.begin(), glyphs.end(), cell.glyph) == glyphs.end()) {
        glyphs.push_back(cell.glyph);
      }
    }
  }
  return glyphs;
}

// Each controller's letters in the slots the screen's parts leave free: a
// screen short of them takes look-alikes, when asked, until it fits; the
// letters whose glyph still finds no slot are written 255 and flagged.
void FitLetters(Draft& draft, PlannedScreen& screen, bool fallback, std::size_t free_slots,
                Cells& cells) {
  for (int controller = 0; controller < screen.controllers; ++controller) {
    std::vector<GlyphId> glyphs = GlyphsOf(draft, controller);
    // A look-alike counts where the screen shows it: a code of the ROM, or
    // a glyph that then has a slot.
    const std::string_view where = ControllerName(screen, controller);
    for (const LookAlike& look : kLookAlikes) {
      if (!fallback || glyphs.size() <= free_slots) break;
      const Cell instead = cells.Of(look.instead);
      if (instead.code < 0 && instead.glyph == kNoGlyph) continue;
      const std::vector<Draft::Run> before = draft.runs;
      for (Draft::Run& run : draft.runs) {
        if (run.controller != controller) continue;
        for (Cell& cell : run.cells) {
          if (cell.character == look.letter && cell.glyph != kNoGlyph) cell = instead;
        }
      }
      std::vector<GlyphId> now = GlyphsOf(draft, controller);
      const auto slot = std::find(now.begin(), now.end(), instead.glyph) - now.begin();
      const bool shown = instead.code >= 0 || static_cast<std::size_t>(slot) < free_slots;
      if (now.size() >= glyphs.size() || !shown) {
        draft.runs = before;
        continue;
      }
      screen.notes.push_back(Say(MessageKind::LookAlikeTaken, screen.name, where,
                                 Utf8Of(look.letter), Utf8Of(look.instead)));
      glyphs = std::move(now);
    }
    if (glyphs.size() > free_slots) {
      std::vector<std::string> letters;
      for (Draft::Run& run : draft.runs) {
        if (run.controller != controller) continue;
        for (Cell& cell : run.cells) {
          if (cell.glyph == kNoGlyph) continue;
          const auto at = std::find(glyphs.begin(), glyphs.end(), cell.glyph);
          if (static_cast<std::size_t>(at - glyphs.begin()) < free_slots) continue;
          std::string letter = Utf8Of(cell.character);
          if (std::find(letters.begin(), letters.end(), letter) == letters.end()) {
            letters.push_back(std::move(letter));
          }
          cell.glyph = kNoGlyph;
          cell.slotless = true;
        }
      }
      screen.flags.push_back(
          {"", Say(MessageKind::OnScreen, screen.name, where),
           Say(MessageKind::LettersWithoutSlot, std::move(letters), glyphs.size(), free_slots)});
      glyphs.resize(free_slots);
    }
    draft.letters[static_cast<std::size_t>(controller)] = std::move(glyphs);
  }
}

// Characters without a code or a glyph are 255, as in every table.
void FlagMissing(const Draft& draft, PlannedScreen& screen) {
  std::vector<std::string> missing;
  for (const Draft::Run& run : draft.runs) {
    for (const Cell& cell : run.cells) {
      if (cell.code >= 0 || cell.glyph != kNoGlyph || cell.slotless ||
          UserCharacterOf(cell.character) >= 0) {
        continue;
      }
      std::string letter = Utf8Of(cell.character);
      if (std::find(missing.begin(), missing.end(), letter) == missing.end()) {
        missing.push_back(std::move(letter));
      }
    }
  }
  if (!missing.empty()) {
    screen.flags.push_back({"", Say(MessageKind::OnScreen, screen.name, ""),
                            Say(MessageKind::CharactersWithoutCode, std::move(missing))});
  }
}

// The glyph of each slot of a controller on one screen (kNoGlyph where the
// screen uses none).
using SlotGlyphs = std::array<GlyphId, kUserCharacters>;

// The parts' glyphs in each slot, screen by screen, for one placement; read
// screen after screen.
class Pins {
 public:
  Pins(const std::vector<std::vector<std::size_t>>& parts,
       const std::vector<std::vector<GlyphId>>& part_glyphs, const std::vector<int>& offsets) {
    for (std::size_t s = 0; s < parts.size(); ++s) {
      for (const std::size_t p : parts[s]) {
        const std::vector<GlyphId>& glyphs = part_glyphs[p];
        for (std::size_t j = 0; j < glyphs.size(); ++j) {
          const auto k = static_cast<std::size_t>(offsets[p]) + j;
          if (k < slots_.size()) slots_[k].push_back({s, glyphs[j], 0});
        }
      }
    }
    for (std::vector<Pin>& slot : slots_) {
      std::size_t other = slot.size();
      for (std::size_t i = slot.size(); i-- > 0;) {
        if (i + 1 < slot.size() && slot[i + 1].glyph != slot[i].glyph) other = i + 1;
        slot[i].other = other;
      }
    }
  }

  // The glyphs the parts put in slots on screen s, the screens before it
  // read already; from then on, Taken looks after s.
  SlotGlyphs On(std::size_t s) {
    SlotGlyphs on;
    on.fill(kNoGlyph);
    for (std::size_t k = 0; k < slots_.size(); ++k) {
      for (std::size_t& i = next_[k]; i < slots_[k].size() && slots_[k][i].screen <= s; ++i) {
        if (slots_[k][i].screen == s) on[k] = slots_[k][i].glyph;
      }
    }
    return on;
  }

  // The first screen after the one read where a part takes slot k from
  // glyph (puts another glyph there), or kNever.
  std::size_t Taken(std::size_t k, GlyphId glyph) const {
    std::size_t i = next_[k];
    if (i < slots_[k].size() && slots_[k][i].glyph == glyph) i = slots_[k][i].other;
    return i < slots_[k].size() ? slots_[k][i].screen : kNever;
  }

 private:
  struct Pin {
    std::size_t screen;
    GlyphId glyph;
    std::size_t other;  // the next pin of the slot with another glyph
  };
  std::array<std::vector<Pin>, kUserCharacters> slots_;
  std::array<std::size_t, kUserCharacters> next_{};
};

// One controller's slots, screen after screen, for a placement of the
// parts (PlanScreens tells the rule).
class SlotPlanner {
 public:
  // letters[s]: the glyphs screen s draws in slots, as first drawn; parts[s]
  // the parts it shows; part_glyphs[p] the glyphs of part p.
  SlotPlanner(std::vector<std::vector<GlyphId>> letters,
              std::vector<std::vector<std::size_t>> parts,
              const std::vector<std::vector<GlyphId>>& part_glyphs, std::size_t glyph_count)
      : letters_(std::move(letters)),
        parts_(std::move(parts)),
        part_glyphs_(part_glyphs),
        uses_(glyph_count) {
    for (std::size_t s = 0; s < letters_.size(); ++s) {
      const auto use = [&](GlyphId glyph) {
        std::vector<std::size_t>& screens = uses_[static_cast<std::size_t>(glyph)];
        if (screens.empty() || screens.back() != s) screens.push_back(s);
      };
      for (const GlyphId glyph : letters_[s]) use(glyph);
      for (const std::size_t p : parts_[s]) {
        for (const GlyphId glyph : part_glyphs_[p]) use(glyph);
      }
    }
  }

  // The slots loaded over all the screens with part p's glyphs from slot
  // offsets[p] on; once past limit the count stops there. slots, when
  // given, receives each screen's slots.
  std::size_t Loads(const std::vector<int>& offsets, std::size_t limit,
                    std::vector<SlotGlyphs>* slots) const;

 private:
  // The first screen after s that wants glyph, or kNever.
  std::size_t NextUse(GlyphId glyph, std::size_t s) const {
    const std::vector<std::size_t>& screens = uses_[static_cast<std::size_t>(glyph)];
    const auto next = std::upper_bound(screens.begin(), screens.end(), s);
    return next == screens.end() ? kNever : *next;
  }
  // What the slots hold: each slot's glyph, and the first screen after the
  // one read that wants it again (kNever).
  struct Held {
    SlotGlyphs glyph;
    std::array<std::size_t, kUserCharacters> next;
  };
  // Whether a glyph wanted next on screen next, put in slot k, loses it to
  // a part before then.
  static bool Lost(GlyphId glyph, std::size_t next, std::size_t k, const Pins& pins) {
    return next != kNever && pins.Taken(k, glyph) <= next;
  }
  // The glyphs screen s draws that no slot holds, each with the screen that
  // wants it next: those that would lose some free slots to a part and not
  // others first.
  std::vector<std::pair<GlyphId, std::size_t>> Wanted(std::size_t s, SlotGlyphs& shown, Held& held,
                                                      const Pins& pins) const;
  // The free slot a new glyph takes; kUserCharacters when none.
  static std::size_t SlotFor(GlyphId glyph, std::size_t next, const SlotGlyphs& shown,
                             const Held& held, const Pins& pins);

  std::vector<std::vector<GlyphId>> letters_;
  std::vector<std::vector<std::size_t>> parts_;
  const std::vector<std::vector<GlyphId>>& part_glyphs_;
  std::vector<std::vector<std::size_t>> uses_;  // by glyph: the screens that want it
};

std::vector<std::pair<GlyphId, std::size_t>> SlotPlanner::Wanted(std::size_t s, SlotGlyphs& shown,
                                                                 Held& held,
                                                                 const Pins& pins) const {
  std::vector<std::pair<GlyphId, std::size_t>> wanted;
  for (const GlyphId glyph : letters_[s]) {
    std::size_t k = 0;
    while (k < shown.size() &&
           !(held.glyph[k] == glyph && (shown[k] == kNoGlyph || shown[k] == glyph))) {
      ++k;
    }
    if (k < shown.size()) {
      shown[k] = glyph;
      held.next[k] = NextUse(glyph, s);
    } else {
      wanted.emplace_back(glyph, NextUse(glyph, s));
    }
  }
  const auto choosy = [&](const std::pair<GlyphId, std::size_t>& glyph) {
    int free = 0, losing = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (shown[k] != kNoGlyph) continue;
      ++free;
      losing += Lost(glyph.first, glyph.second, k, pins) ? 1 : 0;
    }
    return losing > 0 && losing < free;
  };
  std::stable_partition(wanted.begin(), wanted.end(), choosy);
  return wanted;
}

std::size_t SlotPlanner::SlotFor(GlyphId glyph, std::size_t next, const SlotGlyphs& shown,
                                 const Held& held, const Pins& pins) {
  const bool again = next != kNever;
  std::size_t best = shown.size();
  std::tuple<int, std::size_t, bool, std::size_t> best_key;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (shown[k] != kNoGlyph) continue;
    const bool empty = held.glyph[k] == kNoGlyph;
    // Loads it costs: the glyph the slot holds is wanted again before a
    // part takes its slot; the new glyph would lose the slot to a part
    // before it is wanted again. Then a glyph wanted again keeps a slot no
    // part takes for longest, one not wanted again takes the slot a part
    // takes soonest.
    const std::size_t held_next = empty ? kNever : held.next[k];
    const bool alive = held_next != kNever && pins.Taken(k, held.glyph[k]) > held_next;
    const std::size_t until = pins.Taken(k, glyph);
    const std::tuple<int, std::size_t, bool, std::size_t> key{
        int{alive} + int{Lost(glyph, next, k, pins)}, again ? kNever - until : until, !empty,
        alive ? kNever - held_next : 0};
    if (best == shown.size() || key < best_key) {
      best = k;
      best_key = key;
    }
  }
  return best;
}

std::size_t SlotPlanner::Loads(const std::vector<int>& offsets, std::size_t limit,
                               std::vector<SlotGlyphs>* slots) const {
  Pins pins(parts_, part_glyphs_, offsets);
  Held held;
  held.glyph.fill(kNoGlyph);
  held.next.fill(kNever);
  std::size_t loads = 0;
  for (std::size_t s = 0; s < letters_.size() && loads <= limit; ++s) {
    SlotGlyphs shown = pins.On(s);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (shown[k] == kNoGlyph) continue;
      if (shown[k] != held.glyph[k]) ++loads;
      held.glyph[k] = shown[k];
      held.next[k] = NextUse(shown[k], s);
    }
    for (const auto& [glyph, next] : Wanted(s, shown, held, pins)) {
      const std::size_t k = SlotFor(glyph, next, shown, held, pins);
      if (k == shown.size()) break;
      shown[k] = held.glyph[k] = glyph;
      held.next[k] = next;
      ++loads;
    }
    if (slots != nullptr) slots->push_back(shown);
  }
  return loads;
}

// Each part's glyphs as glyphs of the plan.
std::vector<std::vector<GlyphId>> PartGlyphs(const std::vector<Part>& parts, GlyphIds& ids) {
  std::vector<std::vector<GlyphId>> glyphs;
  for (const Part& part : parts) {
    std::vector<GlyphId>& own = glyphs.emplace_back();
    for (const Glyph& glyph : part.glyphs) own.push_back(ids.Of(glyph));
  }
  return glyphs;
}

// The placement whose screens load the fewest slots, the first of equals;
// and the slots of each controller with it.
struct Chosen {
  std::vector<int> offsets;
  std::array<std::vector<SlotGlyphs>, 2> slots;
};
Chosen ChoosePlacement(const std::vector<std::vector<int>>& placements,
                       const std::array<SlotPlanner, 2>& planners) {
  std::size_t best = 0, best_loads = kNever;
  for (std::size_t i = 0; i < placements.size() && placements.size() > 1; ++i) {
    std::size_t loads = 0;
    for (const SlotPlanner& planner : planners) {
      loads += planner.Loads(placements[i], best_loads - std::min(best_loads, loads), nullptr);
      if (loads >= best_loads) break;
    }
    if (loads < best_loads) {
      best = i;
      best_loads = loads;
    }
  }
  Chosen chosen{placements[best], {}};
  for (std::size_t c = 0; c < planners.size(); ++c) {
    planners[c].Loads(chosen.offsets, kNever, &chosen.slots[c]);
  }
  return chosen;
}

// What each slot of a screen shows and which slots it loads, after the
// screen before it.
void FillSlots(PlannedScreen& screen, std::size_t s, const Chosen& chosen,
               const std::vector<std::size_t>& parts, const std::vector<Part>& all_parts,
               std::array<SlotGlyphs, 2>& before) {
  for (std::size_t c = 0; c < chosen.slots.size(); ++c) {
    const SlotGlyphs& shown = chosen.slots[c][s];
    for (std::size_t k = 0; k < shown.size(); ++k) {
      screen.filled[c][k].glyph = shown[k];
      if (shown[k] == kNoGlyph) continue;
      if (before[c][k] != shown[k]) screen.loads[c].push_back(static_cast<int>(k));
      before[c][k] = shown[k];
    }
    if (static_cast<int>(c) >= screen.controllers) continue;
    for (const std::size_t p : parts) {
      for (std::size_t j = 0; j < all_parts[p].glyphs.size(); ++j) {
        const auto k = static_cast<std::size_t>(chosen.offsets[p]) + j;
        if (k < shown.size()) screen.filled[c][k].part = static_cast<int>(p);
      }
    }
  }
}

// A cell of a screen's run that shows a slot's glyph, in the order the
// rows are drawn: its code waits for the slots.
struct SlotCell {
  std::uint32_t run;
  std::uint32_t cell;
  GlyphId glyph;
  char32_t character;
};

// The screen's runs with the ROM's codes and the characters they show; the
// cells that show slots' glyphs, for WriteSlotCodes.
std::vector<SlotCell> WriteRuns(const Draft& draft, PlannedScreen& screen) {
  std::vector<SlotCell> waiting;
  for (const Draft::Run& run : draft.runs) {
    ScreenRun& written = screen.runs.emplace_back();
    written.controller = run.controller;
    written.address = run.address;
    for (const Cell& cell : run.cells) {
      AppendUtf8(written.text, cell.character);
      written.codes.push_back(cell.code >= 0 ? static_cast<LcdCode>(cell.code) : NoLcdCode);
      if (cell.glyph != kNoGlyph) {
        waiting.push_back({static_cast<std::uint32_t>(screen.runs.size() - 1),
                           static_cast<std::uint32_t>(written.codes.size() - 1), cell.glyph,
                           cell.character});
      }
    }
  }
  return waiting;
}

// The slots' codes in the runs, and what each slot shows: the character
// first drawn with it. Then the runs in display memory order.
void WriteSlotCodes(const std::vector<SlotCell>& waiting, PlannedScreen& screen, LcdCode base) {
  for (const SlotCell& cell : waiting) {
    ScreenRun& run = screen.runs[cell.run];
    auto& slots = screen.filled[static_cast<std::size_t>(run.controller)];
    const auto slot = std::find_if(slots.begin(), slots.end(), [&](const PlannedScreen::Slot& s) {
      return s.glyph == cell.glyph;
    });
    if (slot == slots.end()) continue;  // none: 255, as the screen's flag says
    run.codes[cell.cell] = static_cast<LcdCode>(base + (slot - slots.begin()));
    if (slot->part < 0 && !slot->drawn) {
      slot->character = cell.character;
      slot->drawn = true;
    }
  }
  std::stable_sort(screen.runs.begin(), screen.runs.end(),
                   [](const ScreenRun& a, const ScreenRun& b) {
                     return std::pair(a.controller, a.address) < std::pair(b.controller, b.address);
                   });
}

}  // namespace

std::span<const LookAlike> LookAlikes() {
  return kLookAlikes;
}

std::optional<Glyph> PlannedScreen::SlotGlyph(int controller, int slot) const {
  const int glyph =
      filled[static_cast<std::size_t>(controller)][static_cast<std::size_t>(slot)].glyph;
  if (glyph < 0 || glyphs == nullptr) return std::nullopt;
  return glyphs->glyphs[static_cast<std::size_t>(glyph)];
}

std::string PlannedScreen::Shows(int controller, int slot) const {
  const Slot& at = filled[static_cast<std::size_t>(controller)][static_cast<std::size_t>(slot)];
  if (at.part >= 0 && glyphs != nullptr) return glyphs->parts[static_cast<std::size_t>(at.part)];
  return at.drawn ? Utf8Of(at.character) : std::string();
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
  for (int slot = 0; slot < kUserCharacters; ++slot) {
    if (const auto glyph = SlotGlyph(controller, slot))
      bank[static_cast<std::size_t>(slot)] = *glyph;
  }
  return bank;
}

ScreenPlan PlanScreens(const Project& project, const RomReading& reading) {
  ScreenPlan plan;
  GlyphIds ids;
  Cells cells(project, reading, ids);
  // The big fonts and bars, and where they can stand.
  const std::vector<Part> parts = PartsOf(project, reading.Profile().Glyphs());
  const std::vector<std::vector<std::size_t>> shown = PartsShown(project, parts);
  Placements placements = PlacementsOf(project, parts, shown);
  plan.problem = std::move(placements.problem);
  if (placements.offsets.empty()) placements.offsets.emplace_back(parts.size(), 0);
  const std::vector<std::vector<GlyphId>> part_glyphs = PartGlyphs(parts, ids);

  // Each screen's runs, and the letters each of its controllers draws.
  plan.screens.reserve(project.screens.size());
  std::vector<std::vector<SlotCell>> waiting;
  waiting.reserve(project.screens.size());
  std::array<std::vector<std::vector<GlyphId>>, 2> letters;
  std::array<std::vector<std::vector<std::size_t>>, 2> parts_on;
  for (std::size_t s = 0; s < project.screens.size(); ++s) {
    const ScreenSource& source = project.screens[s];
    PlannedScreen& screen = plan.screens.emplace_back();
    screen.name = source.name;
    screen.size = *ParseDisplaySize(source.size.empty() ? project.size : source.size);
    Draft draft = LayOut(source, screen, cells);
    std::size_t taken = 0;
    for (const std::size_t p : shown[s]) taken += parts[p].glyphs.size();
    const std::size_t free_slots = kUserCharacters - std::min<std::size_t>(taken, kUserCharacters);
    FitLetters(draft, screen, project.fallback, free_slots, cells);
    FlagMissing(draft, screen);
    for (std::size_t c = 0; c < letters.size(); ++c) {
      letters[c].push_back(std::move(draft.letters[c]));
      parts_on[c].push_back(static_cast<int>(c) < screen.controllers ? shown[s]
                                                                     : std::vector<std::size_t>{});
    }
    waiting.push_back(WriteRuns(draft, screen));
  }

  // The slots, with the parts where the screens load the fewest.
  auto glyphs = std::make_shared<PlanGlyphs>();
  glyphs->glyphs = ids.Take();
  const std::array<SlotPlanner, 2> planners = {
      SlotPlanner(std::move(letters[0]), std::move(parts_on[0]), part_glyphs,
                  glyphs->glyphs.size()),
      SlotPlanner(std::move(letters[1]), std::move(parts_on[1]), part_glyphs,
                  glyphs->glyphs.size())};
  const Chosen chosen = ChoosePlacement(placements.offsets, planners);
  std::array<SlotGlyphs, 2> before;
  for (SlotGlyphs& slots : before) slots.fill(kNoGlyph);
  for (std::size_t s = 0; s < plan.screens.size(); ++s) {
    FillSlots(plan.screens[s], s, chosen, shown[s], parts, before);
    WriteSlotCodes(waiting[s], plan.screens[s], project.userCodeBase);
  }
  for (std::size_t p = 0; p < parts.size(); ++p) {
    glyphs->parts.push_back(parts[p].name);
    plan.parts.push_back(PlacePart(parts[p], chosen.offsets[p]));
  }
  for (PlannedScreen& screen : plan.screens) screen.glyphs = glyphs;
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

void WriteScreenTables(const PlannedScreen& screen, const std::string& previous,
                       TableWriter& writer) {
  std::array<LcdCode, 1 + kDisplayLineLength> bytes{};
  for (int controller = 0; controller < screen.controllers; ++controller) {
    const auto c = static_cast<std::size_t>(controller);
    const std::string suffix =
        screen.controllers > 1 ? (controller == 0 ? "_E1" : "_E2") : std::string();
    const auto load = [&](int slot) {
      return SlotLoad{slot, *screen.SlotGlyph(controller, slot),
                      SlotComment(slot) + ": " + CommentEcho(screen.Shows(controller, slot))};
    };
    std::size_t rows = 0, codes = 0;
    for (const ScreenRun& run : screen.runs) {
      if (run.controller != controller) continue;
      ++rows;
      codes += 1 + run.codes.size();
    }
    writer.Raw("\n");
    writer.Begin("Экран " + screen.name + ": строки (0x80 | адрес, затем коды)",
                 screen.name + "_TEXT" + suffix, false, rows, codes);
    for (const ScreenRun& run : screen.runs) {
      if (run.controller != controller) continue;
      bytes[0] = static_cast<LcdCode>(0x80 | run.address);
      const std::size_t n = std::min(run.codes.size(), bytes.size() - 1);
      std::copy_n(run.codes.begin(), n, bytes.begin() + 1);
      std::string comment = CommentEcho(run.text);
      while (comment.ends_with(' ')) comment.pop_back();  // the row's filler
      writer.Row({bytes.data(), 1 + n}, comment);
    }
    writer.End();
    SlotLoads loads;
    loads.header = "Экран " + screen.name + ": символы пользователя, загружаемые " +
                   (previous.empty() ? "для первого экрана" : "после экрана " + previous);
    loads.label = screen.name + "_CGRAM" + suffix;
    for (const int slot : screen.loads[c]) loads.loads.push_back(load(slot));
    writer.Raw("\n");
    WriteSlotLoads(writer, loads);
    SlotLoads all;
    all.header = "Экран " + screen.name + ": все его символы пользователя";
    all.label = screen.name + "_SLOTS" + suffix;
    for (int slot = 0; slot < kUserCharacters; ++slot) {
      if (screen.SlotGlyph(controller, slot)) all.loads.push_back(load(slot));
    }
    writer.Raw("\n");
    WriteSlotLoads(writer, all);
  }
}

void WriteScreenTables(const ScreenPlan& plan, const OutputFormat& format,
                       const WriteOptions& options, const ListingSink& sink) {
  TableWriter writer(format, options, sink);
  for (std::size_t s = 0; s < plan.screens.size(); ++s) {
    WriteScreenTables(plan.screens[s], s == 0 ? std::string() : plan.screens[s - 1].name, writer);
  }
  writer.Flush();
}

}  // namespace lcd
