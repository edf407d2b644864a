// emulate against a real part: a firmware for the ATmega328P, built with
// avr-gcc and run in simavr, whose pins' dump emulate reads. It must show
// what the firmware meant, dot for dot (the picture drawn here from the ROM
// data file), and tell each mistake made on purpose in a copy of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli_fixture.h"
#include "tests/rom_file.h"

namespace lcd::cli {
namespace {

using test::Art;
using test::Row;
using test::Rows;
using ::testing::HasSubstr;

// Runs argv, standard output and error to files of dir; the exit status
// (127 when it cannot be started: the tool is missing).
int Spawn(const std::vector<std::string>& args, const std::filesystem::path& dir,
          std::string* err = nullptr) {
  const std::filesystem::path out = dir / "spawn.out", error = dir / "spawn.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 127;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (err != nullptr) *err = Slurp(error);
  return status;
}

class Simavr : public CliTest {
 protected:
  // The firmware built with defines and run; the dump's path.
  std::string Dump(const std::vector<std::string>& defines, bool i2c = false) {
    const std::string elf = (dir_ / "lcd.elf").string();
    std::vector<std::string> build = {"avr-gcc", "-mmcu=atmega328p", "-DF_CPU=16000000UL",
                                      "-Os",     "-std=c99",         "-Wall",
                                      "-Wextra", "-Werror"};
    build.insert(build.end(), defines.begin(), defines.end());
    build.insert(build.end(), {"-o", elf, LCDTABLES_FIRMWARE});
    std::string err;
    EXPECT_EQ(Spawn(build, dir_, &err), 0) << "avr-gcc: " << err;
    const std::string vcd = (dir_ / "lcd.vcd").string();
    std::vector<std::string> run = {SIMAVR_LCD, elf, vcd};
    if (i2c) run.push_back("--i2c");
    EXPECT_EQ(Spawn(run, dir_, &err), 0) << "simavr: " << err;
    return vcd;
  }
};

constexpr const char* kPins = "rs=rs,rw=rw,e=e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]";
constexpr Rows kHeart = {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00};

// What the firmware means to show: its two lines, user character 0 a heart.
std::string Meant() {
  std::vector<Rows> first = Row("Hello, simavr!", 16);
  first[14] = kHeart;
  return Art({first, Row("Temp 25 C", 16)});
}

TEST_F(Simavr, TheModuleShowsWhatTheFirmwareMeant) {
  const Result result = Run({"emulate", Dump({}), "--pins", kPins, "--text"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, Meant());
  EXPECT_EQ(result.err, "");
}

TEST_F(Simavr, ThroughAPcf8574OnTheTwi) {
  const Result result = Run({"emulate", Dump({"-DLCD_I2C"}, true), "--pins",
                             "rs=P0,rw=P1,e=P2,d4=P4,d5=P5,d6=P6,d7=P7", "--text"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, Meant());
}

struct Mistake {
  int number;
  const char* first;  // the first line emulate tells
};

class Mistakes : public Simavr, public ::testing::WithParamInterface<Mistake> {};

TEST_P(Mistakes, AreToldWithTimeAndByte) {
  const Result result = Run({"emulate", Dump({"-DMISTAKE=" + std::to_string(GetParam().number)}),
                             "--pins", kPins, "--text"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_THAT(result.err.substr(0, result.err.find('\n')), HasSubstr(GetParam().first));
  EXPECT_THAT(result.err, ::testing::MatchesRegex("lcdtables-cli: [0-9]+\\.[0-9]{6} ms: .*"));
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, Mistakes,
    ::testing::Values(
        Mistake{1,
                "data 0x48 'H' written into CGRAM at 0x08, where only bits 0-4 draw: a "
                "set-DDRAM-address missing after loading user characters?"},
        Mistake{2, "instruction 0x06 sent while the controller was busy"},
        Mistake{3, "the nibbles of 0x85 differ in RS or R/W: the 4-bit transfers are out of step"},
        Mistake{4, "instruction 0x0F before any function set"},
        Mistake{5, "data 0x21 '!' written at DDRAM 0x50, which the 16x2 module never shows"},
        Mistake{6, "code 0x15 at DDRAM 0x49 has no glyph in the cyrillic ROM: it shows blank"}));

}  // namespace
}  // namespace lcd::cli
