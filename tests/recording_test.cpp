// A recording of a firmware's traffic kept as what its module showed: the
// glass, the user characters and the events at any moment, against
// pictures drawn from the ROM data file and against playing the traffic
// again up to that moment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "display/rom.h"
#include "display/rom_profile.h"
#include "module/recording.h"
#include "tests/message_print.h"
#include "tests/rom_file.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;

constexpr Picoseconds kMs = kMillisecond;
constexpr Picoseconds kUs = kMicrosecond;

ModuleGeometry Geometry(DisplaySize size) {
  return std::get<ModuleGeometry>(GeometryOf(size));
}

TextOptions Cyrillic() {
  TextOptions options;
  options.codes = &FindRomProfile("cyrillic")->Codes();
  return options;
}

Recording Read(const std::string& text, DisplaySize size, const TrafficSource& source = {}) {
  std::istringstream in(text);
  auto read = Recording::Read(in, Geometry(size), CyrillicRom(), source, Cyrillic());
  if (auto* error = std::get_if<TrafficError>(&read))
    ADD_FAILURE() << ::testing::PrintToString(error->message);
  return std::get<Recording>(std::move(read));
}

// The cells as the test's rows of glyphs.
std::vector<std::vector<test::Rows>> Shown(const CellPicture& cells) {
  return {cells.begin(), cells.end()};
}

// Operations 100 us apart, then 1 ms apart: H and i on line 1, ! on line 2,
// and the display cleared.
constexpr const char* kGreeting =
    "cmd 0x38\nwait 100us\ncmd 0x0C\nwait 100us\ncmd 0x06\nwait 1ms\n"
    "data \"H\"\nwait 100us\ndata \"i\"\nwait 1ms\n"  // 1.2 ms, 1.3 ms
    "cmd 0xC0\nwait 100us\ndata 0x21\nwait 1ms\n"     // 2.3 ms, 2.4 ms
    "cmd 0x01\n";                                     // 3.4 ms

TEST(Recording, TheGlassAtEachMoment) {
  const Recording recording = Read(kGreeting, {8, 2});
  EXPECT_EQ(recording.End(), 3400 * kUs);
  const struct {
    Picoseconds time;
    const char* line1;
    const char* line2;
  } moments[] = {
      {0, "", ""},                  // the display off
      {1200 * kUs - 1, "", ""},     // on, and nothing written
      {1200 * kUs, "H", ""},        // at its moment
      {1299 * kUs, "H", ""},        //
      {1300 * kUs, "Hi", ""},       //
      {2399 * kUs, "Hi", ""},       // the set address shows nothing
      {2400 * kUs, "Hi", "!"},      //
      {3400 * kUs - 1, "Hi", "!"},  //
      {3400 * kUs, "", ""},         // cleared
      {10'000 * kMs, "", ""},       // after the end: as at the end
  };
  for (const auto& moment : moments) {
    EXPECT_EQ(test::Art(Shown(recording.Cells(moment.time))),
              test::Art({test::Row(moment.line1, 8), test::Row(moment.line2, 8)}))
        << moment.time << " ps";
  }
  // The changes of what is shown, from either side.
  EXPECT_EQ(recording.NextChange(0), 1200 * kUs);
  EXPECT_EQ(recording.NextChange(1200 * kUs), 1300 * kUs);
  EXPECT_EQ(recording.NextChange(2300 * kUs), 2400 * kUs);
  EXPECT_EQ(recording.NextChange(3400 * kUs), std::nullopt);
  EXPECT_EQ(recording.PreviousChange(3400 * kUs), 2400 * kUs);
  EXPECT_EQ(recording.PreviousChange(1300 * kUs), 1200 * kUs);
  EXPECT_EQ(recording.PreviousChange(1200 * kUs), std::nullopt);
}

TEST(Recording, TheUserCharactersAtEachMoment) {
  // Character 1 loaded, changed, and shown on the glass as code 9 (the same).
  const Recording recording = Read(
      "cmd 0x38 0x0C 0x06\nwait 1ms\n"
      "cmd 0x48\nwait 100us\ndata 0x1F 0x11 0x11 0x11 0x11 0x11 0x1F 0xE0\nwait 1ms\n"  // 1.174 ms
      "cmd 0x80\nwait 100us\ndata 9\nwait 1ms\n"                                        // 2.274 ms
      "cmd 0x4F\nwait 100us\ndata 0x1F\n",                                              // 3.374 ms
      {8, 1});
  const test::Rows blank{};
  const test::Rows box = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x00};  // bits 5-7 not drawn
  const test::Rows underlined = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x1F};
  EXPECT_THAT(recording.UserCharacters(0, 1 * kMs),
              ElementsAre(blank, blank, blank, blank, blank, blank, blank, blank));
  EXPECT_THAT(recording.UserCharacters(0, 2 * kMs),
              ElementsAre(blank, box, blank, blank, blank, blank, blank, blank));
  EXPECT_THAT(recording.UserCharacters(0, 4 * kMs),
              ElementsAre(blank, underlined, blank, blank, blank, blank, blank, blank));
  std::vector<test::Rows> row = test::Row("", 8);
  EXPECT_EQ(Shown(recording.Cells(2 * kMs)), (std::vector<std::vector<test::Rows>>{row}));
  row[0] = box;
  EXPECT_EQ(Shown(recording.Cells(3 * kMs)), (std::vector<std::vector<test::Rows>>{row}));
  row[0] = underlined;
  EXPECT_EQ(Shown(recording.Cells(4 * kMs)), (std::vector<std::vector<test::Rows>>{row}));
}

TEST(Recording, TheEventsUpToEachMoment) {
  // A byte 100 us after a clear (1.52 ms), and text written where a 16x2
  // never shows it; text at 10, which the display shifts later bring into
  // view, is no mistake.
  const Recording recording = Read(
      "cmd 0x38 0x0C 0x06\nwait 1ms\ncmd 0x01\nwait 100us\ndata \"A\"\nwait 2ms\n"  // 1.174 ms
      "cmd 0x90\nwait 100us\ndata \"B\"\nwait 1ms\n"                                // 3.274 ms
      "cmd 0xA7\nwait 100us\ndata \"C\"\nwait 1ms\n"                                // 4.374 ms
      "cmd 0x18\nwait 100us\n",
      {16, 2});
  const auto& events = recording.Log().Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::WhileBusy);
  EXPECT_EQ(events[0].time, 1174 * kUs);
  EXPECT_EQ(events[0].byte, 'A');
  EXPECT_EQ(events[1].kind, EventKind::NeverShown);
  EXPECT_EQ(events[1].time, 4374 * kUs);
  EXPECT_EQ(events[1].address, 0x27);
  EXPECT_EQ(recording.EventsUntil(1174 * kUs - 1), 0u);
  EXPECT_EQ(recording.EventsUntil(1174 * kUs), 1u);
  EXPECT_EQ(recording.EventsUntil(4374 * kUs), 2u);
}

TEST(Recording, MalformedInputIsTheReadersError) {
  std::istringstream in("cmd 0x38\nwait 1ms\ndata 0x41 0x1FF\n");
  const auto read = Recording::Read(in, Geometry({16, 2}), CyrillicRom(), {}, Cyrillic());
  ASSERT_TRUE(std::holds_alternative<TrafficError>(read));
  EXPECT_EQ(std::get<TrafficError>(read).message,
            Say(MessageKind::TrafficAtLine, 3).With(Say(MessageKind::StreamNoByte, "0x1FF")));
}

TEST(PlayTraffic, AMomentBeforeTheFirstWaitLeavesOutAllThatComesLater) {
  // Without waits: 38, 0C, 06 at 0, 37 and 74 us, the clear at 111 us
  // (1.52 ms), A when it ends, at 1.631 ms; B 1 ms after A, at 2.631 ms.
  const std::string stream = "cmd 0x38 0x0C 0x06\ncmd 0x01\ndata 0x41\nwait 1ms\ndata 0x42\n";
  const struct {
    Picoseconds at;
    const char* shown;
  } moments[] = {{1200 * kUs, ""}, {2 * kMs, "A"}, {2631 * kUs, "AB"}};
  for (const auto& moment : moments) {
    Module module(Geometry({8, 1}), CyrillicRom());
    std::istringstream in(stream);
    ASSERT_FALSE(PlayTraffic(in, module, {}, Cyrillic(), moment.at).error);
    EXPECT_EQ(test::Art(Shown(module.Cells(moment.at))), test::Art({test::Row(moment.shown, 8)}))
        << moment.at << " ps";
    EXPECT_TRUE(module.Log().Empty()) << moment.at << " ps";
  }
}

// The glass after the last change, for every count of changes around a
// checkpoint's (one of them ends exactly on one): the display switched off
// and on again, a change each.
TEST(Recording, TheEndOfARecordingOfAWholeNumberOfCheckpoints) {
  for (int toggles = 250; toggles <= 262; ++toggles) {
    std::string text = "cmd 0x38\ncmd 0x0C\ndata \"A\"\n";
    for (int i = 0; i < toggles; ++i) text += i % 2 == 0 ? "cmd 0x08\n" : "cmd 0x0C\n";
    const Recording recording = Read(text, {8, 1});
    Module module(Geometry({8, 1}), CyrillicRom());
    std::istringstream in(text);
    ASSERT_FALSE(PlayTraffic(in, module, {}, Cyrillic()).error);
    EXPECT_EQ(recording.Cells(recording.End()), module.Cells(recording.End())) << toggles;
  }
}

// --- against playing the traffic again up to each moment

struct Traffic {
  const char* name;
  DisplaySize size;
  std::string text;
  TrafficSource source;
};

// A dump of PORTD (RS bit 0, E bit 2, D4-D7 bits 4-7; 1 us a unit), a
// nibble at a time.
std::string PortDump(const std::vector<std::pair<bool, int>>& bytes) {
  std::string text =
      "$timescale 1us $end\n$scope module avr $end\n$var wire 8 ! PORTD $end\n$upscope $end\n"
      "$enddefinitions $end\n$dumpvars\nb0 !\n$end\n";
  long t = 20'000;
  const auto nibble = [&](bool rs, int n, long after) {
    const int port = (n << 4) | (rs ? 1 : 0);
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += ((port | 4) >> bit) & 1 ? '1' : '0';
    for (const long at : {t, t + 1}) {
      text.append("#").append(std::to_string(at)).append("\nb").append(bits).append(" !\n");
      bits[5] = '0';  // E falls
    }
    t += after;
  };
  for (const int n : {3, 3, 3, 2}) nibble(false, n, 5000);
  for (const auto& [rs, byte] : bytes) {
    nibble(rs, byte >> 4, 10);
    nibble(rs, byte & 15, 2000);
  }
  return text;
}

// A firmware's log long enough for the kept pictures' checkpoints: a
// counter written again and again with the cursor under it.
std::string Counter(int writes) {
  std::string text = "cmd 0x38\nwait 100us\ncmd 0x0E\nwait 100us\n";
  for (int i = 0; i < writes; ++i) {
    text += i % 4 == 0 ? "cmd 0x80\n" : "data " + std::to_string('0' + i % 10) + "\n";
    text += "wait 50us\n";
  }
  return text;
}

std::vector<Traffic> Traffics() {
  TrafficSource bus;
  bus.kind = TrafficSource::Kind::Bus;
  bus.pins = std::get<PinNames>(
      ParsePinNames("rs=PORTD[0],e=PORTD[2],d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]"));
  return {
      // Without waits each controller keeps its own time: E2's operations
      // come before E1's clear has ended.
      {"two controllers of a 40x4",
       {40, 4},
       "cmd 0x38 0x0F 0x06 0x01\nE2 cmd 0x38 0x0C 0x06\ndata \"upper rows\"\nE2 data \"lower\"\n"
       "E2 cmd 0x40\nE2 data 0x1F 0x11 0x11 0x1F 0 0 0 0\nE2 cmd 0x80\nE2 data 0 8\n"
       "data \"and more\"\ncmd 0x18 0x18\nE2 cmd 0x1C\n",
       {}},
      // The cursor blinking over long waits, the cursor and the display
      // moved, CGRAM written over.
      {"a blinking cursor",
       {16, 2},
       "cmd 0x38\nwait 100us\ncmd 0x0F\nwait 100us\ndata \"AB\"\nwait 500ms\ncmd 0x14\n"
       "wait 700ms\ncmd 0x1C\nwait 300ms\ncmd 0x40\nwait 100us\ndata 1 2 3\nwait 1s\n"
       "cmd 0x0E\nwait 100us\ncmd 0x80\nwait 2s\n",
       {}},
      {"a dump of a 4-bit bus",
       {16, 2},
       PortDump({{false, 0x28},
                 {false, 0x0D},
                 {false, 0x06},
                 {false, 0x01},
                 {true, 'O'},
                 {true, 'k'},
                 {false, 0xC2},
                 {true, '!'},
                 {false, 0x18},
                 {false, 0x08}}),
       bus},
      {"a long log", {8, 1}, Counter(1200), {}},
      // User characters shown and written over, codes 8-15 among them; the
      // cursor into CGRAM and back; the display switched off and on, to one
      // line (the 16x1's second half undriven) and back, shifted and home.
      {"what a cell shows changing under it",
       {16, 1},
       "cmd 0x38 0x0F 0x06\ndata \"ABCDEFGH\"\ncmd 0xC0\ndata 8 1 2 9\n"
       "cmd 0x48\ndata 0x1F 0x11 0x1F 0 0 0 0 0\ncmd 0x40\ndata 0x0E 0x0E\ncmd 0xC1\n"
       "cmd 0x08\ndata \"x\"\ncmd 0x0F\ncmd 0x30\ncmd 0x1C 0x1C\ncmd 0x38\ncmd 0x18\n"
       "cmd 0x02\ncmd 0x0D\ncmd 0x84\ncmd 0x0C\n",
       {}},
  };
}

class RecordingAgainstPlaying : public ::testing::TestWithParam<Traffic> {};

TEST_P(RecordingAgainstPlaying, EveryMomentIsWhatPlayingUpToItLeaves) {
  const Traffic& traffic = GetParam();
  const Recording recording = Read(traffic.text, traffic.size, traffic.source);
  std::vector<Picoseconds> moments;
  int changes = 0;
  for (std::optional<Picoseconds> t = 0; t; t = recording.NextChange(*t), ++changes) {
    moments.insert(moments.end(), {*t - 1, *t, *t + 1});
  }
  ASSERT_GE(changes, 8);
  for (int step = 0; step <= 64; ++step) moments.push_back(recording.End() * step / 64);
  for (const Picoseconds t : moments) {
    Module module(Geometry(traffic.size), CyrillicRom());
    std::istringstream in(traffic.text);
    ASSERT_FALSE(PlayTraffic(in, module, traffic.source, Cyrillic(), t).error);
    ASSERT_EQ(recording.Cells(t), module.Cells(t)) << t << " ps";
    for (int e = 0; e < module.Controllers(); ++e) {
      const auto glyphs = recording.UserCharacters(e, t);
      for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
        for (std::size_t row = 0; row < 8; ++row) {
          ASSERT_EQ(glyphs[slot][row], module.Controller(e).Cgram()[slot * 8 + row] & 0x1F);
        }
      }
    }
    // The same events up to t, but for text never shown, which the
    // recording tells of the whole traffic.
    std::vector<Event> played, kept;
    for (const Event& event : module.Log().Events()) {
      if (event.kind != EventKind::NeverShown) played.push_back(event);
    }
    for (std::size_t i = 0; i < recording.EventsUntil(t); ++i) {
      const Event& event = recording.Log().Events()[i];
      if (event.kind != EventKind::NeverShown) kept.push_back(event);
    }
    ASSERT_EQ(kept, played) << t << " ps";
  }
}

INSTANTIATE_TEST_SUITE_P(Traffics, RecordingAgainstPlaying, ::testing::ValuesIn(Traffics()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace lcd
