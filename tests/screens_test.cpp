// Screens planned at build time: their slots, what they load, their tables,
// and the plan against a run-time allocator of the kind firmware libraries
// use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "module/module.h"
#include "project/bar.h"
#include "project/bigfont.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/data_files.h"
#include "tests/lru_reference.h"
#include "tests/message_print.h"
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

const DisplayCodeTable& A00() {
  return FindRomProfile("japanese-a00")->Codes();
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
  EXPECT_EQ(main.SlotGlyph(0, 2), setup.SlotGlyph(0, 2));
  EXPECT_EQ(Loads(plan), 12u);
  const DisplayCodeTable& a00 = FindRomProfile("japanese-a00")->Codes();
  ExpectRightGlyphs(main, {"Температура", "Влажность"}, a00);
  ExpectRightGlyphs(setup, {"Настройка", "Порог: 25"}, a00);
  ExpectRightGlyphs(alarm, {"Тревога!", "Перегрев"}, a00);
  // The same project, the same plan.
  const ScreenPlan again = Plan(Screens(
      {{"Температура", "Влажность"}, {"Настройка", "Порог: 25"}, {"Тревога!", "Перегрев"}}));
  for (std::size_t s = 0; s < 3; ++s) EXPECT_EQ(again.screens[s].Bank(0), plan.screens[s].Bank(0));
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
  EXPECT_THAT(plain.screens[0].flags,
              ElementsAre(Flag{"", Say(MessageKind::OnScreen, "S0", ""),
                               Say(MessageKind::LettersWithoutSlot,
                                   std::vector<std::string>{"ж", "з", "п", "ф"}, 12, 8)}));
  EXPECT_TRUE(plain.screens[0].notes.empty());
}

TEST(Screens, AScreenShortOfSlotsTakesLookAlikesItShows) {
  // With fallback, look-alikes in the table's order until it fits, each
  // where the screen shows it: a ROM's code (Й has no И on the Japanese
  // ROM), or a glyph that has a slot. A small letter's is small where the
  // ROM has one.
  const struct {
    const char* rom;
    const char* size;
    std::vector<std::string> rows;
    const char* controller;                                  // E2 on a 40 x 4's lower rows
    std::vector<std::pair<std::string, std::string>> taken;  // each letter, and its look-alike
    std::vector<std::string> slotless;                       // letters without a slot
    std::size_t needed;
  } cases[] = {
      {"japanese-a00",
       "16x2",
       {"Щёлк и Йод", "в ж з л п ф"},
       "",
       {{"ё", "е"}, {"к", "k"}, {"в", "B"}, {"п", "n"}},
       {},
       0},
      // ш is the ninth glyph: it has no slot, and щ does not become it.
      {"japanese-a00", "16x2", {"ЖЗИЛПФЦЧ", "щ ш"}, "", {}, {"щ", "ш"}, 10},
      {"japanese-a00", "16x2", {"шЖЗИЛПФЦ", "Ч щ"}, "", {{"щ", "ш"}}, {"Ч"}, 9},
      {"european-a02", "16x2", {"жёлудь", "зфцч"}, "", {{"ё", "ë"}}, {}, 0},
      // A 40 x 4's lower rows have a controller of their own.
      {"japanese-a00",
       "40x4",
       {"", "", "Щёлк и Йод", "в ж з л п ф"},
       "E2",
       {{"ё", "е"}, {"к", "k"}, {"в", "B"}, {"п", "n"}},
       {},
       0},
  };
  for (const auto& c : cases) {
    Project project = Screens({c.rows}, c.rom, c.size);
    project.fallback = true;
    const PlannedScreen screen = Plan(project).screens[0];
    std::vector<Message> notes;
    for (const auto& [letter, instead] : c.taken) {
      notes.push_back(Say(MessageKind::LookAlikeTaken, "S0", c.controller, letter, instead));
    }
    EXPECT_EQ(screen.notes, notes) << c.rows[0];
    std::vector<Flag> flags;
    if (!c.slotless.empty()) {
      flags.push_back({"", Say(MessageKind::OnScreen, "S0", c.controller),
                       Say(MessageKind::LettersWithoutSlot, c.slotless, c.needed, 8)});
    }
    EXPECT_EQ(screen.flags, flags) << c.rows[0];
    // What it shows is what it says: each letter its own glyph, or its
    // look-alike's.
    std::vector<std::string> shown = c.rows;
    for (std::string& row : shown) {
      for (const auto& [letter, instead] : c.taken) {
        for (std::size_t at; (at = row.find(letter)) != std::string::npos;) {
          row.replace(at, letter.size(), instead);
        }
      }
    }
    if (flags.empty() && std::string(c.size) == "16x2") {
      ExpectRightGlyphs(screen, shown, FindRomProfile(c.rom)->Codes());
    }
  }
  // Without fallback a 40 x 4 names the controller too.
  const PlannedScreen wide =
      Plan(Screens({{"", "", "Щёлк и Йод", "в ж з л п ф"}}, "japanese-a00", "40x4")).screens[0];
  ASSERT_EQ(wide.flags.size(), 1u);
  EXPECT_EQ(wide.flags[0].what, Say(MessageKind::OnScreen, "S0", "E2"));
  EXPECT_EQ(wide.flags[0].reason.List(0).front(), "ж");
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
  EXPECT_EQ(Workspace(project).BuildProblem(), Say(MessageKind::PlanBesideScreens, "П"));
  project.screens[0].name = "NEWS_TEXT_";  // labels: NEWS_TEXT__TEXT …: no clash
  project.plan = false;
  EXPECT_EQ(Workspace(project).BuildProblem(), std::nullopt);
  project.screens[0].name = "NEWS";  // NEWS_TEXT is a screen's; NEWS the table's
  project.tables[0].label = "NEWS_TEXT";
  EXPECT_EQ(Workspace(project).BuildProblem(), Say(MessageKind::LabelTwice, "NEWS_TEXT"));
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

// --- big fonts and bars on screens

// A small project in the terms of its slots: each screen's letters (each
// its own glyph) and the parts it shows, each part's number of glyphs.
struct SmallProject {
  std::vector<std::vector<int>> letters;
  std::vector<std::vector<int>> parts;
  std::vector<int> sizes;
};

// The fewest slot loads any firmware could do with, by trying everything:
// every offset of every part, and on every screen every slot for each
// letter not in a slot already; the CGRAM's contents after each screen
// kept with their cheapest cost so far (a glyph no later screen wants
// counts as empty). -1 where no placement keeps apart the parts a screen
// shows.
int FewestLoads(const SmallProject& p) {
  const int kSlots = 8;
  using State = std::array<int, 8>;  // each slot's glyph: letter l, part glyph 100·(p+1) + j; -1
  const std::size_t parts = p.sizes.size();
  int best = -1;
  std::vector<int> offsets(parts, 0);
  // The glyphs each screen's followers want.
  std::vector<std::set<int>> later(p.letters.size());
  for (std::size_t s = p.letters.size(); s-- > 1;) {
    later[s - 1] = later[s];
    later[s - 1].insert(p.letters[s].begin(), p.letters[s].end());
    for (const int q : p.parts[s]) {
      for (int j = 0; j < p.sizes[static_cast<std::size_t>(q)]; ++j)
        later[s - 1].insert(100 * (q + 1) + j);
    }
  }
  const auto wanted_after = [&](int glyph, std::size_t s) { return later[s].contains(glyph); };
  const auto evaluate = [&] {
    for (std::size_t s = 0; s < p.letters.size(); ++s) {
      std::array<bool, 8> taken{};
      for (const int q : p.parts[s]) {
        for (int j = 0; j < p.sizes[static_cast<std::size_t>(q)]; ++j) {
          bool& slot = taken[static_cast<std::size_t>(offsets[static_cast<std::size_t>(q)] + j)];
          if (slot) return;  // two parts of one screen in one slot
          slot = true;
        }
      }
    }
    std::array<bool, 8> pinned{};  // slots a part takes on some screen
    for (const std::vector<int>& shown : p.parts) {
      for (const int q : shown) {
        for (int j = 0; j < p.sizes[static_cast<std::size_t>(q)]; ++j) {
          pinned[static_cast<std::size_t>(offsets[static_cast<std::size_t>(q)] + j)] = true;
        }
      }
    }
    std::map<State, int> states;
    State empty;
    empty.fill(-1);
    states[empty] = 0;
    for (std::size_t s = 0; s < p.letters.size(); ++s) {
      std::map<State, int> next;
      for (const auto& [state, cost] : states) {
        State now = state;
        int paid = cost;
        std::array<bool, 8> busy{};
        for (const int q : p.parts[s]) {
          for (int j = 0; j < p.sizes[static_cast<std::size_t>(q)]; ++j) {
            const auto k = static_cast<std::size_t>(offsets[static_cast<std::size_t>(q)] + j);
            const int glyph = 100 * (q + 1) + j;
            if (now[k] != glyph) ++paid;
            now[k] = glyph;
            busy[k] = true;
          }
        }
        std::vector<int> missing;
        for (const int l : p.letters[s]) {
          bool found = false;
          for (std::size_t k = 0; k < 8; ++k) {
            if (!busy[k] && now[k] == l) busy[k] = found = true;
          }
          if (!found) missing.push_back(l);
        }
        // Every way to put the missing letters in free slots.
        const auto put = [&](const auto& self, std::size_t i, State with, std::array<bool, 8> used,
                             int total) -> void {
          if (i == missing.size()) {
            for (int& glyph : with) {
              if (glyph >= 0 && !wanted_after(glyph, s)) glyph = -1;
            }
            // Slots no part takes are alike: their glyphs in order.
            std::vector<int> alike;
            for (std::size_t k = 0; k < 8; ++k) {
              if (!pinned[k]) alike.push_back(with[k]);
            }
            std::sort(alike.begin(), alike.end());
            for (std::size_t k = 0, a = 0; k < 8; ++k) {
              if (!pinned[k]) with[k] = alike[a++];
            }
            const auto [at, added] = next.try_emplace(with, total);
            if (!added) at->second = std::min(at->second, total);
            return;
          }
          for (std::size_t k = 0; k < static_cast<std::size_t>(kSlots); ++k) {
            if (used[k]) continue;
            State placed = with;
            placed[k] = missing[i];
            std::array<bool, 8> now_used = used;
            now_used[k] = true;
            self(self, i + 1, placed, now_used, total + 1);
          }
        };
        put(put, 0, now, busy, paid);
      }
      states = std::move(next);
    }
    for (const auto& [state, cost] : states) {
      if (best < 0 || cost < best) best = cost;
    }
  };
  const auto place = [&](const auto& self, std::size_t q) -> void {
    if (q == parts) {
      evaluate();
      return;
    }
    for (int offset = 0; offset + p.sizes[q] <= kSlots; ++offset) {
      offsets[q] = offset;
      self(self, q + 1);
    }
  };
  place(place, 0);
  return best;
}

std::string Numbered(const char* stem, std::size_t n) {
  return std::string(stem).append(std::to_string(n));  // GCC 12 warns of stem + to_string(n)
}

// The letters (none of them on the Japanese ROM) and a font of n cells no
// ROM draws, each character one cell.
constexpr const char* kLetters[] = {"Б", "Г", "Д", "Ж", "З", "И", "Л", "П"};

BigFontSource CellFont(std::string name, int part, int n) {
  std::string chars;
  for (int c = 0; c < n; ++c) {
    chars += "= ";
    chars += static_cast<char>('a' + c);
    chars += '\n';
    const int mark = part * 5 + c + 1;  // row 0: a number of its own
    for (int bit = 4; bit >= 0; --bit) chars += (mark >> bit) & 1 ? '#' : '.';
    chars += "\n.....\n.....\n.....\n.....\n.....\n.....\n#...#\n";
  }
  return {std::move(name), "1x1", chars, 8};
}

Project ProjectOf(const SmallProject& small) {
  Project project = Screens({});
  for (std::size_t q = 0; q < small.sizes.size(); ++q) {
    project.bigfonts.push_back(CellFont(Numbered("F", q), static_cast<int>(q), small.sizes[q]));
  }
  for (std::size_t s = 0; s < small.letters.size(); ++s) {
    std::string row;
    for (const int l : small.letters[s]) row += kLetters[l];
    ScreenSource screen{Numbered("S", s), "", {}, {row}, {}};
    for (const int q : small.parts[s])
      screen.uses.push_back(Numbered("F", static_cast<std::size_t>(q)));
    project.screens.push_back(std::move(screen));
  }
  return project;
}

TEST(ScreensWithParts, TheFewestLoadsOfSmallProjectsAgainstTryingEverything) {
  const unsigned seed = 2024;
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  int projects = 0, optimal = 0, worst = 0;
  for (int round = 0; round < 250; ++round) {
    SmallProject small;
    const int parts = 1 + static_cast<int>(random() % 3);
    for (int q = 0; q < parts; ++q) small.sizes.push_back(1 + static_cast<int>(random() % 4));
    const int screens = 2 + static_cast<int>(random() % 4);
    for (int s = 0; s < screens; ++s) {
      std::vector<int> shown;
      int taken = 0;
      for (int q = 0; q < parts; ++q) {
        if (random() % 2 == 0 && taken + small.sizes[static_cast<std::size_t>(q)] <= 8) {
          shown.push_back(q);
          taken += small.sizes[static_cast<std::size_t>(q)];
        }
      }
      std::vector<int> letters;
      const int count = static_cast<int>(random() % 5);
      for (int i = 0; i < count && taken < 8; ++i) {
        const int l = static_cast<int>(random() % std::size(kLetters));
        if (std::find(letters.begin(), letters.end(), l) != letters.end()) continue;
        letters.push_back(l);
        ++taken;
      }
      small.letters.push_back(letters);
      small.parts.push_back(shown);
    }
    const int fewest = FewestLoads(small);
    if (fewest < 0) continue;
    const Project project = ProjectOf(small);
    const ScreenPlan plan = Plan(project);
    ASSERT_FALSE(plan.problem.has_value()) << "round " << round;
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
      ExpectRightGlyphs(plan.screens[s], project.screens[s].rows, A00());
    }
    ++projects;
    const int loads = static_cast<int>(Loads(plan));
    EXPECT_GE(loads, fewest) << "round " << round;
    if (loads == fewest) ++optimal;
    worst = std::max(worst, loads - fewest);
  }
  EXPECT_LE(worst, 1);
  std::printf("%d projects, %d at the fewest loads, at most %d more\n", projects, optimal, worst);
  EXPECT_GE(100 * optimal, 98 * projects);
}

// The rows of the table under label in a nasm listing, each data line's
// numbers.
std::vector<std::vector<int>> ListingRows(const std::string& listing, const std::string& label) {
  std::vector<std::vector<int>> rows;
  std::size_t at = listing.find("\n" + label + ":\n");
  if (at == std::string::npos) return rows;
  at = listing.find('\n', at + 1) + 1;
  while (listing.compare(at, 7, "    db ") == 0) {
    const std::size_t end = listing.find('\n', at);
    std::string line = listing.substr(at + 7, end - at - 7);
    line = line.substr(0, line.find(';'));
    std::vector<int>& row = rows.emplace_back();
    std::size_t from = 0;
    while (from < line.size()) {
      std::size_t comma = line.find(',', from);
      if (comma == std::string::npos) comma = line.size();
      const std::string number = line.substr(from, comma - from);
      row.push_back(number.starts_with("0b") ? std::stoi(number.substr(2), nullptr, 2)
                                             : std::stoi(number, nullptr, 0));
      from = comma + 1;
    }
    at = end + 1;
  }
  return rows;
}

// A firmware loading a table of glyphs with their addresses: a count, then
// each as 0x40 | slot · 8 and eight rows.
void LoadAddressed(const std::vector<std::vector<int>>& rows, CharacterBank& cgram) {
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows[0].size(), 1u);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(rows[0][0]) + 1);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 9u);
    const int address = rows[i][0];
    ASSERT_TRUE(address >= 0x40 && address < 0x80 && address % 8 == 0) << address;
    GlyphRows glyph{};
    for (std::size_t r = 0; r < glyph.size(); ++r)
      glyph[r] = static_cast<std::uint8_t>(rows[i][r + 1]);
    cgram[static_cast<std::size_t>((address - 0x40) / 8)] = GlyphFromRows(glyph);
  }
}

// What the module shows in the first cells of its first row after the
// user characters cgram are loaded and codes are written at 00.
std::vector<GlyphRows> Played(const std::vector<int>& codes, const CharacterBank& cgram,
                              const RomGlyphs& rom) {
  Module module(std::get<ModuleGeometry>(GeometryOf({40, 2})), rom);
  Configure(module);
  for (int slot = 0; slot < kUserCharacters; ++slot) {
    const GlyphRows rows[] = {RowsOf(cgram[static_cast<std::size_t>(slot)])};
    LoadGlyphs(module, 0, slot, rows);
  }
  WriteAt(module, 0, 0x00, std::vector<LcdCode>(codes.begin(), codes.end()));
  const CellPicture cells = module.Cells(false);
  return {cells[0].begin(), cells[0].begin() + static_cast<std::ptrdiff_t>(codes.size())};
}

// A cell whose eight rows are all value.
GlyphRows Rows(std::uint8_t value) {
  GlyphRows rows;
  rows.fill(value);
  return rows;
}

// Two characters of one cell that no ROM draws, drawn by hand.
constexpr const char* kArrows = R"(= <
...#.
..##.
.####
#####
.####
..##.
...#.
.....
= >
.#...
.##..
####.
#####
####.
.##..
.#...
.....
)";
constexpr GlyphRows kLeft = {0x02, 0x06, 0x0F, 0x1F, 0x0F, 0x06, 0x02, 0x00};
constexpr GlyphRows kRight = {0x08, 0x0C, 0x1E, 0x1F, 0x1E, 0x0C, 0x08, 0x00};

TEST(ScreensWithParts, APartsTablesLoadWhereTheScreensPlaceIt) {
  // On MAIN, DOT takes slot 0, ARROWS the two after it, LEVEL the four
  // after those.
  Project project;
  project.format = "nasm";
  project.bigfonts.push_back(CellFont("DOT", 0, 1));
  project.bigfonts.push_back({"ARROWS", "1x1", kArrows, 8});
  project.bars.push_back({"LEVEL", false, 2, 1});
  project.screens.push_back({"MAIN", "", {}, {"Уровень", ""}, {"DOT", "ARROWS", "LEVEL"}});
  const std::string listing = Workspace(project).Build("p.toml").text;
  const RomGlyphs& rom = CyrillicRom();
  // At slot 0 a bank is as bigfont writes it: its rows from slot 0.
  EXPECT_THAT(ListingRows(listing, "DOT_CGRAM"),
              ElementsAre(ElementsAre(0x01, 0, 0, 0, 0, 0, 0, 0x11)));
  // Away from it, the bank says where each glyph goes.
  CharacterBank cgram{};
  const auto arrows = ListingRows(listing, "ARROWS_CGRAM");
  const auto bar = ListingRows(listing, "LEVEL_CGRAM");
  LoadAddressed(arrows, cgram);
  LoadAddressed(bar, cgram);
  std::vector<int> addresses;
  for (const auto* table : {&arrows, &bar}) {
    for (std::size_t i = 1; i < table->size(); ++i) addresses.push_back((*table)[i][0]);
  }
  EXPECT_THAT(addresses, ElementsAre(0x48, 0x50, 0x58, 0x60, 0x68, 0x70));
  // Every level, and each arrow, as the module shows them with those
  // tables loaded, and with the screen's own.
  CharacterBank screen{};
  LoadAddressed(ListingRows(listing, "MAIN_SLOTS"), screen);
  const GlyphRows kAll = Rows(0x1F), kNone = Rows(0x00);
  const std::vector<std::vector<GlyphRows>> levels = {
      {kNone, kNone},      {Rows(0x10), kNone}, {Rows(0x18), kNone}, {Rows(0x1C), kNone},
      {Rows(0x1E), kNone}, {kAll, kNone},       {kAll, Rows(0x10)},  {kAll, Rows(0x18)},
      {kAll, Rows(0x1C)},  {kAll, Rows(0x1E)},  {kAll, kAll}};
  const auto codes = ListingRows(listing, "LEVEL_LEVELS");
  ASSERT_EQ(codes.size(), levels.size());
  for (std::size_t level = 0; level < levels.size(); ++level) {
    EXPECT_EQ(Played(codes[level], cgram, rom), levels[level]) << "level " << level;
    EXPECT_EQ(Played(codes[level], screen, rom), levels[level]) << "level " << level;
  }
  const auto chars = ListingRows(listing, "ARROWS_CHARS");
  ASSERT_EQ(chars.size(), 2u);
  for (const CharacterBank* loaded : {&cgram, &screen}) {
    EXPECT_THAT(Played(chars[0], *loaded, rom), ElementsAre(kLeft));
    EXPECT_THAT(Played(chars[1], *loaded, rom), ElementsAre(kRight));
  }
}

// The output of a command, and whether it ran to exit status 0.
std::pair<bool, std::string> Ran(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {false, out};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return {pclose(pipe) == 0, out};
}

TEST(ScreensWithParts, InArduinoAPlacedBankIsRecordsForCreateChar) {
  Project project;
  project.format = "arduino";
  project.bigfonts.push_back(CellFont("DOT", 0, 1));
  project.bigfonts.push_back({"ARROWS", "1x1", kArrows, 8});
  project.screens.push_back({"MAIN", "", {}, {"Меню", ""}, {"DOT", "ARROWS"}});
  const std::string built = Workspace(project).Build("p.toml").text;
  char pattern[] = "/tmp/lcdtables-screens-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string core = "/usr/share/arduino/hardware/arduino/avr";
  // The Arduino core compiles it, each record a createChar (LiquidCrystal's
  // own signature).
  std::ofstream(dir / "sketch.cpp")
      << "struct LiquidCrystal { void createChar(uint8_t, uint8_t[]); };\n"
      << built
      << "void show(LiquidCrystal& lcd) {\n"
         "  for (auto& c : ARROWS_CGRAM) lcd.createChar(c.slot, c.rows);\n"
         "}\n";
  const auto [compiled, errors] =
      Ran("avr-g++ -std=gnu++11 -Os -mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10807 "
          "-Wall -Wextra -Werror -fsyntax-only -I " +
          core + "/cores/arduino -I " + core + "/variants/standard -include Arduino.h " +
          (dir / "sketch.cpp").string() + " 2>&1");
  EXPECT_TRUE(compiled) << errors << built;
  // Its bytes as a compiler reads them: each slot and its rows.
  std::ofstream(dir / "dump.cpp")
      << "#include <cstdint>\n#include <cstdio>\ntypedef uint8_t byte;\n"
         "#include <binary.h>\n"
      << built
      << "int main() { std::fwrite(ARROWS_CGRAM, 1, sizeof "
         "ARROWS_CGRAM, stdout); }\n";
  const auto [made, message] = Ran("g++ -std=c++17 -Wall -Wextra -pedantic-errors -Werror -I " +
                                   core + "/cores/arduino -o " + (dir / "dump").string() + " " +
                                   (dir / "dump.cpp").string() + " 2>&1");
  ASSERT_TRUE(made) << message;
  const auto [dumped, bytes] = Ran((dir / "dump").string());
  std::filesystem::remove_all(dir);
  std::string expected(1, '\x01');
  expected.append(kLeft.begin(), kLeft.end());
  expected += '\x02';
  expected.append(kRight.begin(), kRight.end());
  EXPECT_EQ(bytes, expected);
}

TEST(ScreensWithParts, PartsNoScreenShowsTogetherShareSlots) {
  // CLK and ICO on S1, ICO and LVL on S2: 6 and 7 user characters, 10 in
  // all; CLK and LVL take the same slots.
  Project project;
  project.format = "nasm";
  project.bigfonts.push_back(CellFont("CLK", 0, 3));
  project.bigfonts.push_back(CellFont("ICO", 1, 3));
  project.bars.push_back({"LVL", false, 4, 1});
  project.screens.push_back({"S1", "", {}, {"Пуск"}, {"CLK", "ICO"}});
  project.screens.push_back({"S2", "", {}, {"Стоп"}, {"ICO", "LVL"}});
  const Workspace workspace(project);
  const ScreenPlan& plan = workspace.Screens();
  EXPECT_FALSE(plan.problem.has_value());
  EXPECT_EQ(workspace.BuildProblem(), std::nullopt);
  ASSERT_EQ(plan.parts.size(), 3u);
  const auto slots = [&](std::size_t p) {
    const int first = plan.parts[p].offset;
    return std::pair(first, first + static_cast<int>(p == 2 ? 4 : 3));
  };
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_GE(slots(p).first, 0);
    EXPECT_LE(slots(p).second, 8);
  }
  EXPECT_TRUE(slots(0).second <= slots(1).first || slots(1).second <= slots(0).first);
  EXPECT_TRUE(slots(2).second <= slots(1).first || slots(1).second <= slots(2).first);
  // Each screen shows its parts' glyphs in their slots.
  const std::vector<Glyph> lvl = DesignBar(BarKind::Horizontal, 4, 1, CyrillicRom()).glyphs;
  for (std::size_t j = 0; j < lvl.size(); ++j) {
    EXPECT_EQ(plan.screens[1].SlotGlyph(0, slots(2).first + static_cast<int>(j)), lvl[j]);
  }
  // A screen that shows all three cannot, and is named.
  project.screens[1].uses.push_back("CLK");
  const ScreenPlan full = Plan(project);
  ASSERT_TRUE(full.problem.has_value());
  EXPECT_EQ(full.problem->kind, PartsProblem::Kind::ScreenFull);
  EXPECT_THAT(full.problem->screens, ElementsAre("S2"));
  EXPECT_THAT(full.problem->parts, ElementsAre("ICO", "LVL", "CLK"));
  EXPECT_EQ(full.problem->characters, 10);
  // Each two of them on a screen fit, but no slots keep all three apart.
  project.screens[1].uses.pop_back();
  project.screens.push_back({"S3", "", {}, {""}, {"LVL", "CLK"}});
  const ScreenPlan pairs = Plan(project);
  ASSERT_TRUE(pairs.problem.has_value());
  EXPECT_EQ(pairs.problem->kind, PartsProblem::Kind::NoPlaces);
  EXPECT_THAT(pairs.problem->screens, ElementsAre("S1", "S2", "S3"));
  EXPECT_THAT(pairs.problem->parts, ElementsAre("CLK", "ICO", "LVL"));
  // The tables are written all the same, slots shared, for the front end to
  // refuse.
  EXPECT_FALSE(Workspace(project).Build("p.toml").text.empty());
}

TEST(ScreensWithParts, LettersKeepAwayFromTheSlotsAPartTakesNext) {
  // Ж and к on S1 stay in their slots on S2, beside the font's three.
  Project project = Screens({{"Ж к"}, {"к Ж"}});
  project.bigfonts.push_back(CellFont("F", 0, 3));
  project.screens[1].uses = {"F"};
  const ScreenPlan plan = Plan(project);
  EXPECT_EQ(plan.screens[0].loads[0].size(), 2u);
  EXPECT_EQ(plan.screens[1].loads[0].size(), 3u);  // the font's alone
  ExpectRightGlyphs(plan.screens[1], {"к Ж"}, A00());
}

}  // namespace
}  // namespace lcd
