// lcdtables-cli as a makefile runs it: the real binary, its standard output,
// standard error and exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/messages.h"
#include "display/art.h"
#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "project/bar.h"
#include "project/bigfont.h"
#include "tests/cli_fixture.h"
#include "tests/data_files.h"

extern char** environ;

namespace lcd::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kTwoLineStart =
    ";Таблица для LCD-индикатора\nTBL_STR2:\n"
    "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ\n"
    "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !\n";

TEST_F(CliTest, TwoLineWritesTheListingOnly) {
  const Result r = Run({"two-line", " ВВЕДИТЕ", " ТЕКСТ !"});
  EXPECT_EQ(r.out, kTwoLineStart);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(CliTest, StatusesGoToStandardErrorAndTheExitStatus) {
  const struct {
    std::vector<std::string> args;
    std::string stdin_data;
    std::string err;
  } cases[] = {
      {{"two-line", "Hello !", "it's ok!"},
       "",
       "lcdtables-cli: first string: 7 characters, 8 expected\n"
       "lcdtables-cli: second string: character 3 has no display code\n"},
      {{"running-line", "--", "-5 °C", "x"},
       "",
       "lcdtables-cli: first string: character 4 has no display code\n"
       "lcdtables-cli: second string: 1 character, 40 expected\n"},
      {{"array", "short"}, "", "lcdtables-cli: text: 5 characters, 8 to 255 expected\n"},
      {{"array"},
       std::string(256, 'z') + "\n",
       "lcdtables-cli: text: 256 characters, 8 to 255 expected\n"},
      {{"decode", "72,101,300"},
       "",
       "lcdtables-cli: codes: item 3 is not a code that a character maps to\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.stdin_data);
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_FALSE(r.out.empty()) << c.args[0];
  }
}

TEST_F(CliTest, DoubleDashLetsATextBeginWithAMinus) {
  const Result r = Run({"two-line", "--", "-5 C    ", "x"});
  EXPECT_THAT(r.out, HasSubstr("   DB 045,053,032,067,032,032,032,032   ;-5 C    \n"));
  EXPECT_EQ(r.status, 1);

  const Result without = Run({"two-line", "-5 C    ", "x"});
  EXPECT_EQ(without.status, 2);
  EXPECT_EQ(without.out, "");
  EXPECT_THAT(without.err, HasSubstr("put -- before a text that begins with '-'"));
}

// One rule for every command: its options anywhere before "--", before
// its operands, between them or after them.
TEST_F(CliTest, OptionsStandAnywhereBeforeTheDoubleDash) {
  const std::string art = "#....\n.....\n.....\n.....\n.....\n.....\n.....\n....#\n";
  const std::string glyph = (dir_ / "glyph.txt").string();
  std::ofstream(glyph) << art;
  const std::string bank = (dir_ / "bank.txt").string();
  const std::string pe = "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n.....\n";  // П
  std::ofstream(bank) << pe << "\n"
                      << art << "\n"
                      << art << "\n"
                      << art << "\n"
                      << art << "\n"
                      << art << "\n"
                      << art << "\n"
                      << art;
  const std::string table = (dir_ / "table.inc").string();
  std::ofstream(table) << "TBL_CHAR:\n   DB 16,00,00,00,00,00,00,01\n";
  const std::string font = (dir_ / "big.txt").string();
  std::ofstream(font) << "= 1\n" << art;
  const std::string project = (dir_ / "fw.toml").string();
  std::ofstream(project)
      << "[[table]]\nkind = \"two-line\"\ntexts = [\"Hello !!\", \"ABCDEFGH\"]\n";
  const std::string forty = "Hello" + std::string(35, ' ');
  const struct {
    std::vector<std::string> after;   // an option after an operand, or between two
    std::vector<std::string> before;  // the same options before the operands
    std::string part;                 // a line of the output that shows the option taken
  } cases[] = {
      {{"two-line", "Hello !!", "ABCDEFGH", "--label", "HI"},
       {"two-line", "--label", "HI", "Hello !!", "ABCDEFGH"},
       "HI:\n"},
      {{"two-line", "Hello !!", "--format", "c", "ABCDEFGH"},
       {"two-line", "--format", "c", "Hello !!", "ABCDEFGH"},
       "const uint8_t TBL_STR2[16] = {"},
      {{"running-line", forty, forty, "--format", "avr"},
       {"running-line", "--format", "avr", forty, forty},
       "    .db 0x48,"},
      {{"array", "Hello !!", "--label=GREETING"},
       {"array", "--label=GREETING", "Hello !!"},
       "GREETING:\n"},
      {{"glyph", glyph, "--art"}, {"glyph", "--art", glyph}, "#....\n"},
      {{"decode", "0,72,101,108,108,111,33,33", "--bank", bank},
       {"decode", "--bank", bank, "0,72,101,108,108,111,33,33"},
       "ПHello!!\n"},
      {{"cgram", bank, "--label", "MINE"}, {"cgram", "--label", "MINE", bank}, "MINE:\n"},
      {{"import", table, "--art"}, {"import", "--art", table}, "....#\n"},
      {{"preview", "Ж", "--text", "--size", "8x1"},
       {"preview", "--text", "--size", "8x1", "Ж"},
       "#.#.# ....."},
      {{"build", project, "-o", "-"}, {"build", "-o", "-", project}, "Hello !!"},
      {{"bigfont", font, "--format", "c"}, {"bigfont", "--format", "c", font}, "BIGFONT_CGRAM"},
  };
  for (const auto& c : cases) {
    const Result after = Run(c.after);
    const Result before = Run(c.before);
    EXPECT_EQ(before.status, 0) << c.before[0] << before.err;
    EXPECT_EQ(after.status, 0) << c.after[0] << after.err;
    EXPECT_THAT(after.out, HasSubstr(c.part)) << c.after[0];
    EXPECT_EQ(after.out, before.out) << c.after[0];
  }
  // After "--" an argument that begins with '-' is an operand, a text.
  const Result texts = Run({"two-line", "--", "--label", "HI"});
  EXPECT_EQ(texts.status, 1);  // 7 and 2 characters
  EXPECT_THAT(texts.out, HasSubstr("TBL_STR2:\n   DB 045,045,108,097,098,101,108   ;--label\n"));
  const Result preview = Run({"preview", "--size", "8x1", "--", "--text"});
  EXPECT_EQ(preview.status, 2);
  EXPECT_THAT(preview.err, HasSubstr("-o FILE.png expected"));
  // A value written into a switch is refused, after the command too.
  EXPECT_THAT(Run({"glyph", glyph, "--art=yes"}).err, HasSubstr("glyph --art takes no value"));

  // The font before the command draws glyph --char as the command's own.
  const std::string misc = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
  ASSERT_TRUE(std::filesystem::exists(misc)) << "xfonts-base is missing: ./build.sh installs it";
  const std::string l_stroke = ".....\n.#...\n.##..\n##...\n.#...\n.#...\n.####\n.....\n";
  for (const auto& args :
       {std::vector<std::string>{"--font", misc, "glyph", "--char", "Ł", "--art"},
        std::vector<std::string>{"glyph", "--char", "Ł", "--font", misc, "--art"},
        std::vector<std::string>{"glyph", "--char", "Ł", "--art", "--font", misc}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << args[0] << r.err;
    EXPECT_EQ(r.out, l_stroke) << args[0];
  }
  EXPECT_EQ(Run({"glyph", "--char", "Ł", "--art"}).status, 2);  // no font: the ROM has no Ł
}

TEST_F(CliTest, ArrayReadsStandardInputWithoutItsFinalLineBreak) {
  const std::string expected =
      ";Таблица бегущей строки из 256 байт для LCD-индикатора\nTBL_RUNSTR:\n"
      "   DB 048,049,050,051,052,053,054,055   ;01234567\n"
      "   DB 056,057,048,081,087,069,082,084   ;890QWERT\n"
      "   DB 089,085,073,065,083,068,070,071   ;YUIASDFG\n"
      "   DB 072,074,075,090,088,067,086,066   ;HJKZXCVB\n"
      "   DB 078,077,032,032,032,032,032,032   ;NM\n";
  for (const char* input :
       {"01234567890QWERTYUIASDFGHJKZXCVBNM\n", "01234567890QWERTYUIASDFGHJKZXCVBNM\r\n",
        "01234567890QWERTYUIASDFGHJKZXCVBNM"}) {
    const Result r = Run({"array"}, input);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
  }
  // Only one line break is dropped; the one before it is a character.
  const Result twice = Run({"array"}, "Пример текста\n\n");
  EXPECT_THAT(twice.out, HasSubstr("   DB 168,112,184,188,101,112,032,191   ;Пример т\n"
                                   "   DB 101,186,099,191,097,255,032,032   ;екста?\n"));
}

TEST_F(CliTest, Windows1251InAndOut) {
  // " ВВЕДИТЕ" and " ТЕКСТ !" in Windows-1251.
  const Result r = Run({"--encoding", "windows-1251", "two-line", " \xc2\xc2\xc5\xc4\xc8\xd2\xc5",
                        " \xd2\xc5\xca\xd1\xd2 !"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            ";\xd2\xe0\xe1\xeb\xe8\xf6\xe0 \xe4\xeb\xff LCD-\xe8\xed\xe4\xe8\xea\xe0\xf2"
            "\xee\xf0\xe0\nTBL_STR2:\n"
            "   DB 032,066,066,069,224,165,084,069   ; \xc2\xc2\xc5\xc4\xc8\xd2\xc5\n"
            "   DB 032,084,069,075,067,084,032,033   ; \xd2\xc5\xca\xd1\xd2 !\n");

  const Result in = Run({"--encoding=windows-1251", "array"}, "\xa8\xeb\xea\xe0 1251\n");
  EXPECT_THAT(in.out, HasSubstr("   DB 162,187,186,097,032,049,050,053   ;\xa8\xeb\xea\xe0 125\n"));

  // A control character of the code page is no character to echo.
  const Result gap = Run({"--encoding", "windows-1251", "array"}, "01234\x98");
  EXPECT_THAT(gap.out, HasSubstr("   DB 048,049,050,051,052,255,032,032   ;01234?\n"));

  const Result decoded = Run({"--encoding", "windows-1251", "decode", "162,72"});
  EXPECT_EQ(decoded.out, "\xa8H\n");
}

TEST_F(CliTest, GlyphFromArtFileAndBuiltin) {
  const std::string art = "#....\n.....\n.....\n.....\n.....\n.....\n.....  \n....#\n";
  const std::string expected =
      ";таблица символов (коды для прошивки знакогенератора)\nTBL_CHAR:\n"
      "   DB 16,00,00,00,00,00,00,01 ;символ пользователя\n";
  EXPECT_EQ(Run({"glyph"}, art).out, expected);
  EXPECT_EQ(Run({"glyph", "-"}, art).out, expected);
  std::ofstream(dir_ / "glyph.txt") << art;
  const Result file = Run({"glyph", (dir_ / "glyph.txt").string()});
  EXPECT_EQ(file.out, expected);
  EXPECT_EQ(file.status, 0);

  const Result zero = Run({"glyph", "--builtin", "48"});
  EXPECT_THAT(zero.out, HasSubstr("   DB 14,17,17,17,17,17,14,00 ;символ пользователя\n"));
  EXPECT_EQ(zero.status, 0);
}

TEST_F(CliTest, DecodePrintsTheText) {
  const Result r = Run({"decode", "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ"});
  EXPECT_EQ(r.out, " BBEДИTE\n");
  EXPECT_EQ(r.status, 0);
  // Any number of codes; a user character at either of its two codes, or
  // with a bank the letter its slot draws.
  const std::string pe = "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n.....\n";  // П
  const std::string blank = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  std::string bank = blank + "\n" + pe;
  for (int slot = 2; slot < 8; ++slot) bank += "\n" + blank;
  std::ofstream(dir_ / "bank.txt") << bank;
  const struct {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"decode", "72,101,108,108,111,"}, "Hello\n"},
      {{"decode", "72"}, "H\n"},
      {{"decode", "72,101,108,108,111,32,33,33,33,33"}, "Hello !!!!\n"},
      {{"decode", "8,9,15,0,1,7"}, "⓪①⑦⓪①⑦\n"},
      {{"decode", "--bank", (dir_ / "bank.txt").string(), "8,9,1,0,111"}, "⓪ПП⓪o\n"},
  };
  for (const auto& c : cases) {
    const Result decoded = Run(c.args);
    EXPECT_EQ(decoded.out, c.text) << c.args.back();
    EXPECT_EQ(decoded.err, "") << c.args.back();
    EXPECT_EQ(decoded.status, 0) << c.args.back();
  }
}

TEST_F(CliTest, UsageAndInputErrorsWriteNothingToStandardOutput) {
  const struct {
    std::vector<std::string> args;
    std::string stdin_data;
    std::string message;
  } cases[] = {
      {{}, "", "no command given"},
      {{"two-lines", "a", "b"}, "", "unknown command 'two-lines' (did you mean 'two-line'?)"},
      {{"frobnicate"}, "", "unknown command 'frobnicate'\n"},
      {{"two-line", "a"}, "", "two-line: 2 texts expected, 1 given"},
      {{"running-line", "a", "b", "c"}, "", "running-line: 2 texts expected, 3 given"},
      {{"array", "a", "b"}, "", "array: at most 1 text expected, 2 given"},
      {{"--encoding", "koi8-r", "array", "x"}, "", "unknown encoding 'koi8-r'"},
      {{"--encoding"}, "", "--encoding needs a value"},
      {{"--frob", "array"}, "", "unknown option '--frob'"},
      {{"two-line", "ok\xff", "b"}, "", "first string: invalid UTF-8 at byte offset 2"},
      {{"array"}, "abc\xd0", "text: invalid UTF-8 at byte offset 3"},
      {{"decode"}, "", "decode: a code list expected"},
      {{"glyph"}, "#....\n", "glyph input: line 2 is missing (8 lines expected)"},
      {{"glyph"},
       "#....\n.....\n...\n.....\n.....\n.....\n.....\n.....\n",
       "glyph input: line 3: 3 cells, 5 expected"},
      {{"glyph"},
       "#....\n.....\n.....\n..x..\n.....\n.....\n.....\n.....\n",
       "line 4: column 3 is neither '#' nor '.'"},
      {{"glyph", "/nonexistent/glyph.txt"}, "", "cannot read '/nonexistent/glyph.txt'"},
      {{"glyph", "--builtin", "54"}, "", "'54' is not a number from 33 to 53"},
      {{"glyph", "--builtin", "x"}, "", "'x' is not a number from 33 to 53"},
      {{"glyph", "--builtin", "+48"}, "", "'+48' is not a number from 33 to 53"},
      {{"glyph", "--builtin"}, "", "glyph --builtin needs a value (CODE)"},
      {{"preview", "--text", "--page", "1x"}, "", "'1x' is not a number from 1 to 14"},
      {{"preview", "--text", "--page", "+1"}, "", "'+1' is not a number from 1 to 14"},
      {{"preview", "--text", "--page", " 1"}, "", "' 1' is not a number from 1 to 14"},
      {{"preview", "--text", "--page", "15"}, "", "'15' is not a number from 1 to 14"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.stdin_data);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_THAT(r.err, StartsWith("lcdtables-cli: ")) << what;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << what;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // An example for each command.
  for (const char* command : {"two-line", "running-line", "array", "glyph", "decode"}) {
    EXPECT_THAT(help.out, HasSubstr(std::string("lcdtables-cli ") + command + " ")) << command;
  }
  EXPECT_EQ(Run({"array", "--help"}).out, help.out);
  const Result version = Run({"--version"});
  EXPECT_THAT(version.out, StartsWith("lcdtables-cli "));
  EXPECT_EQ(version.status, 0);
}

TEST_F(CliTest, UnreadableStandardInputIsAnInputError) {
  stdin_path_ = dir_;  // a directory
  for (const char* command : {"array", "glyph"}) {
    const Result r = Run({command});
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_THAT(r.err, HasSubstr("cannot read standard input: Is a directory")) << command;
  }
  stdin_path_.clear();
  close_stdin_ = true;
  const Result closed = Run({"array"});
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.out, "");
  EXPECT_THAT(closed.err, HasSubstr("cannot read standard input: Bad file descriptor"));

  close_stdin_ = false;
  const Result folder = Run({"glyph", dir_.string()});
  EXPECT_EQ(folder.status, 2);
  EXPECT_THAT(folder.err, HasSubstr("Is a directory"));
}

TEST_F(CliTest, AByteOrderMarkIsNoCharacter) {
  const std::string bom = "\xEF\xBB\xBF";
  const Result array = Run({"array"}, bom + "01234567\n");
  EXPECT_EQ(array.status, 0) << array.err;
  EXPECT_THAT(array.out, HasSubstr("   DB 048,049,050,051,052,053,054,055   ;01234567\n"));

  const std::string art = "#....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  const Result from_stdin = Run({"glyph"}, bom + art);
  EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
  std::ofstream(dir_ / "glyph.txt", std::ios::binary) << bom + art;
  const Result from_file = Run({"glyph", (dir_ / "glyph.txt").string()});
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_file.out, from_stdin.out);
  EXPECT_THAT(from_file.out, HasSubstr("   DB 16,00,00,00,00,00,00,00 ;"));

  // Only one mark goes, and only at the start.
  const Result two = Run({"array"}, bom + bom + "01234567");
  EXPECT_EQ(two.status, 1);
  EXPECT_THAT(two.err, HasSubstr("character 1 has no display code"));
}

TEST_F(CliTest, ListingsAssembleToTheirCodes) {
  LCD_REQUIRE_TOOLS("nasm");
  const struct {
    std::vector<std::string> args;
    std::string bytes;
  } cases[] = {
      {{"array", "1234567\\ABCDEFGH"},
       std::string("1234567\xff") + "ABCDEFGH" + std::string(8, ' ')},
      {{"two-line", "abcdefg\\", "ABCDEFGH"},
       "abcdefg\xff"
       "ABCDEFGH"},
      {{"running-line", "x\\  ", "\u202Eyz"}, "x\xff  \xffyz"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(Assemble(dir_, r.out), c.bytes) << c.args[1];
  }
}

TEST_F(CliTest, UserCharactersInEveryCommand) {
  const Result off = Run({"two-line", "⓪①abcdef", "12345678"});
  EXPECT_EQ(off.status, 1);
  const Result on = Run({"--user-characters", "two-line", "⓪①abcdef", "12345678"});
  EXPECT_EQ(on.status, 0) << on.err;
  EXPECT_THAT(on.out, HasSubstr("   DB 00,01,097,098,099,100,101,102   ;⓪①abcdef\n"));
  const Result decoded = Run({"--user-characters", "decode", "0,1,97,98,99,100,101,102"});
  EXPECT_EQ(decoded.out, "⓪①abcdef\n");
}

TEST_F(CliTest, CgramFromABankFile) {
  LCD_REQUIRE_TOOLS("nasm");
  std::string bank;
  for (int slot = 0; slot < 8; ++slot) {
    if (slot > 0) bank += "\n";
    for (int row = 0; row < 8; ++row) bank += row == slot ? "#####\n" : ".....\n";
  }
  std::ofstream(dir_ / "bank.txt", std::ios::binary) << bank;
  const Result r = Run({"cgram", (dir_ / "bank.txt").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, StartsWith(";таблица символов пользователя (коды для загрузки в CGRAM)\n"
                                "TBL_CGRAM:\n"
                                "   DB 31,00,00,00,00,00,00,00 ;символ пользователя 0\n"));
  EXPECT_THAT(r.out, HasSubstr("   DB 00,00,00,00,00,00,00,31 ;символ пользователя 7\n"));
  EXPECT_EQ(Run({"cgram", "-"}, bank).out, r.out);
  std::string bytes;
  for (int slot = 0; slot < 8; ++slot) {
    for (int row = 0; row < 8; ++row) bytes += static_cast<char>(row == slot ? 31 : 0);
  }
  EXPECT_EQ(Assemble(dir_, r.out), bytes);

  const Result seven = Run({"cgram", "-"}, bank.substr(0, bank.rfind("\n\n") + 1));
  EXPECT_EQ(seven.status, 2);
  EXPECT_THAT(seven.err, HasSubstr("7 glyphs, 8 expected"));
  std::string wrong = bank;
  wrong[6 * 6 + 2] = 'x';  // glyph 0, line 7
  EXPECT_THAT(Run({"cgram", "-"}, wrong).err, HasSubstr("glyph 0: line 7: column 3"));
}

TEST_F(CliTest, ImportReadsEveryFormatsTableBack) {
  std::string bank;
  for (int slot = 0; slot < 8; ++slot) {
    if (slot > 0) bank += "\n";
    for (int row = 0; row < 8; ++row)
      bank += row == slot || row == 7 - slot ? "#.#.#\n" : "..#..\n";
  }
  for (const char* format : {"db", "nasm", "avr", "gas", "pic", "c", "arduino"}) {
    const Result table = Run({"cgram", "--format", format, "-"}, bank);
    ASSERT_EQ(table.status, 0) << table.err;
    std::ofstream(dir_ / "table.inc", std::ios::binary) << table.out;
    const std::string out = (dir_ / "bank.txt").string();
    const Result imported = Run({"import", (dir_ / "table.inc").string(), "-o", out});
    ASSERT_EQ(imported.status, 0) << format << imported.err;
    std::ifstream written(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), bank) << format;
  }
  // One glyph as its art; the errors name the line, and the input is never
  // the output.
  EXPECT_EQ(Run({"import", "--art", "-"}, "  DB 04,10,17,17,31,17,17,00 ;A\n").out,
            "..#..\n.#.#.\n#...#\n#...#\n#####\n#...#\n#...#\n.....\n");
  const Result over = Run({"import", "-"}, "DB 1,2,3,4\nDB 5,6,7,99\n");
  EXPECT_EQ(over.status, 2);
  EXPECT_THAT(over.err, HasSubstr("line 2: 99 is more than a glyph row (0 to 31)"));
  std::ofstream(dir_ / "t.inc") << "DB 1,2,3,4,5,6,7,8\n";
  const Result same = Run({"import", (dir_ / "t.inc").string(), "-o", (dir_ / "t.inc").string()});
  EXPECT_EQ(same.status, 2);
  std::ifstream kept(dir_ / "t.inc");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "DB 1,2,3,4,5,6,7,8\n");
}

// The program's own files hold several tables, and firmware sources code
// besides: import finds the tables of glyph rows among them, in every
// format.
TEST_F(CliTest, ImportFindsTheTableAmongTheOthers) {
  const std::string pe = "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n.....\n";  // П
  const std::string ka = ".....\n.....\n#..#.\n#.#..\n##...\n#.#..\n#..#.\n.....\n";  // к
  const std::string blank = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  const auto bank_of = [&](std::vector<std::string> glyphs) {
    glyphs.resize(8, blank);
    std::string bank;
    for (std::size_t slot = 0; slot < glyphs.size(); ++slot)
      bank += (slot > 0 ? "\n" : "") + glyphs[slot];
    return bank;
  };
  std::vector<std::string> own;  // eight glyphs of the project's bank
  for (int slot = 0; slot < 8; ++slot) {
    std::string glyph;
    for (int row = 0; row < 8; ++row)
      glyph += row == slot || row == 7 - slot ? "#.#.#\n" : "..#..\n";
    own.push_back(glyph);
  }
  std::string project_bank = "bank = [";
  for (const std::string& glyph : own) project_bank += "'''\n" + glyph + "''', ";
  project_bank += "]\n";
  const std::string checker = "#.#.#\n.#.#.\n#.#.#\n.#.#.\n#.#.#\n.#.#.\n#.#.#\n.#.#.\n";
  std::ofstream(dir_ / "font.txt") << "= x\n" << checker;
  // The bar's four partial cells, one to four columns from the left.
  std::vector<std::string> bar;
  for (const char* row : {"#....\n", "##...\n", "###..\n", "####.\n"}) {
    std::string glyph;
    for (int i = 0; i < 8; ++i) glyph += row;
    bar.push_back(glyph);
  }
  const std::string source = (dir_ / "out.inc").string();
  const auto import = [&](std::vector<std::string> args, const std::string& written) {
    std::ofstream(source, std::ios::binary) << written;
    args.insert(args.begin(), "import");
    args.push_back(source);
    return Run(args);
  };
  for (const std::string format : {"db", "nasm", "avr", "gas", "pic", "c", "arduino"}) {
    std::ofstream(dir_ / "fw.toml") << "format = \"" << format << "\"\n"
                                    << project_bank
                                    << "[[table]]\nkind = \"two-line\"\n"
                                       "texts = [\"Hello !!\", \"ABCDEFGH\"]\n"
                                       "[[table]]\nkind = \"cgram\"\n";
    const Result built = Run({"build", (dir_ / "fw.toml").string()});
    ASSERT_EQ(built.status, 0) << format << built.err;
    const Result from_build = import({}, built.out);
    EXPECT_EQ(from_build.status, 0) << format << from_build.err;
    EXPECT_EQ(from_build.out, bank_of(own)) << format;

    const Result planned = Run({"--rom", "japanese-a00", "--plan", "two-line", "--format", format,
                                "Пуск !!!", "12345678"});
    ASSERT_EQ(planned.status, 0) << format << planned.err;
    const Result from_plan = import({}, planned.out);
    EXPECT_EQ(from_plan.status, 0) << format << from_plan.err;
    EXPECT_EQ(from_plan.out, bank_of({pe, ka})) << format;

    const Result bar_tables = Run({"bar", "--width", "2", "--format", format});
    const Result from_bar = import({}, bar_tables.out);
    EXPECT_EQ(from_bar.status, 0) << format << from_bar.err;
    EXPECT_EQ(from_bar.out, bank_of(bar)) << format;

    const Result font_tables = Run({"bigfont", (dir_ / "font.txt").string(), "--format", format});
    const Result from_font = import({}, font_tables.out);
    EXPECT_EQ(from_font.status, 0) << format << from_font.err;
    EXPECT_EQ(from_font.out, bank_of({checker})) << format;

    // Screens: each one's tables of slots; one is taken by its label.
    std::ofstream(dir_ / "s.toml") << "format = \"" << format << "\"\nrom = \"japanese-a00\"\n"
                                   << "[[screen]]\nname = \"MAIN\"\nrows = [\"Пуск\", \"ok\"]\n"
                                   << "[[screen]]\nname = \"NEXT\"\nrows = [\"к\", \"x\"]\n";
    const Result screens = Run({"build", (dir_ / "s.toml").string()});
    ASSERT_EQ(screens.status, 0) << format << screens.err;
    const auto line_of = [&](const std::string& label) {
      std::istringstream lines(screens.out);
      std::string line;
      for (int number = 1; std::getline(lines, line); ++number) {
        if (line.starts_with(label) || line.find(" " + label + "[") != std::string::npos) {
          return std::to_string(number);
        }
      }
      return std::string("(none)");
    };
    const Result several = import({}, screens.out);
    EXPECT_EQ(several.status, 2) << format;
    EXPECT_EQ(several.out, "");
    EXPECT_THAT(several.err, HasSubstr("3 tables of glyph rows: --label NAME takes one\n"
                                       "  MAIN_CGRAM: line " +
                                       line_of("MAIN_CGRAM") +
                                       ", 2 glyphs\n"
                                       "  MAIN_SLOTS: line " +
                                       line_of("MAIN_SLOTS") +
                                       ", 2 glyphs\n"
                                       "  NEXT_SLOTS: line " +
                                       line_of("NEXT_SLOTS") + ", 1 glyph\n"))
        << format << several.err;
    const Result slots = import({"--label", "NEXT_SLOTS"}, screens.out);
    EXPECT_EQ(slots.status, 0) << format << slots.err;
    EXPECT_EQ(slots.out, bank_of({blank, ka})) << format;  // к in slot 1, where MAIN put it
    const Result text = import({"--label", "MAIN_TEXT"}, screens.out);
    EXPECT_EQ(text.status, 2) << format;
    EXPECT_THAT(text.err, HasSubstr("the table 'MAIN_TEXT' (line " + line_of("MAIN_TEXT") +
                                    ") holds no glyph rows: line "))
        << format;
  }
  // Code before the table, C's suffixes, and signs refused.
  const Result code = import({"--art"},
                             "start: ldi r16, 0x40\n    rcall lcd_command\n    ret\n"
                             "TBL_CHAR:\n    .db 0x1Fu, 31u, 0x1FU, 0b10001, 0x11, 17, 0x1F, 0\n");
  EXPECT_EQ(code.status, 0) << code.err;
  EXPECT_EQ(code.out, "#####\n#####\n#####\n#...#\n#...#\n#...#\n#####\n.....\n");
  const Result sign = import({}, "TBL_CHAR:\n    .db 1, 2, 3, 4, 5, 6, -7, 8\n");
  EXPECT_EQ(sign.status, 2);
  EXPECT_EQ(sign.out, "");
  EXPECT_THAT(sign.err, HasSubstr("line 2: '-7': a sign or '~' before a value is not read"));
  const Result none = import({"--label", "NOSUCH"}, "A:\n DB 1,2,3,4,5,6,7,8\n");
  EXPECT_THAT(none.err,
              HasSubstr("no table 'NOSUCH'; the tables of glyph rows:\n  A: line 1, 1 glyph"));
}

TEST_F(CliTest, RomSymbolsAndFonts) {
  const Result off = Run({"two-line", "«Кіт»№1", "п’ять   "});
  EXPECT_THAT(off.out, HasSubstr("   DB 255,075,255,191,255,255,049   ;«Кіт»№1\n"));
  const Result on = Run({"--rom-symbols", "two-line", "«Кіт»№12", "п’ять   "});
  EXPECT_EQ(on.status, 0) << on.err;
  EXPECT_THAT(on.out, HasSubstr("   DB 200,075,105,191,201,204,049,050   ;«Кіт»№12\n"
                                "   DB 190,039,199,191,196,032,032,032   ;п’ять   \n"));
  // Ukrainian on a Japanese-ROM module: the letters it lacks are planned.
  const Result planned =
      Run({"--rom", "japanese-a00", "--rom-symbols", "--plan", "two-line", "Їжак Ґан", "Єнот ok!"});
  EXPECT_EQ(planned.status, 0) << planned.err;
  EXPECT_THAT(planned.out, HasSubstr("TBL_CGRAM:"));
  // A character of a font: the glyph, its art, and a font that is none.
  const std::string font = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
  LCD_REQUIRE(test::MissingFile(font, "xfonts-base"));
  const Result art = Run({"glyph", "--font", font, "--char", "Ї", "--art"});
  EXPECT_EQ(art.status, 0) << art.err;
  EXPECT_EQ(art.out, ".....\n.###.\n..#..\n..#..\n..#..\n..#..\n.###.\n.....\n");
  EXPECT_EQ(Run({"glyph", "--char", "Ї", "--art"}).out,
            ".#.#.\n.....\n.###.\n..#..\n..#..\n..#..\n.###.\n.....\n");
  EXPECT_THAT(Run({"glyph", "--font", font, "--char", "ab"}).err,
              HasSubstr("one character expected, 2 given"));
  std::ofstream(dir_ / "no.pcf") << "no font";
  EXPECT_THAT(Run({"glyph", "--font", (dir_ / "no.pcf").string(), "--char", "A"}).err,
              HasSubstr("not a font FreeType reads"));
  // A project's font, beside it, is read by build and listed in the depfile.
  std::filesystem::copy_file(font, dir_ / "5x8.pcf.gz");
  std::ofstream(dir_ / "fw.toml")
      << "rom = \"japanese-a00\"\nplan = true\nfont = \"5x8.pcf.gz\"\n"
         "[[table]]\nkind = \"two-line\"\ntexts = [\"Łódź ok \", \"ok      \"]\n";
  const Result built = Run({"build", (dir_ / "fw.toml").string(), "-o", (dir_ / "fw.inc").string(),
                            "--depfile", (dir_ / "fw.d").string()});
  EXPECT_EQ(built.status, 0) << built.err;
  std::ifstream rule(dir_ / "fw.d");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(rule), {}),
              HasSubstr("fw.toml " + (dir_ / "5x8.pcf.gz").string()));
  const Result over =
      Run({"build", (dir_ / "fw.toml").string(), "-o", (dir_ / "5x8.pcf.gz").string()});
  EXPECT_EQ(over.status, 2);  // the font is an input
}

TEST_F(CliTest, PreviewAsTextArtAndPng) {
  const Result art = Run({"preview", "--size", "8x1", "--text", "Ж"});
  EXPECT_EQ(art.status, 0) << art.err;
  EXPECT_THAT(art.out, StartsWith("#.#.# ..... ..... ..... ..... ..... ..... .....\n"
                                  "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
                                  "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
                                  ".###. ..... ..... ..... ..... ..... ..... .....\n"));

  const std::string png = (dir_ / "display.png").string();
  const Result picture = Run({"preview", "--size", "16x2", "--scheme", "blue", "-o", png, "--",
                              "-5 °C", "Бегущая строка"});
  EXPECT_EQ(picture.status, 1);  // ° has no display code
  EXPECT_THAT(picture.err, HasSubstr("row 1: character 4 has no display code"));
  const std::string bytes = Slurp(png);
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The size in the header: (2 * 2 + 16 * 6 - 1) * 4 by (2 * 2 + 2 * 9 - 1) * 4.
  EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x01\x8c\0\0\0\x54", 8));
  EXPECT_EQ(Run({"preview", "--size", "16x2", "-o", "-", "ok"}).out.substr(0, 4), "\x89PNG");

  const struct {
    std::vector<std::string> args;
    std::string message;
  } errors[] = {
      {{"preview", "--size", "8x1", "--text", "a", "b"}, "2 texts, one a row, for 1 row"},
      {{"preview", "--size", "17x2", "--text", "a"}, "unknown size '17x2'"},
      {{"preview", "--scheme", "red", "--text", "a"}, "unknown scheme 'red'"},
      {{"preview", "a"}, "-o FILE.png expected"},
      {{"preview", "--bank", "/nonexistent", "--text", "a"}, "cannot read '/nonexistent'"},
  };
  for (const auto& e : errors) {
    const Result r = Run(e.args);
    EXPECT_EQ(r.status, 2) << e.message;
    EXPECT_EQ(r.out, "") << e.message;
    EXPECT_THAT(r.err, HasSubstr(e.message));
  }
}

TEST_F(CliTest, EveryFormatAssemblesToTheCodes) {
  const std::string two_line = "Hello !!ABC\\ ТЕКСТ";  // 8 and 11 bytes: odd lines for AVR
  const std::string hello = "\x48\x65\x6C\x6C\x6F\x20\x21\x21";
  const std::string tekst = "ABC\xFF\x20\x54\x45\x4B\x43\x54";
  const std::string zero_glyph("\x0E\x11\x11\x11\x11\x11\x0E\x00", 8);
  // The format, or "avr-as" for gas through avr-as.
  const std::string formats[] = {"db", "nasm", "avr", "gas", "avr-as", "pic", "c", "arduino"};
  for (const std::string& format : formats) LCD_REQUIRE(test::MissingTool(ToolsOf(format)));
  for (const std::string& format : formats) {
    const std::string name = format == "avr-as" ? "gas" : format;
    if (format != "arduino") {
      const Result two = Run(
          {"two-line", "--format", name, "--label", "GREETING", "Hello !!", two_line.substr(8)});
      EXPECT_EQ(two.status, 1) << format;  // the second string is 10 characters
      const std::string padding = format == "avr" ? std::string(1, '\0') : "";
      EXPECT_EQ(BytesOf(dir_, format, two.out, "GREETING"), hello + tekst) << format << two.out;

      const Result array = Run({"array", "--format", name, "--", "-5 °C ok"});
      EXPECT_EQ(BytesOf(dir_, format, array.out, "TBL_RUNSTR"),
                std::string("\x2D\x35\x20\xFF\x43\x20\x6F\x6B") + std::string(8, ' '))
          << format << array.out;

      const Result odd = Run({"two-line", "--format", name, "abc", "de"});
      EXPECT_EQ(BytesOf(dir_, format, odd.out, "TBL_STR2"), "abc" + padding + "de")
          << format << odd.out;
    }
    const Result glyph = Run({"glyph", "--format", name, "--label", "ZERO", "--builtin", "48"});
    EXPECT_EQ(glyph.status, 0) << format << glyph.err;
    EXPECT_EQ(BytesOf(dir_, format, glyph.out, "ZERO"), zero_glyph) << format << glyph.out;
  }
  // Comment markers in a text neither end a comment nor open one in it.
  const Result markers = Run({"two-line", "--format", "c", "--label", "M", "a/*b*/c", "*/x"});
  EXPECT_EQ(BytesOf(dir_, "c", markers.out, "M"), "a/*b*/c*/x") << markers.out;
  // Arduino writes glyphs; a text table is a C array, which a sketch takes too.
  const Result text = Run({"two-line", "--format", "arduino", "a", "b"});
  EXPECT_THAT(text.out, HasSubstr("const uint8_t TBL_STR2[2] = {\n"));
  EXPECT_THAT(Run({"array", "--format", "masm", "x"}).err, HasSubstr("unknown format 'masm'"));
  EXPECT_THAT(Run({"array", "--label", "1x", "x"}).err, HasSubstr("'1x' is no label"));
}

constexpr const char* kProject = R"(format = "nasm"
[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Hello !!", "ABC"]

[[table]]
kind = "glyph"
glyph = '''
#....
.....
.....
.....
.....
.....
.....
....#
'''
)";

TEST_F(CliTest, ScreensAssembleInEveryFormat) {
  // One screen: its text and both tables of slots, 17 + 1 + 9 + 9 bytes
  // and more; AVR pads each line of an odd number of bytes.
  const std::string project = R"(rom = "japanese-a00"
[[screen]]
name = "MAIN"
rows = ["Пуск", "ok"]
)";
  const std::string pe("\x40\x1F\x11\x11\x11\x11\x11\x11\x00", 9);
  const std::string ka("\x48\x00\x00\x12\x14\x18\x14\x12\x00", 9);
  const std::string text = std::string("\x80\x00\x79\x63\x01", 5) + std::string(12, ' ') +
                           "\xC0ok" + std::string(14, ' ');
  const std::string slots = std::string(1, '\x02') + pe + ka;
  const char* const formats[] = {"db", "nasm", "avr", "gas", "avr-as", "pic", "c", "arduino"};
  for (const char* format : formats) LCD_REQUIRE(test::MissingTool(ToolsOf(format)));
  for (const char* format : formats) {
    const std::string name = std::string(format) == "avr-as" ? "gas" : format;
    std::ofstream(dir_ / "s.toml", std::ios::binary) << "format = \"" << name << "\"\n" << project;
    const Result built = Run({"build", (dir_ / "s.toml").string()});
    ASSERT_EQ(built.status, 0) << format << built.err;
    std::string expected = text + slots + slots;
    if (std::string(format) == "avr") {
      // Each line of an odd number of bytes gets a zero.
      const std::string zero(1, '\0');
      expected = text.substr(0, 17) + zero + text.substr(17) + zero + std::string(1, '\x02') +
                 zero + pe + zero + ka + zero + std::string(1, '\x02') + zero + pe + zero + ka +
                 zero;
    }
    if (std::string(format) == "c" || std::string(format) == "arduino") expected = text;
    EXPECT_EQ(BytesOf(dir_, format, built.out, "MAIN_TEXT"), expected) << format << built.out;
  }
}

TEST_F(CliTest, BigFontsAndBarsAssembleInEveryFormat) {
  const char* const formats[] = {"db", "avr", "gas", "pic", "c", "arduino"};
  for (const char* format : formats) LCD_REQUIRE(test::MissingTool(ToolsOf(format)));
  // The built-in 3 × 2 digits on the Cyrillic ROM, assembled: six user
  // characters (the blank and the full block are the ROM's), each
  // character's codes row by row, the widths. Read back through the ROM's
  // data file, every code draws the font's own dots.
  const Result font = Run({"bigfont", "--builtin", "3x2", "--format", "nasm", "--label", "BIG"});
  ASSERT_EQ(font.status, 0) << font.err;
  const std::string bytes = Assemble(dir_, font.out);
  const std::vector<test::DataBigChar> three = test::DataBigFont("bigfont-3x2.txt");
  const auto rom = test::DataGlyphs("cyrillic-rom-5x8.txt");
  constexpr std::size_t kSlots = 6;
  std::size_t at = kSlots * 8;
  for (const test::DataBigChar& big : three) at += static_cast<std::size_t>(big.Width() * 2);
  ASSERT_EQ(bytes.size(), at + three.size()) << font.out;
  at = kSlots * 8;
  for (const test::DataBigChar& big : three) {
    for (int cell = 0; cell < big.Width() * 2; ++cell) {
      const auto code = static_cast<unsigned char>(bytes[at++]);
      test::DataRows shown{};
      if (code < kSlots) {
        for (std::size_t row = 0; row < 8; ++row) {
          shown[row] = static_cast<std::uint8_t>(bytes[code * 8 + row]);
        }
      } else {
        ASSERT_TRUE(rom.contains(code)) << big.name << " " << int{code};
        shown = rom.at(code);
      }
      EXPECT_EQ(shown, big.Cell(cell / big.Width(), cell % big.Width()))
          << big.name << " cell " << cell;
    }
  }
  for (const test::DataBigChar& big : three) {
    EXPECT_EQ(bytes[at++], static_cast<char>(big.Width())) << big.name;
  }
  for (const char* format : formats) {
    const Result r = Run({"bigfont", "--builtin", "2x2", "--format", format, "--label", "BIG"});
    ASSERT_EQ(r.status, 0) << format << r.err;
    EXPECT_NE(BytesOf(dir_, format, r.out, "BIG_CHARS").find("\x20\x01\x20\x01"),
              std::string::npos)
        << format << r.out;  // the digit 1: blank and the right stroke
    const Result bar = Run({"bar", "--width", "3", "--format", format, "--label", "LVL"});
    ASSERT_EQ(bar.status, 0) << format << bar.err;
    const std::string levels = BytesOf(dir_, format, bar.out, "LVL_LEVELS");
    EXPECT_NE(levels.find(std::string("\xFF\x01\x20", 3)), std::string::npos) << format;  // level 7
  }
  // Too few slots: the wrong dots are named, and the exit status is 1.
  const Result squeezed = Run({"bigfont", "--builtin", "2x2", "--slots", "4"});
  EXPECT_EQ(squeezed.status, 1);
  EXPECT_THAT(squeezed.err, HasSubstr("dots drawn wrong with 4 user characters"));
  EXPECT_THAT(Run({"bar", "--width", "41"}).err, HasSubstr("'41' is not a number from 1 to 40"));
}

// The text art of a display of rows of cells, each cell eight lines of
// five dots: the cells of a row side by side, a blank line between rows.
std::string DisplayArt(const std::vector<std::vector<std::vector<std::string>>>& rows) {
  std::string art;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row > 0) art += "\n";
    for (std::size_t line = 0; line < 8; ++line) {
      for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
        art += (cell > 0 ? " " : "") + rows[row][cell][line];
      }
      art += "\n";
    }
  }
  return art;
}

TEST_F(CliTest, PreviewShowsBigCharactersAndBars) {
  // What preview draws of a big text is the font's dots, as its data file
  // draws them (the built-in fonts fit without a wrong dot), then blanks.
  const std::vector<std::string> blank(8, ".....");
  std::vector<std::vector<std::vector<std::string>>> cells(2);
  for (const char* name : {"1", "2", ":", "3", "0"}) {
    for (const test::DataBigChar& big : test::DataBigFont("bigfont-2x2.txt")) {
      if (big.name != name) continue;
      for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < big.Width(); ++column) {
          std::vector<std::string> cell;
          for (int line = 0; line < 8; ++line) {
            cell.push_back(big.art[static_cast<std::size_t>(row * 8 + line)].substr(
                static_cast<std::size_t>(column * 5), 5));
          }
          cells[static_cast<std::size_t>(row)].push_back(cell);
        }
      }
    }
  }
  ASSERT_EQ(cells[0].size(), 9u);  // the colon is one cell wide
  for (auto& row : cells) row.resize(16, blank);
  const Result big = Run({"preview", "--size", "16x2", "--text", "--big", "2x2", "12:", "30"});
  ASSERT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.out, DisplayArt(cells));

  // A vertical bar two cells high at level 11 of 16: the lowest eleven lines
  // of its column lit.
  std::vector<std::vector<std::vector<std::string>>> bar(
      2, std::vector<std::vector<std::string>>(8, blank));
  for (int line = 16 - 11; line < 16; ++line) {
    bar[static_cast<std::size_t>(line / 8)][0][static_cast<std::size_t>(line % 8)] = "#####";
  }
  const Result level = Run({"preview", "--size", "8x2", "--text", "--bar", "1", "--kind",
                            "vertical", "--height", "2", "--level", "11"});
  ASSERT_EQ(level.status, 0) << level.err;
  EXPECT_EQ(level.out, DisplayArt(bar));

  const struct {
    std::vector<std::string> args;
    std::string message;
  } errors[] = {
      {{"preview", "--text", "--big", "nosuch", "1"}, "'nosuch' is neither a built-in font"},
      {{"preview", "--text", "--bar", "0"}, "'0' is not a number from 1 to 40"},
      {{"preview", "--text", "--bar", "16", "--level", "81"}, "'81' is not a number from 0 to 80"},
      {{"preview", "--text", "--bar", "4", "--kind", "diagonal"}, "'diagonal' (horizontal or"},
  };
  for (const auto& e : errors) {
    const Result r = Run(e.args);
    EXPECT_EQ(r.status, 2) << e.message;
    EXPECT_EQ(r.out, "") << e.message;
    EXPECT_THAT(r.err, HasSubstr(e.message));
  }
}

// What the display cannot show is flagged, and the picture written: a big
// text or a bar larger than the display, characters the big font lacks.
TEST_F(CliTest, PreviewFlagsWhatTheDisplayCuts) {
  const struct {
    std::vector<std::string> args;
    std::string flags;
  } cases[] = {
      // The 2 × 2 digits are two cells wide, ":" one: 9 columns.
      {{"--size", "8x2", "--big", "2x2", "12:30"},
       "lcdtables-cli: big text: 9 columns, the display has 8: the rest is cut\n"},
      {{"--size", "16x1", "--big", "2x2", "12"},
       "lcdtables-cli: big text: 2 rows, the display has 1: the rest is cut\n"},
      {{"--size", "16x2", "--big", "2x2", "1a2b1"},
       "lcdtables-cli: big text: the font has no 'a', 'b': not shown\n"},
      {{"--size", "16x2", "--bar", "20"},
       "lcdtables-cli: bar: 20 columns, the display has 16: the rest is cut\n"},
      {{"--size", "20x2", "--bar", "1", "--kind", "vertical", "--height", "4"},
       "lcdtables-cli: bar: 4 rows, the display has 2: the rest is cut\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"preview", "--text"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << c.flags;
    EXPECT_EQ(r.err, c.flags);
    EXPECT_THAT(r.out, StartsWith("..... ")) << c.flags;  // the picture is written all the same
  }
  const Result fits = Run({"preview", "--text", "--size", "16x2", "--big", "2x2", "12:30"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.err, "");
}

// An option that does nothing with the others given is refused, and
// nothing is written.
TEST_F(CliTest, PreviewRefusesWhatDoesNothing) {
  std::ofstream(dir_ / "bank.txt") << "x";
  const std::string png = (dir_ / "p.png").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--text", "--level", "3", "ab"}, "preview --level: a bar's, with --bar W"},
      {{"--text", "--kind", "vertical", "ab"}, "preview --kind: a bar's, with --bar W"},
      {{"--text", "--height", "2", "ab"}, "preview --height: a bar's, with --bar W"},
      {{"--text", "--bar", "4", "--height", "2"},
       "preview --height: a horizontal bar is one cell high"},
      {{"--text", "-o", png, "ab"}, "--text writes text art to standard output"},
      {{"--text", "--scheme", "blue", "ab"}, "--scheme colours the PNG picture"},
      {{"--text", "--bank", (dir_ / "bank.txt").string(), "--big", "2x2", "12"},
       "preview --bank: the user characters of texts; --big draws its own"},
      {{"--text", "--big", "2x2", "--bar", "3", "12"}, "--big and --bar are two pictures"},
      {{"--text", "--bar", "3", "ab"}, "preview --bar takes no texts"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"preview"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  EXPECT_FALSE(std::filesystem::exists(png));
}

// A screen as the module shows it: each row from the display memory at its
// line address, so that a row written outside the display shows nothing.
TEST_F(CliTest, PreviewShowsAScreenAsTheModuleShowsIt) {
  // The ROM's "-" (code 2D) and the blank, drawn by hand.
  const std::vector<std::string> dash = {".....", ".....", ".....", "#####",
                                         ".....", ".....", ".....", "....."};
  const std::vector<std::string> blank(8, ".....");
  const auto art = [&](const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (row > 0) text += "\n";
      for (std::size_t dot = 0; dot < 8; ++dot) {
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
          text += (cell > 0 ? " " : "") + (rows[row][cell] == '-' ? dash : blank)[dot];
        }
        text += "\n";
      }
    }
    return text;
  };
  // The module's rows stand at line_addresses, where the build writes them:
  // each shows its row whole (line 1 beyond the columns or a row that begins
  // inside its line alike). Rows that overlap are refused by the project.
  const struct {
    const char* addresses;
    std::vector<std::string> shown;
  } cases[] = {
      {"[0x00, 0x40]", {"--------", "    ----"}},
      {"[0x00, 0x42]", {"--------", "    ----"}},
      {"[0x00, 0x10]", {"--------", "    ----"}},
      {"[0x02, 0x40]", {"--------", "    ----"}},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_ / "s.toml") << "[[screen]]\nname = \"S\"\nsize = \"8x2\"\n"
                                   << "line_addresses = " << c.addresses << "\n"
                                   << "rows = [\"--------\", \"    ----\"]\n";
    const Result r = Run({"preview", "--text", "--screen", "S", (dir_ / "s.toml").string()});
    EXPECT_EQ(r.status, 0) << c.addresses << r.err;
    EXPECT_EQ(r.out, art(c.shown)) << c.addresses;
  }
}

TEST_F(CliTest, BuildWritesTheProjectsIncludeFile) {
  LCD_REQUIRE_TOOLS("nasm");
  std::ofstream(dir_ / "fw.toml", std::ios::binary) << kProject;
  const std::string project = (dir_ / "fw.toml").string();
  const std::string out = (dir_ / "fw.inc").string();
  const Result r = Run({"build", project, "-o", out, "--depfile", (dir_ / "fw.d").string()});
  EXPECT_EQ(r.status, 1);  // ABC is 3 characters
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("table GREETING: second string: 3 characters, 8 expected"));
  const std::string include = Slurp(out);
  EXPECT_THAT(include, StartsWith("; Generated by lcdtables-cli from fw.toml"));
  EXPECT_EQ(Assemble(dir_, include),
            std::string("Hello !!ABC") + std::string("\x10\0\0\0\0\0\0\x01", 8));
  EXPECT_EQ(Slurp(dir_ / "fw.d"), out + ": " + project + "\n");

  // --check reports and writes nothing; standard output without -o.
  std::filesystem::remove(out);
  const Result check = Run({"build", "--check", project});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(Run({"build", project}).out, include);
}

TEST_F(CliTest, ABrokenProjectWritesNothing) {
  const std::string out = (dir_ / "fw.inc").string();
  std::ofstream(out) << "the old include file\n";
  std::ofstream(dir_ / "fw.toml", std::ios::binary) << "format = \"nasm\"\n[[table]]\nkind = 5\n";
  const Result r = Run({"build", (dir_ / "fw.toml").string(), "-o", out});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("fw.toml:3:8: kind must be a string"));
  EXPECT_EQ(Slurp(out), "the old include file\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 5u);  // the project, the old file and the test's own three: no temporary
  EXPECT_THAT(Run({"build", (dir_ / "none.toml").string()}).err, HasSubstr("cannot read"));
}

// A C include file whose tables stay in flash compiles on its own for AVR,
// and on a host that defines PROGMEM (and, for the routines, pgm_read_byte)
// itself.
TEST_F(CliTest, AProgmemIncludeFileCompilesOnItsOwn) {
  LCD_REQUIRE_TOOLS("avr-gcc", "gcc");
  const std::string strict = " -std=c99 -Wall -Wextra -pedantic-errors -Werror -c -o '" +
                             (dir_ / "t.o").string() + "' '" + (dir_ / "t.c").string() + "'";
  for (const char* routines : {"false", "true"}) {
    std::ofstream(dir_ / "fw.toml", std::ios::binary)
        << "format = \"c\"\nprogmem = true\nroutines = " << routines
        << "\n[[table]]\nkind = \"two-line\"\ntexts = [\"Hello !!\", \"World !!\"]\n";
    ASSERT_EQ(Run({"build", (dir_ / "fw.toml").string(), "-o", (dir_ / "fw.h").string()}).status,
              0);
    std::ofstream(dir_ / "t.c") << "#include \"fw.h\"\n"
                                   "void lcd_command(uint8_t byte) { (void)byte; }\n"
                                   "void lcd_data(uint8_t byte) { (void)byte; }\n"
                                   "int main(void) { return (int)sizeof TBL_STR2; }\n";
    for (const std::string compiler :
         {"avr-gcc -mmcu=atmega328p", "gcc -DPROGMEM= '-Dpgm_read_byte(p)=(*(p))'"}) {
      EXPECT_EQ(std::system((compiler + strict).c_str()), 0) << compiler << " " << routines;
    }
  }
}

TEST_F(CliTest, AMakeRuleRebuildsWhenTheProjectChanges) {
  LCD_REQUIRE_TOOLS("make");
  std::ofstream(dir_ / "fw.toml", std::ios::binary) << kProject;
  std::ofstream(dir_ / "Makefile") << "fw.inc: fw.toml\n\t'" << LCDTABLES_CLI
                                   << "' build fw.toml -o fw.inc --depfile fw.d || test $$? = 1\n"
                                      "-include fw.d\n";
  const auto make = [&] {
    return std::system(("make -s -C '" + dir_.string() + "' fw.inc >/dev/null 2>&1").c_str());
  };
  ASSERT_EQ(make(), 0);
  const auto built = std::filesystem::last_write_time(dir_ / "fw.inc");
  ASSERT_EQ(make(), 0);  // up to date: not written again
  EXPECT_EQ(std::filesystem::last_write_time(dir_ / "fw.inc"), built);
  std::string changed = kProject;
  changed.replace(changed.find("ABC"), 3, "ABCDEFGH");
  std::ofstream(dir_ / "fw.toml", std::ios::binary) << changed;
  std::filesystem::last_write_time(dir_ / "fw.toml", built + std::chrono::seconds(2));
  ASSERT_EQ(make(), 0);
  EXPECT_THAT(Slurp(dir_ / "fw.inc"), HasSubstr("; ABCDEFGH"));
}

TEST_F(CliTest, OtherRomsReadAndWriteTheirOwnCodes) {
  // decode reads codes through the chosen ROM, and 0-7 as the user
  // characters or the letters a bank draws in them.
  const struct {
    std::vector<std::string> args;
    std::string text;
  } decoded[] = {
      {{"--rom", "japanese-a00", "decode", "177,178,179,180,181,182,183,184"}, "ｱｲｳｴｵｶｷｸ\n"},
      {{"--rom", "european-a02", "decode", "128,129,130,131,132,133,134,135"}, "БДЖЗИЙЛП\n"},
      {{"decode", "0,1,2,3,4,5,6,7"}, "⓪①②③④⑤⑥⑦\n"},
      {{"decode", "72,101,108,108,111,32,33,33"}, "Hello !!\n"},
  };
  for (const auto& c : decoded) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.out, c.text) << c.args.back();
    EXPECT_EQ(r.status, 0) << r.err;
  }
  std::string bank;
  const char* pe = "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n.....\n";  // П
  const std::string blank = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  bank = pe;
  for (int slot = 1; slot < 8; ++slot) bank += "\n" + blank;
  std::ofstream(dir_ / "bank.txt") << bank;
  EXPECT_EQ(Run({"--rom", "japanese-a00", "decode", "--bank", (dir_ / "bank.txt").string(),
                 "0,111,1,97,32,33,33,33"})
                .out,
            "Пo①a !!!\n");
  // A real code FF is no character without a code.
  const Result full = Run({"--rom", "european-a02", "two-line", "ÿÿÿÿÿÿÿÿ", "ÿÿÿÿÿÿÿÿ"});
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_THAT(full.out, HasSubstr("   DB 255,255,255,255,255,255,255,255   ;ÿÿÿÿÿÿÿÿ\n"));
  const Result none = Run({"--rom", "european-a02", "two-line", "😀ÿÿÿÿÿÿÿ", "ÿÿÿÿÿÿÿÿ"});
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("first string: character 1 has no display code"));
}

TEST_F(CliTest, TheLabelsOfOneOutputStandTogether) {
  const Result twice =
      Run({"--rom", "japanese-a00", "--plan", "two-line", "--label", "TBL_CGRAM", "Привет", "x"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_THAT(twice.err, HasSubstr("'TBL_CGRAM' is given twice"));
  const Result end = Run({"array", "--format", "pic", "--label", "END", "x"});
  EXPECT_EQ(end.status, 2);
  EXPECT_THAT(end.err, HasSubstr("'END' is a word that gpasm reserves"));
  const Result long_label = Run({"array", "--label", std::string(65, 'L'), "x"});
  EXPECT_THAT(long_label.err, HasSubstr("has 65 characters: a label has at most 64"));
  // PROGMEM belongs to C: elsewhere it is said, and the listing stays.
  const Result progmem = Run({"two-line", "--format", "nasm", "--progmem", "12345678", "abcdefgh"});
  EXPECT_EQ(progmem.status, 0);
  EXPECT_THAT(progmem.err, HasSubstr("warning: --progmem: only the format c writes PROGMEM"));
  EXPECT_THAT(progmem.out, HasSubstr("TBL_STR2:"));
}

TEST_F(CliTest, ModulesWithoutTheCyrillicRom) {
  LCD_REQUIRE_TOOLS("nasm");
  // Привет on the Japanese ROM: П, и, в, т have no codes there and go into
  // user characters 0-3; р, е are written with their Latin twins.
  const Result r = Run({"--rom", "japanese-a00", "--plan", "two-line", "Привет !", "Пирог"});
  EXPECT_EQ(r.status, 1);  // "Пирог" is 5 characters
  EXPECT_THAT(r.out, HasSubstr("   DB 00,112,01,02,101,03,032,033   ;Привет !\n"));
  EXPECT_THAT(r.out, HasSubstr("   DB 00,01,112,111,04   ;Пирог\n"));
  EXPECT_THAT(r.out,
              HasSubstr("\nTBL_CGRAM:\n   DB 31,17,17,17,17,17,17,00 ;символ пользователя 0\n"));
  EXPECT_THAT(r.out, HasSubstr("   DB 00,00,00,00,00,00,00,00 ;символ пользователя 5\n"));
  const std::string bytes = Assemble(dir_, r.out);
  EXPECT_EQ(bytes.size(), 8u + 5 + 64);
  EXPECT_EQ(bytes.substr(13, 8), std::string("\x1F\x11\x11\x11\x11\x11\x11\x00", 8));  // П
  // Without a plan they stay 255; on A02 with capitals for small letters the
  // small ones take the capitals' codes.
  const Result plain = Run({"--rom", "japanese-a00", "two-line", "Пирог!!!", "12345678"});
  EXPECT_THAT(plain.out, HasSubstr("   DB 255,255,112,111,255,033,033,033   ;Пирог!!!"));
  EXPECT_THAT(plain.err, HasSubstr("first string: character 1 has no display code"));
  const Result folded = Run({"--rom", "european-a02", "--fold-case", "two-line", "бб", "x"});
  EXPECT_THAT(folded.out, HasSubstr("   DB 128,128   ;бб"));

  // Nine letters for eight slots: the ninth is named.
  const Result full =
      Run({"--rom", "japanese-a00", "--plan", "array", "Съешь же ещё этих мягких булок"});
  EXPECT_EQ(full.status, 1);
  EXPECT_THAT(full.err, HasSubstr("plan: character 'и' has no code on japanese-a00 and found no "
                                  "free user character ("));
  EXPECT_THAT(Run({"--rom", "hitachi", "array", "x"}).err, HasSubstr("unknown ROM 'hitachi'"));
}

TEST_F(CliTest, TheRomTestAssemblesAndPreviews) {
  LCD_REQUIRE_TOOLS("nasm");
  const Result table = Run({"rom-test"});
  EXPECT_EQ(table.status, 0) << table.err;
  const std::string bytes = Assemble(dir_, table.out);
  ASSERT_EQ(bytes.size(), 14u * 32);
  for (int code = 0x20; code <= 0xFF; ++code) {
    const int page = (code - 0x20) / 16;
    EXPECT_EQ(static_cast<unsigned char>(bytes[static_cast<std::size_t>(page * 32 + code % 16)]),
              code);
  }
  EXPECT_EQ(bytes.substr(16, 16), "20-2F page  1   ");
  EXPECT_THAT(Run({"rom-test", "--format", "avr"}).out, HasSubstr("    .db 0x20,0x21,"));
  // The same page on each ROM draws what that ROM would show.
  const Result cyrillic = Run({"preview", "--text", "--page", "11"});
  const Result japanese = Run({"--rom", "japanese-a00", "preview", "--text", "--page", "11"});
  EXPECT_EQ(cyrillic.status, 0) << cyrillic.err;
  EXPECT_NE(cyrillic.out, japanese.out);
}

TEST_F(CliTest, AProjectForAnotherRomPlansItsUserCharacters) {
  std::ofstream(dir_ / "fw.toml", std::ios::binary) << R"(rom = "japanese-a00"
plan = true
[[table]]
kind = "two-line"
texts = ["Привет !", "Пока !!!"]
)";
  const Result r = Run({"build", (dir_ / "fw.toml").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("   DB 00,111,04,097,032,033,033,033   ;Пока !!!\n"));
  EXPECT_THAT(r.out, HasSubstr("\nTBL_CGRAM:\n"));  // added, as the project has no cgram table
}

TEST_F(CliTest, LongInputIsWrittenInFull) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "Строка 12";  // 180000 characters
  const Result r = Run({"array"}, text);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2 + 180000 / 8 + 1);
}

TEST(GlyphArt, AcceptsTrailingBlanksAndCarriageReturns) {
  const auto parsed =
      ParseGlyphArt("..#..\r\n.#.#. \r\n#...#\t\n#...#\n#####\n#...#\n#...#\n.....");
  ASSERT_TRUE(std::holds_alternative<Glyph>(parsed))
      << cli::Words(std::get<InputError>(parsed).message);
  EXPECT_EQ(std::string(MakeGlyphTable(std::get<Glyph>(parsed)).Lines()[2]),
            "   DB 04,10,17,17,31,17,17,00 ;символ пользователя");
}

TEST(GlyphArt, AWrongNumberOfLinesNamesTheLine) {
  const std::string eight = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  const std::pair<std::string, std::string> cases[] = {
      {eight + "\n", "line 9 is one too many (8 lines expected)"},
      {eight + "#....\n#....\n", "line 9 is one too many (8 lines expected)"},
      {eight.substr(0, 6 * 6), "line 7 is missing (8 lines expected)"},
      {"", "line 1 is missing (8 lines expected)"},
  };
  for (const auto& [art, message] : cases) {
    const auto parsed = ParseGlyphArt(art);
    ASSERT_TRUE(std::holds_alternative<InputError>(parsed)) << art;
    EXPECT_EQ(cli::Words(std::get<InputError>(parsed).message), message) << art;
  }
}

// A stream buffer that gives some bytes, then fails as a disk does.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::string data) : data_(std::move(data)) {
    setg(data_.data(), data_.data(), data_.data() + data_.size());
  }

 protected:
  int_type underflow() override { throw std::system_error(EIO, std::generic_category()); }

 private:
  std::string data_;
};

TEST(ReadErrors, AReadErrorHalfWayIsAnInputError) {
  FailingAfter buffer("01234567890QWERTYUIASDFGHJKZXCVBNM");
  std::istream in(&buffer);
  std::ostringstream out, err;
  EXPECT_EQ(lcd::cli::Run({"array"}, in, out, err), kExitUsage);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(err.str(), HasSubstr("cannot read standard input: Input/output error"));
}

// A stream buffer whose reading throws what it is given, as a failing
// allocation or a library would.
template <typename Thrown>
class Throwing : public std::streambuf {
 public:
  explicit Throwing(Thrown thrown) : thrown_(std::move(thrown)) {}

 protected:
  int_type underflow() override { throw thrown_; }

 private:
  Thrown thrown_;
};

// Whatever a command throws ends the run with exit 2 and a message.
TEST(Exceptions, EveryOneEndsTheRunWithAMessage) {
  const auto run = [](auto thrown) {
    Throwing buffer(std::move(thrown));
    std::istream in(&buffer);
    std::ostringstream out, err;
    const int status = lcd::cli::Run({"array"}, in, out, err);
    return std::pair{status, err.str()};
  };
  EXPECT_EQ(run(std::bad_alloc()),
            std::pair(kExitUsage, std::string("lcdtables-cli: not enough memory\n")));
  EXPECT_EQ(run(std::runtime_error("the disk is on fire")),
            std::pair(kExitUsage, std::string("lcdtables-cli: the disk is on fire\n")));
  EXPECT_EQ(run(42), std::pair(kExitUsage, std::string("lcdtables-cli: an unknown error\n")));
}

// A name too long for the system once made the program abort (a
// filesystem_error nothing caught): the process ends with exit 2.
TEST_F(CliTest, NothingEndsInAbort) {
  const std::string name(5000, 'a');
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bigfont", name}, {"preview", "--text", "--big", name, "1"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_THAT(r.err, StartsWith("lcdtables-cli: ")) << args[0];
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("terminate called"))) << args[0];
  }
}

}  // namespace
}  // namespace lcd::cli
