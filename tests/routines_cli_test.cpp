// build --routines through the command line: the routines after the tables,
// and a format without them refused before anything is written.
#include "tests/cli_fixture.h"

namespace lcd::cli {
namespace {

using ::testing::HasSubstr;

class RoutinesCli : public CliTest {
 protected:
  std::string Project(const std::string& format) {
    const std::string path = (dir_ / "p.toml").string();
    std::ofstream(path) << "format = \"" << format
                        << "\"\n[[screen]]\nname = \"MAIN\"\nrows = [\"Привет!\"]\n";
    return path;
  }
};

TEST_F(RoutinesCli, BuildWritesThemAfterTheTables) {
  const std::string project = Project("c");
  const Result plain = Run({"build", project});
  const Result with = Run({"build", "--routines", project});
  EXPECT_EQ(with.status, 0) << with.err;
  ASSERT_TRUE(with.out.starts_with(plain.out));
  EXPECT_THAT(with.out.substr(plain.out.size()), HasSubstr("\nvoid MAIN_show_any(void) {\n"));
  EXPECT_THAT(plain.out, ::testing::Not(HasSubstr("MAIN_show")));
}

TEST_F(RoutinesCli, AFormatWithoutThemIsAnErrorAndNothingIsWritten) {
  const std::string output = (dir_ / "out.inc").string();
  const Result result = Run({"build", Project("nasm"), "--routines", "-o", output});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err,
              HasSubstr("the format nasm has no routines (c, arduino, avr, gas, pic have them)"));
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace lcd::cli
