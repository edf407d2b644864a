// A project's routines: its keys, which formats have them, and their names
// checked with every table label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "project/project_file.h"
#include "project/workspace.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;

Project Parsed(std::string_view text) {
  auto parsed = ParseProject(text);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<Project>(parsed);
}

constexpr const char* kScreens = R"(
[[screen]]
name = "MAIN"
rows = ["Привет!"]

[[screen]]
name = "TIME"
rows = ["12:45"]
uses = ["LEVEL"]

[[bar]]
name = "LEVEL"
width = 8
)";

std::string Problem(const std::string& text) {
  return Workspace(Parsed(text)).BuildProblem().value_or("");
}

TEST(RoutinesProject, KeysAreReadAndWrittenBack) {
  const Project project = Parsed(
      "format = \"gas\"\nroutines = true\ncommand_hook = \"lcd_cmd\"\ndata_hook = \"lcd_put\"\n"
      "target = \"avr\"\n");
  EXPECT_TRUE(project.routines);
  EXPECT_EQ(project.commandHook, "lcd_cmd");
  EXPECT_EQ(project.dataHook, "lcd_put");
  EXPECT_EQ(project.target, "avr");
  const std::string saved = ProjectToml(project);
  EXPECT_THAT(saved, HasSubstr("routines = true\ncommand_hook = \"lcd_cmd\"\n"
                               "data_hook = \"lcd_put\"\ntarget = \"avr\"\n"));
  EXPECT_EQ(Parsed(saved), project);
  // Left out, they are not written.
  EXPECT_THAT(ProjectToml(Parsed("format = \"c\"\n")),
              ::testing::Not(
                  ::testing::AnyOf(HasSubstr("routines"), HasSubstr("hook"), HasSubstr("target"))));
}

TEST(RoutinesProject, BadValuesAreErrorsWhereTheyStand) {
  const struct {
    const char* text;
    std::size_t line, column;
    const char* message;
  } cases[] = {
      {"routines = \"yes\"\n", 1, 12, "routines must be true or false"},
      {"format = \"c\"\ncommand_hook = \"lcd command\"\n", 2, 16,
       "'lcd command' is no name for a command_hook"},
      {"data_hook = 7\n", 1, 13, "data_hook must be a string"},
      {"target = \"\"\n", 1, 10, "target must name the assembler's target"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseProject(c.text);
    ASSERT_TRUE(std::holds_alternative<ProjectError>(parsed)) << c.text;
    const ProjectError& error = std::get<ProjectError>(parsed);
    EXPECT_EQ(error.line, c.line) << c.text << error.message;
    EXPECT_EQ(error.column, c.column) << c.text << error.message;
    EXPECT_THAT(error.message, HasSubstr(c.message)) << c.text;
  }
}

TEST(RoutinesProject, AFormatWithoutRoutinesNamesThoseThatHaveThem) {
  for (const char* format : {"db", "nasm"}) {
    EXPECT_EQ(Problem("format = \"" + std::string(format) + "\"\nroutines = true\n" + kScreens),
              "the format " + std::string(format) +
                  " has no routines (c, arduino, avr, gas, pic have them)");
  }
  // gas writes for any target: the routines are AVR's.
  EXPECT_EQ(Problem("format = \"gas\"\nroutines = true\n" + std::string(kScreens)),
            "gas has routines for the target avr only: set target = \"avr\"");
  EXPECT_EQ(
      Problem("format = \"gas\"\ntarget = \"arm\"\nroutines = true\n" + std::string(kScreens)),
      "gas has routines for the target avr only, not 'arm'");
  EXPECT_EQ(
      Problem("format = \"gas\"\ntarget = \"avr\"\nroutines = true\n" + std::string(kScreens)), "");
  EXPECT_EQ(Problem("format = \"gas\"\n" + std::string(kScreens)), "");
  // Without routines the same project builds.
  EXPECT_EQ(Problem("format = \"db\"\n" + std::string(kScreens)), "");
}

TEST(RoutinesProject, TheirNamesAreLabelsOfTheIncludeFile) {
  // A table under a routine's name, a routine's name too long, a hook that
  // is a word of the language, a table under a hook's name.
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[table]]\nname = \"MAIN_show\"\n"
                    "kind = \"array\"\ntext = \"x\"\n" +
                    std::string(kScreens)),
            "the label 'MAIN_show' is given twice");
  EXPECT_THAT(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"" +
                      std::string(56, 'S') + "\"\nrows = [\"a\"]\n"),
              HasSubstr("' has 65 characters: a label has at most 64"));
  EXPECT_THAT(Problem("format = \"c\"\nroutines = true\ncommand_hook = \"switch\"\n"),
              HasSubstr("'switch' is a word that C reserves"));
  EXPECT_THAT(Problem("format = \"arduino\"\nroutines = true\ndata_hook = \"delete\"\n"),
              HasSubstr("'delete' is a word that Arduino reserves"));
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[table]]\nname = \"lcd_data\"\n"
                    "kind = \"array\"\ntext = \"x\"\n"),
            "the label 'lcd_data' is given twice");
  // The same names without routines are the tables' own.
  EXPECT_EQ(Problem("format = \"c\"\n[[table]]\nname = \"MAIN_show\"\nkind = \"array\"\n"
                    "text = \"x\"\n" +
                    std::string(kScreens)),
            "");
}

TEST(RoutinesProject, BigCharactersAndBarsArePutOnOneModule) {
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"A\"\nrows = [\"a\"]\n"
                    "[[screen]]\nname = \"B\"\nline_addresses = [0x10, 0x50]\nrows = [\"b\"]\n"),
            "screens A and B place the rows of the module differently (line_addresses): the "
            "routines put big characters and bars on one module");
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"BIG\"\n"
                    "size = \"20x4\"\nrows = [\"a\"]\nuses = [\"LEVEL\"]\n[[bar]]\n"
                    "name = \"LEVEL\"\nwidth = 8\n"),
            "screen BIG shows LEVEL on a 20x4 module: the routines put it on the 16x2 of the "
            "project");
  // A screen of another size that shows no picture is its own.
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"BIG\"\n"
                    "size = \"20x4\"\nline_addresses = [0, 0x40, 0x14, 0x54]\nrows = [\"a\"]\n" +
                    std::string(kScreens)),
            "");
}

TEST(RoutinesProject, AreWrittenAfterTheTablesOnlyWhenAskedFor) {
  const std::string project = "format = \"c\"\n" + std::string(kScreens);
  const std::string without = Workspace(Parsed(project)).Build("p.toml").text;
  const std::string with = Workspace(Parsed("routines = true\n" + project)).Build("p.toml").text;
  EXPECT_THAT(without, ::testing::Not(HasSubstr("_show")));
  ASSERT_TRUE(with.starts_with(without)) << with;
  EXPECT_THAT(with.substr(without.size()), HasSubstr("\nvoid MAIN_show(void) {\n"));
}

}  // namespace
}  // namespace lcd
