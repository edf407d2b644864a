// The readers' fast ways: the word-at-a-time primitives against a byte at a
// time, each fast way shown to be taken on the traffic it is for, and the
// fast and the plain way played side by side on random traffic (fixed seeds,
// printed; LCDTABLES_SEED for another), which must leave the same module,
// the same events and the same error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "display/rom.h"
#include "display/rom_profile.h"
#include "module/internal.h"
#include "module/swar.h"
#include "tests/message_print.h"

namespace lcd {
namespace {

std::uint32_t Seed(std::uint32_t fixed) {
  if (const char* seed = std::getenv("LCDTABLES_SEED")) {
    return static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
  }
  return fixed;
}

// Random bytes, mostly the text of traffic, with blanks and every byte now
// and then; 16 zeros after them, as the block reader leaves them.
std::string RandomText(std::mt19937& random, std::size_t size) {
  const std::string common = "#0123456789bxz!\"$ \n\t\r";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text +=
        random() % 8 == 0 ? static_cast<char>(random() % 256) : common[random() % common.size()];
  }
  return text;
}

TEST(WordAtATime, BlanksDigitsAndCountsAsAByteAtATime) {
  const std::uint32_t seed = Seed(7);
  std::printf("seed %u (LCDTABLES_SEED=%u repeats it)\n", seed, seed);
  std::mt19937 random(seed);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomText(random, 64) + std::string(16, '\0');
    std::uint64_t blanks = 0;
    for (int i = 0; i < 64; ++i) {
      if (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) <= ' ') {
        blanks |= std::uint64_t{1} << i;
      }
    }
    ASSERT_EQ(swar::BlankBits(text.data()), blanks) << round;
    ASSERT_EQ(swar::BlankBitsByWords(text.data()), blanks) << round;
    const auto from = static_cast<std::size_t>(random() % 64);
    const auto to = from + static_cast<std::size_t>(random() % (65 - from));
    ASSERT_EQ(swar::Count(text.data() + from, text.data() + to, '\n'),
              static_cast<std::size_t>(std::count(text.begin() + static_cast<long>(from),
                                                  text.begin() + static_cast<long>(to), '\n')))
        << round;
    // The leading digits of eight bytes and their value.
    const std::uint64_t word = swar::Load(text.data());
    std::size_t digits = 0;
    std::uint64_t value = 0;
    while (digits < 8 && text[digits] >= '0' && text[digits] <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
      ++digits;
    }
    ASSERT_EQ(swar::First(swar::NonDigits(word)), static_cast<int>(digits)) << round;
    if (digits > 0) {
      ASSERT_EQ(swar::DigitsValue(word, static_cast<int>(digits)), value) << round;
    }
  }
  // Counted past the 255 times 16 bytes a count of a byte holds.
  const std::string long_text = RandomText(random, 10000);
  EXPECT_EQ(swar::Count(long_text.data(), long_text.data() + long_text.size(), '\n'),
            static_cast<std::size_t>(std::count(long_text.begin(), long_text.end(), '\n')));
  const std::string breaks(5000, '\n');  // every byte counted in every place
  EXPECT_EQ(swar::Count(breaks.data(), breaks.data() + breaks.size(), '\n'), 5000u);
  EXPECT_EQ(swar::DigitsValue(swar::Load("98765432"), 8), 98765432u);
  EXPECT_EQ(swar::DigitsValue(swar::Load("1#######"), 1), 1u);
}

TEST(WordAtATime, WordsAreTheRunsBetweenBlanks) {
  const std::uint32_t seed = Seed(11);
  std::printf("seed %u (LCDTABLES_SEED=%u repeats it)\n", seed, seed);
  std::mt19937 random(seed);
  for (int round = 0; round < 500; ++round) {
    // Short and long words, words across the 64 bytes and beyond them.
    std::string text = RandomText(random, random() % 300);
    if (round % 5 == 0) text += std::string(random() % 200, 'w');
    const std::size_t size = text.size();
    text += std::string(16, '\0');
    std::vector<std::string> expected;
    std::size_t at = 0;
    while (at < size) {
      if (static_cast<unsigned char>(text[at]) <= ' ') {
        ++at;
        continue;
      }
      const std::size_t start = at;
      while (at<size&& static_cast<unsigned char>(text[at])> ' ') ++at;
      expected.push_back(text.substr(start, at - start));
    }
    std::vector<std::string> found;
    swar::Words words(text.data(), text.data() + size);
    const char* word = nullptr;
    std::size_t length = 0;
    while (words.Next(word, length)) found.emplace_back(word, length);
    ASSERT_EQ(found, expected) << round;
  }
}

// --- dumps: the fast way and the plain way

ModuleGeometry Geometry(DisplaySize size) {
  return std::get<ModuleGeometry>(GeometryOf(size));
}

// What a reader leaves: its result, the module's state and its events.
struct Outcome {
  Played played;
  std::size_t fast_taken = 0;
  std::vector<Event> events;
  std::size_t dropped = 0;
  std::uint64_t version = 0;
  std::vector<std::array<std::uint8_t, 128>> ddram;
  std::vector<std::array<std::uint8_t, 64>> cgram;
  std::vector<std::array<Picoseconds, 4>> state;  // AC, shift, flags, busy until
};

Outcome OutcomeOf(Module& module, const Played& played, std::size_t fast_taken) {
  module.Finish();
  Outcome outcome;
  outcome.played = played;
  outcome.fast_taken = fast_taken;
  outcome.events = module.Log().Events();
  outcome.dropped = module.Log().Dropped();
  outcome.version = module.Version();
  for (int e = 0; e < module.Controllers(); ++e) {
    const Hd44780& c = module.Controller(e);
    outcome.ddram.push_back(c.Ddram());
    outcome.cgram.push_back(c.Cgram());
    outcome.state.push_back({c.AddressCounter(), c.DisplayShift(),
                             c.DisplayOn() | c.CursorOn() << 1 | c.EightBit() << 2 |
                                 c.TwoLines() << 3 | c.AddressInCgram() << 4,
                             c.BusyUntil()});
  }
  return outcome;
}

void ExpectSame(const Outcome& fast, const Outcome& plain, const std::string& what) {
  EXPECT_EQ(fast.played.end, plain.played.end) << what;
  EXPECT_EQ(fast.played.error.has_value(), plain.played.error.has_value()) << what;
  if (fast.played.error && plain.played.error) {
    EXPECT_EQ(fast.played.error->message, plain.played.error->message) << what;
  }
  EXPECT_EQ(fast.events, plain.events) << what;
  EXPECT_EQ(fast.dropped, plain.dropped) << what;
  EXPECT_EQ(fast.version, plain.version) << what;
  EXPECT_EQ(fast.ddram, plain.ddram) << what;
  EXPECT_EQ(fast.cgram, plain.cgram) << what;
  EXPECT_EQ(fast.state, plain.state) << what;
}

Outcome PlayDump(const std::string& text, const PinNames& pins, bool fast) {
  Module module(Geometry({16, 2}), CyrillicRom(), {kDefaultOscillatorHz, 100});
  std::istringstream in(text);
  std::size_t taken = 0;
  const Played played = detail::PlayVcd(in, module, pins, {}, {fast, &taken});
  return OutcomeOf(module, played, taken);
}

Outcome PlayI2cDump(const std::string& text, bool fast) {
  Module module(Geometry({16, 2}), CyrillicRom(), {kDefaultOscillatorHz, 100});
  I2cBackpack backpack;
  EXPECT_FALSE(ParseI2cSignals("sda=sda,scl=scl", backpack));
  backpack.pcf = DefaultPcfMap();
  std::istringstream in(text);
  std::size_t taken = 0;
  const Played played = detail::PlayI2cVcd(in, module, backpack, {}, {fast, &taken});
  return OutcomeOf(module, played, taken);
}

PinNames Pins(const char* list) {
  return std::get<PinNames>(ParsePinNames(list));
}

TEST(VcdFastWay, TakesEveryValueChangeOfASimulatorsDump) {
  // simavr's way: PORTD a vector, RS, E and R/W wires; a byte is two nibbles
  // of four words each.
  std::string text =
      "$timescale 10ns $end\n$scope module logic $end\n$var wire 1 ! rs $end\n"
      "$var wire 1 \" e $end\n$var wire 1 # rw $end\n$var wire 8 $ PORTD $end\n$upscope $end\n"
      "$enddefinitions $end\n$dumpvars\n0!\n0\"\n0#\nb00000000 $\n$end\n";
  long t = 2'000'000;
  int nibbles = 0;
  const auto nibble = [&](int rs, int n) {
    text += '#';
    text += std::to_string(t);
    text += rs ? "\n1!\nb" : "\n0!\nb";
    for (int bit = 3; bit >= 0; --bit) text += (n >> bit) & 1 ? '1' : '0';
    text += "0000 $\n1\"\n#";
    text += std::to_string(t + 6);
    text += "\n0\"\n";
    t += 5000;
    ++nibbles;
  };
  for (const int n : {3, 3, 3, 2, 2, 8, 0, 12}) nibble(0, n);
  for (const char c : std::string("fast")) {
    nibble(1, c >> 4);
    nibble(1, c & 15);
  }
  const PinNames pins = Pins("rs=rs,rw=rw,e=e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]");
  const Outcome fast = PlayDump(text, pins, true);
  ASSERT_FALSE(fast.played.error) << ::testing::PrintToString(fast.played.error->message);
  EXPECT_EQ(fast.ddram[0][0], 'f');
  EXPECT_EQ(fast.ddram[0][3], 't');
  // All but $dumpvars and $end: the four values, then six a nibble (a
  // vector's value and its id are one).
  EXPECT_EQ(fast.fast_taken, 4u + 6u * static_cast<std::size_t>(nibbles));
  const Outcome plain = PlayDump(text, pins, false);
  EXPECT_EQ(plain.fast_taken, 0u);
  ExpectSame(fast, plain, "simavr's dump");
}

// A random dump: times, values of scalars and vectors with ids of one, two
// and three characters (watched or not), reals, comments, $dumpvars, all
// kinds of blanks; with a mistake, one somewhere.
std::string RandomDump(std::mt19937& random, std::size_t words, bool mistake) {
  std::string text =
      "$timescale 10ns $end\n$scope module top $end\n$var wire 1 ! rs $end\n"
      "$var wire 1 \" e $end\n$var wire 1 ab rw $end\n$var wire 4 x7# d [7:4] $end\n"
      "$var wire 8 % PORTD $end\n$var wire 1 & noise $end\n$var real 64 ' temp $end\n"
      "$var wire 1 s sda $end\n$var wire 1 c scl $end\n$upscope $end\n$enddefinitions $end";
  const std::vector<std::string> ids = {"!", "\"", "ab", "x7#", "%", "&", "zz", "s", "c", "'"};
  const std::vector<std::string> blanks = {"\n", "\n", "\n", " ", "\t", "\r\n", "  \n", "\n\n"};
  const std::string levels = "0101010101xzXZ";
  long t = 100;
  const auto blank = [&] { return blanks[random() % blanks.size()]; };
  const std::size_t wrong_at = mistake ? random() % words : words;
  for (std::size_t i = 0; i < words; ++i) {
    text += blank();
    if (i == wrong_at) {
      const std::vector<std::string> wrong = {
          "#12a", "#", "q!", "1", "b", "b10y !", "#1", "#0", "#99999999999999999999", "s"};
      text += wrong[random() % wrong.size()];
      continue;
    }
    const auto kind = random() % 100;
    if (kind < 30) {
      t += static_cast<long>(random() % 3 == 0 ? random() % 4 : random() % 3'000'000'000u);
      text += '#';
      text += std::to_string(t);
    } else if (kind < 60) {
      text += levels[random() % levels.size()];
      text += ids[random() % 4 == 0 ? random() % ids.size() : random() % 3];
    } else if (kind < 85) {
      text += random() % 8 == 0 ? "B" : "b";
      const std::size_t digits = 1 + random() % (random() % 4 == 0 ? 70 : 9);
      for (std::size_t d = 0; d < digits; ++d) text += levels[random() % levels.size()];
      text += random() % 4 == 0 ? blank() : " ";
      text += ids[random() % ids.size()];
    } else if (kind < 90) {
      text += "r1.25" + blank() + "'";
    } else if (kind < 93) {
      text += "$comment " + std::string(random() % 40, 'c') + blank() + "# b1 $end";
    } else if (kind < 96) {
      text += random() % 2 ? "$dumpvars" : "$end";
    } else {
      text += "1\"" + blank() + "#" + std::to_string(t += 7) + blank() + "0\"";  // E falls
    }
  }
  return text + blank();
}

TEST(VcdFastWay, AgreesWithThePlainWay) {
  const std::uint32_t seed = Seed(2023);
  std::printf("seed %u (LCDTABLES_SEED=%u repeats it)\n", seed, seed);
  std::mt19937 random(seed);
  const std::vector<PinNames> pins = {
      Pins("rs=rs,rw=rw,e=e,d4=d[4],d5=d[5],d6=d[6],d7=d[7]"),
      Pins("rs=rs,e=top.e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]"),
      Pins("rs=rs,rw=rw,e=e,d0=PORTD[0],d1=PORTD[1],d2=PORTD[2],d3=PORTD[3],d4=PORTD[4],"
           "d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]")};
  std::size_t taken = 0;
  for (int round = 0; round < 300; ++round) {
    // Now and then long enough for several of the reader's blocks.
    const std::size_t words = round % 25 == 0 ? 60000 : 1 + random() % 400;
    const std::string text = RandomDump(random, words, round % 3 == 0);
    const std::string what = "round " + std::to_string(round);
    const PinNames& these = pins[random() % pins.size()];
    const Outcome fast = PlayDump(text, these, true);
    ExpectSame(fast, PlayDump(text, these, false), what);
    ExpectSame(PlayI2cDump(text, true), PlayI2cDump(text, false), what + " (I2C)");
    taken += fast.fast_taken;
    if (HasFailure()) break;
  }
  EXPECT_GT(taken, 100000u);  // the fast way read most of it
}

// --- operation streams: the fast way and the plain way

Outcome PlayLog(const std::string& text, DisplaySize size, bool fast) {
  Module module(Geometry(size), CyrillicRom(), {kDefaultOscillatorHz, 100});
  std::istringstream in(text);
  TextOptions options;
  options.codes = &FindRomProfile("cyrillic")->Codes();
  std::size_t taken = 0;
  const Played played = detail::PlayStream(in, module, options, {}, {fast, &taken});
  return OutcomeOf(module, played, taken);
}

TEST(StreamFastWay, TakesTheLinesOfAFirmwaresLog) {
  const std::string log =
      "# a firmware's log\n"  // plain: a comment
      "cmd 0x28\n"
      "wait 40us\n"  // plain: the first wait
      "cmd 0x0c\n"
      "wait 40us\n"
      "cmd 0x01\r\n"
      "wait 2ms\n"    // plain: another time
      "data \"Ж\"\n"  // plain: a text the first time
      "wait 2ms\n"
      "data \"Ж\"\n"
      "data 0x41\n"
      "data \"Жук\"\n"  // plain: a text the first time
      "data \"Жук\"\n";
  const Outcome fast = PlayLog(log, {16, 2}, true);
  ASSERT_FALSE(fast.played.error) << ::testing::PrintToString(fast.played.error->message);
  EXPECT_EQ(fast.fast_taken, 8u);
  EXPECT_EQ(fast.ddram[0][0], 0xA3);  // Ж
  EXPECT_EQ(fast.ddram[0][6], 0xA3);
  const Outcome plain = PlayLog(log, {16, 2}, false);
  EXPECT_EQ(plain.fast_taken, 0u);
  ExpectSame(fast, plain, "a firmware's log");
}

// A random stream of the lines a log has, and of others; with a mistake,
// one somewhere.
std::string RandomLog(std::mt19937& random, std::size_t lines, bool mistake, bool two) {
  const std::vector<std::string> texts = {"A",    "Ж",         "я",        " ",  "Hi",
                                          "Темп", "1234567",   "12345678", "Ё:", "\\\"",
                                          "a\\b", "тест 25.5", "\xD0\x96"};
  const std::vector<std::string> waits = {"40us",  "40us",  "40us", "2ms",   "1.5ms",
                                          "37 us", "100ns", "1s",   "40us ", "40us # w"};
  const std::vector<std::string> breaks = {"\n", "\n", "\n", "\n", "\r\n", "  \n", "\t\n"};
  const std::vector<std::string> wrong = {
      "cmd 0x1G", "data \"open",   "wait soon", "jump 1",    "data \"中\"", "cmd",     "wait",
      "E3 cmd 1", "data \"\xC3\"", "cmd \"A\"", "data \"\"", "data \"\t\"", "E2 cmd 1"};
  const char* const hex = "0123456789abcdefABCDEF";
  std::string text;
  const std::size_t wrong_at = mistake ? random() % lines : lines;
  for (std::size_t i = 0; i < lines; ++i) {
    const auto kind = random() % 100;
    if (i == wrong_at) {
      text += wrong[random() % wrong.size()];
    } else if (kind < 30) {
      text += random() % 2 ? "cmd 0x" : "data 0x";
      text += hex[random() % 22];
      text += hex[random() % 22];
    } else if (kind < 55) {
      text += "data \"" + texts[random() % (random() % 3 ? 5 : texts.size())] + "\"";
    } else if (kind < 85) {
      text += "wait " + waits[random() % (random() % 4 ? 2 : waits.size())];
    } else if (kind < 88) {
      text += "# a comment";
    } else if (kind < 90) {
      text += "";
    } else if (kind < 94) {
      text += two && random() % 2 ? "E2 data 0x42" : "E1 cmd 0x80";
    } else if (kind < 97) {
      text += "cmd 0x38 0b00001100 6";
    } else {
      text += "data 0x41 \"Ж\" 66 # three";
    }
    if (i + 1 < lines || random() % 2) text += breaks[random() % breaks.size()];
  }
  return text;
}

TEST(StreamFastWay, AgreesWithThePlainWay) {
  const std::uint32_t seed = Seed(1999);
  std::printf("seed %u (LCDTABLES_SEED=%u repeats it)\n", seed, seed);
  std::mt19937 random(seed);
  std::size_t taken = 0;
  for (int round = 0; round < 300; ++round) {
    // Now and then long enough for several of the reader's blocks.
    const std::size_t lines = round % 25 == 0 ? 150000 : 1 + random() % 300;
    const bool two = round % 2 == 1;  // a 40x4: two controllers
    const std::string text = RandomLog(random, lines, round % 3 == 0, two);
    const DisplaySize size = two ? DisplaySize{40, 4} : DisplaySize{16, 2};
    const Outcome fast = PlayLog(text, size, true);
    ExpectSame(fast, PlayLog(text, size, false), "round " + std::to_string(round));
    taken += fast.fast_taken;
    if (HasFailure()) break;
  }
  EXPECT_GT(taken, 500000u);  // the fast way read most of it
}

}  // namespace
}  // namespace lcd
