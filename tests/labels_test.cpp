// The words each format's tool reserves, fed to the tool itself: every word
// the program refuses as a label is one the tool refuses, and the labels it
// takes the tool takes too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codes/ascii.h"
#include "codes/format.h"
#include "tests/message_print.h"
#include "tests/requirements.h"

namespace lcd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test a fresh folder, removed afterwards, in which the sources, the tools' outputs and
// their messages are written. Tests that reuse the name t.asm therefore cannot meet another test's
// file.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/lcdtables-labels-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs command in the test's folder; its output.
  std::string Run(const std::string& command) const {
    // The path is absolute because the command changes folder first. The file is overwritten on
    // each call and takes both output streams. The exit status is dropped, so callers judge a tool
    // by its messages or by the files it leaves.
    const std::string out = (dir_ / "out.txt").string();
    std::system(("cd '" + dir_.string() + "' && " + command + " > '" + out + "' 2>&1").c_str());
    std::ifstream file(out);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The lines that a tool's messages name as "file:line" or "file(line)".
  std::set<int> LinesNamed(const std::string& messages, const std::string& file) const {
    std::set<int> lines;
    // The captured digits are the line: "t.asm:13: error" gives 13. Several messages about one
    // line count once, as the result is a set.
    const std::regex named(file + R"([:(](\d+))");
    for (std::sregex_iterator at(messages.begin(), messages.end(), named), end; at != end; ++at) {
      lines.insert(std::stoi((*at)[1]));
    }
    return lines;
  }

  fs::path dir_;
};

// Every word of a format: its listed words and its numbered ones.
std::vector<std::string> ReservedWords(const OutputFormat& format) {
  // A family includes both its ends: stem "r", 0 to 2, suffix "d" gives r0d, r1d and r2d.
  std::vector<std::string> words(format.reserved.begin(), format.reserved.end());
  for (const NumberedWords& family : format.reservedNumbered) {
    for (int n = family.first; n <= family.last; ++n) {
      words.push_back(std::string(family.stem) + std::to_string(n) + std::string(family.suffix));
    }
  }
  return words;
}

// Labels that must be taken everywhere. The tool tests run them beside the reserved words, so that
// a tool failing for some other reason does not pass for one that refuses words.
const std::vector<std::string> kOrdinary = {"TBL_STR2", "GREETING", "news_1", "Tbl", "x"};

TEST_F(LabelTest, EveryReservedWordIsRefusedAndNamed) {
  for (const OutputFormat& format : OutputFormats()) {
    for (const std::string& word : ReservedWords(format)) {
      // The whole message is compared, so the word, the tool and the format must all be named and
      // not merely some refusal given.
      EXPECT_EQ(LabelProblem(format, word),
                Say(MessageKind::ReservedWord, word, format.tool, format.name))
          << format.name << " " << word;
    }
    for (const std::string& word : kOrdinary) {
      EXPECT_EQ(LabelProblem(format, word), std::nullopt) << format.name << " " << word;
    }
  }
  // Spellings and limits picked by hand: xmm31 is refused where xmm32 below is taken, A3 where A8
  // is taken, and B1011 where B2 is taken.
  const struct {
    const char* format;
    const char* label;
  } refused[] = {{"nasm", "RAX"},      {"db", "Times"},   {"pic", "end"},   {"c", "__LINE__"},
                 {"arduino", "B1011"}, {"arduino", "A3"}, {"nasm", "xmm31"}};
  for (const auto& c : refused) {
    EXPECT_TRUE(LabelProblem(*FindOutputFormat(c.format), c.label)) << c.format << " " << c.label;
  }
  for (const auto& c : std::vector<std::pair<const char*, const char*>>{
           {"nasm", "xmm32"}, {"arduino", "B2"}, {"arduino", "A8"}, {"gas", "END"}}) {
    EXPECT_FALSE(LabelProblem(*FindOutputFormat(c.first), c.second)) << c.first << c.second;
  }
}

// The words of each data file, as the file spells them: a word a line, or
// stem{first..last}suffix for numbered words; "#" starts a note.
std::vector<std::string> WordsOfFile(const std::string& tool) {
  // Found from this source's own path, two levels up, so the source tree must still be there when
  // the test runs.
  const fs::path file =
      fs::path(__FILE__).parent_path().parent_path() / "codes/reserved" / (tool + ".txt");
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::vector<std::string> words;
  // The groups are stem, first, last and suffix. A line that does not match as a whole is kept as
  // one plain word, exactly as written.
  const std::regex numbered(R"(([A-Za-z_]+)\{(\d+)\.\.(\d+)\}(\w*))");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch match;
    if (!std::regex_match(line, match, numbered)) {
      words.push_back(line);
      continue;
    }
    for (int n = std::stoi(match[2]); n <= std::stoi(match[3]); ++n) {
      words.push_back(match[1].str() + std::to_string(n) + match[4].str());
    }
  }
  return words;
}

TEST(ReservedWords, AreTheDataFilesWords) {
  // Two formats, db and nasm, share one tool's file, so a word added there has to reach both.
  const std::pair<const char*, const char*> files[] = {
      {"db", "nasm"}, {"nasm", "nasm"}, {"pic", "gpasm"}, {"c", "c"}, {"arduino", "arduino"}};
  for (const auto& [format, tool] : files) {
    const std::vector<std::string> words = WordsOfFile(tool);
    // Guards against a file that could not be read or was cut short, which would otherwise be
    // compared as a short list.
    EXPECT_GT(words.size(), 100u) << tool;
    std::vector<std::string> listed = ReservedWords(*FindOutputFormat(format));
    // Order does not matter but repeats do: a word listed twice on one side and once on the other
    // fails, which a set would hide.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listed, sorted) << format;
  }
  EXPECT_TRUE(ReservedWords(*FindOutputFormat("avr")).empty());
  EXPECT_TRUE(ReservedWords(*FindOutputFormat("gas")).empty());
}

// Labels are told apart by ASCII's rules, which are the C locale's: the same
// whatever locale the window sets.
TEST(AsciiRules, AreTheCLocalesOnEveryByte) {
  // The standard functions below follow the process's locale, so it is fixed before they serve as
  // the reference.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  // The standard functions take the byte as an int from 0 to 255, since a negative value other
  // than EOF is outside their domain. The program's own functions take a char, which may be
  // negative for bytes from 128 up.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_EQ(ascii::ToLower(c), static_cast<char>(std::tolower(byte))) << byte;
    EXPECT_EQ(ascii::IsLetterOrDigit(c), std::isalnum(byte) != 0) << byte;
    EXPECT_EQ(ascii::IsLetter(c), std::isalpha(byte) != 0) << byte;
    EXPECT_EQ(ascii::IsDigit(c), std::isdigit(byte) != 0) << byte;
    EXPECT_EQ(ascii::IsSpace(c), std::isspace(byte) != 0) << byte;
  }
  const OutputFormat& avr = *FindOutputFormat("avr");
  EXPECT_TRUE(SameLabel(avr, "Tbl_Z9", "tBL_z9"));
  EXPECT_FALSE(SameLabel(avr, "\xC0", "\xE0"));  // А and а in Windows-1251 are no ASCII
  // Add returns nothing for a new label, and for a repeated one the place of the earlier label,
  // counted from 0: "TBL" meets "Tbl", the third one added, hence 2.
  LabelSet seen(avr);
  EXPECT_EQ(seen.Add("\xC0"), std::nullopt);
  EXPECT_EQ(seen.Add("\xE0"), std::nullopt);
  EXPECT_EQ(seen.Add("Tbl"), std::nullopt);
  EXPECT_EQ(seen.Add("TBL"), 2u);
}

TEST_F(LabelTest, LimitsAreNamed) {
  const OutputFormat& nasm = *FindOutputFormat("nasm");
  // 64 is the longest length taken and 65 the first refused. The message quotes only the start of
  // the label, then its length and the limit.
  EXPECT_EQ(LabelProblem(nasm, std::string(64, 'a')), std::nullopt);
  EXPECT_EQ(LabelProblem(nasm, std::string(65, 'a')),
            Say(MessageKind::LabelTooLong, std::string(16, 'a'), 65, 64));
  // Cut where a character begins: Ж is two bytes, the 16th its first.
  std::string cyrillic(15, 'a');
  // The limit counts bytes and not characters: 15 + 25 * 2 = 65 bytes, though only 40 characters.
  for (int i = 0; i < 25; ++i) cyrillic += "Ж";
  EXPECT_EQ(LabelProblem(nasm, cyrillic),
            Say(MessageKind::LabelTooLong, std::string(15, 'a'), 65, 64));
  EXPECT_EQ(LabelProblem(nasm, "1x"), Say(MessageKind::NotALabel, "1x"));
  // An exact repeat is refused for nasm, while a difference in case makes two labels there. For
  // avr the same pair is one label, and the message names both spellings and the tool, since
  // neither spelling alone would show the clash.
  EXPECT_EQ(LabelsProblem(nasm, {"A", "B", "A"}), Say(MessageKind::LabelTwice, "A"));
  EXPECT_EQ(LabelsProblem(nasm, {"Tbl", "TBL"}), std::nullopt);
  EXPECT_EQ(LabelsProblem(*FindOutputFormat("avr"), {"Tbl", "TBL"}),
            Say(MessageKind::LabelsFoldedOne, "Tbl", "TBL", "avra"));
}

TEST_F(LabelTest, NasmRefusesItsWords) {
  LCD_REQUIRE_TOOLS("nasm");
  // A label a line, with a byte under each; a sentinel between them keeps
  // every line's error its own.
  const std::vector<std::string> words = ReservedWords(*FindOutputFormat("nasm"));
  std::string source;
  for (const std::string& word : words) source += word + ":\n    db 1\n";
  for (const std::string& word : kOrdinary) source += word + ":\n    db 1\n";
  std::ofstream(dir_ / "t.asm") << source;
  const std::set<int> errors = LinesNamed(Run("nasm -f bin -o t.bin t.asm"), "t.asm");
  // Checks both directions: a reserved word's line must be among the errors and an ordinary
  // label's must not. An error on a db line has an even number and is never looked up.
  for (std::size_t i = 0; i < words.size() + kOrdinary.size(); ++i) {
    const bool reserved = i < words.size();
    const std::string& word = reserved ? words[i] : kOrdinary[i - words.size()];
    EXPECT_EQ(errors.contains(static_cast<int>(2 * i + 1)), reserved) << word;
  }
}

TEST_F(LabelTest, GpasmRefusesItsWordsOnSomePicFamily) {
  LCD_REQUIRE_TOOLS("gpasm");
  const OutputFormat& pic = *FindOutputFormat("pic");
  std::vector<std::string> words(pic.reserved.begin(), pic.reserved.end());
  std::set<std::string> refused;
  for (const char* processor : {"16f84a", "10f200", "16f1829", "18f452", "18f46k22"}) {
    // One file a word: END or a directive in column 1 stops what follows.
    for (const std::string& word : words) {
      // A word already refused on an earlier processor is not tried again, since one refusal is
      // enough.
      if (refused.contains(word)) continue;
      std::ofstream(dir_ / "t.asm") << word << "\n    DT 0x01\n    END\n";
      const std::string messages = Run(std::string("gpasm -p ") + processor + " t.asm");
      std::ifstream hex(dir_ / "t.hex");
      std::ostringstream bytes;
      bytes << hex.rdbuf();
      // The messages are searched without their first letter, so that "Error" and "error" both
      // match.
      const bool clean = messages.find("rror") == std::string::npos &&
                         messages.find("arning") == std::string::npos &&
                         bytes.str().find(":020000000134") != std::string::npos;
      if (!clean) refused.insert(word);
      // Removed after each run, so that a run which writes no hex file is not judged by the one
      // before it.
      fs::remove(dir_ / "t.hex");
    }
  }
  for (const std::string& word : words) EXPECT_TRUE(refused.contains(word)) << word;
  for (const std::string& word : kOrdinary) {
    std::ofstream(dir_ / "t.asm") << word << "\n    DT 0x01\n    END\n";
    EXPECT_EQ(Run("gpasm -p 16f84a t.asm").find("rror"), std::string::npos) << word;
  }
}

TEST_F(LabelTest, AvraTakesLabelsThatDifferInCaseForOne) {
  LCD_REQUIRE_TOOLS("avra");
  // The labels differ only in case, and avra reports the second as a redefinition. This is the
  // behaviour that LabelsProblem's folding for avr rests on.
  std::ofstream(dir_ / "t.asm") << "Tbl:\n    .db 1,2\nTBL:\n    .db 3,4\n";
  EXPECT_THAT(Run("avra t.asm"), HasSubstr("Can't redefine label"));
}

// A C file of one table a word, compiled as strict compilers do; the words
// whose declaration fails in at least one.
std::set<std::string> RefusedByC(const fs::path& dir, const std::vector<std::string>& words,
                                 const std::vector<std::string>& compilers,
                                 const std::string& prologue, const std::string& type,
                                 const std::string& extension) {
  std::set<std::string> refused;
  for (const std::string& word : words) {
    // The stream is a temporary, closed at the end of the statement, so the source is complete on
    // disk before a compiler reads it. One word a file ties a failure to that word.
    std::ofstream(dir / ("t" + extension))
        << prologue << type << " " << word << "[1] = {\n    0x01,  /* x */\n};\n";
    for (const std::string& compiler : compilers) {
      const std::string command = "cd '" + dir.string() + "' && " + compiler + " -c -o t.o t" +
                                  extension + " >/dev/null 2>&1";
      // Any status but zero counts as a refusal, even that of a compiler which could not run at
      // all. Callers therefore also pass the ordinary labels and expect an empty set.
      if (std::system(command.c_str()) != 0) {
        refused.insert(word);
        break;
      }
    }
  }
  return refused;
}

TEST_F(LabelTest, CompilersOfCRefuseItsWords) {
  LCD_REQUIRE_TOOLS("gcc", "clang", "avr-gcc");
  const OutputFormat& c = *FindOutputFormat("c");
  std::vector<std::string> words(c.reserved.begin(), c.reserved.end());
  words.insert(words.end(), {"__STDC__", "__x86_64__"});  // two of the compiler's own
  // Warnings become failures, so a word that draws only a warning from a compiler counts as
  // refused too.
  const std::string strict = " -Wall -Wextra -pedantic-errors -Werror";
  const std::vector<std::string> compilers = {"gcc -std=c99" + strict, "gcc -std=gnu11" + strict,
                                              "clang -std=c99" + strict,
                                              "avr-gcc -mmcu=atmega328p -std=gnu11" + strict};
  // PROGMEM is defined as nothing, as a program off the AVR might do; a table of that name would
  // lose its name and fail to compile.
  const std::string prologue = "#include <stdint.h>\n#define PROGMEM\n";
  const std::set<std::string> refused =
      RefusedByC(dir_, words, compilers, prologue, "const uint8_t", ".c");
  for (const std::string& word : words) EXPECT_TRUE(refused.contains(word)) << word;
  EXPECT_TRUE(RefusedByC(dir_, kOrdinary, compilers, prologue, "const uint8_t", ".c").empty());
}

TEST_F(LabelTest, TheArduinoCoreRefusesItsWords) {
  const fs::path core = "/usr/share/arduino/hardware/arduino/avr";
  LCD_REQUIRE_TOOLS("avr-g++");
  LCD_REQUIRE(test::MissingFile(core / "cores/arduino/Arduino.h", "arduino-core-avr"));
  std::vector<std::string> words = ReservedWords(*FindOutputFormat("arduino"));
  // Binary constants of one, three and eight digits, tried along with the listed words.
  words.insert(words.end(), {"B0", "B101", "B11111111"});
  // Arduino.h is forced in from the command line, which is why the prologue passed below is empty
  // and the type can be the core's own byte.
  const std::string compiler =
      "avr-g++ -std=gnu++11 -mmcu=atmega328p -DF_CPU=16000000L "
      "-DARDUINO=10807 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR -I '" +
      (core / "cores/arduino").string() + "' -I '" + (core / "variants/standard").string() +
      "' -include Arduino.h";
  const std::set<std::string> refused = RefusedByC(dir_, words, {compiler}, "", "byte", ".cpp");
  for (const std::string& word : words) EXPECT_TRUE(refused.contains(word)) << word;
  EXPECT_TRUE(RefusedByC(dir_, kOrdinary, {compiler}, "", "byte", ".cpp").empty());
}

}  // namespace
}  // namespace lcd
