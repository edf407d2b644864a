#include "project/parts.h"

#include <algorithm>
#include <set>

#include "display/bank.h"
#include "project/bar.h"

namespace lcd {
namespace {

BarKind KindOf(const BarSource& bar) {
  return bar.vertical ? BarKind::Vertical : BarKind::Horizontal;
}

// The user characters' codes: the HD44780 gives 00-0F to them, the ROM's
// glyphs have the others.
constexpr LcdCode kFirstRomCode = 0x10;

// Which slots a part's user characters take: (part, j) in slot offset + j.
using SlotContents = std::array<std::vector<std::pair<std::size_t, std::size_t>>, kUserCharacters>;

// A placement up to which slots are which: each slot's contents, sorted.
std::vector<std::vector<std::pair<std::size_t, std::size_t>>> PlacementKind(
    const std::vector<Part>& parts, const std::vector<int>& offsets) {
  SlotContents slots;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (std::size_t j = 0; j < parts[p].glyphs.size(); ++j) {
      slots[static_cast<std::size_t>(offsets[p]) + j].emplace_back(p, j);
    }
  }
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> kind(slots.begin(), slots.end());
  std::sort(kind.begin(), kind.end());
  return kind;
}

// The screen that shows more user characters of parts than there are.
std::optional<PartsProblem> FullScreen(const Project& project, const std::vector<Part>& parts,
                                       const std::vector<std::vector<std::size_t>>& shown) {
  for (std::size_t s = 0; s < shown.size(); ++s) {
    PartsProblem problem;
    for (const std::size_t p : shown[s]) {
      problem.characters += static_cast<int>(parts[p].glyphs.size());
      problem.parts.push_back(parts[p].name);
    }
    if (problem.characters > kUserCharacters) {
      problem.screens = {project.screens[s].name};
      return problem;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Part> PartsOf(const Project& project, const RomGlyphs& rom) {
  std::vector<Part> parts;
  for (const BigFontSource& source : project.bigfonts) {
    Part part;
    part.name = source.name;
    part.font = BigFontOf(source);
    part.fit = FitBigFont(*part.font, rom, source.slotLimit, project.userCodeBase);
    part.glyphs = part.fit.glyphs;
    for (std::size_t c = 0; c < part.font->chars.size(); ++c) {
      if (part.fit.wrong[c] == 0) continue;
      part.flags.push_back(
          {"", Say(MessageKind::OfBigFont, source.name),
           Say(MessageKind::DotsDrawnWrong, part.font->chars[c].name, part.fit.wrong[c])});
    }
    part.rom = &rom;
    part.base = project.userCodeBase;
    parts.push_back(std::move(part));
  }
  for (const BarSource& bar : project.bars) {
    Part part;
    part.name = bar.name;
    part.glyphs = DesignBar(KindOf(bar), bar.width, bar.height, rom).glyphs;
    part.bar = bar;
    part.rom = &rom;
    part.base = project.userCodeBase;
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<std::vector<std::size_t>> PartsShown(const Project& project,
                                                 const std::vector<Part>& parts) {
  std::vector<std::vector<std::size_t>> shown;
  for (const ScreenSource& screen : project.screens) {
    std::vector<std::size_t> indices;
    for (const std::string& name : screen.uses) {
      const auto found = std::find_if(parts.begin(), parts.end(),
                                      [&](const Part& part) { return part.name == name; });
      const auto p = static_cast<std::size_t>(found - parts.begin());
      if (found != parts.end() && std::find(indices.begin(), indices.end(), p) == indices.end()) {
        indices.push_back(p);
      }
    }
    shown.push_back(std::move(indices));
  }
  return shown;
}

Placements PlacementsOf(const Project& project, const std::vector<Part>& parts,
                        const std::vector<std::vector<std::size_t>>& shown) {
  Placements placements;
  if (auto full = FullScreen(project, parts, shown)) {
    placements.problem = std::move(full);
    return placements;
  }
  // Which parts some screen shows together, and which any screen shows:
  // the others stand at slot 0.
  const std::size_t n = parts.size();
  std::vector<std::vector<bool>> together(n, std::vector<bool>(n, false));
  std::vector<bool> on_screen(n, false);
  for (const std::vector<std::size_t>& indices : shown) {
    for (const std::size_t a : indices) {
      on_screen[a] = true;
      for (const std::size_t b : indices) together[a][b] = a != b;
    }
  }
  // Every offset of each part in turn, the earliest first; a placement of
  // a kind already found is passed over. The search ends after a bounded
  // number of steps, whatever the parts.
  std::vector<int> offsets(n, 0);
  std::set<std::vector<std::vector<std::pair<std::size_t, std::size_t>>>> kinds;
  std::size_t steps = 0;
  constexpr std::size_t kMostSteps = std::size_t{1} << 20;
  const auto place = [&](const auto& self, std::size_t p) -> void {
    if (placements.offsets.size() == kMostPlacements || ++steps > kMostSteps) return;
    if (p == n) {
      if (kinds.insert(PlacementKind(parts, offsets)).second) placements.offsets.push_back(offsets);
      return;
    }
    const int size = static_cast<int>(parts[p].glyphs.size());
    if (!on_screen[p] || size == 0) {
      offsets[p] = 0;
      self(self, p + 1);
      return;
    }
    for (int offset = 0; offset + size <= kUserCharacters; ++offset) {
      bool apart = true;
      for (std::size_t q = 0; q < p && apart; ++q) {
        const int other = static_cast<int>(parts[q].glyphs.size());
        apart = !together[p][q] || offset + size <= offsets[q] || offsets[q] + other <= offset;
      }
      if (!apart) continue;
      offsets[p] = offset;
      self(self, p + 1);
    }
  };
  place(place, 0);
  if (placements.offsets.empty()) {
    PartsProblem problem;
    problem.kind = PartsProblem::Kind::NoPlaces;
    for (std::size_t s = 0; s < shown.size(); ++s) {
      if (shown[s].size() > 1) problem.screens.push_back(project.screens[s].name);
    }
    for (std::size_t p = 0; p < n; ++p) {
      if (std::find(together[p].begin(), together[p].end(), true) != together[p].end()) {
        problem.parts.push_back(parts[p].name);
      }
    }
    placements.problem = std::move(problem);
  }
  return placements;
}

Message MessageOf(const PartsProblem& problem) {
  if (problem.kind == PartsProblem::Kind::ScreenFull) {
    return Say(MessageKind::PartsScreenFull, problem.screens, problem.parts, problem.characters);
  }
  return Say(MessageKind::PartsNoPlaces, problem.parts, problem.screens);
}

PlacedPart PlacePart(const Part& part, int offset) {
  PlacedPart placed{part.name, offset, std::nullopt, {}, part.flags};
  if (part.font) {
    FontFit fit = part.fit;
    for (std::vector<LcdCode>& codes : fit.codes) {
      for (LcdCode& code : codes) {
        if (code < kFirstRomCode) code = static_cast<LcdCode>(code + offset);
      }
    }
    placed.tables = BigFontTables(*part.font, fit, part.name);
  } else {
    const BarDesign design = DesignBar(KindOf(*part.bar), part.bar->width, part.bar->height,
                                       *part.rom, static_cast<LcdCode>(part.base + offset));
    placed.tables = BarTables(design, part.name);
  }
  if (offset == 0 || part.glyphs.empty()) return placed;
  // NAME_CGRAM, first of the tables, says where its glyphs load.
  SlotLoads loads;
  loads.header = placed.tables.front().header + " с " + std::to_string(offset) +
                 "-го, каждый со своим местом в CGRAM";
  loads.label = placed.tables.front().label;
  for (std::size_t j = 0; j < part.glyphs.size(); ++j) {
    const int slot = offset + static_cast<int>(j);
    loads.loads.push_back({slot, part.glyphs[j], SlotComment(slot)});
  }
  placed.loads = std::move(loads);
  placed.tables.erase(placed.tables.begin());
  return placed;
}

std::vector<std::string> WritePartTables(const PlacedPart& part, const OutputFormat& format,
                                         const WriteOptions& options) {
  std::vector<std::string> texts;
  const OutputFormat& tables = FormatFor(format, TableKind::Array);
  if (part.loads && format.shape == OutputFormat::Shape::ArduinoArray) {
    texts.push_back(WriteSlotRecords(*part.loads));
  } else if (part.loads) {
    std::string& text = texts.emplace_back();
    const ListingSink sink = [&](std::string_view lines) { text.append(lines); };
    TableWriter writer(tables, options, sink);
    WriteSlotLoads(writer, *part.loads);
    writer.Flush();
  }
  for (const Table& table : part.tables) texts.push_back(WriteTable(table, tables, options));
  return texts;
}

}  // namespace lcd
