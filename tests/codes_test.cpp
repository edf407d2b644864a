#include "codes/lcd_codes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codes/listing.h"

namespace lcd {
namespace {

using ::testing::ElementsAreArray;

struct CodeCase {
  int ch;
  int code;
};

TEST(CharToLcdCode, SingleBytes) {
  const CodeCase cases[] = {
      {32, 32},   {38, 38},   {48, 48},   {90, 90},   {91, 91},   {93, 93},
      {95, 95},   {97, 97},   {122, 122}, {39, 255},  {96, 39},   {0, 255},
      {31, 255},  {92, 255},  {123, 255}, {126, 255}, {127, 255}, {128, 255},
      {167, 255}, {168, 162}, {169, 255}, {183, 255}, {184, 181}, {185, 255},
      {191, 255}, {192, 65},  {220, 196}, {252, 196}, {255, 199},
  };
  for (const auto& [ch, code] : cases) {
    EXPECT_EQ(CharToLcdCode(static_cast<std::uint8_t>(ch)), code) << "byte " << ch;
  }
}

// The whole alphabet, typed as Unicode, through the code page to the ROM.
TEST(CharToLcdCode, CyrillicAlphabetThroughUnicode) {
  EXPECT_THAT(TextCodes("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
              ElementsAreArray<int>({65, 160, 66,  161, 224, 69,  162, 163, 164, 165, 166,
                                     75, 167, 77,  72,  79,  168, 80,  67,  84,  169, 170,
                                     88, 225, 171, 172, 226, 173, 174, 196, 175, 176, 177}));
  EXPECT_THAT(TextCodes("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
              ElementsAreArray<int>({97,  178, 179, 180, 227, 101, 181, 182, 183, 184, 185,
                                     186, 187, 188, 189, 111, 190, 112, 99,  191, 121, 228,
                                     120, 229, 192, 193, 230, 194, 195, 196, 197, 198, 199}));
}

TEST(LcdCodeText, PadsTwoDigitCodesToThree) {
  const std::pair<int, const char*> cases[] = {{32, "032"},  {99, "099"}, {100, "100"},
                                               {255, "255"}, {7, "07"},   {0, "00"}};
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(LcdCodeText(static_cast<LcdCode>(code)), text);
  }
}

}  // namespace
}  // namespace lcd
