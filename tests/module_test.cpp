// The controller model against the HD44780U data sheet: each instruction's
// effect, the address counter's wrapping, the times, the 4-bit bus and its
// initialisation, and the module's glass. Expected values are the data
// sheet's; glyphs come from the ROM data file, read here on their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "display/rom.h"
#include "module/hd44780.h"
#include "module/module.h"
#include "tests/rom_file.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

constexpr Picoseconds kMs = kMillisecond;
constexpr Picoseconds kUs = kMicrosecond;

using test::Art;
using test::Row;

// A controller with its log, and a clock the operations advance by 2 ms,
// more than any instruction takes.
struct Bench {
  EventLog log;
  Hd44780 lcd{0, kDefaultOscillatorHz, log};
  Picoseconds now = 0;
  void Cmd(std::uint8_t code) { lcd.Instruction(now += 2 * kMs, code); }
  void Put(std::uint8_t byte) { lcd.WriteData(now += 2 * kMs, byte); }
  std::uint8_t Get() { return lcd.ReadData(now += 2 * kMs); }
};

TEST(Hd44780, PowerOnIsTheInternalResetsState) {
  Bench b;
  EXPECT_TRUE(b.lcd.EightBit());
  EXPECT_FALSE(b.lcd.TwoLines());
  EXPECT_FALSE(b.lcd.TallFont());
  EXPECT_FALSE(b.lcd.DisplayOn());
  EXPECT_FALSE(b.lcd.CursorOn());
  EXPECT_FALSE(b.lcd.BlinkOn());
  EXPECT_TRUE(b.lcd.Increment());
  EXPECT_FALSE(b.lcd.ShiftOnWrite());
  EXPECT_EQ(b.lcd.AddressCounter(), 0);
  for (const std::uint8_t code : b.lcd.Ddram()) EXPECT_EQ(code, 0x20);  // display clear
}

// One instruction after a start that sets other values: what the data sheet
// says it leaves.
struct InstructionCase {
  const char* name;
  std::vector<std::uint8_t> before;
  std::uint8_t code;
  int ac;
  bool cgram;
  bool increment, shift_on_write, display, cursor, blink, eight_bit, two_lines, tall;
  int shift;
};

const InstructionCase kInstructions[] = {
    // before: 2 lines, increment with shift, display on with cursor and blink,
    // the address counter at 45 and the display shifted by two.
    {"clear sets DDRAM address 0 and I/D, S stays",
     {0x38, 0x05, 0x0F, 0xC5, 0x18, 0x18},
     0x01,
     0,
     false,
     true,
     true,
     true,
     true,
     true,
     true,
     true,
     false,
     0},
    {"return home: address 0, no shift",
     {0x38, 0x07, 0xC5, 0x18, 0x18},
     0x02,
     0,
     false,
     true,
     true,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"return home ignores DB0",
     {0x38, 0x07, 0xC5, 0x18},
     0x03,
     0,
     false,
     true,
     true,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"entry mode decrement, no shift",
     {0x38},
     0x04,
     0,
     false,
     false,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"entry mode increment with shift",
     {0x38},
     0x07,
     0,
     false,
     true,
     true,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"display on, cursor off, blink on",
     {0x38},
     0x0D,
     0,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     true,
     false,
     0},
    {"display off keeps the cursor flag",
     {0x38},
     0x0A,
     0,
     false,
     true,
     false,
     false,
     true,
     false,
     true,
     true,
     false,
     0},
    {"cursor left",
     {0x38, 0xC5},
     0x10,
     0x44,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"cursor right",
     {0x38, 0xC5},
     0x14,
     0x46,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"display left: AC stays",
     {0x38, 0xC5},
     0x18,
     0x45,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     1},
    {"display right from 0 is 39 to the left",
     {0x38, 0xC5},
     0x1C,
     0x45,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     39},
    {"display right with one line: 79",
     {0x30},
     0x1C,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     false,
     false,
     79},
    {"function set 4 bits, 1 line, 5x8",
     {0x38},
     0x20,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     false,
     false,
     0},
    {"function set 8 bits, 2 lines",
     {},
     0x38,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"function set 5x10",
     {},
     0x34,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     false,
     true,
     0},
    {"set CGRAM address",
     {0x38},
     0x40 | 0x2A,
     0x2A,
     true,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
    {"set DDRAM address",
     {0x38, 0x40},
     0x80 | 0x67,
     0x67,
     false,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     false,
     0},
};

class Instructions : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(Instructions, LeaveTheDataSheetsState) {
  const InstructionCase& c = GetParam();
  Bench b;
  for (const std::uint8_t code : c.before) b.Cmd(code);
  b.Cmd(c.code);
  EXPECT_EQ(b.lcd.AddressCounter(), c.ac);
  EXPECT_EQ(b.lcd.AddressInCgram(), c.cgram);
  EXPECT_EQ(b.lcd.Increment(), c.increment);
  EXPECT_EQ(b.lcd.ShiftOnWrite(), c.shift_on_write);
  EXPECT_EQ(b.lcd.DisplayOn(), c.display);
  EXPECT_EQ(b.lcd.CursorOn(), c.cursor);
  EXPECT_EQ(b.lcd.BlinkOn(), c.blink);
  EXPECT_EQ(b.lcd.EightBit(), c.eight_bit);
  EXPECT_EQ(b.lcd.TwoLines(), c.two_lines);
  EXPECT_EQ(b.lcd.TallFont(), c.tall);
  EXPECT_EQ(b.lcd.DisplayShift(), c.shift);
}

INSTANTIATE_TEST_SUITE_P(DataSheet, Instructions, ::testing::ValuesIn(kInstructions),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : std::string_view(info.param.name)) {
                             name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                             (ch >= '0' && ch <= '9')
                                         ? ch
                                         : '_';
                           }
                           return name;
                         });

TEST(Hd44780, ClearFillsDdramWithSpacesAndHomeKeepsIt) {
  Bench b;
  b.Cmd(0x38);
  b.Cmd(0x80);
  b.Put('A');
  b.Cmd(0xC0);
  b.Put('B');
  b.Cmd(0x02);
  EXPECT_EQ(b.lcd.Ddram()[0x00], 'A');
  EXPECT_EQ(b.lcd.Ddram()[0x40], 'B');
  b.Cmd(0x01);
  EXPECT_EQ(b.lcd.Ddram()[0x00], 0x20);
  EXPECT_EQ(b.lcd.Ddram()[0x40], 0x20);
}

// The address counter after a write at an address, as the data sheet's
// memory map has it.
struct WrapCase {
  std::uint8_t function_set;
  std::uint8_t set_address;
  std::uint8_t entry_mode;
  int after;
};

class AddressCounter : public ::testing::TestWithParam<WrapCase> {};

TEST_P(AddressCounter, WrapsAsTheDataSheetSays) {
  const WrapCase& c = GetParam();
  Bench b;
  b.Cmd(c.function_set);
  b.Cmd(c.entry_mode);
  b.Cmd(c.set_address);
  b.Put('x');
  EXPECT_EQ(b.lcd.AddressCounter(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    DataSheet, AddressCounter,
    ::testing::Values(WrapCase{0x38, 0x80 | 0x27, 0x06, 0x40},  // line 1 goes on with line 2
                      WrapCase{0x38, 0x80 | 0x67, 0x06, 0x00},  // line 2 goes on with line 1
                      WrapCase{0x38, 0x80 | 0x40, 0x04, 0x27},  // and back
                      WrapCase{0x38, 0x80 | 0x00, 0x04, 0x67},
                      WrapCase{0x38, 0x80 | 0x10, 0x06, 0x11},
                      WrapCase{0x30, 0x80 | 0x4F, 0x06, 0x00},  // one line of 80
                      WrapCase{0x30, 0x80 | 0x27, 0x06, 0x28},
                      WrapCase{0x30, 0x80 | 0x00, 0x04, 0x4F},
                      WrapCase{0x38, 0x40 | 0x3F, 0x06, 0x00},  // CGRAM: 64 bytes
                      WrapCase{0x38, 0x40 | 0x00, 0x04, 0x3F}));

TEST(Hd44780, EntryModeShiftMovesTheDisplayOnWritesOnly) {
  Bench b;
  b.Cmd(0x38);
  b.Cmd(0x07);  // increment, shift: to the left
  b.Put('a');
  b.Put('b');
  EXPECT_EQ(b.lcd.DisplayShift(), 2);
  b.Cmd(0x80);
  b.Get();  // a read does not shift
  EXPECT_EQ(b.lcd.DisplayShift(), 2);
  b.Cmd(0x40);
  b.Put(0x1F);  // nor a write into CGRAM
  EXPECT_EQ(b.lcd.DisplayShift(), 2);
  b.Cmd(0x05);  // decrement, shift: to the right
  b.Cmd(0x80);
  b.Put('c');
  EXPECT_EQ(b.lcd.DisplayShift(), 1);
}

TEST(Hd44780, ReadsGiveWhatWasWrittenAndMoveTheCounter) {
  Bench b;
  b.Cmd(0x38);
  b.Cmd(0x80 | 0x05);
  b.Put('Q');
  b.Cmd(0x40 | 0x09);
  b.Put(0x15);
  b.Cmd(0x80 | 0x05);
  EXPECT_EQ(b.Get(), 'Q');
  EXPECT_EQ(b.lcd.AddressCounter(), 0x06);
  b.Cmd(0x40 | 0x09);
  EXPECT_EQ(b.Get(), 0x15);
  EXPECT_EQ(b.lcd.AddressCounter(), 0x0A);
  EXPECT_EQ(b.lcd.Ddram()[0x09], 0x20);  // CGRAM is apart from DDRAM
}

TEST(Hd44780, ExecutionTimesFollowTheOscillator) {
  EventLog log;
  const Hd44780 at_270(0, 270'000, log);
  EXPECT_EQ(at_270.ExecutionTime(0x01), 1'520 * kUs);
  EXPECT_EQ(at_270.ExecutionTime(0x02), 1'520 * kUs);
  EXPECT_EQ(at_270.ExecutionTime(0x03), 1'520 * kUs);  // return home: DB0 is no part of it
  EXPECT_EQ(at_270.ExecutionTime(0x06), 37 * kUs);
  EXPECT_EQ(at_270.ExecutionTime(0x80), 37 * kUs);
  const Hd44780 at_250(0, 250'000, log);
  // The data sheet's example: 37 us x 270 / 250 = 40 us.
  EXPECT_NEAR(static_cast<double>(at_250.ExecutionTime(0x06)), 40.0 * kUs, 0.1 * kUs);
  // Blinking: 409.6 ms a phase at 250 kHz; at 270 kHz 409.6 x 250 / 270.
  EXPECT_EQ(at_250.BlinkPhase(), 409'600 * kUs);
  EXPECT_NEAR(static_cast<double>(at_270.BlinkPhase()), 379.26 * kMs, 0.01 * kMs);
}

TEST(Hd44780, TheBusyFlagIsSetWhileAnInstructionRuns) {
  EventLog log;
  Hd44780 lcd(0, kDefaultOscillatorHz, log);
  lcd.Instruction(20 * kMs, 0x38);
  lcd.Instruction(21 * kMs, 0x01);
  const std::uint8_t during = lcd.ReadBusyAndAddress(21 * kMs + 1'500 * kUs);
  const std::uint8_t after = lcd.ReadBusyAndAddress(21 * kMs + 1'530 * kUs);
  EXPECT_EQ(during & 0x80, 0x80);
  EXPECT_EQ(after & 0x80, 0);
  EXPECT_TRUE(log.Empty());
}

// The controller in each state the initialisation may meet: 8 bits, 4 bits
// awaiting a high nibble, 4 bits awaiting a low one.
TEST(Hd44780, InitialisationByInstructionReachesFourBitsFromEveryState) {
  for (int state = 0; state < 3; ++state) {
    EventLog log;
    Hd44780 lcd(0, kDefaultOscillatorHz, log);
    Picoseconds t = 0;
    if (state > 0) {
      lcd.Instruction(t += 20 * kMs, 0x20);                          // 4 bits
      if (state == 2) lcd.Strobe(t += 1 * kMs, false, false, 0x0F);  // a high nibble
    }
    SCOPED_TRACE(state);
    // 15 ms, 0x3, 4.1 ms, 0x3, 100 us, 0x3, then 0x2; D3-D0 open (1).
    lcd.Strobe(t += 20 * kMs, false, false, 0x3F);
    lcd.Strobe(t += 5 * kMs, false, false, 0x3F);
    lcd.Strobe(t += 200 * kUs, false, false, 0x3F);
    lcd.Strobe(t += 200 * kUs, false, false, 0x2F);
    EXPECT_FALSE(lcd.EightBit());
    // The function set again in two nibbles: 2 lines.
    lcd.Strobe(t += 100 * kUs, false, false, 0x2F);
    lcd.Strobe(t += 1 * kUs, false, false, 0x8F);
    EXPECT_FALSE(lcd.EightBit());
    EXPECT_TRUE(lcd.TwoLines());
    // Data in two nibbles, high first.
    lcd.Strobe(t += 100 * kUs, true, false, 0x4F);
    lcd.Strobe(t += 1 * kUs, true, false, 0x1F);
    EXPECT_EQ(lcd.Ddram()[0], 0x41);
  }
}

TEST(Hd44780, AFourBitReadGivesTheHighNibbleFirst) {
  EventLog log;
  Hd44780 lcd(0, kDefaultOscillatorHz, log);
  lcd.Instruction(20 * kMs, 0x28);
  lcd.Instruction(21 * kMs, 0x80 | 0x4A);
  lcd.Instruction(22 * kMs, 0x01);  // busy for 1.52 ms; AC 0
  lcd.Instruction(24 * kMs, 0x80 | 0x4A);
  EXPECT_EQ(lcd.Strobe(24 * kMs + 10 * kUs, false, true, 0), 0x80 | 0x40);  // BF, AC6-4
  EXPECT_EQ(lcd.Strobe(24 * kMs + 11 * kUs, false, true, 0), 0xA0);         // AC3-0
}

// --- the module

const RomGlyphs& Rom() {
  return CyrillicRom();
}

ModuleGeometry Geometry(DisplaySize size, std::vector<int> addresses = {}) {
  auto geometry = GeometryOf(size, addresses);
  return std::get<ModuleGeometry>(geometry);
}

// Plays the usual start of a firmware on controller e: 8 bits, 2 lines,
// display on, increment, cleared. Returns the time after it.
Picoseconds Start(Module& module, int e = 0, Picoseconds t = 0) {
  for (const int code : {0x38, 0x0C, 0x06, 0x01})
    module.Instruction(e, t += 2 * kMs, static_cast<std::uint8_t>(code));
  return t + 2 * kMs;
}

Picoseconds Text(Module& module, int e, Picoseconds t, std::uint8_t address,
                 std::string_view text) {
  module.Instruction(e, t += 100 * kUs, static_cast<std::uint8_t>(0x80 | address));
  for (const char c : text) module.Data(e, t += 100 * kUs, static_cast<std::uint8_t>(c));
  return t;
}

TEST(Module, ShowsBothLinesOfA16x2) {
  Module module(Geometry({16, 2}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x00, "Hello");
  t = Text(module, 0, t, 0x40, "World");
  EXPECT_EQ(module.Art(t), Art({Row("Hello", 16), Row("World", 16)}));
  EXPECT_TRUE(module.Log().Empty());
}

TEST(Module, RowsThreeAndFourOfA20x4GoOnWithLinesOneAndTwo) {
  Module module(Geometry({20, 4}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x14, "three");
  t = Text(module, 0, t, 0x54, "four");
  EXPECT_EQ(module.Art(t), Art({Row("", 20), Row("", 20), Row("three", 20), Row("four", 20)}));
}

TEST(Module, A40x4HasTwoControllersEachWithItsOwnCgram) {
  Module module(Geometry({40, 4}), Rom());
  ASSERT_EQ(module.Controllers(), 2);
  Picoseconds t = Start(module, 0);
  t = Start(module, 1, t);
  t = Text(module, 0, t, 0x00, "E1");
  t = Text(module, 1, t, 0x40, "E2");
  module.Instruction(1, t += kMs, 0x40);
  module.Data(1, t += kMs, 0x1F);  // E2's user character 0: a top line
  t = Text(module, 1, t, 0x02, std::string_view("\0", 1));
  t = Text(module, 0, t, 0x02, std::string_view("\0", 1));  // E1's: still blank
  GlyphRows line{0x1F};
  std::vector<GlyphRows> row3 = Row("", 40);
  row3[2] = line;
  std::vector<GlyphRows> row1 = Row("E1", 40);
  row1[2] = GlyphRows{};
  EXPECT_EQ(module.Art(t), Art({row1, Row("", 40), row3, Row("E2", 40)}));
}

TEST(Module, LineAddressesPlaceTheRows) {
  Module module(Geometry({16, 2}, {0x10, 0x50}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x10, "moved");
  t = Text(module, 0, t, 0x00, "hidden");
  EXPECT_EQ(module.Art(t), Art({Row("moved", 16), Row("", 16)}));
  EXPECT_FALSE(std::holds_alternative<ModuleGeometry>(GeometryOf({16, 2}, std::vector{0x00})));
  EXPECT_FALSE(
      std::holds_alternative<ModuleGeometry>(GeometryOf({16, 2}, std::vector{0x00, 0x30})));
}

TEST(Module, TheDisplayShiftMovesAllLinesTogether) {
  Module module(Geometry({16, 2}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x00, "ab");
  t = Text(module, 0, t, 0x40, "cd");
  t = Text(module, 0, t, 0x27, "z");
  module.Instruction(0, t += kMs, 0x18);  // left
  EXPECT_EQ(module.Art(t), Art({Row("b", 16), Row("d", 16)}));
  module.Instruction(0, t += kMs, 0x1C);
  module.Instruction(0, t += kMs, 0x1C);  // right of the start: 27 comes round
  EXPECT_EQ(module.Art(t), Art({Row("zab", 16), Row(" cd", 16)}));
}

TEST(Module, UserCharactersShowAsCodes0To7And8To15) {
  Module module(Geometry({8, 1}), Rom());
  Picoseconds t = Start(module);
  module.Instruction(0, t += kMs, 0x40 | 0x08);  // slot 1
  const GlyphRows glyph = {0x04, 0x0E, 0x1F, 0x0E, 0x04, 0x00, 0x11, 0xFF};
  for (const std::uint8_t row : glyph) module.Data(0, t += kMs, row);
  t = Text(module, 0, t, 0x00, "\x01\x09");
  GlyphRows drawn = glyph;
  drawn[7] = 0x1F;  // bits 5-7 are not drawn
  std::vector<GlyphRows> row = Row("", 8);
  row[0] = row[1] = drawn;
  EXPECT_EQ(module.Art(t), Art({row}));
}

TEST(Module, CgramIsApartFromDdram40) {
  Module module(Geometry({16, 2}), Rom());
  Picoseconds t = Start(module);
  module.Instruction(0, t += kMs, 0x40);
  module.Data(0, t += kMs, 0x1F);
  t = Text(module, 0, t, 0x40, "A");
  module.Instruction(0, t += kMs, 0x40);
  EXPECT_EQ(module.Controller(0).Cgram()[0], 0x1F);
  EXPECT_EQ(module.Controller(0).Ddram()[0x40], 'A');
  EXPECT_EQ(module.Art(t), Art({Row("", 16), Row("A", 16)}));
}

TEST(Module, CursorIsAnUnderlineAndBlinksAsABlock) {
  Module module(Geometry({8, 1}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x00, "AB");     // the cursor at 02
  module.Instruction(0, t += kMs, 0x0E);  // cursor on
  std::vector<GlyphRows> row = Row("AB", 8);
  row[2][7] = 0x1F;
  EXPECT_EQ(module.Art(t), Art({row}));
  module.Instruction(0, t += kMs, 0x0D);  // blink only
  const Picoseconds phase = module.Controller(0).BlinkPhase();
  std::vector<GlyphRows> block = Row("AB", 8);
  block[2].fill(0x1F);
  EXPECT_EQ(module.Art(phase / 2), Art({Row("AB", 8)}));
  EXPECT_EQ(module.Art(phase + phase / 2), Art({block}));
  module.Instruction(0, t += kMs, 0x08);  // display off: nothing
  EXPECT_EQ(module.Art(phase + phase / 2), Art({std::vector<GlyphRows>(8)}));
}

TEST(Module, OneLineModeDrivesOnlyTheFirstLine) {
  Module module(Geometry({16, 1}), Rom());
  Picoseconds t = Start(module);  // 2 lines: 00-07 and 40-47
  t = Text(module, 0, t, 0x00, "left");
  t = Text(module, 0, t, 0x40, "right");
  EXPECT_EQ(module.Art(t), Art({Row("left    right", 16)}));
  module.Instruction(0, t += kMs, 0x30);
  std::vector<GlyphRows> half = Row("left", 16);
  for (int i = 8; i < 16; ++i) half[static_cast<std::size_t>(i)] = GlyphRows{};
  EXPECT_EQ(module.Art(t), Art({half}));
}

// Codes 0, 1, 2 … from n on.
std::vector<LcdCode> Counting(int count, int n = 0) {
  std::vector<LcdCode> codes;
  for (int i = 0; i < count; ++i) codes.push_back(static_cast<LcdCode>(n + i));
  return codes;
}

TEST(Module, OneWriteFillsLineOneThenLineTwo) {
  Module four(Geometry({20, 4}), Rom());
  Configure(four);
  WriteAt(four, 0, 0x00, Counting(80));
  // Rows 1, 3, 2, 4 in the order the codes were written.
  const DisplayText shown = four.Codes();
  EXPECT_EQ(shown[0], Counting(20, 0));
  EXPECT_EQ(shown[2], Counting(20, 20));
  EXPECT_EQ(shown[1], Counting(20, 40));
  EXPECT_EQ(shown[3], Counting(20, 60));
  // Past 67 the address counter goes on at 00.
  Module two(Geometry({16, 2}), Rom());
  Configure(two);
  WriteAt(two, 0, 0x66, Counting(3, 1));
  EXPECT_EQ(two.Codes()[0][0], 3);
  EXPECT_EQ(two.Codes()[1][0], 0x20);
  // A 40 x 4's second controller is not written by the first.
  Module forty(Geometry({40, 4}), Rom());
  Configure(forty);
  WriteAt(forty, 0, 0x00, Counting(80, 0x80));
  EXPECT_EQ(forty.Codes()[1], Counting(40, 0xA8));
  EXPECT_EQ(forty.Codes()[2], std::vector<LcdCode>(40, 0x20));
}

TEST(Module, RowsThreeAndFourShiftWithTheirLines) {
  Module module(Geometry({16, 4}), Rom());
  Configure(module);
  WriteAt(module, 0, 0x00, Counting(3, 'A'));
  WriteAt(module, 0, 0x40, Counting(1, '1'));
  WriteAt(module, 0, 0x10, Counting(1, 'a'));
  const DisplayText still = module.Codes();
  // Shifted left by 30: row 1 shows 1E-27 and then 00-05, row 3 shows 06-15.
  for (int shift = 0; shift < 30; ++shift) module.Instruction(0, kWhenReady, 0x18);
  const DisplayText moved = module.Codes();
  EXPECT_EQ(moved[0][10], 'A');
  EXPECT_EQ(moved[1][10], '1');
  EXPECT_EQ(moved[2][10], 'a');
  EXPECT_EQ(moved[3][10], 0x20);
  for (int shift = 0; shift < 10; ++shift) module.Instruction(0, kWhenReady, 0x18);
  EXPECT_EQ(module.Codes(), still);  // 40: the lines as they were
}

TEST(Module, TheCodesUnderTheCellsFollowTheShift) {
  Module module(Geometry({16, 1}), Rom());
  Picoseconds t = Start(module);
  t = Text(module, 0, t, 0x00, "ab");
  t = Text(module, 0, t, 0x40, "cd");
  t = Text(module, 0, t, 0x27, "z");
  module.Instruction(0, t += kMs, 0x1C);  // right: 27 comes round before 00, 67 before 40
  const auto row = [](std::string_view text) {
    std::vector<LcdCode> codes(16, 0x20);
    std::copy(text.begin(), text.end(), codes.begin());
    return codes;
  };
  EXPECT_EQ(module.Codes(), (DisplayText{row("zab      cd")}));
  module.Instruction(0, t += kMs, 0x08);  // display off: the memory stays under the cells
  EXPECT_EQ(module.Codes(), (DisplayText{row("zab      cd")}));
  module.Instruction(0, t += kMs, 0x30);               // one line of 80: line 2 is not driven
  EXPECT_EQ(module.Codes(), (DisplayText{row("z")}));  // 27 at the shift of 39, then 28 …
}

TEST(Module, AFirmwaresConfigurationLoadsAndWrites) {
  Module module(Geometry({40, 4}), Rom());
  Configure(module);
  for (int e = 0; e < 2; ++e) {
    const Hd44780& lcd = module.Controller(e);
    EXPECT_TRUE(lcd.EightBit() && lcd.TwoLines() && !lcd.TallFont()) << "E" << e + 1;
    EXPECT_TRUE(lcd.DisplayOn() && !lcd.CursorOn() && !lcd.BlinkOn()) << "E" << e + 1;
    EXPECT_TRUE(lcd.Increment() && !lcd.ShiftOnWrite()) << "E" << e + 1;
  }
  const GlyphRows glyphs[] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
  LoadGlyphs(module, 1, 6, glyphs);  // slots 6 and 7, from CGRAM address 30
  const std::vector<LcdCode> codes = {'H', 'i'};
  WriteAt(module, 1, 0x45, codes);
  EXPECT_EQ(module.Controller(1).Cgram()[0x30], 1);
  EXPECT_EQ(module.Controller(1).Cgram()[0x3F], 16);
  EXPECT_EQ(module.Controller(0).Cgram()[0x30], 0);
  EXPECT_EQ(module.Controller(1).Ddram()[0x46], 'i');
  EXPECT_EQ(module.Codes()[3][6], 'i');
  module.Finish();
  EXPECT_TRUE(module.Log().Empty());
}

// --- the firmware's mistakes, each with its time and byte

// What a mistake is told with.
struct Told {
  EventKind kind;
  Picoseconds time;
  int byte;
  int address;
  friend bool operator==(const Told&, const Told&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Told& t) {
    return out << "kind " << static_cast<int>(t.kind) << " at " << t.time << " byte " << t.byte
               << " address " << t.address;
  }
};

std::vector<Told> ToldOf(Module& module) {
  module.Finish();
  std::vector<Told> told;
  for (const Event& e : module.Log().Events()) told.push_back({e.kind, e.time, e.byte, e.address});
  return told;
}

// A 16x2 started at 8 bits, 2 lines, display on; the next operations from
// 10 ms on.
struct Firmware {
  Module module{Geometry({16, 2}), Rom()};
  Firmware() {
    Picoseconds t = 0;
    for (const int code : {0x38, 0x0C, 0x06}) {
      module.Instruction(0, t += kMs, static_cast<std::uint8_t>(code));
    }
  }
};

TEST(Mistakes, TextIntoCgramIsALetterWhereAGlyphRowWasMeant) {
  Firmware f;
  f.module.Instruction(0, 10 * kMs, 0x40);
  for (int row = 0; row < 8; ++row) f.module.Data(0, 11 * kMs + row * kMs, 0x11);
  f.module.Data(0, 20 * kMs, 'H');   // no set-DDRAM-address before the text
  f.module.Data(0, 21 * kMs, '1');   // a digit: bit 5 only
  f.module.Data(0, 22 * kMs, 0x1F);  // a glyph row again
  EXPECT_THAT(ToldOf(f.module), ElementsAre(Told{EventKind::TextIntoCgram, 20 * kMs, 'H', 0x08},
                                            Told{EventKind::TextIntoCgram, 21 * kMs, '1', 0x09}));
}

TEST(Mistakes, AnOperationWhileBusy) {
  Firmware f;
  f.module.Instruction(0, 10 * kMs, 0x01);     // 1.52 ms
  f.module.Data(0, 11 * kMs, 'A');             // 0.52 ms too soon
  f.module.Data(0, 11 * kMs + 20 * kUs, 'B');  // 17 us too soon
  f.module.Data(0, 11 * kMs + 60 * kUs, 'C');  // 37 us after B: in time
  const auto told = ToldOf(f.module);
  EXPECT_THAT(told, ElementsAre(Told{EventKind::WhileBusy, 11 * kMs, 'A', -1},
                                Told{EventKind::WhileBusy, 11 * kMs + 20 * kUs, 'B', -1}));
  EXPECT_EQ(f.module.Log().Events()[0].wait, 520 * kUs);
  EXPECT_EQ(f.module.Log().Events()[1].wait, 17 * kUs);
}

TEST(Mistakes, TheInitialisationsWaits) {
  Module module(Geometry({16, 2}), Rom());
  module.Strobe(0, 20 * kMs, false, false, 0x3F);
  module.Strobe(0, 22 * kMs, false, false, 0x3F);             // 2 ms: 4.1 ms wanted
  module.Strobe(0, 22 * kMs + 50 * kUs, false, false, 0x3F);  // 50 us: 100 us wanted
  module.Strobe(0, 23 * kMs, false, false, 0x2F);
  const auto told = ToldOf(module);
  EXPECT_THAT(told,
              ElementsAre(Told{EventKind::InitialisationWait, 22 * kMs, 0x3F, -1},
                          Told{EventKind::InitialisationWait, 22 * kMs + 50 * kUs, 0x3F, -1}));
  EXPECT_EQ(module.Log().Events()[0].wait, 4'100 * kUs);
  EXPECT_EQ(module.Log().Events()[1].wait, 100 * kUs);
}

TEST(Mistakes, NibblesOutOfStep) {
  Module module(Geometry({16, 2}), Rom());
  module.Instruction(0, 20 * kMs, 0x28);           // 4 bits, 2 lines
  module.Strobe(0, 21 * kMs, false, false, 0x8F);  // the high nibble of 0x80 …
  module.Strobe(0, 22 * kMs, true, false, 0x4F);   // … paired with data's 4
  EXPECT_THAT(ToldOf(module), ElementsAre(Told{EventKind::NibblesOutOfStep, 22 * kMs, 0x84, -1}));
}

TEST(Mistakes, TrafficBeforeAFunctionSetIsToldOnce) {
  Module module(Geometry({16, 2}), Rom());
  module.Instruction(0, 20 * kMs, 0x01);
  module.Instruction(0, 30 * kMs, 0x0C);
  module.Instruction(0, 40 * kMs, 0x38);
  EXPECT_THAT(ToldOf(module), ElementsAre(Told{EventKind::BeforeFunctionSet, 20 * kMs, 0x01, -1}));
}

TEST(Mistakes, TextWhereTheModuleNeverShowsIt) {
  Firmware f;
  Text(f.module, 0, 10 * kMs, 0x0E, "long line");  // 0E-16: 10-16 are not shown
  const Picoseconds at_0e = 10 * kMs + 200 * kUs;  // after the set-address
  EXPECT_THAT(ToldOf(f.module),
              ElementsAre(Told{EventKind::NeverShown, at_0e + 200 * kUs, 'n', 0x10},
                          Told{EventKind::NeverShown, at_0e + 300 * kUs, 'g', 0x11},
                          Told{EventKind::NeverShown, at_0e + 500 * kUs, 'l', 0x13},
                          Told{EventKind::NeverShown, at_0e + 600 * kUs, 'i', 0x14},
                          Told{EventKind::NeverShown, at_0e + 700 * kUs, 'n', 0x15},
                          Told{EventKind::NeverShown, at_0e + 800 * kUs, 'e', 0x16}));
}

TEST(Mistakes, TextThatDisplayShiftsBringIntoViewIsShown) {
  Firmware f;
  Picoseconds t = Text(f.module, 0, 10 * kMs, 0x00, "A running line of forty characters!!!!!");
  for (int i = 0; i < 24; ++i) f.module.Instruction(0, t += kMs, 0x18);  // the running line
  EXPECT_THAT(ToldOf(f.module), ElementsAre());
  Firmware g;  // the same without the shifts
  Text(g.module, 0, 10 * kMs, 0x00, "A running line of forty characters!!!!!");
  EXPECT_EQ(ToldOf(g.module).size(), 21u);  // 10-26 less the two blanks
}

TEST(Mistakes, ACodeWhoseGlyphTheRomLeavesBlank) {
  Firmware f;
  Text(f.module, 0, 10 * kMs, 0x00, "\x15 ");
  EXPECT_THAT(ToldOf(f.module),
              ElementsAre(Told{EventKind::BlankGlyph, 10 * kMs + 200 * kUs, 0x15, 0x00}));
}

TEST(Mistakes, ABlankGlyphOnAFourBitBusIsToldOnce) {
  // Told where its second nibble came, which writes it; the first nibble of
  // the next byte and a read of the busy flag write nothing.
  Module module(Geometry({16, 2}), Rom());
  module.Instruction(0, 10 * kMs, 0x28);  // 4 bits, 2 lines
  module.Instruction(0, 11 * kMs, 0x0C);
  module.Strobe(0, 12 * kMs, true, false, 0x1F);
  module.Strobe(0, 12 * kMs + 1 * kUs, true, false, 0x5F);  // 0x15
  module.Strobe(0, 12 * kMs + 50 * kUs, false, true, 0);    // BF and AC, high half
  module.Strobe(0, 12 * kMs + 51 * kUs, false, true, 0);
  module.Strobe(0, 13 * kMs, true, false, 0x4F);
  module.Strobe(0, 13 * kMs + 1 * kUs, true, false, 0x1F);  // 'A'
  EXPECT_THAT(ToldOf(module),
              ElementsAre(Told{EventKind::BlankGlyph, 12 * kMs + 1 * kUs, 0x15, 0x00}));
}

TEST(Mistakes, TheMomentsTheDataSheetLeavesOpen) {
  Firmware f;
  f.module.Instruction(0, 10 * kMs, 0x80 | 0x28);  // between the lines
  f.module.Instruction(0, 11 * kMs, 0x40 | 0x10);
  f.module.Strobe(0, 12 * kMs, true, true, 0);     // CGRAM never written
  f.module.Instruction(0, 13 * kMs, 0x34);         // 1 line, 5 x 10
  f.module.Instruction(0, 14 * kMs, 0x80 | 0x50);  // past one line's 4F
  EXPECT_THAT(ToldOf(f.module),
              ElementsAre(Told{EventKind::AddressBetweenLines, 10 * kMs, 0xA8, 0x28},
                          Told{EventKind::UnwrittenRead, 12 * kMs, -1, 0x10},
                          Told{EventKind::TallFont, 13 * kMs, 0x34, -1},
                          Told{EventKind::AddressBetweenLines, 14 * kMs, 0xD0, 0x50}));
  // Each between the lines the display had then: two, later one.
  const std::vector<Event>& events = f.module.Log().Events();
  EXPECT_EQ(EventMessage(events[0], f.module.Geometry().size, "cyrillic").Number(2), 2);
  EXPECT_EQ(EventMessage(events[3], f.module.Geometry().size, "cyrillic").Number(2), 1);
}

TEST(Mistakes, AKeptNumberOfEventsAndTheRestCounted) {
  Module module(Geometry({16, 2}), Rom(), {kDefaultOscillatorHz, 3});
  module.Instruction(0, 10 * kMs, 0x38);
  for (int i = 0; i < 10; ++i) module.Data(0, 10 * kMs + i, 'x');
  EXPECT_EQ(module.Log().Events().size(), 3u);
  EXPECT_EQ(module.Log().Count(), 10u);
}

}  // namespace
}  // namespace lcd
