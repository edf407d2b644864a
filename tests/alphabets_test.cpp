// Every Cyrillic alphabet on every ROM with the ROM's symbols: the symbols'
// map against the glyphs, the look-alikes, the letters drawn for the
// program, glyphs from real bitmap fonts, and glyph tables read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "codes/table_import.h"
#include "display/art.h"
#include "display/bitmap_font.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/workspace.h"
#include "tests/data_files.h"
#include "tests/message_print.h"
#include "tests/requirements.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;

const RomGlyphs& CyrillicGlyphs() {
  return CyrillicRom();
}

std::string Written(const Workspace& workspace, std::size_t index) {
  std::string text;
  workspace.WriteProjectTable(index, [&](std::string_view lines) { text += lines; });
  return text;
}

Glyph CyrillicGlyph(LcdCode code) {
  return GlyphFromRows(CyrillicRom().Rows(code));
}

// The glyph turned left to right, or upside down (rows 0-6: the row of
// tails stays).
Glyph Mirrored(const Glyph& glyph) {
  GlyphRows rows = RowsOf(glyph), turned{};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      if (rows[row] & (1 << column)) turned[row] |= static_cast<std::uint8_t>(1 << (4 - column));
    }
  }
  return GlyphFromRows(turned);
}

Glyph Flipped(const Glyph& glyph) {
  GlyphRows rows = RowsOf(glyph), turned{};
  for (std::size_t row = 0; row < 7; ++row) turned[row] = rows[6 - row];
  return GlyphFromRows(turned);
}

int Dots(const Glyph& glyph, int first_row, int last_row) {
  int dots = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      dots += glyph.At(row, column) == CellColour::Black;
    }
  }
  return dots;
}

TEST(RomSymbols, TheMapAgreesWithTheCyrillicRomsGlyphs) {
  const DisplayCodeTable& off = FindRomProfile("cyrillic")->Codes();
  const DisplayCodeTable& on = FindRomProfile("cyrillic")->CodesFor(false, true);
  // Every entry is a character the code table leaves out, on a glyph the ROM has.
  const auto extra = test::DataMap("cyrillic-extra-map.txt");
  for (const auto& [point, code] : extra) {
    const auto c = static_cast<char32_t>(point);
    EXPECT_FALSE(off.Has(c)) << point;
    EXPECT_EQ(on(c), code) << point;
    EXPECT_TRUE(CyrillicGlyphs().Has(static_cast<LcdCode>(code)));
    EXPECT_GE(Dots(CyrillicGlyph(static_cast<LcdCode>(code)), 0, 7), 2) << point;
  }
  EXPECT_GE(extra.size(), 20u);
  // The shapes that tell the entries apart.
  EXPECT_EQ(on(U'«'), 0xC8);
  EXPECT_EQ(on(U'»'), 0xC9);
  EXPECT_EQ(on(U'„'), 0xCA);
  EXPECT_EQ(on(U'“'), 0xCB);
  EXPECT_EQ(on(U'”'), 0xCB);
  EXPECT_EQ(on(U'№'), 0xCC);
  EXPECT_EQ(Mirrored(CyrillicGlyph(0xC8)), CyrillicGlyph(0xC9));         // « and »
  EXPECT_EQ(Flipped(CyrillicGlyph(on(U'↑'))), CyrillicGlyph(on(U'↓')));  // ↑ and ↓
  EXPECT_EQ(Dots(CyrillicGlyph(0xCB), 3, 7), 0);                         // “ is raised
  EXPECT_EQ(Dots(CyrillicGlyph(0xCA), 0, 3), 0);                         // „ is low
  EXPECT_FALSE(on.Has(U'°'));                                            // no ring of its size
  // Off, the tables are the ROMs' own.
  for (const RomProfile* profile : RomProfiles()) {
    EXPECT_EQ(&profile->CodesFor(false, false), &profile->Codes());
    EXPECT_EQ(&profile->CodesFor(true, false), &profile->FoldedCodes());
  }
}

TEST(RomSymbols, OffEveryListingIsAsBefore) {
  Project project;
  project.tables.push_back({TableKind::TwoLine, "", {"«Кіт»№1", "п’ять Ґ "}, {}, {}});
  const Workspace before(project);
  EXPECT_EQ(Written(before, 0),
            ";Таблица для LCD-индикатора\nTBL_STR2:\n"
            "   DB 255,075,255,191,255,255,049   ;«Кіт»№1\n"
            "   DB 190,255,199,191,196,032,255,032   ;п’ять Ґ \n");
  project.romSymbols = true;
  EXPECT_EQ(Written(Workspace(project), 0),
            ";Таблица для LCD-индикатора\nTBL_STR2:\n"
            "   DB 200,075,105,191,201,204,049   ;«Кіт»№1\n"
            "   DB 190,039,199,191,196,032,255,032   ;п’ять Ґ \n");
}

// The alphabets, capitals; their small letters are made from them.
const struct {
  const char* language;
  const char* capitals;
  const char* pangram;
} kAlphabets[] = {
    {"uk", "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ",
     "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів! П’ять"},
    {"be", "АБВГДЕЁЖЗІЙКЛМНОПРСТУЎФХЦЧШЫЬЭЮЯ",
     "У Іўі худы жвавы чорт у зялёнай камізэльцы пабег пад’есці фаршу з юшкай"},
    {"bg", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯ", "Ах, чудна българска земьо, полюшвай цъфтящи жита"},
    {"sr", "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ",
     "Љубазни фењерџија чађавог лица хоће да ми покаже штос"},
    {"mk", "АБВГДЃЕЖЗЅИЈКЛЉМНЊОПРСТЌУФХЦЧЏШ",
     "Ѕидарски пејзаж: шугав билмез со чудење џвака ќофте и кељ на туѓ цех"},
    {"kk", "АӘБВГҒДЕЁЖЗИЙКҚЛМНҢОӨПРСТУҰҮФХҺЦЧШЩЪЫІЬЭЮЯ",
     "Қазақстан әнұраны: Алтын күн аспаны, алтын дән даласы, ерліктің дастаны, Һ, ғ, ө, ү, ң"},
};

std::vector<char32_t> Letters(const char* capitals) {
  std::vector<char32_t> letters;
  ForEachCodePoint(capitals, [&](char32_t c, std::string_view) {
    letters.push_back(c);
    letters.push_back(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
  });
  return letters;
}

std::string Utf8(char32_t c) {
  std::string text;
  AppendUtf8(text, c);
  return text;
}

TEST(Alphabets, EveryLetterShowsOnEveryRom) {
  // Written with the code of the Latin letter of their shape, its ASCII code.
  const std::map<char32_t, char> twins = {{U'І', 'I'}, {U'і', 'i'}, {U'Ј', 'J'}, {U'ј', 'j'},
                                          {U'Ѕ', 'S'}, {U'ѕ', 's'}, {U'Һ', 'h'}, {U'һ', 'h'}};
  const auto rom = test::DataGlyphs("cyrillic-rom-5x8.txt");
  const auto drawn = test::DataGlyphs("cyrillic-letters-5x8.txt");
  for (const auto& alphabet : kAlphabets) {
    for (const RomProfile* profile : RomProfiles()) {
      const DisplayCodeTable& codes = profile->CodesFor(false, true);
      for (const char32_t c : Letters(alphabet.capitals)) {
        const std::string where =
            std::string(alphabet.language) + " " + std::string(profile->Name()) + " " + Utf8(c);
        if (const auto twin = twins.find(c); twin != twins.end()) {
          EXPECT_EQ(codes(c), twin->second) << where;
          continue;
        }
        if (codes.Has(c)) continue;  // the ROM's own letter
        // Else the plan draws it: the Cyrillic ROM's glyph at the letter's
        // code, or the one drawn for the program where the ROM lacks it.
        const UserCharacterPlan plan =
            PlanUserCharacters({Utf8(c)}, codes, CharacterBank{}, {}, {true, nullptr});
        ASSERT_EQ(plan.planned.size(), 1u) << where;
        const bool on_the_rom = DisplayCodes().Has(c);
        const auto& glyphs = on_the_rom ? rom : drawn;
        const auto expected = glyphs.find(on_the_rom ? static_cast<unsigned>(DisplayCodes()(c))
                                                     : static_cast<unsigned>(c));
        ASSERT_NE(expected, glyphs.end()) << where;
        EXPECT_EQ(RowsOf(plan.bank[0]), expected->second) << where;
        EXPECT_NE(plan.bank[0], Glyph{}) << where;
      }
      // A pangram with the plan: each character gets a code or a slot, or
      // is named once the slots run out.
      Project project;
      project.rom = std::string(profile->Name());
      project.plan = project.romSymbols = true;
      project.tables.push_back({TableKind::Array, "", {alphabet.pangram}, {}, {}});
      const Workspace workspace(project);
      const RomReading& reading = workspace.Reading();
      std::set<char32_t> named(reading.Plan()->unplaced.begin(), reading.Plan()->unplaced.end());
      ForEachCodePoint(alphabet.pangram, [&](char32_t c, std::string_view) {
        const DisplayCodeTable& shown =
            reading.Text().codes ? *reading.Text().codes : DisplayCodes();
        EXPECT_TRUE(shown.Has(c) || named.count(c) == 1)
            << alphabet.language << " " << profile->Name() << " " << Utf8(c);
      });
      const auto messages = reading.PlanMessages();
      EXPECT_EQ(messages.size(), named.size());
    }
  }
}

TEST(Alphabets, TheDrawnLettersAreThoseNoRomHas) {
  // Each drawn letter is one the Cyrillic ROM lacks, drawn within the cell's
  // rows as the ROM's letters are, and no two are alike.
  std::set<GlyphRows> seen;
  for (const char32_t c : DrawnLetters()) {
    EXPECT_FALSE(DisplayCodes().Has(c)) << Utf8(c);
    const Glyph glyph = *DrawnLetter(c);
    EXPECT_GT(Dots(glyph, 0, 6), 6) << Utf8(c);
    EXPECT_TRUE(seen.insert(RowsOf(glyph)).second) << Utf8(c) << " looks like another";
  }
  EXPECT_EQ(DrawnLetters().size(), 36u);
  EXPECT_FALSE(DrawnLetter(U'Ж').has_value());
}

// The bitmap fonts of xfonts-base, where they are installed.
const std::filesystem::path kMisc = "/usr/share/fonts/X11/misc";

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::shared_ptr<const BitmapFont> Font(const char* name) {
  auto loaded = BitmapFont::Load(ReadBytes(kMisc / name));
  if (std::holds_alternative<Message>(loaded)) ADD_FAILURE() << name << " is not read";
  return std::get_if<std::shared_ptr<const BitmapFont>>(&loaded) != nullptr
             ? std::get<std::shared_ptr<const BitmapFont>>(loaded)
             : nullptr;
}

TEST(BitmapFonts, MiscFixedGlyphsSitOnTheRomsBaseline) {
  LCD_REQUIRE(test::MissingFile(kMisc / "5x8.pcf.gz", "xfonts-base"));
  const auto font = Font("5x8.pcf.gz");
  ASSERT_NE(font, nullptr);
  // A capital stands on row 6, as the ROM's; g's tail is on row 7.
  const auto a = font->Draw(U'A');
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->lost, 0);
  EXPECT_GT(Dots(a->glyph, 6, 6), 0);
  EXPECT_EQ(Dots(a->glyph, 7, 7), 0);
  const auto g = font->Draw(U'g');
  ASSERT_TRUE(g.has_value());
  EXPECT_GT(Dots(g->glyph, 7, 7), 0);
  EXPECT_FALSE(font->Draw(U'\U0001F600').has_value());
  // A larger font loses its dots outside the cell, and says how many.
  const auto big = Font("6x13.pcf.gz");
  ASSERT_NE(big, nullptr);
  const auto w = big->Draw(U'W');
  ASSERT_TRUE(w.has_value());
  EXPECT_GT(w->lost, 0);
  // The plan takes a character no ROM data has from the font.
  const UserCharacterPlan plan = PlanUserCharacters(
      {"Łódź"}, FindRomProfile("japanese-a00")->Codes(), CharacterBank{}, {}, {false, font.get()});
  ASSERT_FALSE(plan.planned.empty());
  EXPECT_EQ(plan.planned[0].first, U'Ł');
  // Ł as the font's bitmap has it, standing on row 6.
  EXPECT_EQ(GlyphArt(plan.bank[0]), ".....\n.#...\n.##..\n##...\n.#...\n.#...\n.####\n.....\n");
}

TEST(BitmapFonts, AFontWithoutABitmapStrikeIsRefused) {
  const auto garbage = BitmapFont::Load("not a font");
  ASSERT_TRUE(std::holds_alternative<Message>(garbage));
  EXPECT_EQ(std::get<Message>(garbage), Say(MessageKind::FontNotReadable));
  const std::filesystem::path outline = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  LCD_REQUIRE(test::MissingFile(outline, "fonts-dejavu-core"));
  const auto refused = BitmapFont::Load(ReadBytes(outline));
  ASSERT_TRUE(std::holds_alternative<Message>(refused));
  EXPECT_EQ(std::get<Message>(refused), Say(MessageKind::FontNoBitmapStrike));
}

TEST(Import, EveryFormatsBankReadsBack) {
  CharacterBank bank{};
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    bank[slot] = GlyphFromRows(BuiltinGlyphs[slot * 2]);
  }
  for (const OutputFormat& format : OutputFormats()) {
    for (const bool progmem : {false, true}) {
      Project project;
      project.format = std::string(format.name);
      project.progmem = progmem;
      project.bank = bank;
      project.tables.push_back({TableKind::Glyph, "", {}, bank[3], {}});
      const Workspace workspace(project);
      const auto read = ImportGlyphs(workspace.WriteBank().text);
      ASSERT_TRUE(std::holds_alternative<std::vector<Glyph>>(read)) << format.name;
      const auto& glyphs = std::get<std::vector<Glyph>>(read);
      EXPECT_TRUE(std::equal(bank.begin(), bank.end(), glyphs.begin(), glyphs.end()))
          << format.name;
      const auto one = ImportGlyphs(Written(workspace, 0));
      ASSERT_TRUE(std::holds_alternative<std::vector<Glyph>>(one)) << format.name;
      EXPECT_EQ(std::get<std::vector<Glyph>>(one), std::vector<Glyph>{bank[3]}) << format.name;
    }
  }
}

TEST(Import, HandWrittenTablesAndTheirErrors) {
  // Every notation, comments, labels, keywords and sizes that are no values.
  const std::string text =
      "#include <avr/pgmspace.h>\n"
      "ROWS equ 8   ; a constant\n"
      "const uint8_t heart[8] PROGMEM = {0x0A, 0b11111, B11111, // two\n"
      "  /* three */ 14u, 0x1Fu, 11111b, 0X1FUL, 0};\n"
      "heart2: .db $04, 1Fh, H'1F', B'10001', D'31'\n"
      "    DT 0x00, 1, 2\n";
  const auto rows = [&](const std::string& label) {
    const ImportResult read = ReadGlyphTable(text, label);
    std::vector<unsigned> values;
    if (const auto* table = std::get_if<ImportedTable>(&read)) {
      for (const TableGlyph& glyph : table->glyphs)
        values.insert(values.end(), glyph.rows.begin(), glyph.rows.end());
    }
    return values;
  };
  EXPECT_EQ(rows("heart"), (std::vector<unsigned>{10, 31, 31, 14, 31, 31, 31, 0}));
  EXPECT_EQ(rows("heart2"), (std::vector<unsigned>{4, 31, 31, 17, 31, 0, 1, 2}));
  const struct {
    const char* text;
    Message message;
  } errors[] = {
      {"DB 1,2,3,4,5,6,7,8\nDB 1,2", Say(MessageKind::ImportPartOfAGlyph, 2, 2)},
      {"DB 1,2,3,\n 40,5,6,7,8", Say(MessageKind::ImportMoreThanAGlyphRow, 2, 40)},
      {"DB 1,2,3,4\n\nDB 1F,6,7,8", Say(MessageKind::ImportNotANumber, 3, "1F")},
      {"DB 300", Say(MessageKind::ImportMoreThanAByte, 1, "300")},
      {"; nothing here\n", Say(MessageKind::ImportNoValues)},
  };
  for (const auto& e : errors) {
    const auto result = ImportGlyphs(e.text);
    ASSERT_TRUE(std::holds_alternative<ImportFailure>(result)) << e.text;
    EXPECT_EQ(MessageOf(std::get<ImportFailure>(result)), e.message) << e.text;
  }
}

}  // namespace
}  // namespace lcd
