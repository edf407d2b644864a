// The bigfont and bar commands as a user runs them: what each takes and
// what it refuses (exit 2, with the reason).
#include "tests/cli_fixture.h"

namespace lcd::cli {
namespace {

using ::testing::HasSubstr;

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

}  // namespace
}  // namespace lcd::cli
