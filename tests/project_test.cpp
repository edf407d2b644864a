#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/art.h"
#include "project/project_file.h"
#include "project/workspace.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kProject = R"(# a firmware's tables
format = "nasm"
user_characters = true
bank = ['''
.#.#.
#####
#####
.###.
..#..
.....
.....
.....
''']

[[table]]
name = "GREETING"
kind = "two-line"
texts = [" ВВЕДИТЕ", "⓪ ТЕКСТ"]

[[table]]
kind = "running-line"
texts = ["Бегущая строка", "x"]

[[table]]
name = "NEWS"
kind = "array"
text = "Температура 25 C"

[[table]]
name = "ZERO"
kind = "glyph"
glyph = '''
.###.
#...#
#...#
#...#
#...#
#...#
.###.
.....
'''

[[table]]
kind = "cgram"
)";

Project Parsed(std::string_view text) {
  auto parsed = ParseProject(text);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<Project>(parsed);
}

TEST(Project, EveryKindOfTable) {
  const Project project = Parsed(kProject);
  EXPECT_EQ(project.format, "nasm");
  EXPECT_TRUE(project.userCharacters);
  EXPECT_EQ(RowValue(project.bank[0], 1), 31);
  EXPECT_EQ(project.bank[1], Glyph{});
  ASSERT_EQ(project.tables.size(), 5u);
  EXPECT_EQ(project.tables[0].label, "GREETING");
  EXPECT_THAT(project.tables[0].texts, ElementsAre(" ВВЕДИТЕ", "⓪ ТЕКСТ"));
  EXPECT_EQ(project.tables[1].label, "TBL_RUNSTR");  // the kind's own
  EXPECT_EQ(project.tables[2].kind, TableKind::Array);
  EXPECT_EQ(GlyphArt(project.tables[3].glyph).substr(0, 6), ".###.\n");
  EXPECT_EQ(project.tables[4].kind, TableKind::Cgram);
}

TEST(Project, SavedAndReadBackTheSame) {
  const Project project = Parsed(kProject);
  const std::string saved = ProjectToml(project);
  EXPECT_EQ(Parsed(saved), project);
  // Texts with quotes, backslashes and control characters survive.
  Project odd;
  odd.rom = "european-a02";
  odd.foldCase = true;
  odd.plan = true;
  odd.tables.push_back({TableKind::TwoLine, "Q", {"a\"b\\c", "\t\n\x7f"}, {}, {}});
  EXPECT_EQ(Parsed(ProjectToml(odd)), odd);
}

TEST(Project, ErrorsSayWhere) {
  const struct {
    const char* text;
    std::size_t line, column;
    const char* message;
  } cases[] = {
      {"format = \"avr\"\n[[table]\n", 2, 9, "expected ']'"},  // TOML itself
      {"format = \"masm\"\n", 1, 10, "unknown format 'masm'"},
      {"\n[[table]]\nkind = \"two-lines\"\n", 3, 8, "unknown kind 'two-lines'"},
      {"[[table]]\nkind = \"two-line\"\ntexts = [\"a\"]\n", 3, 9, "texts must be two strings"},
      {"[[table]]\nkind = \"array\"\n", 1, 1, "an array table needs text"},
      {"[[table]]\nkind = \"array\"\ntext = \"x\"\ncolour = 1\n", 4, 10, "unknown key 'colour'"},
      {"[[table]]\nkind = \"glyph\"\nglyph = \"#\"\n", 3, 9, "glyph: line 2 is missing"},
      {"[[table]]\nkind = \"array\"\ntext = \"x\"\n[[table]]\nkind = \"array\"\ntext = \"y\"\n", 4,
       1, "a second table named 'TBL_RUNSTR'"},
      {"[[table]]\nname = \"1x\"\nkind = \"array\"\ntext = \"y\"\n", 2, 8, "'1x' is no label"},
      {"rom = \"hitachi\"\n", 1, 7, "unknown ROM 'hitachi'"},
      {"bank = \"x\"\n", 1, 8, "bank must be an array of glyph art"},
      {"bank = [1, 2, 3, 4, 5, 6, 7, 8, 9]\n", 1, 8, "bank has 9 glyphs"},
      {"# ok\nformat = \"db\" # caf\xC3\xA9 \xFF\n", 2, 22, "invalid UTF-8"},
      {"format = \"pic\"\n[[table]]\nname = \"END\"\nkind = \"array\"\ntext = \"x\"\n", 3, 8,
       "'END' is a word that gpasm reserves"},
      {"[[table]]\nname = \"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\"\n"
       "kind = \"array\"\ntext = \"x\"\n",
       2, 8, "has 65 characters: a label has at most 64"},
      {"format = \"avr\"\n[[table]]\nname = \"Tbl\"\nkind = \"array\"\ntext = \"x\"\n"
       "[[table]]\nname = \"TBL\"\nkind = \"array\"\ntext = \"y\"\n",
       6, 1, "'Tbl' and 'TBL' are one label for avra"},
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

TEST(Project, ABuildsLabelsStandTogether) {
  // A plan adds TBL_CGRAM: a table of that name must not be there already.
  Project project = Parsed(
      "plan = true\nrom = \"japanese-a00\"\n[[table]]\nname = \"TBL_CGRAM\"\n"
      "kind = \"array\"\ntext = \"Привет\"\n");
  EXPECT_THAT(Workspace(project).LabelProblem().value_or(""),
              HasSubstr("the label 'TBL_CGRAM' is given twice (TBL_CGRAM is the planned bank's"));
  project.plan = false;
  EXPECT_EQ(Workspace(project).LabelProblem(), std::nullopt);
  // A format chosen later may refuse a name the project has.
  project.format = "pic";
  project.tables[0].label = "END";
  EXPECT_THAT(Workspace(project).SaveProblems(),
              ElementsAre(HasSubstr("'END' is a word that gpasm reserves")));
}

TEST(Project, BuildWritesEveryTableInOrderAndNamesTheFlaggedStrings) {
  const BuildOutput built = Workspace(Parsed(kProject)).Build("fw.toml");
  EXPECT_THAT(built.text,
              testing::StartsWith(
                  "; Generated by lcdtables-cli from fw.toml: edit the project, not this file.\n"
                  "\n; Таблица для LCD-индикатора\nGREETING:\n"));
  const std::vector<std::string> labels = {
      "GREETING:", "TBL_RUNSTR:", "NEWS:", "ZERO:", "TBL_CGRAM:"};
  std::size_t at = 0;
  for (const std::string& label : labels) {
    const std::size_t found = built.text.find("\n" + label + "\n", at);
    ASSERT_NE(found, std::string::npos) << label;
    at = found;
  }
  EXPECT_THAT(built.text, HasSubstr("    db 0x00,0x20,0x54,0x45,0x4B,0x43,0x54    ; ⓪ ТЕКСТ\n"));
  EXPECT_THAT(built.text, HasSubstr("    db 0b01010,0b11111,0b11111,0b01110,0b00100,"));
  std::vector<std::string> flags;
  for (const Flag& flag : built.flags) flags.push_back(flag.Text());
  EXPECT_THAT(flags, ElementsAre("table GREETING: second string: 7 characters, 8 expected",
                                 "table TBL_RUNSTR: first string: 14 characters, 40 expected",
                                 "table TBL_RUNSTR: second string: 1 character, 40 expected"));
}

}  // namespace
}  // namespace lcd
