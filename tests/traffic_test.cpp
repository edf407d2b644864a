// The readers of a firmware's traffic: the operation stream, dumps of the
// bus pins and of an I2C backpack, each written here as the tools write
// them, and their errors, which name the line or the time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "display/rom.h"
#include "display/rom_profile.h"
#include "module/stream.h"
#include "module/vcd.h"
#include "tests/message_print.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Picoseconds kMs = kMillisecond;
constexpr Picoseconds kUs = kMicrosecond;

// "#t", a moment of a dump.
std::string Stamp(long t) {
  std::string stamp(1, '#');
  stamp += std::to_string(t);
  return stamp;
}

ModuleGeometry Geometry(DisplaySize size) {
  return std::get<ModuleGeometry>(GeometryOf(size));
}

// The kinds come in the order of the log, so an ElementsAre on them checks the order of the events
// as well as their number.
std::vector<EventKind> Kinds(const Module& module) {
  std::vector<EventKind> kinds;
  for (const Event& e : module.Log().Events()) kinds.push_back(e.kind);
  return kinds;
}

// The text's codes are those of the Cyrillic profile, which must match the CyrillicRom() the tests
// give the module, or the DDRAM would hold other codes than the expected ones. The profile is
// looked up by name and used unchecked, so it has to exist under "cyrillic".
Played Stream(Module& module, const std::string& text) {
  std::istringstream in(text);
  TextOptions options;
  options.codes = &FindRomProfile("cyrillic")->Codes();
  return PlayStream(in, module, options);
}

// `from` is a DDRAM address, not a column: on a two-line module the second line starts at 0x40.
// `from + count` must stay within the controller's array.
std::vector<int> Ddram(const Module& module, int e, int from, int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) {
    codes.push_back(module.Controller(e).Ddram()[static_cast<std::size_t>(from + i)]);
  }
  return codes;
}

// 0xC0 sets the DDRAM address to 0x40, so the ten codes are read from there: seven letters, the
// number 33, 0x5C and the escaped quote 0x22. One line ends in CR LF, and its CR must not count as
// part of the operation.
TEST(Stream, OperationsTextsAndComments) {
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = Stream(module,
                               "# a greeting\n"
                               "cmd 0x38 0x0C\n"
                               "cmd 0b00000110   # entry mode\n"
                               "\n"
                               "cmd 0xC0\r\n"
                               "data \"Бегущая\" 33\n"
                               "data 0x5C \"\\\"\"\n");
  ASSERT_FALSE(played.error) << ::testing::PrintToString(played.error->message);
  // Бегущая in the Cyrillic ROM's codes: A0 65 B4 79 E6 61 C7, then ! \ "
  EXPECT_THAT(Ddram(module, 0, 0x40, 10),
              ElementsAre(0xA0, 0x65, 0xB4, 0x79, 0xE6, 0x61, 0xC7, 33, 0x5C, 0x22));
  EXPECT_TRUE(module.Controller(0).DisplayOn());
  EXPECT_TRUE(module.Log().Empty());
}

TEST(Stream, WithoutWaitsEachOperationWaitsForTheLast) {
  Module untimed(Geometry({16, 2}), CyrillicRom());
  Stream(untimed, "cmd 0x38\ncmd 0x01\ndata 0x41\n");
  EXPECT_TRUE(untimed.Log().Empty());
  // From the first wait on, the waits keep the time: 1 ms after the clear
  // is 0.52 ms too soon.
  Module timed(Geometry({16, 2}), CyrillicRom());
  // The clear starts at 100 us and takes 1.52 ms, so the module is busy until 1620 us. The data
  // byte comes at 1100 us, which leaves the 520 us expected below. The last wait counts towards
  // the end although no operation follows it: 100 + 1000 + 1500 = 2600 us.
  const Played played =
      Stream(timed, "cmd 0x38\nwait 100us\ncmd 0x01\nwait 1ms\ndata 0x41\nwait 1.5ms\n");
  ASSERT_EQ(timed.Log().Events().size(), 1u);
  const Event& busy = timed.Log().Events()[0];
  EXPECT_EQ(busy.kind, EventKind::WhileBusy);
  EXPECT_EQ(busy.byte, 0x41);
  EXPECT_EQ(busy.wait, 520 * kUs);
  EXPECT_EQ(played.end, 100 * kUs + 2'500 * kUs);
}

TEST(Stream, E2IsTheSecondControllerOfA40x4) {
  Module module(Geometry({40, 4}), CyrillicRom());
  // Each controller keeps an address counter of its own, so both bytes land at address 0, one in
  // each DDRAM.
  ASSERT_FALSE(Stream(module, "cmd 0x38\nE2 cmd 0x38\nE2 data 0x42\nE1 data 0x41\n").error);
  EXPECT_EQ(module.Controller(0).Ddram()[0], 0x41);
  EXPECT_EQ(module.Controller(1).Ddram()[0], 0x42);
}

TEST(Stream, LinesAcrossTheReadersBlocks) {
  // More than the reader's first blocks: lines cut by every block boundary.
  std::string text = "cmd 0x38\n";
  // The comment's length runs from 0 to 36 dots, so the block boundaries fall at changing places
  // in the lines. `cmd 0x80` goes back to address 0 before every byte, which makes each round
  // overwrite the last. Only the final one stays: 59999 % 16 is 15, so 0x4F, and the 0x5A after it
  // goes to address 1.
  for (int i = 0; i < 60000; ++i) {
    text += "# " + std::string(static_cast<std::size_t>(i % 37), '.') + "\r\ncmd 0x80\ndata 0x4";
    text += "0123456789ABCDEF"[i % 16];
    text += "\n";
  }
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = Stream(module, text + "data 0x5A\r");  // the last line unended
  ASSERT_FALSE(played.error) << ::testing::PrintToString(played.error->message);
  EXPECT_THAT(Ddram(module, 0, 0, 2), ElementsAre(0x4F, 0x5A));
  EXPECT_TRUE(module.Log().Empty());
}

using K = MessageKind;

// What is wrong on a line; at a time of a dump, too.
Message AtLine(int line, Message why) {
  // The place is the outer message and the reason is nested in it, so comparing with a reader's
  // error checks both at once.
  return Say(K::TrafficAtLine, line).With(std::move(why));
}
Message AtTime(int line, Picoseconds time, Message why) {
  return Say(K::TrafficAtTime, line, time).With(std::move(why));
}

struct StreamError {
  const char* text;
  Message message;
};

class StreamErrors : public ::testing::TestWithParam<StreamError> {};

TEST_P(StreamErrors, NameTheLine) {
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = Stream(module, std::string("cmd 0x38\n# fine\n") + GetParam().text);
  ASSERT_TRUE(played.error);
  EXPECT_EQ(played.error->message, GetParam().message);
}

// The number in the two text errors is a position counted from 1: 中 after an "a" is at 2. The E2
// case is an error only because the fixture's module is a 16x2.
INSTANTIATE_TEST_SUITE_P(
    Malformed, StreamErrors,
    ::testing::Values(StreamError{"cmd 0x100", AtLine(3, Say(K::StreamNoByte, "0x100"))},
                      StreamError{"data -1", AtLine(3, Say(K::StreamNoByte, "-1"))},
                      StreamError{"jump 0x10", AtLine(3, Say(K::StreamNoOperation, "jump"))},
                      StreamError{"wait 2 fortnights",
                                  AtLine(3, Say(K::StreamNoTime, "2 fortnights"))},
                      StreamError{"wait 1.2.3ms", AtLine(3, Say(K::StreamNoTime, "1.2.3ms"))},
                      StreamError{"wait", AtLine(3, Say(K::StreamNoTime, ""))},  // the first
                      StreamError{"data \"open", AtLine(3, Say(K::StreamNoClosingQuote))},
                      StreamError{"data \"\xC3\"", AtLine(3, Say(K::StreamTextNotUtf8, 1))},
                      StreamError{"data \"a中\"", AtLine(3, Say(K::StreamNoDisplayCode, 2))},
                      StreamError{"cmd \"A\"", AtLine(3, Say(K::StreamTextNotData))},
                      StreamError{"cmd", AtLine(3, Say(K::StreamNeedsByte, "cmd"))},
                      StreamError{"E2 cmd 0x01", AtLine(3, Say(K::StreamE2OnlyOn40x4))}));

// --- dumps of the bus pins

// A dump of PORTD as simavr writes it (one vector, 10 ns a unit) with RS on
// bit 0, E on bit 2 and D4-D7 on bits 4-7, written a nibble at a time.
struct PortDump {
  // The port starts with every bit at x, and the first Nibble gives the pins their first defined
  // levels. That must not be taken for a fall of E.
  std::string text =
      "$date today $end\n$timescale 10ns $end\n$scope module avr $end\n"
      "$var wire 8 ! PORTD [7:0] $end\n$upscope $end\n$enddefinitions $end\n"
      "$dumpvars\nbxxxxxxxx !\n$end\n";
  long t = 1000;  // 10 us
  // Highest bit first, as a VCD vector is written. Only the low eight bits of the value are kept.
  static std::string Bits(int value) {
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
    return bits;
  }
  // Writes the port twice: with E high at t, then the same levels with E low 50 units later, where
  // the module latches them. Nibble(false, 3) gives b00110100, then b00110000. `after` is counted
  // from E's rise, so the last fall is at t - after + 50, which the tests use for the times they
  // expect. The nibble must be 0 to 15.
  void Nibble(bool rs, int nibble, long after = 10000) {  // 100 us later by default
    const int port = (nibble << 4) | (rs ? 1 : 0);
    text += Stamp(t) + "\nb" + Bits(port | 4) + " !\n";
    text += Stamp(t + 50) + "\nb" + Bits(port) + " !\n";  // E falls 500 ns on
    t += after;
  }
  // The high nibble goes first, as the 4-bit bus wants it, and the low one 1 us later. The module
  // must already be in 4-bit mode, so Init comes before the first Byte. In all, t moves on by 100
  // + after.
  void Byte(bool rs, int byte, long after = 10000) {
    Nibble(rs, byte >> 4, 100);
    Nibble(rs, byte & 0xF, after);
  }
  // At 10 ns a unit the gaps are 5 ms and 200 us, longer than the needed 4.1 ms and 100 us, so a
  // test can expect an empty log. It sets t rather than adding to it: call it first, since after
  // later stamps the time would run backwards, which the reader refuses.
  void Init() {     // 8-bit function sets, 4.1 ms and 100 us apart, then 4 bits
    t = 2'000'000;  // 20 ms
    Nibble(false, 3, 500'000);
    Nibble(false, 3, 20'000);
    Nibble(false, 3, 20'000);
    Nibble(false, 2);
    Byte(false, 0x28);
    Byte(false, 0x0C);
  }
};

// E is named with its scope and the others without, so both ways of naming a signal are used.
// std::get throws if the list is refused.
PinNames PortPins() {
  return std::get<PinNames>(
      ParsePinNames("rs=PORTD[0],e=avr.PORTD[2],d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]"));
}

Played Dump(Module& module, const std::string& text, const PinNames& pins = PortPins()) {
  std::istringstream in(text);
  return PlayVcd(in, module, pins);
}

TEST(Vcd, AFourBitBusOnAVectorSignal) {
  PortDump dump;
  dump.Init();
  dump.Byte(false, 0xC0);
  for (const char c : std::string("Hi")) dump.Byte(true, c);
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = Dump(module, dump.text);
  ASSERT_FALSE(played.error) << ::testing::PrintToString(played.error->message);
  EXPECT_THAT(Ddram(module, 0, 0x40, 2), ElementsAre('H', 'i'));
  EXPECT_TRUE(module.Controller(0).TwoLines());
  EXPECT_TRUE(module.Log().Empty());
  // The dump ends at its last stamp, the fall of E in the last nibble. By then t has moved on by
  // 10000 units from that nibble's rise.
  EXPECT_EQ(played.end, (dump.t - 10000 + 50) * 10 * kNanosecond);
}

TEST(Vcd, ValuesAcrossTheReadersBlocks) {
  PortDump dump;
  dump.Init();
  // Comments of 0 to 49 characters shift where the block boundaries cut the dump. Every round
  // writes its letter to address 0 again, so only the last is left: 11999 % 26 is 13, an N.
  for (int i = 0; i < 12000; ++i) {
    dump.text += "$comment " + std::string(static_cast<std::size_t>(i % 50), 'c') + " $end\n";
    dump.Byte(false, 0x80);
    dump.Byte(true, 'A' + i % 26);
  }
  // Holds the dump above 2 MiB, so that a shorter way of writing it can't quietly stop the test
  // from crossing blocks.
  ASSERT_GT(dump.text.size(), std::size_t{2} << 20);
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = Dump(module, dump.text);
  ASSERT_FALSE(played.error) << ::testing::PrintToString(played.error->message);
  EXPECT_EQ(module.Controller(0).Ddram()[0], 'A' + 11999 % 26);
  EXPECT_TRUE(module.Log().Empty());
}

// `factor` is how many of the new units make 10 ns: ten of 1 ns, a hundred of 100 ps, 100000 of
// 100 fs. The last unit is a tenth of a picosecond, but every stamp is then a multiple of 10000
// ps, so no time is rounded.
TEST(Vcd, AnyTimescaleGivesTheSameTimes) {
  // A byte too soon after the clear: told at the same time whatever the unit.
  for (const auto& [scale, factor] : {std::pair{"10ns", 1L}, std::pair{"1 ns", 10L},
                                      std::pair{"100ps", 100L}, std::pair{"100 fs", 100000L}}) {
    PortDump dump;
    dump.Init();
    dump.Byte(false, 0x01, 10000);  // 100 us later: 1.52 ms wanted
    dump.Byte(true, 'A');
    std::string text = dump.text;
    text.replace(text.find("10ns"), 4, scale);
    // Times scaled to the unit.
    std::string scaled;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      // Only stamps begin a line with '#' here: the values begin with 'b' and the commands with
      // '$'.
      if (line.starts_with('#')) line = Stamp(std::stol(line.substr(1)) * factor);
      scaled += line + "\n";
    }
    Module module(Geometry({16, 2}), CyrillicRom());
    ASSERT_FALSE(Dump(module, scaled).error);
    ASSERT_EQ(module.Log().Events().size(), 1u) << scale;
    EXPECT_EQ(module.Log().Events()[0].kind, EventKind::WhileBusy);
    // The letter moved t by 100 + 10000, so t - 10100 is the rise of its first nibble and 50 more
    // is the fall. The byte is told once, at that first nibble, and not again at the second.
    EXPECT_EQ(module.Log().Events()[0].time, (dump.t - 10100 + 50) * 10 * kNanosecond) << scale;
  }
}

// In both pulses E's change comes first under its stamp, and the pins that change with it must
// still count with their levels from before. Otherwise the first pulse would latch 0100 instead of
// 0011. The function set 0x3F keeps the bus at 8 bits, so the second pulse is a whole byte and not
// a nibble.
TEST(Vcd, ScalarSignalsInScopesAndTheLevelsBeforeEsFall) {
  // sigrok's way: one wire a signal, in a scope; the data change with E's fall.
  const std::string text =
      "$timescale 1 us $end\n$scope module la $end\n$var wire 1 ! RS $end\n"
      "$var wire 1 \" EN $end\n$var wire 1 # D4 $end\n$var wire 1 $ D5 $end\n"
      "$var wire 1 % D6 $end\n$var wire 1 & D7 $end\n$upscope $end\n$enddefinitions $end\n"
      "#0 0! 0\" 0# 0$ 0% 0&\n"
      "#20000 1\" 1# 1$\n"     // E high, D7-D4 0011: with D3-D0 open 0x3F
      "#20001 0\" 0# 0$ 1%\n"  // E falls as D7-D4 turn 0100: 0011 latched
      "#20100 1! 1\"\n"        // RS, E
      "#20101 0\" 0! 0%\n";    // the data 0100 1111 latched
  Module module(Geometry({16, 2}), CyrillicRom());
  const PinNames pins = std::get<PinNames>(ParsePinNames("rs=la.RS,e=EN,d4=D4,d5=D5,d6=D6,d7=D7"));
  ASSERT_FALSE(Dump(module, text, pins).error);
  EXPECT_TRUE(module.Controller(0).TwoLines());  // the function set 0x3F
  EXPECT_EQ(module.Controller(0).Ddram()[0], 0x4F);
  EXPECT_TRUE(module.Log().Empty());
}

TEST(Vcd, APinAtXWhereEFallsIsTold) {
  PortDump dump;
  dump.Init();
  // Written by hand because Bits gives only 0 and 1. D7 is x both while E is high and where it
  // falls, yet one event is expected, at the fall.
  dump.text += Stamp(dump.t) + "\nbx1000101 !\n#" + std::to_string(dump.t + 50) + "\nbx1000001 !\n";
  Module module(Geometry({16, 2}), CyrillicRom());
  ASSERT_FALSE(Dump(module, dump.text).error);
  ASSERT_THAT(Kinds(module), ElementsAre(EventKind::UndefinedPin));
  EXPECT_EQ(module.Log().Events()[0].pin, static_cast<int>(Pin::D7));
  EXPECT_EQ(module.Log().Events()[0].time, (dump.t + 50) * 10 * kNanosecond);
}

struct VcdError {
  const char* text;
  const char* pins;
  Message message;
};

class VcdErrors : public ::testing::TestWithParam<VcdError> {};

TEST_P(VcdErrors, NameTheLineOrTheTime) {
  const std::string header =
      "$timescale 1us $end\n$scope module a $end\n$var wire 1 ! e $end\n$var wire 4 \" d [7:4] "
      "$end\n$var wire 1 # rs $end\n$upscope $end\n$scope module b $end\n$var wire 1 $ rs $end\n"
      "$upscope $end\n";
  Module module(Geometry({16, 2}), CyrillicRom());
  const PinNames pins = std::get<PinNames>(ParsePinNames(GetParam().pins));
  const Played played = Dump(module, header + GetParam().text, pins);
  ASSERT_TRUE(played.error);
  EXPECT_EQ(played.error->message, GetParam().message);
}

// RS needs its scope, as both a and b declare an rs. The data pins use the declared indices of d
// [7:4], so d[4] is its lowest bit and d[3] does not exist.
constexpr const char* kGood = "rs=a.rs,e=e,d4=d[4],d5=d[5],d6=d[6],d7=d[7]";

INSTANTIATE_TEST_SUITE_P(
    Malformed, VcdErrors,
    ::testing::Values(
        VcdError{"$enddefinitions $end\n#5\n1!\n#3\n", kGood,
                 AtTime(13, 5 * kMicrosecond, Say(K::VcdTimeBack, "#3"))},
        VcdError{"$enddefinitions $end\n#5\nq!\n", kGood,
                 AtTime(12, 5 * kMicrosecond, Say(K::VcdNoValueChange, "q!"))},
        VcdError{"$enddefinitions $end\n#5\nb12 \"\n", kGood,
                 AtTime(12, 5 * kMicrosecond, Say(K::VcdNoBinaryValue, "b12"))},
        VcdError{"$enddefinitions $end\n#x\n", kGood, AtTime(11, 0, Say(K::VcdNoTime, "#x"))},
        VcdError{"$enddefinitions $end\n#1\nb01\n", kGood,
                 AtTime(12, kMicrosecond, Say(K::VcdValueWithoutSignal))},
        VcdError{"$var wire one % x $end\n", kGood, AtLine(10, Say(K::VcdNoWidth, "one"))},
        VcdError{"$timescale 3 ns $end\n", kGood, AtLine(10, Say(K::VcdNoTimescale, "3ns"))},
        VcdError{"#1\n", kGood, AtLine(10, Say(K::VcdNotACommand, "#1"))},
        VcdError{"$comment never ended\n", kGood, AtLine(10, Say(K::VcdEndsInDefinitions))},
        VcdError{
            "$enddefinitions $end\n", "rs=rs,e=e,d4=d[4],d5=d[5],d6=d[6],d7=d[7]",
            Say(K::TrafficOfPin, "rs").With(Say(K::VcdSignalAmbiguous, "rs", 2, "a.rs", "b.rs"))},
        VcdError{"$enddefinitions $end\n", "rs=a.rs,e=e,d4=d,d5=d[5],d6=d[6],d7=d[7]",
                 Say(K::TrafficOfPin, "d4").With(Say(K::VcdSignalWide, "d", 4))},
        VcdError{"$enddefinitions $end\n", "rs=a.rs,e=E,d4=d[4],d5=d[5],d6=d[6],d7=d[7]",
                 Say(K::TrafficOfPin, "e").With(Say(K::VcdNoSignal, "E"))},
        VcdError{"$enddefinitions $end\n", "rs=a.rs,e=e,d4=d[3],d5=d[5],d6=d[6],d7=d[7]",
                 Say(K::TrafficOfPin, "d4").With(Say(K::VcdNoSignal, "d[3]"))}));

// Data pins are either d4-d7 or all eight; d0 alone beside d4-d7 is refused. A pin named twice or
// unknown is told before the missing ones, as the lists "rs=a,rs=b" and "rs=a,en=b" lack data pins
// too.
TEST(PinNames, NeedTheBusPins) {
  EXPECT_EQ(std::get<Message>(ParsePinNames("rs=a,e=b")), Say(K::DataPins));
  EXPECT_EQ(std::get<Message>(ParsePinNames("rs=a,e=b,d4=c,d5=d,d6=e,d7=f,d0=g")),
            Say(K::DataPins));
  EXPECT_EQ(std::get<Message>(ParsePinNames("rs=a,rs=b")), Say(K::PinTwice, "rs"));
  EXPECT_EQ(std::get<Message>(ParsePinNames("rs=a,en=b")), Say(K::UnknownPin, "en"));
  EXPECT_EQ(std::get<Message>(ParsePinNames("rs")), Say(K::PinNotNamed, "rs"));
  EXPECT_EQ(std::get<Message>(ParsePinNames("e=b,d4=c,d5=d,d6=e,d7=f")), Say(K::PinsRsENeeded));
  EXPECT_TRUE(std::holds_alternative<PinNames>(
      ParsePinNames("rs=a,rw=b,e=c,d0=0,d1=1,d2=2,d3=3,d4=4,d5=5,d6=6,d7=7")));
}

// --- an I2C backpack

// SDA and SCL as a logic analyser samples them: 10 us a half clock.
struct I2cDump {
  // Both lines start high, the idle bus, which Start relies on: it pulls SDA low while SCL is
  // high.
  std::string text =
      "$timescale 1us $end\n$scope module i2c $end\n$var wire 1 d SDA $end\n$var wire 1 c SCL "
      "$end\n$upscope $end\n$enddefinitions $end\n#0\n1d\n1c\n";
  long t = 20000;  // 20 ms
  // One change to a stamp, so SDA and SCL never move at the same time and the order of the calls
  // is the order on the bus.
  void At(const std::string& change) {
    text += Stamp(t) + "\n" + change + "\n";
    t += 10;
  }
  void Start() {
    At("0d");
    At("0c");
  }
  // Needs SCL low, as Start and Bit leave it. SDA is brought low first, so that its rise under a
  // high SCL is the stop condition; both lines end high, ready for the next Start.
  void Stop() {
    At("0d");
    At("1c");
    At("1d");
  }
  // SDA changes only while SCL is low. Changing it under a high SCL would read as a start or a
  // stop.
  void Bit(bool bit) {
    At(bit ? "1d" : "0d");
    At("1c");
    At("0c");
  }
  // Highest bit first, then the ninth clock, where a low SDA is the acknowledge; hence the negated
  // `ack`.
  void Byte(int byte, bool ack = true) {
    for (int bit = 7; bit >= 0; --bit) Bit((byte >> bit) & 1);
    Bit(!ack);
  }
  // A byte for the module through the PCF8574's port: each nibble with E
  // high (P2), then low; the backlight (P3) on.
  void Send(int address, bool rs, int byte, bool ack = true) {
    Start();
    Byte(address << 1, ack);
    for (const int nibble : {byte >> 4, byte & 0xF}) {
      Byte((nibble << 4) | 0x08 | 0x04 | (rs ? 1 : 0));
      Byte((nibble << 4) | 0x08 | (rs ? 1 : 0));
    }
    Stop();
    t += 1000;
  }
};

// The address is not set, so it stays the default of I2cBackpack, which the tests expect to be
// 0x27.
Played I2c(Module& module, const std::string& text) {
  I2cBackpack backpack;
  EXPECT_FALSE(ParseI2cSignals("sda=SDA,scl=i2c.SCL", backpack));
  backpack.pcf = DefaultPcfMap();
  std::istringstream in(text);
  return PlayI2cVcd(in, module, backpack);
}

TEST(I2c, MessagesToThePcf8574DriveTheModule) {
  I2cDump dump;
  dump.Start();  // 0x3 three times, then 0x2, each nibble a message of its own
  for (const int nibble : {3, 3, 3, 2}) {
    dump.Byte(0x27 << 1);
    dump.Byte((nibble << 4) | 0x0C);
    dump.Byte((nibble << 4) | 0x08);
    dump.Stop();
    dump.t += 5000;
    // Opens the message of the next nibble. After the last nibble it is closed again without a
    // byte, and such an empty message must cause no event.
    dump.Start();
  }
  dump.Stop();
  dump.Send(0x27, false, 0x28);
  dump.Send(0x27, true, 'O');
  dump.Send(0x27, true, 'K');
  Module module(Geometry({16, 2}), CyrillicRom());
  const Played played = I2c(module, dump.text);
  ASSERT_FALSE(played.error) << ::testing::PrintToString(played.error->message);
  EXPECT_THAT(Ddram(module, 0, 0, 2), ElementsAre('O', 'K'));
  EXPECT_TRUE(module.Controller(0).TwoLines());
  EXPECT_TRUE(module.Log().Empty());
}

// The port bytes after the refused address are still in the dump, and acknowledged, but must not
// drive the module. The first DDRAM cell keeps the blank 0x20.
TEST(I2c, ANackAndAWrongAddressAreTold) {
  I2cDump dump;
  dump.Send(0x3F, true, 'A');         // another device
  dump.Send(0x27, true, 'B', false);  // no acknowledge
  Module module(Geometry({16, 2}), CyrillicRom());
  ASSERT_FALSE(I2c(module, dump.text).error);
  EXPECT_THAT(Kinds(module), ElementsAre(EventKind::I2cWrongAddress, EventKind::I2cNack));
  EXPECT_EQ(module.Log().Events()[0].address, 0x3F);
  EXPECT_EQ(module.Log().Events()[1].address, 0x27);
  EXPECT_EQ(module.Controller(0).Ddram()[0], 0x20);  // neither reached the module
}

// The map is indexed by pin and holds the bit of the port. Mistakes in single entries are told
// before missing pins: "rs=0,e=0" has no data pins either, but the bit used twice is what is
// named. d0 is unknown here because a backpack drives only D4-D7.
TEST(I2c, PcfMaps) {
  const PcfMap map = std::get<PcfMap>(ParsePcfMap("rs=4,rw=5,e=6,backlight=7,d4=0,d5=1,d6=2,d7=3"));
  EXPECT_EQ(map[static_cast<std::size_t>(Pin::E)], 6);
  EXPECT_EQ(map[static_cast<std::size_t>(Pin::D7)], 3);
  EXPECT_EQ(std::get<Message>(ParsePcfMap("rs=0,e=0")), Say(K::PortBitTwice, 0));
  EXPECT_EQ(std::get<Message>(ParsePcfMap("rs=0,e=1")), Say(K::PcfPinsNeeded));
  EXPECT_EQ(std::get<Message>(ParsePcfMap("rs=8")), Say(K::PcfNotPortBit, "rs=8"));
  EXPECT_EQ(std::get<Message>(ParsePcfMap("rs=0,rs=1")), Say(K::PinTwice, "rs"));
  EXPECT_EQ(std::get<Message>(ParsePcfMap("d0=1")), Say(K::UnknownPcfPin, "d0"));
}

}  // namespace
}  // namespace lcd
