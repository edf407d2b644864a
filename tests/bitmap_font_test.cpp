// Bitmap fonts read through FreeType: small fonts written here in BDF (and
// turned into PCF and OpenType bitmap fonts by X's own tools), each glyph
// expected as its BITMAP rows say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "cli_fixture.h"
#include "display/art.h"
#include "display/bitmap_font.h"
#include "tests/message_print.h"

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
  if (auto* error = std::get_if<Message>(&loaded)) {
    ADD_FAILURE() << "not loaded: " << cli::Words(*error);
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

// The same glyph written at every depth a BDF's SIZE line gives: level by
// level "##..#", "....#", "....." (the last at just under half the ink), the
// levels of a row packed from the most significant bit.
struct DepthCase {
  const char* bits;
  std::vector<std::string> bitmap;
};

class GreyDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(GreyDepth, EachDepthIsReadByItsOwnRule) {
  const auto font = Loaded(Bdf({{65, "5 3 0 2", GetParam().bitmap}}, GetParam().bits));
  ASSERT_NE(font, nullptr);
  const auto drawn = font->Draw(U'A');
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(GlyphArt(drawn->glyph), ".....\n.....\n##..#\n....#\n.....\n.....\n.....\n.....\n");
  EXPECT_EQ(drawn->lost, 0);
}

INSTANTIATE_TEST_SUITE_P(BitmapFont, GreyDepth,
                         ::testing::Values(
                             // 1 bit: 11001, 00001, 00000.
                             DepthCase{"1", {"C8", "08", "00"}}, DepthCase{"", {"C8", "08", "00"}},
                             // 2 bits, 0-3: 3 2 1 0 3, 0 0 0 0 2, 1 1 1 1 1.
                             DepthCase{"2", {"E4C0", "0080", "5540"}},
                             // 4 bits, 0-15: F 8 7 0 F, 0 0 0 0 8, 7 7 7 7 7.
                             DepthCase{"4", {"F870F0", "000080", "777770"}},
                             // 8 bits, 0-255: FF 80 7F 00 FF, 00 00 00 00 80, 7F 7F 7F 7F 7F.
                             DepthCase{"8", {"FF807F00FF", "0000000080", "7F7F7F7F7F"}}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                           return std::string(*info.param.bits != '\0' ? info.param.bits
                                                                       : "unsaid") +
                                  "bits";
                         });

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

// Runs a shell command in the test's folder; false when it fails.
bool Shell(const std::filesystem::path& dir, const std::string& command) {
  return std::system(("cd '" + dir.string() + "' && " + command).c_str()) == 0;
}

// Ł, as its BITMAP rows draw it, from a 5 × 8 box one row under the baseline.
const BdfGlyph kLstroke{321, "5 8 0 -1", {"80", "80", "A0", "C0", "80", "80", "F8", "08"}};
const char kLstrokeArt[] = "#....\n#....\n#.#..\n##...\n#....\n#....\n#####\n....#\n";

// PCF made by bdftopcf (xfonts-utils, which xfonts-base needs) with the
// paddings, scan units and bit and byte orders it writes (not 8-byte padding,
// nor bit and byte orders that differ in units of 2 or 4 bytes, where its
// files hold no dots), and gzip-compressed as the X fonts are installed.
TEST_F(FontFiles, PcfOfEachLayoutDrawsItsBitmapRows) {
  std::ofstream(dir_ / "l.bdf") << Bdf({kLstroke, {65, "5 3 0 2", {"C8", "08", "00"}}});
  for (const std::string layout : {"-p1 -u1 -m -M", "-p2 -u1 -l -M", "-p2 -u2 -l -L",
                                   "-p4 -u4 -l -L", "-p4 -u2 -m -M", "-p4 -u1 -m -L -t"}) {
    ASSERT_TRUE(Shell(dir_, "bdftopcf " + layout + " -o l.pcf l.bdf && gzip -kf l.pcf")) << layout;
    for (const char* file : {"l.pcf", "l.pcf.gz"}) {
      const auto font = Loaded(cli::Slurp(dir_ / file));
      ASSERT_NE(font, nullptr) << layout;
      EXPECT_EQ(Art(*font, U'Ł'), kLstrokeArt) << layout << " " << file;
      EXPECT_EQ(Art(*font, U'A'), ".....\n.....\n##..#\n....#\n.....\n.....\n.....\n.....\n")
          << layout << " " << file;
    }
  }
}

// An OpenType bitmap font (fonttosfnt, also of xfonts-utils) is read; the
// same font with its bitmap tables named as colour ones (CBLC and CBDT, which
// share their layout) is a colour font, and refused.
TEST_F(FontFiles, OpenTypeBitmapsAreReadAndColourFontsRefused) {
  std::ofstream(dir_ / "l.bdf") << Bdf({kLstroke});
  ASSERT_TRUE(Shell(dir_, "fonttosfnt -o l.otb l.bdf"));
  std::string bytes = cli::Slurp(dir_ / "l.otb");
  const auto font = Loaded(bytes);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Art(*font, U'Ł'), kLstrokeArt);
  // The table directory: 12 bytes of header, then 16 bytes a table, its tag first.
  ASSERT_GE(bytes.size(), 12u);
  const std::size_t tables =
      static_cast<unsigned char>(bytes[4]) * 256u + static_cast<unsigned char>(bytes[5]);
  int renamed = 0;
  for (std::size_t at = 12; at < 12 + 16 * tables && at + 4 <= bytes.size(); at += 16) {
    const std::string tag = bytes.substr(at, 4);
    if (tag == "EBLC" || tag == "EBDT") {
      bytes[at] = 'C';
      ++renamed;
    }
  }
  ASSERT_EQ(renamed, 2);
  const auto colour = BitmapFont::Load(bytes);
  ASSERT_TRUE(std::holds_alternative<Message>(colour));
  EXPECT_EQ(std::get<Message>(colour), Say(MessageKind::FontColour));
}

}  // namespace
}  // namespace lcd
