// A project's routines: its keys, which formats have them, and their names
// checked with every table label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "project/project_file.h"
#include "project/workspace.h"
#include "tests/message_print.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;
using K = MessageKind;

Project Parsed(std::string_view text) {
  auto parsed = ParseProject(text);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": "
                  << ::testing::PrintToString(error->message);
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

std::optional<Message> Problem(const std::string& text) {
  return Workspace(Parsed(text)).BuildProblem();
}

const std::vector<std::string> kRoutineFormats = {"c", "arduino", "avr", "gas", "pic"};
const std::vector<std::string> kGasTargets = {"avr"};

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
    Message message;
  } cases[] = {
      {"routines = \"yes\"\n", 1, 12, Say(K::KeyNotBoolean, "routines")},
      {"format = \"c\"\ncommand_hook = \"lcd command\"\n", 2, 16,
       Say(K::HookNotName, "lcd command", "command_hook")},
      {"data_hook = 7\n", 1, 13, Say(K::KeyNotString, "data_hook")},
      {"target = \"\"\n", 1, 10, Say(K::TargetNeedsName)},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseProject(c.text);
    ASSERT_TRUE(std::holds_alternative<ProjectError>(parsed)) << c.text;
    const ProjectError& error = std::get<ProjectError>(parsed);
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST(RoutinesProject, AFormatWithoutRoutinesNamesThoseThatHaveThem) {
  for (const char* format : {"db", "nasm"}) {
    EXPECT_EQ(Problem("format = \"" + std::string(format) + "\"\nroutines = true\n" + kScreens),
              Say(K::RoutinesNoFormat, format, kRoutineFormats));
  }
  // gas writes for any target: the routines are AVR's.
  EXPECT_EQ(Problem("format = \"gas\"\nroutines = true\n" + std::string(kScreens)),
            Say(K::RoutinesGasTarget, "", kGasTargets));
  EXPECT_EQ(
      Problem("format = \"gas\"\ntarget = \"arm\"\nroutines = true\n" + std::string(kScreens)),
      Say(K::RoutinesGasTarget, "arm", kGasTargets));
  EXPECT_EQ(
      Problem("format = \"gas\"\ntarget = \"avr\"\nroutines = true\n" + std::string(kScreens)),
      std::nullopt);
  EXPECT_EQ(Problem("format = \"gas\"\n" + std::string(kScreens)), std::nullopt);
  // Without routines the same project builds.
  EXPECT_EQ(Problem("format = \"db\"\n" + std::string(kScreens)), std::nullopt);
}

TEST(RoutinesProject, TheirNamesAreLabelsOfTheIncludeFile) {
  // A table under a routine's name, a routine's name too long, a hook that
  // is a word of the language, a table under a hook's name.
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[table]]\nname = \"MAIN_show\"\n"
                    "kind = \"array\"\ntext = \"x\"\n" +
                    std::string(kScreens)),
            Say(K::LabelTwice, "MAIN_show"));
  const auto too_long = Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"" +
                                std::string(56, 'S') + "\"\nrows = [\"a\"]\n");
  ASSERT_TRUE(too_long);
  EXPECT_EQ(too_long->kind, K::LabelTooLong);
  EXPECT_EQ(too_long->Number(1), 65);
  EXPECT_EQ(too_long->Number(2), 64);
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\ncommand_hook = \"switch\"\n"),
            Say(K::ReservedWord, "switch", "C", "c"));
  EXPECT_EQ(Problem("format = \"arduino\"\nroutines = true\ndata_hook = \"delete\"\n"),
            Say(K::ReservedWord, "delete", "Arduino", "arduino"));
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[table]]\nname = \"lcd_data\"\n"
                    "kind = \"array\"\ntext = \"x\"\n"),
            Say(K::LabelTwice, "lcd_data"));
  // The same names without routines are the tables' own.
  EXPECT_EQ(Problem("format = \"c\"\n[[table]]\nname = \"MAIN_show\"\nkind = \"array\"\n"
                    "text = \"x\"\n" +
                    std::string(kScreens)),
            std::nullopt);
}

TEST(RoutinesProject, BigCharactersAndBarsArePutOnOneModule) {
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"A\"\nrows = [\"a\"]\n"
                    "[[screen]]\nname = \"B\"\nline_addresses = [0x10, 0x50]\nrows = [\"b\"]\n"),
            Say(K::RoutinesRowsDiffer, "A", "B"));
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"BIG\"\n"
                    "size = \"20x4\"\nrows = [\"a\"]\nuses = [\"LEVEL\"]\n[[bar]]\n"
                    "name = \"LEVEL\"\nwidth = 8\n"),
            Say(K::RoutinesPartOffModule, "BIG", "LEVEL", "20x4", "16x2"));
  // A screen of another size that shows no picture is its own.
  EXPECT_EQ(Problem("format = \"c\"\nroutines = true\n[[screen]]\nname = \"BIG\"\n"
                    "size = \"20x4\"\nline_addresses = [0, 0x40, 0x14, 0x54]\nrows = [\"a\"]\n" +
                    std::string(kScreens)),
            std::nullopt);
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
