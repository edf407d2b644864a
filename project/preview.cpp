#include "project/preview.h"

#include <algorithm>

#include "codes/text_encoding.h"
#include "glyph/glyph_table.h"
#include "module/placement.h"
#include "project/screens.h"

namespace lcd {
namespace {

constexpr std::uint8_t kShiftLeft = 0x18;  // cursor or display shift: the display, to the left

ModuleGeometry GeometryOfSize(DisplaySize size, std::span<const int> line_addresses = {}) {
  auto geometry = GeometryOf(size, line_addresses);
  if (auto* found = std::get_if<ModuleGeometry>(&geometry)) return std::move(*found);
  // The project file refuses such line addresses; the size's map then.
  return std::get<ModuleGeometry>(GeometryOf(size));
}

// glyphs into every controller's CGRAM from slot 0, as a firmware loads a
// bank: 0x40, then their rows.
void LoadEverywhere(Module& module, std::span<const Glyph> glyphs) {
  std::vector<GlyphRows> rows;
  for (const Glyph& glyph : glyphs) rows.push_back(RowsOf(glyph));
  for (int e = 0; e < module.Controllers(); ++e) LoadGlyphs(module, e, 0, rows);
}

// What the module shows, into preview.
void Shown(const Module& module, Preview& preview) {
  preview.size = module.Geometry().size;
  preview.cells = module.Cells(false);
  preview.text = module.Codes();
}

// cells placed from the top left of a module of size, with glyphs in its
// CGRAM: what it shows.
Preview Placed(const DisplayText& cells, DisplaySize size, std::span<const Glyph> glyphs,
               const RomGlyphs& rom) {
  Module module(GeometryOfSize(size), rom);
  Configure(module);
  LoadEverywhere(module, glyphs);
  Play(module, Place(module.Geometry(), 0, 0, cells));
  Preview preview;
  Shown(module, preview);
  const CharacterBank bank = BankFrom(glyphs);
  preview.banks = {bank, bank};
  return preview;
}

}  // namespace

Preview PreviewRows(const DisplayText& rows, DisplaySize size, const CharacterBank& bank,
                    const RomGlyphs& rom) {
  return Placed(rows, size, bank, rom);
}

Preview PreviewWritten(std::span<const WrittenLine> lines, int shifts, DisplaySize size,
                       const CharacterBank& bank, const RomGlyphs& rom) {
  Module module(GeometryOfSize(size), rom);
  Configure(module);
  LoadEverywhere(module, bank);
  for (const WrittenLine& line : lines) WriteAt(module, 0, line.address, line.codes);
  // Forty shifts bring the lines back: a firmware's shifts past them, or
  // shifts to the right, are the same as these.
  const int steps = (shifts % kDisplayLineLength + kDisplayLineLength) % kDisplayLineLength;
  for (int shift = 0; shift < steps; ++shift) module.Instruction(0, kWhenReady, kShiftLeft);
  Preview preview;
  Shown(module, preview);
  preview.banks = {bank, bank};
  return preview;
}

Preview PreviewBigText(const BigFont& font, int slots, std::string_view text, DisplaySize size,
                       const RomGlyphs& rom) {
  const FontFit fit = FitBigFont(font, rom, slots);
  Preview preview = Placed(BigText(font, fit, text), size, fit.glyphs, rom);
  // The characters shown, side by side, and those the font lacks.
  int columns = 0;
  std::size_t wrong = 0;
  std::vector<std::string> missing;
  ForEachCodePoint(NfcText(text).View(), [&](char32_t, std::string_view bytes) {
    const auto found = std::find_if(font.chars.begin(), font.chars.end(),
                                    [&](const BigChar& big) { return big.name == bytes; });
    if (found != font.chars.end()) {
      columns += found->width;
      wrong += fit.wrong[static_cast<std::size_t>(found - font.chars.begin())];
    } else if (std::find(missing.begin(), missing.end(), bytes) == missing.end()) {
      missing.emplace_back(bytes);
    }
  });
  if (columns > size.columns) {
    preview.problems.push_back({PreviewProblem::Kind::TooWide, columns, size.columns, 0, {}});
  }
  if (font.height > size.rows) {
    preview.problems.push_back({PreviewProblem::Kind::TooTall, font.height, size.rows, 0, {}});
  }
  if (!missing.empty()) {
    preview.problems.push_back({PreviewProblem::Kind::NotInFont, 0, 0, 0, std::move(missing)});
  }
  if (wrong > 0) {
    preview.problems.push_back({PreviewProblem::Kind::WrongDots, 0, slots, wrong, {}});
  }
  return preview;
}

Preview PreviewBar(BarKind kind, int width, int height, int level, DisplaySize size,
                   const RomGlyphs& rom) {
  const BarDesign bar = DesignBar(kind, width, height, rom);
  Preview preview = Placed(BarAt(bar, kind, level), size, bar.glyphs, rom);
  preview.levels = static_cast<int>(bar.levels.size());
  if (kind == BarKind::Horizontal && width > size.columns) {
    preview.problems.push_back({PreviewProblem::Kind::TooWide, width, size.columns, 0, {}});
  }
  if (kind == BarKind::Vertical && height > size.rows) {
    preview.problems.push_back({PreviewProblem::Kind::TooTall, height, size.rows, 0, {}});
  }
  return preview;
}

Message MessageOf(const PreviewProblem& problem) {
  switch (problem.kind) {
    case PreviewProblem::Kind::TooWide:
      return Say(MessageKind::PreviewTooWide, problem.needed, problem.limit);
    case PreviewProblem::Kind::TooTall:
      return Say(MessageKind::PreviewTooTall, problem.needed, problem.limit);
    case PreviewProblem::Kind::NotInFont:
      return Say(MessageKind::PreviewNotInFont, problem.characters);
    case PreviewProblem::Kind::WrongDots:
      break;
  }
  return Say(MessageKind::PreviewWrongDots, problem.count, problem.limit);
}

Preview PreviewScreen(const Project& project, const RomReading& reading, std::size_t index) {
  const ScreenPlan plan = PlanScreens(project, reading);
  const PlannedScreen& screen = plan.screens.at(index);
  Module module(GeometryOfSize(screen.size, project.screens.at(index).lineAddresses),
                reading.Profile().Glyphs());
  Configure(module);
  for (int e = 0; e < module.Controllers(); ++e) {
    for (int slot = 0; slot < kUserCharacters; ++slot) {
      if (const std::optional<Glyph> glyph = screen.SlotGlyph(e, slot)) {
        const GlyphRows rows[] = {RowsOf(*glyph)};
        LoadGlyphs(module, e, slot, rows);
      }
    }
  }
  for (const ScreenRun& run : screen.runs) WriteAt(module, run.controller, run.address, run.codes);
  Preview preview;
  Shown(module, preview);
  preview.banks = {screen.Bank(0), screen.Bank(1)};
  preview.flags = screen.flags;
  preview.notes = screen.notes;
  return preview;
}

}  // namespace lcd
