#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codes/decode.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "tests/data_files.h"

namespace lcd {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(RomProfiles, GlyphsAndMapsAreTheDataFiles) {
  for (const char* name : {"european-a02", "japanese-a00"}) {
    const RomProfile& profile = *FindRomProfile(name);
    const auto glyphs = test::DataFields(std::string(name) + "-rom-5x8.txt");
    ASSERT_GT(glyphs.size(), 200u) << name;
    for (const auto& line : glyphs) {
      const auto code = static_cast<LcdCode>(line[0]);
      ASSERT_EQ(line.size(), 9u);
      EXPECT_TRUE(profile.Glyphs().Has(code)) << name << " " << line[0];
      for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(profile.Glyphs().Rows(code)[row], line[1 + row]) << name << " " << line[0];
      }
    }
    const auto map = test::DataFields(std::string(name) + "-map.txt");
    ASSERT_GT(map.size(), 190u) << name;
    for (const auto& line : map) {
      EXPECT_EQ(profile.Codes()(static_cast<char32_t>(line[0])), line[1]) << name << " " << line[0];
    }
  }
  EXPECT_EQ(&FindRomProfile("cyrillic")->Glyphs().Rows(0x41),
            &FindRomProfile("cyrillic")->Glyphs().Rows(0x41));
  EXPECT_EQ(FindRomProfile("hitachi"), nullptr);
  EXPECT_EQ(RomProfileNames(), "cyrillic, european-a02, japanese-a00");
}

TEST(RomProfiles, CyrillicLettersWrittenWithLatinCodes) {
  const DisplayCodeTable& a00 = FindRomProfile("japanese-a00")->Codes();
  const DisplayCodeTable& a02 = FindRomProfile("european-a02")->Codes();
  const DisplayCodeTable& cyrillic = FindRomProfile("cyrillic")->Codes();
  // Each letter and the Latin one of its shape, whose code is its ASCII code.
  const std::u32string latin_looking = U"АВЕКМНОРСТХаеорсух";
  const std::string latin = "ABEKMHOPCTXaeopcyx";
  const auto cyrillic_rom = test::DataGlyphs("cyrillic-rom-5x8.txt");
  const auto a00_rom = test::DataGlyphs("japanese-a00-rom-5x8.txt");
  const auto a02_rom = test::DataGlyphs("european-a02-rom-5x8.txt");
  for (std::size_t i = 0; i < latin_looking.size(); ++i) {
    const char32_t c = latin_looking[i];
    EXPECT_EQ(cyrillic(c), latin[i]) << static_cast<unsigned>(c);
    EXPECT_EQ(a00(c), latin[i]) << static_cast<unsigned>(c);
    EXPECT_EQ(a02(c), latin[i]) << static_cast<unsigned>(c);
    // The Latin letters stand at the same codes on every ROM: the same
    // glyph, on A02 one row lower.
    const unsigned code = static_cast<unsigned char>(latin[i]);
    const test::DataRows ours = cyrillic_rom.at(code);
    EXPECT_EQ(a00_rom.at(code), ours);
    const test::DataRows a02_rows = a02_rom.at(code);
    const test::DataRows lower = {0, ours[0], ours[1], ours[2], ours[3], ours[4], ours[5], ours[6]};
    EXPECT_TRUE(a02_rows == ours || a02_rows == lower) << static_cast<unsigned>(c);
  }
  for (const char32_t c : std::u32string(U"БГДЖЗИЙЛПУФЦЧШЩЪЫЬЭЮЯбвгджзийклмнптфцчшщъыьэюяЁё")) {
    EXPECT_EQ(a00(c), NoLcdCode) << static_cast<unsigned>(c);
  }
  // Letters the map has not, written with the codes it gives Γ, Φ and Ë.
  EXPECT_EQ(a02(U'Г'), 0x92);
  EXPECT_EQ(a02(U'Ф'), 0xD8);
  EXPECT_EQ(a02(U'Ё'), 0xCB);
  EXPECT_EQ(a02(U'Б'), 0x80);  // A02's own Cyrillic capitals
  EXPECT_EQ(a02(U'б'), NoLcdCode);
}

TEST(RomProfiles, CapitalsForMissingSmallLetters) {
  const RomProfile& a02 = *FindRomProfile("european-a02");
  EXPECT_EQ(a02.FoldedCodes()(U'б'), 0x80);  // Б in the map
  EXPECT_EQ(a02.FoldedCodes()(U'я'), 0xAD);  // Я
  EXPECT_EQ(a02.FoldedCodes()(U'а'), 0x61);  // a small letter the ROM has stays
  EXPECT_EQ(FindRomProfile("japanese-a00")->FoldedCodes()(U'б'), NoLcdCode);  // no Б either
}

TEST(Planner, MissingLettersGetFreeSlotsInOrder) {
  const RomProfile& a00 = *FindRomProfile("japanese-a00");
  const std::vector<std::string_view> texts = {"Привет, мир!", "Пока"};
  const UserCharacterPlan plan = PlanUserCharacters(texts, a00.Codes(), CharacterBank{}, {});
  EXPECT_THAT(plan.planned, ElementsAre(Pair(U'П', 0), Pair(U'и', 1), Pair(U'в', 2), Pair(U'т', 3),
                                        Pair(U'м', 4), Pair(U'к', 5)));
  EXPECT_TRUE(plan.unplaced.empty());
  EXPECT_EQ(plan.needed, 6u);
  // Each slot is drawn with the Cyrillic ROM's glyph of its letter: П и в т
  // м к at A8 B8 B3 BF BC BA.
  const auto rom = test::DataGlyphs("cyrillic-rom-5x8.txt");
  const unsigned codes[] = {0xA8, 0xB8, 0xB3, 0xBF, 0xBC, 0xBA};
  for (std::size_t slot = 0; slot < std::size(codes); ++slot) {
    EXPECT_EQ(RowsOf(plan.bank[slot]), rom.at(codes[slot])) << slot;
  }
  TextOptions options;
  options.codes = &plan.codes;
  EXPECT_EQ(MakeTwoLineTable(texts[0], texts[1], options).lines.Lines()[2],
            "   DB 00,112,01,02,101,03,044,032,04,01,112,033   ;Привет, мир!");
  // The same texts, the same plan.
  EXPECT_EQ(PlanUserCharacters(texts, a00.Codes(), CharacterBank{}, {}).planned, plan.planned);
}

TEST(Planner, CodesDecodeBackThroughThePlan) {
  const UserCharacterPlan plan =
      PlanUserCharacters({"Пирог"}, FindRomProfile("japanese-a00")->Codes(), CharacterBank{}, {});
  TextOptions options;
  options.codes = &plan.codes;
  // П and и are slots 0 and 1; р and о the Latin p and o; 255 the full block.
  EXPECT_EQ(CodesToText("0,1,112,111,255", 5, {}, options).text, "Пиpo█");
  EXPECT_EQ(CodesToText("0,1,112,111", 4, "Пирог", options).text, "Пиро");  // kept as typed
}

TEST(Planner, DrawnAndNamedSlotsAreTheUsers) {
  const RomProfile& a00 = *FindRomProfile("japanese-a00");
  CharacterBank bank;
  bank[0] = SetAll(Glyph{});
  const UserCharacterPlan plan =
      PlanUserCharacters({"ж②б"}, a00.Codes(), bank, {.userCharacters = true});
  EXPECT_THAT(plan.planned, ElementsAre(Pair(U'ж', 1), Pair(U'б', 3)));
  EXPECT_EQ(plan.bank[0], bank[0]);
}

TEST(Planner, ASlotDrawnAsTheLetterServesIt) {
  const RomProfile& a00 = *FindRomProfile("japanese-a00");
  CharacterBank bank;
  bank[5] = GlyphFromRows(CyrillicRom().Rows(CodePointToLcdCode(U'Б')));
  // Б is drawn in slot 5 already: nine letters, eight of them need a slot.
  const UserCharacterPlan plan = PlanUserCharacters({"Бвгджзийл"}, a00.Codes(), bank, {});
  EXPECT_EQ(plan.planned.front(), (std::pair<char32_t, int>{U'Б', 5}));
  EXPECT_EQ(plan.needed, 8u);
  EXPECT_EQ(plan.free, 7u);
  ASSERT_EQ(plan.unplaced.size(), 1u);
  EXPECT_EQ(plan.unplaced[0], U'л');
  // Letters of one glyph share a slot (Ь and ь are one glyph in the ROM).
  const UserCharacterPlan soft = PlanUserCharacters({"Ьь"}, a00.Codes(), {}, {});
  EXPECT_THAT(soft.planned, ElementsAre(Pair(U'Ь', 0), Pair(U'ь', 0)));
  EXPECT_EQ(soft.needed, 1u);
}

TEST(RomProfiles, CodeFfIsARealCodeApartFromNone) {
  const DisplayCodeTable& a02 = FindRomProfile("european-a02")->Codes();
  const DisplayCodeTable& a00 = FindRomProfile("japanese-a00")->Codes();
  EXPECT_EQ(a02.Entry(U'ÿ'), 0xFF);
  EXPECT_EQ(a00.Entry(U'█'), 0xFF);
  EXPECT_EQ(a02.Entry(U'😀'), kNoCode);
  EXPECT_EQ(a02(U'😀'), 255);  // written as 255 all the same
  StringFacts facts;
  TextCodes("ÿ😀", {.codes = &a02}, &facts);
  EXPECT_EQ(facts.firstUnmapped, 2u);
  // The Cyrillic ROM has no code 255.
  EXPECT_EQ(DisplayCodes().Entry(U'😀'), kNoCode);
}

TEST(Planner, TheNinthMissingLetterIsReported) {
  const UserCharacterPlan plan =
      PlanUserCharacters({"Съешь же ещё этих мягких французских булок"},
                         FindRomProfile("japanese-a00")->Codes(), CharacterBank{}, {});
  ASSERT_EQ(plan.planned.size(), 8u);
  EXPECT_EQ(plan.unplaced.front(), U'и');  // the ninth letter, in order of appearance (этих)
  EXPECT_EQ(plan.needed, 19u);
  EXPECT_EQ(plan.free, 8u);
  // On A02, with capitals for small letters, fewer are missing.
  const RomProfile& a02 = *FindRomProfile("european-a02");
  const UserCharacterPlan folded = PlanUserCharacters(
      {"Съешь же ещё этих мягких французских булок"}, a02.FoldedCodes(), CharacterBank{}, {});
  EXPECT_LT(folded.needed, plan.needed);
  EXPECT_THAT(PlanUserCharacters({"😀 ok"}, a02.Codes(), CharacterBank{}, {}).planned,
              ElementsAre());  // no Cyrillic glyph to draw it with
}

TEST(RomTest, FourteenPagesOfSixteenCodes) {
  const Table table = RomTestTable();
  ASSERT_EQ(table.rows.size(), 28u);
  EXPECT_EQ(table.rows[0].bytes.front(), 0x20);
  EXPECT_EQ(table.rows[0].bytes.back(), 0x2F);
  EXPECT_EQ(table.rows[27 - 1].bytes.back(), 0xFF);
  EXPECT_EQ(std::string(table.rows[1].bytes.begin(), table.rows[1].bytes.end()),
            "20-2F page  1   ");
  EXPECT_EQ(table.rows[1].comment, "20-2F page  1");
}

}  // namespace
}  // namespace lcd
