// A firmware's tables as a project file (TOML) that it keeps under version
// control.
//
//   format = "avr"             # db (the default), nasm, avr, gas, pic, c, arduino
//   progmem = false            # c: the tables stay in AVR flash
//   user_characters = true     # ⓪ … ⑦ in texts are the user characters 0-7
//   rom = "japanese-a00"       # cyrillic (the default), european-a02, japanese-a00
//   fold_case = false          # small letters the ROM lacks take their capitals' codes
//   plan = true                # letters the ROM lacks go into free user characters,
//                              # and the bank is written as TBL_CGRAM
//   rom_symbols = true         # the ROM's own symbols (« » № …), look-alikes for the
//                              # letters of other Cyrillic alphabets, and the plan
//                              # draws the letters no ROM has
//   font = "fonts/5x8.pcf.gz"  # a bitmap font for any other character the plan
//                              # draws, beside the project file
//   bank = ['''
//   ..#..
//   …''', …]                   # up to eight glyphs of "#" and ".", slot 0 first
//
//   [[table]]
//   name = "GREETING"          # the label; the kind's own when left out
//   kind = "two-line"          # two-line, running-line, array, glyph, cgram
//   texts = [" ВВЕДИТЕ", " ТЕКСТ !"]   # two-line and running-line
//   # text = "…"               # array
//   # glyph = '''…'''          # glyph; cgram writes the bank
//
//   size = "20x4"              # the module, for screens (16x2 when left out)
//   fallback = "look-alike"    # a screen short of user characters takes look-alikes
//                              # (true reads the same)
//   user_codes = 8             # user characters as codes 8-15, not 0-7 (or "08-0F")
//   routines = true            # after the tables, the routines that show them
//   command_hook = "lcd_command"   # the firmware's own instruction and data senders
//   data_hook = "lcd_data"     # that the routines call (LCD_CMD, LCD_DATA in assembler)
//   target = "avr"             # gas: the assembler's target (routines: avr)
//
//   [[screen]]
//   name = "MENU"              # its tables: MENU_TEXT, MENU_CGRAM, MENU_SLOTS
//   size = "16x2"              # the project's when left out
//   line_addresses = [0x00, 0x40]   # a module with another memory map
//   rows = ["Температура", "25 °C"]
//   uses = ["CLOCK", "LEVEL"]  # big fonts and bars it shows: their user characters stay
//
//   [[bigfont]]
//   name = "CLOCK"             # its tables: CLOCK_CGRAM, CLOCK_CHARS
//   size = "2x2"               # a character's cells
//   slots = 6                  # the most user characters it takes (8)
//   chars = '''
//   = 0
//   …'''                       # a line "= X" before each character's art
//
//   [[bar]]
//   name = "LEVEL"             # its tables: LEVEL_CGRAM, LEVEL_LEVELS
//   kind = "horizontal"        # or "vertical"
//   width = 16                 # cells
//   height = 1
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/bank.h"
#include "project/tables.h"

namespace lcd {

// How a project's tables are written and read for its module.
struct ProjectSettings {
  std::string format = std::string(kDefaultFormat);
  bool progmem = false;
  bool userCharacters = false;
  std::string rom = "cyrillic";  // the module's character ROM
  bool foldCase = false;         // capitals for the small letters it lacks
  bool plan = false;             // letters it lacks drawn into free user characters
  std::string size = "16x2";     // the module's characters and rows, for screens
  bool fallback = false;         // a screen short of slots takes look-alikes
  LcdCode userCodeBase = 0;      // the user characters' codes: 0-7, or 8-15
  bool romSymbols = false;       // the ROM's symbols, other alphabets' letters
  std::string font;              // a bitmap font for the plan (beside the project file)
  bool routines = false;         // the routines that show the tables, after them
  std::string commandHook;       // the firmware's senders they call; empty: the format's own
  std::string dataHook;
  std::string target;  // gas: the assembler's target ("avr")

  friend bool operator==(const ProjectSettings&, const ProjectSettings&) = default;
};

// One screen of the firmware: its rows as the module shows them.
struct ScreenSource {
  std::string name;                // its tables are NAME_TEXT, NAME_CGRAM, NAME_SLOTS
  std::string size;                // empty: the project's
  std::vector<int> lineAddresses;  // one start address a run of a row; empty: the size's map
  std::vector<std::string> rows;
  std::vector<std::string> uses;  // the big fonts and bars it shows, named

  friend bool operator==(const ScreenSource&, const ScreenSource&) = default;
};

// A big font of the project: its characters as a font file holds them.
struct BigFontSource {
  std::string name;   // its tables are NAME_CGRAM, NAME_CHARS
  std::string size;   // "2x2": the cells of a character, its width that of the widest
  std::string chars;  // "= X" lines, each before its character's art
  int slotLimit = 8;  // the most user characters it may take

  friend bool operator==(const BigFontSource&, const BigFontSource&) = default;
};

// A bar graph of the project.
struct BarSource {
  std::string name;  // its tables are NAME_CGRAM, NAME_LEVELS
  bool vertical = false;
  int width = 1;
  int height = 1;

  friend bool operator==(const BarSource&, const BarSource&) = default;
};

struct Project : ProjectSettings {
  CharacterBank bank{};
  std::vector<TableSource> tables;  // in the file's order
  std::vector<ScreenSource> screens;
  std::vector<BigFontSource> bigfonts;
  std::vector<BarSource> bars;

  friend bool operator==(const Project&, const Project&) = default;
};

// What is wrong with a project file, and where (1-based; 0 when nowhere;
// columns count characters).
struct ProjectError {
  Message message;
  std::size_t line = 0;
  std::size_t column = 0;
};

// Reads a project file's bytes: a byte-order mark that begins them is
// dropped, ill-formed UTF-8 is an error at its line and column.
std::variant<Project, ProjectError> ParseProject(std::string_view bytes);

// The project as a file that ParseProject reads back the same.
std::string ProjectToml(const Project& project);

// The values of a project file as it writes them: a basic string, true or
// false, glyph art as a multi-line literal string, the bank as an array of
// them up to its last drawn slot, a table's content (its texts, text or
// glyph; empty for cgram), and a whole [[table]].
std::string TomlString(std::string_view text);
inline std::string TomlBool(bool on) {
  return on ? "true" : "false";
}
std::string TomlGlyph(const Glyph& glyph);
std::string TomlArt(std::string_view art);
std::string TomlBank(const CharacterBank& bank);
std::string TomlContent(const TableSource& table);
std::string TomlTable(const TableSource& table);
std::string TomlStrings(const std::vector<std::string>& texts);
std::string TomlScreen(const ScreenSource& screen);
std::string TomlBigFont(const BigFontSource& font);
std::string TomlBar(const BarSource& bar);

// The settings' keys and how each is written; always: written whatever its
// value, the others only when not the default.
struct SettingKey {
  std::string_view key;
  std::string (*value)(const ProjectSettings& settings);
  bool always;
};
std::span<const SettingKey> SettingKeys();

// The line and column (1-based, counting characters) of byte offset in text.
ProjectError ErrorAt(std::string_view text, std::size_t offset, Message message);

}  // namespace lcd
