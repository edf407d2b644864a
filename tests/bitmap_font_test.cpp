// Bitmap fonts read through FreeType: small fonts written here in BDF (and
// turned into PCF and OpenType bitmap fonts by X's own tools), each glyph
// expected as its BITMAP rows say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "display/art.h"
#include "display/bitmap_font.h"

namespace lcd {
namespace {

using ::testing::HasSubstr;

struct BdfGlyph {
  int code;
  std::string bbx;                  // width, height, x and y offset
  std::vector<std::string> bitmap;  // the BITMAP rows in hex
  bool hasBitmap = true;            // false: no BITMAP line at all
};

// A BDF font of 5 × 8 cells, 7 dots above the baseline, bits a pixel as its
// SIZE line says (1 when none is given).
std::string Bdf(const std::vector<BdfGlyph>& glyphs, const std::string& bits = "") {
  std::string text =
      "STARTFONT 2.1\nFONT -x-t-medium-r-normal--8-80-75-75-c-50-iso10646-1\nSIZE 8 75 75";
  text += bits.empty() ? "" : " " + bits;
  text +=
      "\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 4\nFONT_ASCENT 7\nFONT_DESCENT 1\n"
      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  text += "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& glyph : glyphs) {
    text += "STARTCHAR U" + std::to_string(glyph.code) + "\nENCODING " +
            std::to_string(glyph.code) + "\nSWIDTH 500 0\nDWIDTH 5 0\nBBX " + glyph.bbx + "\n";
    if (glyph.hasBitmap) text += "BITMAP\n";
    for (const std::string& row : glyph.bitmap) text += row + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

std::shared_ptr<const BitmapFont> Loaded(std::string bytes) {
  auto loaded = BitmapFont::Load(std::move(bytes));
  if (auto* error = std::get_if<std::string>(&loaded)) {
    ADD_FAILURE() << "not loaded: " << *error;
    return nullptr;
  }
  return std::get<std::shared_ptr<const BitmapFont>>(std::move(loaded));
}

// The glyph of c as art, or "none".
std::string Art(const BitmapFont& font, char32_t c) {
  const auto drawn = font.Draw(c);
  return drawn ? GlyphArt(drawn->glyph) : "none";
}

TEST(BitmapFont, AGlyphWithoutBitmapRowsIsNotDrawn) {
  // Ł has a bounding box and no BITMAP line; the space a BITMAP of no rows;
  // B a BITMAP shorter than its box, the rows it lacks off.
  const auto font = Loaded(Bdf({{321, "5 7 0 0", {}, false},
                                {32, "0 0 0 0", {}},
                                {66, "5 7 0 0", {"F0", "88"}},
                                {65, "5 7 0 0", {"20", "50", "88", "88", "F8", "88", "88"}}}));
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->Draw(U'Ł').has_value());
  EXPECT_EQ(Art(*font, U' '), ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n");
  EXPECT_EQ(Art(*font, U'B'), "####.\n#...#\n.....\n.....\n.....\n.....\n.....\n.....\n");
  // The font still draws its other glyphs.
  EXPECT_EQ(Art(*font, U'A'), "..#..\n.#.#.\n#...#\n#...#\n#####\n#...#\n#...#\n.....\n");
}

// Fonts as files, in a temporary folder, and the command line that reads them.
class FontFiles : public cli::CliTest {};

// The same font through the command line: a message and exit 2, no crash.
TEST_F(FontFiles, AFontGlyphWithoutBitmapRowsIsAMessage) {
  std::ofstream(dir_ / "it.bdf") << Bdf({{321, "5 7 0 0", {}, false}});
  const cli::Result drawn =
      Run({"glyph", "--char", "Ł", "--font", (dir_ / "it.bdf").string(), "--art"});
  EXPECT_EQ(drawn.status, 2);
  EXPECT_THAT(drawn.err, HasSubstr("has no 'Ł'"));
  EXPECT_EQ(drawn.out, "");
}

}  // namespace
}  // namespace lcd
