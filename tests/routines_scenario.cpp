#include "tests/routines_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "project/bar.h"
#include "project/bigfont.h"
#include "project/parts.h"
#include "project/project_file.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/message_print.h"

namespace lcd::test {
namespace {

// Glyphs of the bank: a heart and a smile.
constexpr const char* kBank = R"(bank = ['''
.....
.#.#.
#####
#####
.###.
..#..
.....
.....
''', '''
.....
.#.#.
.#.#.
.....
#...#
.###.
.....
.....
'''])";

// A built-in big font as a project's [[bigfont]] takes it.
std::string BigFontEntry(const std::string& name, const std::string& builtin) {
  return "\n[[bigfont]]\nname = \"" + name + "\"\nchars = '''\n" +
         BigFontText(*BuiltinBigFont(builtin)) + "'''\n";
}

}  // namespace

std::vector<ProjectCase> SimulatedProjects() {
  return {
      {"cyrillic_16x2", std::string(R"(rom = "cyrillic"
size = "16x2"
user_characters = true
rom_symbols = true
)") + kBank + R"(

[[table]]
name = "GREETING"
kind = "two-line"
texts = [" ВВЕДИТЕ", "⓪ ТЕКСТ!"]

[[table]]
kind = "cgram"

[[table]]
name = "NEWS"
kind = "array"
text = "Температура 25 C, влажность 40%"

[[screen]]
name = "MAIN"
rows = ["Привіт, Їжак!", "Єва ⓪ ①"]

[[screen]]
name = "TIME"
rows = ["", "           12:45"]
uses = ["CLOCK"]

[[screen]]
name = "LEVELS"
rows = ["Рівень ⓪ Ґ"]
uses = ["BAR"]

[[bar]]
name = "BAR"
width = 16

[[bigfont]]
name = "ARROWS"
chars = '''
= <
.......#.......
.....###.......
...#####.......
.##############
...#####.......
.....###.......
.......#.......
...............
= >
.......#.......
.......###.....
.......#####...
##############.
.......#####...
.......###.....
.......#.......
...............
= =
...............
###############
...............
...............
...............
###############
...............
...............
'''
)" + BigFontEntry("CLOCK", "2x2")},
      {"european_20x4", R"(rom = "european-a02"
size = "20x4"

[[table]]
name = "HEADING"
kind = "two-line"
texts = ["Погода: ", "  +25 °C"]

[[table]]
name = "NEWS"
kind = "running-line"
texts = ["Бегущая строка на двадцать знаков: тест", "и вторая строка бегущей строки дисплея!"]

[[screen]]
name = "MENU"
rows = ["Меню", "Пуск", "Выход", ""]

[[screen]]
name = "ALARM"
rows = ["ТРЕВОГА!", "Шлюз открыт", "", "  код 17"]

[[screen]]
name = "TIME"
rows = [""]
uses = ["CLOCK"]

[[screen]]
name = "TANK"
rows = ["Tank", "", "", "    full"]
uses = ["LEVEL"]

[[bar]]
name = "LEVEL"
kind = "vertical"
height = 4
)" + BigFontEntry("CLOCK", "2x4")},
      {"japanese_40x4", R"(rom = "japanese-a00"
size = "40x4"
user_codes = "08-0F"

[[table]]
name = "HEADING"
kind = "two-line"
texts = ["Ключ 1: ", "Ключ 2: "]

[[screen]]
name = "HELLO"
rows = ["Привет, мир!", "Второй ряд", "Третий ряд", "Конец"]

[[screen]]
name = "TIME"
rows = ["", "", "", "                                 Время"]
uses = ["CLOCK"]

[[screen]]
name = "LOAD"
rows = ["Загрузка", "", "", "   Загрузка"]
uses = ["BAR"]

[[bar]]
name = "BAR"
width = 20
)" + BigFontEntry("CLOCK", "3x2")},
      // Screens that show two big fonts and a bar two at a time: ARROW
      // stands from slot 0, BAR and SIGN after it, sharing their slots.
      {"placed_40x4", R"(rom = "european-a02"
size = "40x4"

[[screen]]
name = "HELLO"
rows = ["Привет, мир!", "", "Ждём", ""]

[[screen]]
name = "DASH"
rows = ["Вес", "", "", "                   Жар"]
uses = ["ARROW", "BAR"]

[[screen]]
name = "SIGNS"
rows = ["", "", "", "                 Пир"]
uses = ["ARROW", "SIGN"]

[[bar]]
name = "BAR"
width = 12

[[bigfont]]
name = "ARROW"
chars = '''
= <
...##.....
..##......
.#########
##########
.#########
..##......
...##.....
..........
= >
.....##...
......##..
#########.
##########
#########.
......##..
.....##...
..........
'''

[[bigfont]]
name = "SIGN"
chars = '''
= +
..........
....##....
....##....
.########.
.########.
....##....
....##....
..........
= -
..........
..........
..........
.########.
.########.
..........
..........
..........
'''
)"},
  };
}

std::vector<ProjectCase> HostProjects() {
  std::vector<ProjectCase> projects = SimulatedProjects();
  projects.push_back({"cyrillic_16x1", std::string(R"(rom = "cyrillic"
size = "16x1"
user_characters = true
rom_symbols = true
)") + kBank + R"(

[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Привіт ⓪", "①②"]

[[table]]
name = "NEWS"
kind = "array"
text = "Їжак Єва ⓪ іде через ліс"

[[table]]
kind = "cgram"

[[screen]]
name = "ONE"
rows = ["Привіт, Їжак!"]

[[screen]]
name = "TWO"
rows = ["Єва ⓪ ①"]

[[screen]]
name = "LEVELS"
rows = ["Рівень Ґ"]
uses = ["BAR"]

[[bar]]
name = "BAR"
width = 16
)"});
  projects.push_back({"moved_16x2", R"(rom = "japanese-a00"
size = "16x2"
command_hook = "lcd_instruction"
data_hook = "lcd_put"

[[table]]
name = "T"
kind = "two-line"
texts = ["Ключ 1: ", "Ключ 22"]

[[table]]
name = "LONG"
kind = "array"
text = "Этот текст длиннее двухсот пятидесяти шести кодов: его строка бежит по дисплею, пока не кончится, и снова с начала. Этот текст длиннее двухсот пятидесяти шести кодов: его строка бежит по дисплею, пока не кончится, и снова с начала, ещё раз."

[[screen]]
name = "A"
line_addresses = [0x10, 0x50]
rows = ["Привет!", "Меню: Пуск"]

[[screen]]
name = "B"
line_addresses = [0x10, 0x50]
rows = ["12:45", "Time"]
uses = ["CLOCK"]
)" + BigFontEntry("CLOCK", "3x2")});
  projects.push_back({"cyrillic_16x4", R"(rom = "cyrillic"
size = "16x4"
rom_symbols = true

[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Рівень", "Вода"]

# 250 characters: 256 codes, the most an offset of 8 bits reaches.
[[table]]
name = "STATUS"
kind = "array"
text = "Рівень води в баку 75 %, насос увімкнено, тиск 2,5 бар, температура 18 °C. Рівень води в баку 75 %, насос увімкнено, тиск 2,5 бар, температура 18 °C. Рівень води в баку 75 %, насос увімкнено, тиск 2,5 бар, температура 18 °C. Рівень води в баку 75 °C."

[[screen]]
name = "DIGITS"
rows = ["", "", "", "           °C"]
uses = ["CLOCK"]

[[screen]]
name = "LEVEL"
rows = ["Рівень"]
uses = ["BAR"]

[[bar]]
name = "BAR"
kind = "vertical"
height = 3
)" + BigFontEntry("CLOCK", "2x4")});
  return projects;
}

namespace {

// What the module should show after each step, as codes in each cell and
// each controller's user characters: played the way the glass shows
// pictures, independent of where they go in display memory.
class Expected {
 public:
  Expected(DisplaySize size, const RomGlyphs& rom)
      : size_(size),
        rom_(rom),
        codes_(static_cast<std::size_t>(size.rows),
               std::vector<LcdCode>(static_cast<std::size_t>(size.columns), 0x20)) {}

  // line_addresses: where the screen's rows stand in display memory, one a
  // run of RowRuns.
  void Screen(const PlannedScreen& screen, const std::vector<int>& line_addresses) {
    codes_ = screen.Shown();
    if (!line_addresses.empty()) {
      // Each row's runs from where the addresses put them.
      std::size_t k = 0;
      const auto rows = RowRuns(size_);
      for (std::size_t row = 0; row < rows.size(); ++row) {
        for (const RowRun& run : rows[row]) {
          const int address = line_addresses[k++];
          for (const ScreenRun& written : screen.runs) {
            if (written.controller != run.controller || written.address != address) continue;
            for (std::size_t c = 0; c < written.codes.size(); ++c) {
              codes_[row][static_cast<std::size_t>(run.column) + c] = written.codes[c];
            }
          }
        }
      }
    }
    for (std::size_t e = 0; e < 2; ++e) {
      for (std::size_t slot = 0; slot < kUserCharacters; ++slot) {
        const auto glyph = screen.SlotGlyph(static_cast<int>(e), static_cast<int>(slot));
        if (glyph) cgram_[e][slot] = *glyph;
      }
    }
  }
  // cells with their top left at column, row; cut at the glass's edges.
  void Put(int column, int row, const DisplayText& cells) {
    for (std::size_t r = 0; r < cells.size(); ++r) {
      for (std::size_t c = 0; c < cells[r].size(); ++c) {
        const int y = row + static_cast<int>(r), x = column + static_cast<int>(c);
        if (y >= size_.rows || x >= size_.columns) continue;
        codes_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = cells[r][c];
      }
    }
  }
  void Load(int slot, const std::vector<Glyph>& glyphs) {
    for (auto& bank : cgram_) {
      for (std::size_t j = 0; j < glyphs.size(); ++j) {
        bank[static_cast<std::size_t>(slot) + j] = glyphs[j];
      }
    }
  }
  std::string Art() const { return RenderDisplayArt(codes_, size_, {cgram_[0], cgram_[1]}, rom_); }

 private:
  DisplaySize size_;
  const RomGlyphs& rom_;
  DisplayText codes_;
  std::array<CharacterBank, 2> cgram_{};
};

// The cells of a picture's art, row by row, each its eight lines of dots.
std::vector<std::vector<std::string>> CellsOf(const std::string& art) {
  std::vector<std::vector<std::string>> cells;
  std::istringstream lines(art);
  std::string line;
  std::size_t in_row = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      in_row = 0;
      continue;
    }
    if (in_row == 0) cells.emplace_back();
    auto& row = cells.back();
    for (std::size_t column = 0; column * 6 < line.size(); ++column) {
      if (row.size() <= column) row.emplace_back();
      row[column] += line.substr(column * 6, 5) + (in_row < 7 ? "/" : "");
    }
    ++in_row;
  }
  return cells;
}

// A picture's cells from column, row, width × height.
std::vector<std::string> Region(const std::string& art, int column, int row, int width,
                                int height) {
  const auto cells = CellsOf(art);
  std::vector<std::string> region;
  for (int r = row; r < row + height && r < static_cast<int>(cells.size()); ++r) {
    const auto& cells_row = cells[static_cast<std::size_t>(r)];
    for (int c = column; c < column + width && c < static_cast<int>(cells_row.size()); ++c) {
      region.push_back(cells_row[static_cast<std::size_t>(c)]);
    }
  }
  return region;
}

std::string Quote(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

}  // namespace

std::string Differences(const std::string& expected, const std::string& shown) {
  const auto want = CellsOf(expected), got = CellsOf(shown);
  std::string differences;
  if (want.size() != got.size()) {
    return std::to_string(want.size()) + " rows expected, " + std::to_string(got.size()) + " shown";
  }
  for (std::size_t r = 0; r < want.size(); ++r) {
    for (std::size_t c = 0; c < want[r].size(); ++c) {
      const std::string shown_cell = c < got[r].size() ? got[r][c] : "(none)";
      if (shown_cell == want[r][c]) continue;
      differences += "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                     ": expected " + want[r][c] + ", shown " + shown_cell + "\n";
    }
  }
  return differences;
}

std::string CSteps(const Scenario& scenario) {
  std::ostringstream c;
  c << "static void steps(void) {\n";
  for (const Step& step : scenario.steps) {
    c << "  /* " << step.name << " */\n";
    for (const Call& call : step.calls) {
      std::string args;
      for (const int arg : call.args) args += (args.empty() ? "" : ", ") + std::to_string(arg);
      if (call.shape == Shape::Puts) {
        c << "  {\n    static const uint8_t indexes[] = {";
        for (std::size_t i = 0; i < call.indexes.size(); ++i) {
          c << (i > 0 ? ", " : "") << int{call.indexes[i]};
        }
        c << "};\n    " << call.routine << "(indexes, " << args << ");\n  }\n";
      } else {
        c << "  " << call.routine << "(" << args << ");\n";
      }
    }
    c << "  mark();\n";
  }
  c << "}\n";
  return c.str();
}

Scenario MakeScenario(const ProjectCase& project_case, const std::string& format, Breadth breadth,
                      const std::string& settings) {
  Scenario scenario;
  const std::string toml =
      "format = \"" + format + "\"\nroutines = true\n" + settings + "\n" + project_case.toml;
  auto parsed = ParseProject(toml);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    ADD_FAILURE() << project_case.name << ": line " << error->line << ": "
                  << ::testing::PrintToString(error->message);
    return scenario;
  }
  const Workspace workspace(std::get<Project>(parsed));
  const Project& project = workspace.Current();
  if (const auto problem = workspace.BuildProblem()) {
    ADD_FAILURE() << project_case.name << ": " << ::testing::PrintToString(*problem);
    return scenario;
  }
  scenario.include = workspace.Build(project_case.name + ".toml").text;
  scenario.size = *ParseDisplaySize(project.size);
  for (const ScreenSource& screen : project.screens) {
    if (screen.size.empty() && !screen.lineAddresses.empty()) {
      scenario.lineAddresses = screen.lineAddresses;
    }
  }
  const bool c = format == "c" || format == "arduino";
  scenario.command = !project.commandHook.empty() ? project.commandHook
                     : c                          ? "lcd_command"
                                                  : "LCD_CMD";
  scenario.data = !project.dataHook.empty() ? project.dataHook : c ? "lcd_data" : "LCD_DATA";
  const RomGlyphs& rom = workspace.Reading().Profile().Glyphs();
  const ScreenPlan plan = PlanScreens(project, workspace.Reading());
  // The big fonts, then the bars, as the screens place them; their glyphs
  // as the model layer draws them.
  const std::vector<Part> parts = PartsOf(project, rom);
  for (const PlannedScreen& screen : plan.screens) {
    scenario.controllers = std::max(scenario.controllers, screen.controllers);
  }
  if (scenario.size.columns == 40 && scenario.size.rows == 4) scenario.controllers = 2;
  const bool all = breadth == Breadth::All;
  const int columns = scenario.size.columns, rows = scenario.size.rows;

  Expected expected(scenario.size, rom);
  const auto step = [&](std::string name, std::vector<Call> calls) {
    scenario.steps.push_back({std::move(name), std::move(calls), expected.Art()});
  };
  const auto show = [&](const PlannedScreen& screen, bool any) {
    const ScreenSource& source =
        *std::find_if(project.screens.begin(), project.screens.end(),
                      [&](const ScreenSource& s) { return s.name == screen.name; });
    expected.Screen(screen, source.lineAddresses);
    return Call{screen.name + (any ? "_show_any" : "_show"), Shape::None, {}, {}};
  };

  // Each screen in the project's order, twice around (the first shows
  // after the last as after any).
  const auto& screens = plan.screens;
  for (int round = 0; round < (all ? 2 : 1); ++round) {
    for (std::size_t s = 0; s < screens.size(); ++s) {
      step("screen " + screens[s].name + " in order" + (round > 0 ? ", again" : ""),
           {show(screens[s], false)});
    }
  }
  if (!all && !screens.empty()) {
    step("screen " + screens.front().name + " after " + screens.back().name + " in order",
         {show(screens.front(), false)});
  }
  // Each screen after any other.
  for (std::size_t b = 0; b < screens.size(); ++b) {
    for (std::size_t a = 0; a < screens.size(); ++a) {
      if (a == b || (!all && a != (b + 1) % screens.size())) continue;
      Call first = show(screens[a], true);
      step("screen " + screens[b].name + " after " + screens[a].name,
           {first, show(screens[b], true)});
    }
  }

  const auto shows = [&](const PlannedScreen& screen, const std::string& part) {
    const ScreenSource& source =
        *std::find_if(project.screens.begin(), project.screens.end(),
                      [&](const ScreenSource& s) { return s.name == screen.name; });
    return std::find(source.uses.begin(), source.uses.end(), part) != source.uses.end();
  };
  // The screen that shows a part, or the part's own load.
  const auto set_up = [&](const PlacedPart& placed, const Part& part) {
    for (const PlannedScreen& screen : screens) {
      if (shows(screen, placed.name)) return show(screen, true);
    }
    expected.Load(placed.offset, part.glyphs);
    return Call{placed.name + "_load", Shape::None, {}, {}};
  };
  // The part's own load, where a screen shows it (set_up loaded it
  // otherwise), after the screen that does not show it whose glyphs take
  // most of its slots (the first of equals): the steps after it draw with
  // what it loaded.
  const auto own_load = [&](const PlacedPart& placed, const Part& part) {
    if (std::none_of(screens.begin(), screens.end(),
                     [&](const PlannedScreen& screen) { return shows(screen, placed.name); })) {
      return;
    }
    const PlannedScreen* before = nullptr;
    int most = -1;
    for (const PlannedScreen& screen : screens) {
      if (shows(screen, placed.name)) continue;
      int taken = 0;
      for (int e = 0; e < screen.controllers; ++e) {
        for (std::size_t j = 0; j < part.glyphs.size(); ++j) {
          taken += screen.SlotGlyph(e, placed.offset + static_cast<int>(j)) ? 1 : 0;
        }
      }
      if (taken > most) {
        before = &screen;
        most = taken;
      }
    }
    std::vector<Call> calls;
    if (before != nullptr) calls.push_back(show(*before, true));
    expected.Load(placed.offset, part.glyphs);
    calls.push_back(Call{placed.name + "_load", Shape::None, {}, {}});
    step(placed.name + " loaded" + (before != nullptr ? " after " + before->name : ""),
         std::move(calls));
  };
  const auto rows_of = [](const PlacedPart& placed, const std::string& suffix) {
    for (const Table& table : placed.tables) {
      if (table.label == placed.name + suffix) return table.rows;
    }
    return std::vector<TableRow>{};
  };

  for (std::size_t i = 0; i < project.bigfonts.size(); ++i) {
    const PlacedPart& placed = plan.parts[i];
    const BigFont font = BigFontOf(project.bigfonts[i]);
    const std::vector<TableRow> chars = rows_of(placed, "_CHARS");
    const FontFit shown_fit = FitBigFont(font, rom, 8);  // as preview --big draws it
    const auto cells_of = [&](std::size_t c) {
      DisplayText cells;
      const int width = font.chars[c].width;
      for (int r = 0; r < font.height; ++r) {
        const auto first = chars[c].bytes.begin() + r * width;
        cells.emplace_back(first, first + width);
      }
      return cells;
    };
    // The picture preview --big draws, at the top left of its own glass.
    const auto preview = [&](const std::string& text) {
      return RenderDisplayArt(BigText(font, shown_fit, text), {40, 4}, BankFrom(shown_fit.glyphs),
                              rom);
    };
    Call first = set_up(placed, parts[i]);
    step(placed.name + " set up", {first});
    for (std::size_t c = 0; c < font.chars.size(); ++c) {
      if (!all && c % 5 != 1) continue;
      const int width = font.chars[c].width;
      for (const auto& [column, row] :
           {std::pair{0, 0}, std::pair{columns - width, rows - font.height},
            std::pair{columns / 2, rows > font.height ? 1 : 0}}) {
        if (!all && column != 0) continue;
        expected.Put(column, row, cells_of(c));
        step(placed.name + " character " + Quote(font.chars[c].name) + " at column " +
                 std::to_string(column) + ", row " + std::to_string(row),
             {Call{placed.name + "_put", Shape::Put, {static_cast<int>(c), column, row}, {}}});
        EXPECT_EQ(Region(scenario.steps.back().expected, column, row, width, font.height),
                  Region(preview(font.chars[c].name), 0, 0, width, font.height))
            << placed.name << " " << font.chars[c].name << ": not as preview --big draws it";
      }
    }
    own_load(placed, parts[i]);
    // A string of them from the second column, as many as fit.
    std::vector<std::uint8_t> indexes;
    std::string text;
    int column = 1, width = 0;
    for (std::size_t c = font.chars.size(); c-- > 0 && indexes.size() < 5;) {
      if (column + width + font.chars[c].width > columns) continue;
      expected.Put(column + width, 0, cells_of(c));
      width += font.chars[c].width;
      indexes.push_back(static_cast<std::uint8_t>(c));
      text += font.chars[c].name;
    }
    step(placed.name + " string " + Quote(text) + " at column 1, row 0",
         {Call{placed.name + "_puts",
               Shape::Puts,
               {static_cast<int>(indexes.size()), column, 0},
               indexes}});
    EXPECT_EQ(Region(scenario.steps.back().expected, column, 0, width, font.height),
              Region(preview(text), 0, 0, width, font.height))
        << placed.name << " " << text << ": not as preview --big draws it";
  }

  for (std::size_t i = 0; i < project.bars.size(); ++i) {
    const std::size_t at = project.bigfonts.size() + i;
    const PlacedPart& placed = plan.parts[at];
    const BarSource& source = project.bars[i];
    const BarKind kind = source.vertical ? BarKind::Vertical : BarKind::Horizontal;
    const std::vector<TableRow> levels = rows_of(placed, "_LEVELS");
    const BarDesign shown = DesignBar(kind, source.width, source.height, rom);
    Call first = set_up(placed, parts[at]);
    step(placed.name + " set up", {first});
    const int top = static_cast<int>(levels.size()) - 1;
    const int column = source.vertical ? columns - 2 : 0;
    // The levels from the middle on after the bar's own load.
    for (int level = 0; level <= top; ++level) {
      if (level == top / 2) own_load(placed, parts[at]);
      if (!all && level != 0 && level != 1 && level != top / 2 && level != top / 2 + 1 &&
          level != top) {
        continue;
      }
      DisplayText cells;
      for (const LcdCode code : levels[static_cast<std::size_t>(level)].bytes) {
        if (source.vertical) {
          cells.push_back({code});
        } else {
          if (cells.empty()) cells.emplace_back();
          cells.back().push_back(code);
        }
      }
      expected.Put(column, 0, cells);
      step(placed.name + " at level " + std::to_string(level),
           {Call{placed.name + "_set", Shape::Put, {level, column, 0}, {}}});
      const int width = source.vertical ? 1 : source.width;
      const int height = source.vertical ? source.height : 1;
      EXPECT_EQ(
          Region(scenario.steps.back().expected, column, 0, width, height),
          Region(RenderDisplayArt(BarAt(shown, kind, level), {40, 4}, BankFrom(shown.glyphs), rom),
                 0, 0, width, height))
          << placed.name << " level " << level << ": not as preview --bar draws it";
    }
  }

  // The bank, then the text tables at rows.
  const TextOptions& text_options = workspace.Text();
  const bool has_bank =
      std::any_of(project.tables.begin(), project.tables.end(),
                  [](const TableSource& t) { return t.kind == TableKind::Cgram; });
  if (has_bank || project.plan) {
    std::string label = std::string(kCgramLabel);
    for (const TableSource& table : project.tables) {
      if (table.kind == TableKind::Cgram) label = LabelOf(table);
    }
    const CharacterBank& bank = workspace.ShownBank();
    expected.Load(0, std::vector<Glyph>(bank.begin(), bank.end()));
    step("the bank " + label + " loaded", {Call{label + "_load", Shape::None, {}, {}}});
  }
  for (const TableSource& table : project.tables) {
    if (table.kind == TableKind::Glyph || table.kind == TableKind::Cgram) continue;
    const Table written = TableOf(table, text_options);
    const std::string routine = LabelOf(table) + "_at";
    if (table.kind == TableKind::RunningLine) {
      // At row 0, in display memory as the running line's page of the
      // preview draws it: each string from the start of a line.
      Workspace page(project, true);
      page.Open(project);
      const DisplayText shown = page.Preview(TableKind::RunningLine, scenario.size, 0).text;
      expected.Put(0, 0, shown);
      step(LabelOf(table) + " at row 0", {Call{routine, Shape::Row, {0}, {}}});
      continue;
    }
    if (table.kind != TableKind::Array) {
      for (int row = 0; row < rows; ++row) {
        if (!all && row != rows / 2) continue;
        for (std::size_t i = 0; i < written.rows.size(); ++i) {
          if (row + static_cast<int>(i) < rows)
            expected.Put(0, row + static_cast<int>(i), {written.rows[i].bytes});
        }
        step(LabelOf(table) + " at row " + std::to_string(row),
             {Call{routine, Shape::Row, {row}, {}}});
      }
      continue;
    }
    std::vector<LcdCode> codes;
    for (const TableRow& row : written.rows)
      codes.insert(codes.end(), row.bytes.begin(), row.bytes.end());
    const int length = static_cast<int>(codes.size());
    for (const int offset : {0, 5, length - 3, length / 2}) {
      for (int row = 0; row < rows; ++row) {
        if (!all && (row != rows - 1 || offset == 5)) continue;
        std::vector<LcdCode> window;
        for (int c = 0; c < columns; ++c) {
          window.push_back(codes[static_cast<std::size_t>((offset + c) % length)]);
        }
        expected.Put(0, row, {window});
        Call call{routine, Shape::RowOffset, {row, offset}, {}};
        call.wideOffset = length > 256;
        step(LabelOf(table) + " at row " + std::to_string(row) + " from code " +
                 std::to_string(offset),
             {call});
      }
    }
  }
  return scenario;
}

}  // namespace lcd::test
