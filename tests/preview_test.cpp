// What the previews show of texts, the pages, a big text, a bar and a
// screen, played into the module's model as a firmware sends them, and what
// the display cannot show of them. The expected pictures are drawn from the
// ROM's and the fonts' data files and by hand.
#include "project/preview.h"

#include <gtest/gtest.h>

#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "project/workspace.h"
#include "tests/data_files.h"
#include "tests/rom_file.h"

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
  std::vector<LcdCode> blocks(16, 0x20);
  std::fill_n(blocks.begin(), 3, 0xFF);
  EXPECT_EQ(full.text, (DisplayText{blocks, std::vector<LcdCode>(16, 0x20)}));
}

using test::Row;
using Cells = std::vector<std::vector<test::Rows>>;

std::string Art(const Cells& rows) {
  return test::Art(rows);
}
std::string Art(const Preview& preview) {
  return RenderCellsArt(preview.cells, preview.size);
}

// A glyph drawn for the tests: a frame with a dot in it.
constexpr GlyphRows kFrame = {0x1F, 0x11, 0x11, 0x15, 0x11, 0x11, 0x1F, 0x00};

Glyph Framed() {
  return GlyphFromRows(kFrame);
}

struct ScreenCase {
  const char* size;
  std::vector<int> lineAddresses;
  std::vector<std::string> rows;
  std::vector<std::string> shown;  // what the module shows, row by row
  friend void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.size << " at";
    for (const int address : c.lineAddresses) *out << " " << std::hex << address;
  }
};

// The module's rows stand where line_addresses say (a module with another
// memory map), and the build writes each row there: the module shows the
// rows as they were written, but where rows share memory or a row runs past
// the end of its line (27 goes on with 40, and the glass shows 00 after 27).
class ScreenOnTheModule : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenOnTheModule, ShowsWhatTheModuleShows) {
  const ScreenCase& c = GetParam();
  Project project;
  ScreenSource screen;
  screen.name = "S";
  screen.size = c.size;
  screen.lineAddresses = c.lineAddresses;
  screen.rows = c.rows;
  project.screens.push_back(screen);
  const Workspace workspace(project);
  const Preview preview = PreviewScreen(workspace.Current(), workspace.Reading(), 0);
  const DisplaySize size = *ParseDisplaySize(c.size);
  ASSERT_EQ(preview.size, size);
  Cells shown;
  for (const std::string& row : c.shown) shown.push_back(Row(row, size.columns));
  EXPECT_EQ(Art(preview), Art(shown));
}

INSTANTIATE_TEST_SUITE_P(
    LineAddresses, ScreenOnTheModule,
    ::testing::Values(
        ScreenCase{"8x2", {}, {"--------", "-------"}, {"--------", "-------"}},
        ScreenCase{"8x2", {0x00, 0x42}, {"--------", "-------"}, {"--------", "-------"}},
        ScreenCase{"8x2", {0x00, 0x10}, {"--------", "-------"}, {"--------", "-------"}},
        ScreenCase{"8x2", {0x02, 0x40}, {"--------", "-------"}, {"--------", "-------"}},
        // Row 2 from 08 writes over the second half of row 1.
        ScreenCase{"16x2",
                   {0x00, 0x08},
                   {"ABCDEFGHIJKLMNOP", "abcdefghijklmnop"},
                   {"ABCDEFGHabcdefgh", "abcdefghijklmnop"}},
        // Row 1 from 20 runs on at 40 after 27, under row 2, which is written
        // after it; the glass shows 00-0B after 27.
        ScreenCase{"20x2",
                   {0x20, 0x40},
                   {"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst"},
                   {"ABCDEFGH", "abcdefghijklmnopqrst"}},
        // The halves of a 16 x 1 the other way round.
        ScreenCase{"16x1", {0x40, 0x00}, {"ABCDEFGHIJKLMNOP"}, {"ABCDEFGHIJKLMNOP"}},
        ScreenCase{"40x4", {0x00, 0x40, 0x40, 0x00}, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}}));

TEST(ProjectPreview, EachControllerOfA40x4ShowsItsOwnUserCharacters) {
  // On the Japanese ROM Ж and Ы are drawn into user characters: each the
  // first slot of its own controller, with the Cyrillic ROM's glyph.
  Project project;
  project.rom = "japanese-a00";
  ScreenSource screen;
  screen.name = "S";
  screen.size = "40x4";
  screen.rows = {"Ж", "", "Ы"};
  project.screens.push_back(screen);
  const Workspace workspace(project);
  const Preview preview = PreviewScreen(workspace.Current(), workspace.Reading(), 0);
  EXPECT_EQ(preview.text[0][0], 0);
  EXPECT_EQ(preview.text[2][0], 0);
  Cells shown = {Row("", 40), Row("", 40), Row("", 40), Row("", 40)};
  shown[0][0] = test::RomFile().at(0xA3);  // Ж
  shown[2][0] = test::RomFile().at(0xAE);  // Ы
  EXPECT_EQ(Art(preview), Art(shown));
}

TEST(ProjectPreview, ThePagesAsAFirmwareWritesThem) {
  Project project;
  project.userCharacters = true;
  project.bank[0] = Framed();
  Workspace workspace(project, true);
  workspace.EditPageTexts(TableKind::RunningLine,
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", "⓪123456789"});
  // The running line after 38 shifts to the left: the display shows the
  // memory from 38 on, and 00 after 27.
  Cells moved = {Row("cdABCDEFGHIJKLMN", 16), Row("  ?123456789", 16)};
  moved[1][2] = kFrame;
  const Workspace::Shown shown = workspace.Preview(TableKind::RunningLine, {16, 2}, 38);
  EXPECT_EQ(RenderCellsArt(shown.cells, {16, 2}), Art(moved));
  // Two to the right are the same.
  EXPECT_EQ(RenderCellsArt(workspace.Preview(TableKind::RunningLine, {16, 2}, -2).cells, {16, 2}),
            Art(moved));
  // Two shifts more are 40: the line as it was written.
  Cells still = {Row("ABCDEFGHIJKLMNOP", 16), Row("?123456789", 16)};
  still[1][0] = kFrame;
  EXPECT_EQ(RenderCellsArt(workspace.Preview(TableKind::RunningLine, {16, 2}, 40).cells, {16, 2}),
            Art(still));
  // A 40 x 4's lower rows are its second controller's, and the pages write
  // the first one's memory. Its 40 cells show a line whole: after a shift,
  // the first character comes round to the last cell.
  const Workspace::Shown four = workspace.Preview(TableKind::RunningLine, {40, 4}, 1);
  Cells upper = {Row("BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdA", 40), Row("123456789", 40),
                 Row("", 40), Row("", 40)};
  upper[1][39] = kFrame;
  EXPECT_EQ(RenderCellsArt(four.cells, {40, 4}), Art(upper));
}

TEST(ProjectPreview, RowsFromTheFirstCellOfEachRow) {
  const RomGlyphs& rom = CyrillicRom();
  CharacterBank bank{};
  bank[0] = Framed();
  // A 16 x 1 shows its second half from 40; a 40 x 4's third row is E2's,
  // with the bank loaded there too.
  const Preview halves =
      PreviewRows({{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}}, {16, 1}, bank, rom);
  EXPECT_EQ(Art(halves), Art({Row("ABCDEFGHIJ", 16)}));
  const Preview four = PreviewRows({{'x'}, {}, {0x00, 'y'}}, {40, 4}, bank, rom);
  Cells shown = {Row("x", 40), Row("", 40), Row(" y", 40), Row("", 40)};
  shown[2][0] = kFrame;
  EXPECT_EQ(Art(four), Art(shown));
}

TEST(ProjectPreview, BigTextOnBothControllersOfA40x4) {
  // The 2 x 4 digits' 8 as its data file draws it, rows 3 and 4 through
  // E2's user characters.
  const BigFont font = *BuiltinBigFont("2x4");
  const Preview preview = PreviewBigText(font, 8, "8", {40, 4}, CyrillicRom());
  Cells shown = {Row("", 40), Row("", 40), Row("", 40), Row("", 40)};
  for (const test::DataBigChar& big : test::DataBigFont("bigfont-2x4.txt")) {
    if (big.name != "8") continue;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 2; ++c) {
        shown[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = big.Cell(r, c);
      }
    }
  }
  EXPECT_EQ(Art(preview), Art(shown));
}

}  // namespace
}  // namespace lcd
