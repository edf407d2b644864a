// Screens planned at build time: their slots, what they load, their tables,
// and the plan against a run-time allocator of the kind firmware libraries
// use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "display/rom.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/data_files.h"
#include "tests/lru_reference.h"
#include "tests/screen_sequences.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

Project Screens(const std::vector<std::vector<std::string>>& rows, std::string rom = "japanese-a00",
                std::string size = "16x2") {
  Project project;
  project.rom = std::move(rom);
  project.size = std::move(size);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    project.screens.push_back({std::string("S").append(std::to_string(i)), "", {}, rows[i], {}});
  }
  return project;
}

ScreenPlan Plan(const Project& project) {
  const Workspace workspace(project);
  return PlanScreens(project, workspace.Reading());
}

std::size_t Loads(const ScreenPlan& plan) {
  std::size_t loads = 0;
  for (const PlannedScreen& screen : plan.screens) loads += screen.loads[0].size();
  return loads;
}

// Every character a screen shows in a user character shows its own glyph:
// the Cyrillic ROM's at the letter's code, as the data file has it.
void ExpectRightGlyphs(const PlannedScreen& screen, const std::vector<std::string>& rows,
                       const DisplayCodeTable& rom) {
  static const auto cyrillic = test::DataGlyphs("cyrillic-rom-5x8.txt");
  const DisplayText shown = screen.Shown();
  const CharacterBank bank = screen.Bank(0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t column = 0;
    ForEachCodePoint(ToNfc(rows[r]), [&](char32_t c, std::string_view) {
      const LcdCode code = shown[r][column++];
      if (rom.Has(c)) {
        EXPECT_EQ(code, rom(c)) << screen.name;
      } else {
        ASSERT_LT(code, 8) << screen.name;
        EXPECT_EQ(RowsOf(bank[code]), cyrillic.at(DisplayCodes()(c))) << screen.name;
      }
    });
  }
}

TEST(Screens, AGlyphKeepsItsSlotAcrossScreens) {
  const ScreenPlan plan = Plan(Screens(
      {{"Температура", "Влажность"}, {"Настройка", "Порог: 25"}, {"Тревога!", "Перегрев"}}));
  ASSERT_EQ(plan.screens.size(), 3u);
  const auto& [main, setup, alarm] = std::tie(plan.screens[0], plan.screens[1], plan.screens[2]);
  // т stays in its slot from the first screen to the second: only the new
  // letters load there.
  EXPECT_EQ(main.loads[0].size(), 7u);
  EXPECT_EQ(setup.loads[0].size(), 4u);
  EXPECT_EQ(alarm.loads[0].size(), 1u);
  EXPECT_EQ(main.glyphs[0][2], setup.glyphs[0][2]);
  EXPECT_EQ(Loads(plan), 12u);
  const DisplayCodeTable& a00 = FindRomProfile("japanese-a00")->Codes();
  ExpectRightGlyphs(main, {"Температура", "Влажность"}, a00);
  ExpectRightGlyphs(setup, {"Настройка", "Порог: 25"}, a00);
  ExpectRightGlyphs(alarm, {"Тревога!", "Перегрев"}, a00);
  // The same project, the same plan.
  const ScreenPlan again = Plan(Screens(
      {{"Температура", "Влажность"}, {"Настройка", "Порог: 25"}, {"Тревога!", "Перегрев"}}));
  for (std::size_t s = 0; s < 3; ++s) EXPECT_EQ(again.screens[s].glyphs, plan.screens[s].glyphs);
}

TEST(Screens, TheTablesOfAScreen) {
  Project project = Screens({{"Пуск", "ok"}, {"Пуск!", "Стоп"}});
  project.format = "nasm";
  const BuildOutput built = Workspace(project).Build("s.toml");
  // у and С are written with the Latin y and C; П and к take slots 0 and 1.
  EXPECT_THAT(built.text, HasSubstr("S0_TEXT:\n    db 0x80,0x00,0x79,0x63,0x01,"));
  EXPECT_THAT(built.text, HasSubstr("\n    db 0xC0,0x6F,0x6B,0x20,"));
  EXPECT_THAT(built.text, HasSubstr("S0_CGRAM:\n    db 0x02    ; 2 символа\n"
                                    "    db 0x40,0x1F,0x11,0x11,0x11,0x11,0x11,0x11,0x00    ; "
                                    "символ пользователя 0: П\n"));
  // The second screen keeps П and к, and loads only т and п.
  EXPECT_THAT(built.text, HasSubstr("S1_CGRAM:\n    db 0x02    ; 2 символа\n    db 0x50,"));
  EXPECT_THAT(built.text, HasSubstr("S1_SLOTS:\n    db 0x04    ; 4 символа\n"));
  EXPECT_TRUE(built.flags.empty());
}

TEST(Screens, EveryGeometryWritesItsAddresses) {
  // 20 × 4: the runs in display memory order, rows 1, 3, 2, 4.
  const ScreenPlan four = Plan(Screens({{"one", "two", "three", "four"}}, "cyrillic", "20x4"));
  std::vector<int> addresses;
  for (const ScreenRun& run : four.screens[0].runs) addresses.push_back(run.address);
  EXPECT_THAT(addresses, ElementsAre(0x00, 0x14, 0x40, 0x54));
  EXPECT_EQ(four.screens[0].runs[1].text.substr(0, 5), "three");
  // 16 × 1 is two halves; 40 × 4 two controllers, each with its own tables.
  const ScreenPlan halves = Plan(Screens({{"left    right"}}, "cyrillic", "16x1"));
  ASSERT_EQ(halves.screens[0].runs.size(), 2u);
  EXPECT_EQ(halves.screens[0].runs[1].address, 0x40);
  EXPECT_EQ(halves.screens[0].runs[1].text, "right   ");
  Project wide = Screens({{"Пуск", "", "Стоп"}}, "japanese-a00", "40x4");
  wide.format = "nasm";
  const BuildOutput built = Workspace(wide).Build("w.toml");
  EXPECT_THAT(built.text, HasSubstr("S0_TEXT_E1:\n"));
  EXPECT_THAT(built.text, HasSubstr("S0_CGRAM_E2:\n    db 0x02"));  // С and п for the lower half
  // A module of its own memory map.
  Project odd = Screens({{"a", "b"}}, "cyrillic", "16x2");
  odd.screens[0].lineAddresses = {0x10, 0x50};
  EXPECT_EQ(Plan(odd).screens[0].runs[1].address, 0x50);
}

TEST(Screens, AScreenShortOfSlots) {
  // Twelve letters the Japanese ROM lacks: Щ ё л к и Й д в, then ж з п ф.
  const std::vector<std::string> rows = {"Щёлк и Йод", "в ж з л п ф"};
  const ScreenPlan plain = Plan(Screens({rows}));
  ASSERT_EQ(plain.screens[0].flags.size(), 1u);
  EXPECT_THAT(plain.screens[0].flags[0].Text(),
              HasSubstr("screen S0: letters «ж», «з», «п», «ф» find no user character "
                        "(12 needed, 8 slots)"));
  EXPECT_TRUE(plain.screens[0].notes.empty());
  // With fallback, look-alikes in the table's order until it fits: only
  // those with a ROM code (Й has no И on this ROM, nor Щ a Ш).
  Project fallback = Screens({rows});
  fallback.fallback = true;
  const ScreenPlan fitted = Plan(fallback);
  EXPECT_TRUE(fitted.screens[0].flags.empty()) << fitted.screens[0].flags[0].Text();
  EXPECT_THAT(fitted.screens[0].notes,
              ElementsAre(HasSubstr("ё is written as е"), HasSubstr("к is written as K"),
                          HasSubstr("в is written as B"), HasSubstr("п is written as n")));
}

TEST(Screens, UserCodesFromEight) {
  Project project = Screens({{"Пуск", ""}});
  project.userCodeBase = 8;
  EXPECT_EQ(Plan(project).screens[0].runs[0].codes[0], 8);
  // ⓪ … ⑦ name the project's drawn glyphs, whatever slot they get.
  project.bank[5] = SetAll(Glyph{});
  project.screens[0].rows = {"⑤ok", ""};
  const PlannedScreen drawn = Plan(project).screens[0];
  EXPECT_EQ(drawn.runs[0].codes[0], 8);
  EXPECT_EQ(drawn.Bank(0)[0], SetAll(Glyph{}));
}

TEST(Screens, PlannedTablesBesideScreensAreRefused) {
  Project project = Screens({{"Пуск", ""}});
  project.plan = true;
  TableSource table;
  table.kind = TableKind::Array;
  table.label = "NEWS";
  table.texts = {"Привет"};
  project.tables.push_back(table);
  EXPECT_THAT(Workspace(project).BuildProblem().value_or(""),
              HasSubstr("the screens load the user characters"));
  project.screens[0].name = "NEWS_TEXT_";  // labels: NEWS_TEXT__TEXT …: no clash
  project.plan = false;
  EXPECT_EQ(Workspace(project).BuildProblem(), std::nullopt);
  project.screens[0].name = "NEWS";  // NEWS_TEXT is a screen's; NEWS the table's
  project.tables[0].label = "NEWS_TEXT";
  EXPECT_THAT(Workspace(project).BuildProblem().value_or(""), HasSubstr("given twice"));
}

TEST(Screens, ThePlanLoadsNoMoreThanARunTimeAllocatorAndIsNeverWrong) {
  const DisplayCodeTable& a00 = FindRomProfile("japanese-a00")->Codes();
  const auto sequences = reference::ScreenSequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    const ScreenPlan plan = Plan(Screens(sequences[i]));
    std::vector<std::vector<Glyph>> drawn;
    for (const auto& rows : sequences[i]) drawn.push_back(reference::Drawn(rows, a00));
    const reference::LruOutcome lru = reference::RunLru(drawn);
    EXPECT_LE(Loads(plan), lru.loads) << "sequence " << i;
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
      ExpectRightGlyphs(plan.screens[s], sequences[i][s], a00);
    }
  }
}

}  // namespace
}  // namespace lcd
