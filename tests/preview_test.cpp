// What the previews show of a big text, a bar and a screen, and what the
// display cannot show of them.
#include "project/preview.h"

#include <gtest/gtest.h>

#include "display/rom.h"
#include "project/workspace.h"

namespace lcd {
namespace {

using Kind = PreviewProblem::Kind;

TEST(ProjectPreview, WhatTheDisplayCannotShow) {
  // The built-in 2 × 2 digits: two cells a digit, one for ":".
  const BigFont digits = *BuiltinBigFont("2x2");
  const RomGlyphs& rom = CyrillicRom();
  const struct {
    Preview preview;
    std::vector<PreviewProblem> problems;
  } cases[] = {
      {PreviewBigText(digits, 8, "12:30", {16, 2}, rom), {}},
      {PreviewBigText(digits, 8, "12:30", {8, 2}, rom), {{Kind::TooWide, 9, 8, 0, {}}}},
      {PreviewBigText(digits, 8, "1", {8, 1}, rom), {{Kind::TooTall, 2, 1, 0, {}}}},
      {PreviewBigText(digits, 8, "1x1yx", {16, 2}, rom), {{Kind::NotInFont, 0, 0, 0, {"x", "y"}}}},
      {PreviewBar(BarKind::Horizontal, 20, 1, 0, {16, 2}, rom), {{Kind::TooWide, 20, 16, 0, {}}}},
      {PreviewBar(BarKind::Vertical, 1, 4, 0, {20, 2}, rom), {{Kind::TooTall, 4, 2, 0, {}}}},
      {PreviewBar(BarKind::Vertical, 1, 2, 0, {20, 2}, rom), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.preview.problems, c.problems);
  // Too few user characters draw dots wrong: only the text's are counted.
  const Preview squeezed = PreviewBigText(digits, 2, "8", {16, 2}, rom);
  ASSERT_EQ(squeezed.problems.size(), 1u);
  EXPECT_EQ(squeezed.problems[0].kind, Kind::WrongDots);
  EXPECT_GT(squeezed.problems[0].count, 0u);
  EXPECT_EQ(squeezed.problems[0].limit, 2);  // the user characters it had
  EXPECT_TRUE(PreviewBigText(digits, 2, "", {16, 2}, rom).problems.empty());
}

TEST(ProjectPreview, ABarsLevels) {
  // Five a cell and the empty bar; eight a cell upright.
  EXPECT_EQ(PreviewBar(BarKind::Horizontal, 3, 1, 0, {16, 2}, CyrillicRom()).levels, 16);
  EXPECT_EQ(PreviewBar(BarKind::Vertical, 1, 2, 0, {16, 2}, CyrillicRom()).levels, 17);
  // A level past the last shows the full bar: three full blocks.
  const Preview full = PreviewBar(BarKind::Horizontal, 3, 1, 99, {16, 2}, CyrillicRom());
  EXPECT_EQ(full.text, (DisplayText{{0xFF, 0xFF, 0xFF}}));
}

TEST(ProjectPreview, AScreenAsTheModuleShowsIt) {
  Project project;
  ScreenSource screen;
  screen.name = "S";
  screen.size = "8x2";
  screen.lineAddresses = {0x00, 0x42};
  screen.rows = {"--------", "--------"};
  project.screens.push_back(screen);
  const Workspace workspace(project);
  const Preview preview = PreviewScreen(workspace.Current(), workspace.Reading(), 0);
  EXPECT_EQ(preview.size, (DisplaySize{8, 2}));
  // Row 2 begins two cells into the display's second line.
  const std::vector<LcdCode> dashes(8, 0x2D);
  const std::vector<LcdCode> shifted = {0x20, 0x20, 0x2D, 0x2D, 0x2D, 0x2D, 0x2D, 0x2D};
  EXPECT_EQ(preview.text, (DisplayText{dashes, shifted}));
}

}  // namespace
}  // namespace lcd
