// The bigfont and bar commands as a user runs them: what each takes, what
// it refuses (exit 2, with the reason), and font files in the encoding the
// command line is given.
#include "tests/cli_fixture.h"

namespace lcd::cli {
namespace {

using ::testing::HasSubstr;

// A character's art: rows lines of five dots.
std::string Rows(int rows, const std::string& row = ".....") {
  std::string art;
  for (int y = 0; y < rows; ++y) art += row + "\n";
  return art;
}

TEST_F(CliTest, ABarTakesTheSizeOfItsKind) {
  // A vertical bar two cells high: 17 levels; at level 9 the top cell shows
  // the glyph of one row lit (slot 0), the bottom the ROM's full block.
  const Result vertical = Run({"bar", "--kind", "vertical", "--height", "2"});
  ASSERT_EQ(vertical.status, 0) << vertical.err;
  EXPECT_THAT(vertical.out, HasSubstr("\n   DB 0,255   ;уровень 9\n"));
  EXPECT_THAT(vertical.out, HasSubstr("\n   DB 255,255   ;уровень 16\n"));
  EXPECT_EQ(Run({"bar", "--kind", "vertical"}).status, 0);  // one cell high

  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"bar"}, "bar: --width W expected (or --kind vertical)"},
      {{"bar", "--kind", "vertical", "--height", "2", "--width", "3"},
       "bar --width: a vertical bar is one cell wide"},
      {{"bar", "--width", "3", "--height", "2"}, "bar --height: a horizontal bar is one cell high"},
      {{"bar", "--kind", "horizontal", "--width", "3", "--height", "1"},
       "bar --height: a horizontal bar is one cell high"},
      {{"bar", "--kind", "vertical", "--height", "5"}, "'5' is not a number from 1 to 4"},
      {{"bar", "--width", "41"}, "'41' is not a number from 1 to 40"},
      {{"preview", "--text", "--bar", "4", "--height", "2"},
       "preview --height: a horizontal bar is one cell high"},
  };
  for (const auto& r : refused) {
    const Result result = Run(r.args);
    EXPECT_EQ(result.status, 2) << r.message;
    EXPECT_EQ(result.out, "") << r.message;
    EXPECT_THAT(result.err, HasSubstr(r.message));
  }
}

TEST_F(CliTest, AFontFileThatCannotBeReadIsRefusedAtItsLine) {
  const std::string font = (dir_ / "font.txt").string();
  const struct {
    std::string text;
    std::string message;
  } refused[] = {
      {"= AB\n" + Rows(8), "line 1: '= AB' names 2 characters: '= X' names one"},
      {"= A\n" + Rows(8) + "= A\n" + Rows(8), "line 10: a second character 'A'"},
      {"=\n" + Rows(8), "line 1: '=' names no character"},
      {"= A\n" + Rows(8, std::string(205, '.')),
       "line 1: character 'A': 41 cells wide, at most 40"},
      {"= A\n" + Rows(40), "line 1: character 'A': 5 cells high, at most 4"},
      {"= \xFF\n" + Rows(8), "invalid UTF-8 at byte offset 2"},
  };
  for (const auto& r : refused) {
    std::ofstream(font, std::ios::binary) << r.text;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bigfont", font},
          std::vector<std::string>{"preview", "--text", "--big", font, "A"}}) {
      const Result result = Run(args);
      EXPECT_EQ(result.status, 2) << args[0] << ": " << r.message;
      EXPECT_EQ(result.out, "") << args[0] << ": " << r.message;
      EXPECT_THAT(result.err, HasSubstr("'" + font + "': " + r.message)) << args[0];
    }
  }
  // A file in Windows-1251 under --encoding windows-1251: "Ж" (C6), and its
  // table's comment in the same encoding.
  std::ofstream(font, std::ios::binary) << "= \xC6\n" + Rows(8, "#...#");
  const Result cp1251 = Run({"--encoding", "windows-1251", "bigfont", font});
  ASSERT_EQ(cp1251.status, 0) << cp1251.err;
  EXPECT_THAT(cp1251.out, HasSubstr(";\xC6\n"));
}

}  // namespace
}  // namespace lcd::cli
