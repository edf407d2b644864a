#include "project/preview.h"

#include <algorithm>

#include "codes/text_encoding.h"
#include "project/screens.h"

namespace lcd {

Preview PreviewBigText(const BigFont& font, int slots, std::string_view text, DisplaySize size,
                       const RomGlyphs& rom) {
  Preview preview;
  preview.size = size;
  const FontFit fit = FitBigFont(font, rom, slots);
  preview.text = BigText(font, fit, text);
  const CharacterBank bank = BankFrom(fit.glyphs);
  preview.banks = {bank, bank};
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
  Preview preview;
  preview.size = size;
  const BarDesign bar = DesignBar(kind, width, height, rom);
  preview.levels = static_cast<int>(bar.levels.size());
  preview.text = BarAt(bar, kind, level);
  const CharacterBank bank = BankFrom(bar.glyphs);
  preview.banks = {bank, bank};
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
  Preview preview;
  preview.size = screen.size;
  preview.text = screen.Shown();
  preview.banks = {screen.Bank(0), screen.Bank(1)};
  preview.flags = screen.flags;
  preview.notes = screen.notes;
  return preview;
}

}  // namespace lcd
