/*
 * Checks that project text is parsed into a Project, refused with a line, column and message when
 * it is wrong, saved without loss, edited in place and built into assembler tables. Parsed turns
 * text into a Project, and Updated writes the difference between two Projects into a text; on an
 * error both record a test failure and return an empty value. The edit tests mostly parse a text,
 * change a copy of the result, pass the text with both Projects to Updated, and compare what comes
 * back with the expected text or the changed copy.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/art.h"
#include "project/project_edit.h"
#include "project/project_file.h"
#include "project/workspace.h"
#include "tests/message_print.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Holds one table of each kind, two of them without a name so that the kind's own label is used.
// The bank has a single glyph, which leaves its other slots blank. The second greeting string is
// seven characters long, not eight, and the running strings are 14 and 1 long, not 40; the build
// test relies on these lengths for its flags.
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

// Declared early because tests above its definition call it. The definition stands in a later
// unnamed namespace, which within one source file is the same namespace as this one.
std::string Updated(std::string_view text, const Project& before, const Project& after);

// ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns a Project. The test goes on with an empty Project after a failure, so
// further mismatches may follow the first message.
Project Parsed(std::string_view text) {
  auto parsed = ParseProject(text);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": "
                  << ::testing::PrintToString(error->message);
    return {};
  }
  return std::get<Project>(parsed);
}

TEST(Project, EveryKindOfTable) {
  const Project project = Parsed(kProject);
  EXPECT_EQ(project.format, "nasm");
  EXPECT_TRUE(project.userCharacters);
  // Rows count from 0, so this is the second line of the art, "#####": five set pixels, 0b11111,
  // or 31. Row 0, ".#.#.", would be 0b01010, or 10.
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
  // Projects are compared, not texts, so the comment and layout of kProject need not survive a
  // full save. Keeping those is the job of UpdateProjectText, tested further down.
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
  using K = MessageKind;
  // These lists are arguments of the expected messages, so their contents and order have to match
  // what the parser reports; a newly accepted name has to be added here too.
  const std::vector<std::string> formats = {"db", "nasm", "avr", "gas", "pic", "c", "arduino"};
  const std::vector<std::string> kinds = {"two-line", "running-line", "array", "glyph", "cgram"};
  const std::vector<std::string> roms = {"cyrillic", "european-a02", "japanese-a00"};
  // Lines and columns count from 1 and point at the offending value, not its key: in format =
  // "masm" the opening quote is at column 10. Where a key is missing there is no value to point
  // at, so the table's header is given. A bad array item has its own position, as with the second
  // address at column 22. A message that needs more detail carries further messages through With,
  // in order.
  const struct {
    const char* text;
    std::size_t line, column;
    Message message;
  } cases[] = {
      {"format = \"masm\"\n", 1, 10, Say(K::UnknownFormat, "masm", formats)},
      {"\n[[table]]\nkind = \"two-lines\"\n", 3, 8, Say(K::UnknownTableKind, "two-lines", kinds)},
      {"[[table]]\nkind = \"two-line\"\ntexts = [\"a\"]\n", 3, 9, Say(K::TextsNotTwo)},
      {"[[table]]\nkind = \"array\"\n", 1, 1, Say(K::ArrayNeedsText)},
      {"[[table]]\nkind = \"array\"\ntext = \"x\"\ncolour = 1\n", 4, 10,
       Say(K::UnknownKey, "colour", "table")},
      {"[[table]]\nkind = \"glyph\"\nglyph = \"#\"\n", 3, 9,
       Say(K::TableGlyphArt).With(Say(K::ArtLineMissing, 2))},
      {"[[table]]\nkind = \"array\"\ntext = \"x\"\n[[table]]\nkind = \"array\"\ntext = \"y\"\n", 4,
       1, Say(K::SecondTable, "TBL_RUNSTR")},
      {"[[table]]\nname = \"1x\"\nkind = \"array\"\ntext = \"y\"\n", 2, 8, Say(K::NotALabel, "1x")},
      {"rom = \"hitachi\"\n", 1, 7, Say(K::UnknownRom, "hitachi", roms)},
      {"bank = \"x\"\n", 1, 8, Say(K::BankNotArray)},
      {"bank = [1, 2, 3, 4, 5, 6, 7, 8, 9]\n", 1, 8, Say(K::BankTooManyGlyphs, 9)},
      {"bank = [1]\n", 1, 9, Say(K::BankGlyphNotString, 0)},
      {"bank = ['''\n#''']\n", 1, 9, Say(K::ProjectBankGlyph, 0).With(Say(K::ArtLineMissing, 2))},
      {"# ok\nformat = \"db\" # caf\xC3\xA9 \xFF\n", 2, 22, Say(K::ProjectNotUtf8)},
      {"format = \"pic\"\n[[table]]\nname = \"END\"\nkind = \"array\"\ntext = \"x\"\n", 3, 8,
       Say(K::ReservedWord, "END", "gpasm", "pic")},
      {"[[table]]\nname = \"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\"\n"
       "kind = \"array\"\ntext = \"x\"\n",
       2, 8, Say(K::LabelTooLong, "XXXXXXXXXXXXXXXX", 65, 64)},
      {"format = \"avr\"\n[[table]]\nname = \"Tbl\"\nkind = \"array\"\ntext = \"x\"\n"
       "[[table]]\nname = \"TBL\"\nkind = \"array\"\ntext = \"y\"\n",
       6, 1, Say(K::TablesFoldedOne, "Tbl", "TBL", "avra")},
      // One mark is dropped; a second would be dropped by TOML too, but no
      // key could be written in place before it.
      {"\xEF\xBB\xBF\xEF\xBB\xBF", 1, 1, Say(K::SecondByteOrderMark)},
      // Rows that the module would show overwritten or run into another row.
      {"[[screen]]\nname = \"M\"\nline_addresses = [0, 10]\nrows = [\"a\"]\n", 3, 22,
       Say(K::LineAddressOverlap, "M", 0x0A, 0x19, 0x00, 0x0F)
           .With(Say(K::ScreenRow, 2))
           .With(Say(K::ScreenRow, 1))},
      {"[[screen]]\nname = \"M\"\nline_addresses = [0, 100]\nrows = [\"a\"]\n", 3, 22,
       Say(K::LineAddressPastLine, "M", 16, 0x64, 0x67).With(Say(K::ScreenRow, 2))},
      {"[[screen]]\nname = \"M\"\nline_addresses = [0x20, 0x40]\nrows = [\"a\"]\n", 3, 19,
       Say(K::LineAddressPastLine, "M", 16, 0x20, 0x27).With(Say(K::ScreenRow, 1))},
      {"size = \"16x1\"\n[[screen]]\nname = \"M\"\nline_addresses = [0x40, 0x44]\nrows = [\"\"]\n",
       4, 25,
       Say(K::LineAddressOverlap, "M", 0x44, 0x4B, 0x40, 0x47)
           .With(Say(K::ScreenRowPart, 1, 9, 16))
           .With(Say(K::ScreenRowPart, 1, 1, 8))},
      {"size = \"40x4\"\n[[screen]]\nname = \"M\"\nline_addresses = [0, 0x40, 0x40, 0x40]\n"
       "rows = [\"\"]\n",
       4, 34,
       Say(K::LineAddressOverlap, "M", 0x40, 0x67, 0x40, 0x67)
           .With(Say(K::ScreenRow, 4))
           .With(Say(K::ScreenRow, 3))},
      {"[[screen]]\nname = \"M\"\nrows = [\"a\", 2]\n", 3, 14, Say(K::ItemNotString, "rows")},
      {"[[screen]]\nname = \"M\"\nrows = [\"a\", \"b\", \"c\"]\n", 3, 8,
       Say(K::ScreenTooManyRows, "M", 3, "16x2", 2)},
      {"user_codes = 9\n", 1, 14, Say(K::UserCodesValue)},
      {"user_codes = \"08-0f\"\n", 1, 14, Say(K::UserCodesValue)},
      {"fallback = \"lookalike\"\n", 1, 12, Say(K::FallbackValue)},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseProject(c.text);
    ASSERT_TRUE(std::holds_alternative<ProjectError>(parsed)) << c.text;
    const ProjectError& error = std::get<ProjectError>(parsed);
    EXPECT_EQ(error.line, c.line) << c.text;
    // Columns count characters, not bytes. In the case with the stray 0xFF, the é before it takes
    // two bytes but one column, which puts the bad byte at 22 rather than 23.
    EXPECT_EQ(error.column, c.column) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
  // TOML's own errors come in its own words.
  const auto toml = ParseProject("format = \"avr\"\n[[table]\n");
  ASSERT_TRUE(std::holds_alternative<ProjectError>(toml));
  const ProjectError& error = std::get<ProjectError>(toml);
  EXPECT_EQ(error.line, 2u);
  // "[[table]" fills columns 1 to 8, so the missing second bracket is reported at column 9, just
  // past the text.
  EXPECT_EQ(error.column, 9u);
  EXPECT_EQ(error.message.kind, K::TomlSyntax);
  EXPECT_THAT(error.message.Text(0), HasSubstr("expected ']'"));
}

TEST(Project, LineAddressesOfOtherMemoryMaps) {
  // Rows anywhere in their lines, apart; a 40 x 4's lower rows have a
  // controller and a memory of their own.
  const struct {
    // A row covers as many addresses as it has characters, and touching is not overlapping. On the
    // 20x4, rows 1 and 3 take 0x00-0x13 and 0x14-0x27, and rows 2 and 4 take 0x40-0x53 and
    // 0x54-0x67, filling both lines exactly. The 16x1 has two addresses for its one row, since
    // each half of eight characters has its own.
    const char* size;
    const char* addresses;
  } cases[] = {{"16x2", "[0x10, 0x50]"},
               {"16x2", "[0x40, 0x00]"},
               {"16x2", "[0x00, 0x10]"},  // one right after the other
               {"20x4", "[0x00, 0x40, 0x14, 0x54]"},
               {"40x4", "[0x00, 0x40, 0x00, 0x40]"},
               {"16x1", "[0x00, 0x08]"}};
  for (const auto& c : cases) {
    const std::string text = "size = \"" + std::string(c.size) +
                             "\"\n[[screen]]\nname = \"M\"\nline_addresses = " + c.addresses +
                             "\nrows = [\"\"]\n";
    EXPECT_TRUE(std::holds_alternative<Project>(ParseProject(text))) << text;
  }
}

TEST(Project, SettingsReadInTheReadmesSpellingsAndTheEarlierOnes) {
  // The range spelling stands for its first code, so "08-0F" reads as 8 and "00-07" as 0. It has
  // to match exactly: ErrorsSayWhere has "08-0f" refused.
  const struct {
    const char* text;
    bool fallback;
    int user_codes;
  } cases[] = {
      {"fallback = \"look-alike\"\nuser_codes = 8\n", true, 8},  // as the README has them
      {"fallback = true\nuser_codes = \"08-0F\"\n", true, 8},    // as earlier files have them
      {"fallback = false\nuser_codes = 0\n", false, 0},
      {"user_codes = \"00-07\"\n", false, 0},
  };
  for (const auto& c : cases) {
    const Project project = Parsed(c.text);
    EXPECT_EQ(project.fallback, c.fallback) << c.text;
    EXPECT_EQ(project.userCodeBase, c.user_codes) << c.text;
  }
  // Saved in the README's spelling, whether as a whole or in place.
  Project both;
  both.fallback = true;
  both.userCodeBase = 8;
  EXPECT_THAT(ProjectToml(both), HasSubstr("\nfallback = \"look-alike\"\nuser_codes = 8\n"));
  const std::string earlier = "fallback = true\nuser_codes = \"08-0F\"\n";
  const Project opened = Parsed(earlier);
  Project changed = opened;
  changed.fallback = false;
  changed.userCodeBase = 0;
  // Both keys are already in the file, so going back to the defaults writes false and 0 over the
  // old values instead of removing the lines.
  EXPECT_EQ(Updated(earlier, opened, changed), "fallback = false\nuser_codes = 0\n");
  // The difference between the two Projects decides what is written, not what the text says now.
  // The text already has true and "08-0F", yet both are rewritten, in the newer spelling.
  EXPECT_EQ(Updated(earlier, changed, opened), "fallback = \"look-alike\"\nuser_codes = 8\n");
  EXPECT_EQ(Updated(earlier, opened, opened), earlier);  // unchanged: as the file has it
}

TEST(Project, ABuildsLabelsStandTogether) {
  // A plan adds TBL_CGRAM: a table of that name must not be there already.
  Project project = Parsed(
      "plan = true\nrom = \"japanese-a00\"\n[[table]]\nname = \"TBL_CGRAM\"\n"
      "kind = \"array\"\ntext = \"Привет\"\n");
  EXPECT_EQ(Workspace(project).BuildProblem(),
            Say(MessageKind::PlannedBankLabel).With(Say(MessageKind::LabelTwice, "TBL_CGRAM")));
  // Without a plan no TBL_CGRAM is added by the build, so the project's own table of that name has
  // nothing to clash with.
  project.plan = false;
  EXPECT_EQ(Workspace(project).BuildProblem(), std::nullopt);
  // A format chosen later may refuse a name the project has.
  project.format = "pic";
  project.tables[0].label = "END";
  // The name is set on the Project directly, past ParseProject, which would refuse it in a text.
  // SaveProblems therefore has to check names against the chosen format by itself.
  EXPECT_THAT(Workspace(project).SaveProblems(),
              ElementsAre(Say(MessageKind::ReservedWord, "END", "gpasm", "pic")));
}

TEST(Project, BuildWritesEveryTableInOrderAndNamesTheFlaggedStrings) {
  const BuildOutput built = Workspace(Parsed(kProject)).Build("fw.toml");
  EXPECT_THAT(built.text,
              testing::StartsWith(
                  "; Generated by lcdtables-cli from fw.toml: edit the project, not this file.\n"
                  "\n; Таблица для LCD-индикатора\nGREETING:\n"));
  const std::vector<std::string> labels = {
      "GREETING:", "TBL_RUNSTR:", "NEWS:", "ZERO:", "TBL_CGRAM:"};
  // Each search starts where the last label was found, so a label that came too early in the
  // output is missed and the test fails. The newlines around the label make it stand alone on its
  // line.
  std::size_t at = 0;
  for (const std::string& label : labels) {
    const std::size_t found = built.text.find("\n" + label + "\n", at);
    ASSERT_NE(found, std::string::npos) << label;
    at = found;
  }
  // Cyrillic letters shaped like Latin ones take the Latin codes, such as 0x54 for Т, and ⓪ is
  // code 0. The string is flagged for its length but still written, as seven bytes without
  // padding.
  EXPECT_THAT(built.text, HasSubstr("    db 0x00,0x20,0x54,0x45,0x4B,0x43,0x54    ; ⓪ ТЕКСТ\n"));
  EXPECT_THAT(built.text, HasSubstr("    db 0b01010,0b11111,0b11111,0b01110,0b00100,"));
  using K = MessageKind;
  // Only strings of the wrong length are flagged, in table order, with the actual length first.
  // The first greeting string has its eight characters, so it is absent.
  EXPECT_THAT(
      built.flags,
      ElementsAre(Flag{"GREETING", Say(K::SecondString), Say(K::WrongLength, 7, 8, 8)},
                  Flag{"TBL_RUNSTR", Say(K::FirstString), Say(K::WrongLength, 14, 40, 40)},
                  Flag{"TBL_RUNSTR", Say(K::SecondString), Say(K::WrongLength, 1, 40, 40)}));
}

}  // namespace
}  // namespace lcd

namespace lcd {
namespace {

// The trailing comments, the two spaces between the texts and the note above the second table are
// there to be preserved by an edit. Both tables are of one kind, so the writer has to tell them
// apart by more than that.
constexpr const char* kCommented = R"(# The tables of the front panel.
format = "nasm"   # for the x86 test rig

[[table]]
name = "GREETING"   # shown at power-up
kind = "two-line"
texts = ["Hello !!",  "world !!"]

# Added by hand, never shown by a page.
[[table]]
name = "MORE"
kind = "two-line"
texts = ["second", "of a kind"]
)";

std::string Updated(std::string_view text, const Project& before, const Project& after) {
  auto updated = UpdateProjectText(text, before, after);
  if (auto* error = std::get_if<ProjectError>(&updated)) {
    ADD_FAILURE() << ::testing::PrintToString(error->message);
    return {};
  }
  return std::get<std::string>(updated);
}

TEST(ProjectEdit, OnlyTheChangedValuesAreWrittenWhereTheyStand) {
  const Project before = Parsed(kCommented);
  Project after = before;
  after.tables[0].texts[1] = "мир  !!!";
  const std::string text = Updated(kCommented, before, after);
  std::string expected = kCommented;
  // The count of 10 is the old value in bytes: eight ASCII characters and two quotes. The
  // replacement is longer in bytes because its Cyrillic letters take two each.
  expected.replace(expected.find("\"world !!\""), 10, "\"мир  !!!\"");
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Parsed(text), after);
  // Nothing changed, nothing written anew.
  EXPECT_EQ(Updated(kCommented, before, before), kCommented);
}

TEST(ProjectEdit, KeysTheFileLacksAreAdded) {
  const Project before = Parsed(kCommented);
  Project after = before;
  after.plan = true;
  after.rom = "japanese-a00";
  // Slot 1 is filled while slot 0 stays blank, so the saved bank must keep a place for slot 0.
  // Without it the glyph would read back one slot too early and the comparison below would fail.
  after.bank[1] = SetAll(Glyph{});
  TableSource glyph;
  glyph.kind = TableKind::Glyph;
  glyph.label = "TBL_CHAR";
  glyph.glyph = SetAll(Glyph{});
  after.tables.push_back(glyph);
  const std::string text = Updated(kCommented, before, after);
  EXPECT_EQ(Parsed(text), after);
  // New top-level keys go after the last one the file has, past its trailing comment and before
  // the first table, since TOML gives any key after a table header to that table. They come as
  // rom, plan, bank, whatever order they were set in.
  EXPECT_THAT(text, HasSubstr("format = \"nasm\"   # for the x86 test rig\nrom = \"japanese-a00\"\n"
                              "plan = true\nbank = ["));
  EXPECT_THAT(text, testing::EndsWith("\n[[table]]\nname = \"TBL_CHAR\"\nkind = \"glyph\"\n"
                                      "glyph = '''\n#####\n#####\n#####\n#####\n#####\n#####\n"
                                      "#####\n#####\n'''\n"));
  // A file of tables only takes its keys before the first table.
  const std::string tables_only = "[[table]]\nkind = \"array\"\ntext = \"x\"\n";
  Project plain = Parsed(tables_only), planned = plain;
  planned.plan = true;
  EXPECT_EQ(Updated(tables_only, plain, planned), "plan = true\n" + tables_only);
  // Nor after a [[screen]] that comes before the [[table]]: they would be
  // the screen's.
  const std::string screen_first =
      "# a comment\n[[screen]]\nname = \"S\"\nrows = [\"a\"]\n\n" + tables_only;
  Project shown = Parsed(screen_first), shown_planned = shown;
  shown_planned.plan = true;
  const std::string updated = Updated(screen_first, shown, shown_planned);
  // The first 12 characters are "# a comment" and its newline, so the key is expected between that
  // comment and the [[screen]] header.
  EXPECT_EQ(updated, "# a comment\nplan = true\n" + screen_first.substr(12));
  EXPECT_EQ(Parsed(updated), shown_planned);
}

TEST(ProjectEdit, AFileChangedSinceOpeningKeepsItsChanges) {
  const Project before = Parsed(kCommented);
  Project after = before;
  after.tables[0].texts[0] = "Привет!!";
  // Since opening, an editor renamed the table and added one of its own.
  std::string on_disk = kCommented;
  on_disk.replace(on_disk.find("GREETING"), 8, "HELLO");
  on_disk += "\n[[table]]\nname = \"NEWS\"\nkind = \"array\"\ntext = \"новости\"\n";
  // The Projects still describe the text as it was opened, while on_disk has moved on. Only the
  // one text that differs between before and after may be written.
  const Project updated = Parsed(Updated(on_disk, before, after));
  ASSERT_EQ(updated.tables.size(), 3u);
  // The label did not change between before and after, so the name on disk wins over the GREETING
  // that after still holds.
  EXPECT_EQ(updated.tables[0].label, "HELLO");  // the first of its kind
  EXPECT_EQ(updated.tables[0].texts[0], "Привет!!");
  EXPECT_EQ(updated.tables[2].label, "NEWS");
  // A table the file has no more is added at its end.
  const std::string gone = "format = \"nasm\"\n";
  const Project again = Parsed(Updated(gone, before, after));
  // Only the table that was edited comes back. MORE is gone from the file as well, but it was not
  // changed, so its removal stands.
  ASSERT_EQ(again.tables.size(), 1u);
  EXPECT_EQ(again.tables[0], after.tables[0]);
  // A file that does not read is no base to write into.
  EXPECT_TRUE(std::holds_alternative<ProjectError>(UpdateProjectText("[[table", before, after)));
}

}  // namespace
}  // namespace lcd
