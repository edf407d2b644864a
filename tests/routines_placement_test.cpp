// The one placement of cells on the glass that big text, bar levels and the
// routines use: each cell's controller and DDRAM address as the HD44780
// data sheet maps a module's rows (16 x 2: 00, 40; 20 x 4: 00, 40, 14, 54;
// 16 x 4: 00, 40, 10, 50; 16 x 1: 00-07 and 40-47; 40 x 4: two controllers
// of 40 x 2), or as line_addresses move them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/rom.h"
#include "module/placement.h"
#include "tests/rom_file.h"

namespace lcd {
namespace {

ModuleGeometry Geometry(DisplaySize size, std::vector<int> addresses = {}) {
  return std::get<ModuleGeometry>(GeometryOf(size, addresses));
}

struct CellCase {
  DisplaySize size;
  std::vector<int> lineAddresses;
  int column, row;
  int controller;  // -1: no such cell
  int address;
};

class CellsOfTheGlass : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellsOfTheGlass, StandWhereTheDataSheetMapsThem) {
  const CellCase& c = GetParam();
  const auto at = CellAt(Geometry(c.size, c.lineAddresses), c.column, c.row);
  if (c.controller < 0) {
    EXPECT_FALSE(at) << "column " << c.column << ", row " << c.row;
    return;
  }
  ASSERT_TRUE(at) << "column " << c.column << ", row " << c.row;
  EXPECT_EQ(*at, (CellAddress{c.controller, static_cast<LcdCode>(c.address)}))
      << "column " << c.column << ", row " << c.row << ": E" << at->controller + 1 << " 0x"
      << std::hex << int{at->address};
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CellsOfTheGlass,
    ::testing::Values(CellCase{{16, 2}, {}, 0, 0, 0, 0x00}, CellCase{{16, 2}, {}, 15, 1, 0, 0x4F},
                      CellCase{{16, 2}, {}, 16, 0, -1, 0}, CellCase{{16, 2}, {}, 0, 2, -1, 0},
                      CellCase{{16, 2}, {}, -1, 0, -1, 0}, CellCase{{8, 1}, {}, 7, 0, 0, 0x07},
                      CellCase{{16, 1}, {}, 7, 0, 0, 0x07}, CellCase{{16, 1}, {}, 8, 0, 0, 0x40},
                      CellCase{{16, 1}, {}, 15, 0, 0, 0x47}, CellCase{{20, 4}, {}, 0, 2, 0, 0x14},
                      CellCase{{20, 4}, {}, 3, 3, 0, 0x57}, CellCase{{20, 4}, {}, 19, 3, 0, 0x67},
                      CellCase{{16, 4}, {}, 0, 2, 0, 0x10}, CellCase{{16, 4}, {}, 15, 3, 0, 0x5F},
                      CellCase{{24, 2}, {}, 23, 1, 0, 0x57}, CellCase{{40, 2}, {}, 39, 0, 0, 0x27},
                      CellCase{{40, 4}, {}, 39, 1, 0, 0x67}, CellCase{{40, 4}, {}, 0, 2, 1, 0x00},
                      CellCase{{40, 4}, {}, 5, 3, 1, 0x45},
                      CellCase{{16, 2}, {0x10, 0x50}, 0, 0, 0, 0x10},
                      CellCase{{16, 2}, {0x10, 0x50}, 3, 1, 0, 0x53},
                      CellCase{{16, 1}, {0x20, 0x60}, 9, 0, 0, 0x61},
                      CellCase{{40, 4}, {0x00, 0x40, 0x40, 0x00}, 2, 3, 1, 0x02}));

std::vector<PlacedRun> RunsOf(DisplaySize size, int column, int row, const DisplayText& cells,
                              std::size_t cut = 0) {
  const Placement placement = Place(Geometry(size), column, row, cells);
  EXPECT_EQ(placement.cut, cut);
  return placement.runs;
}

TEST(Placement, ABigCharacterIsARunOnEachOfItsRows) {
  EXPECT_THAT(RunsOf({20, 4}, 17, 1, {{1, 2, 3}, {4, 5, 6}}),
              ::testing::ElementsAre(PlacedRun{17, 1, {0, 0x51}, {1, 2, 3}},
                                     PlacedRun{17, 2, {0, 0x25}, {4, 5, 6}}));
}

TEST(Placement, A40x4sLowerRowsAreTheSecondControllers) {
  EXPECT_THAT(RunsOf({40, 4}, 38, 1, {{1, 2}, {3, 4}}),
              ::testing::ElementsAre(PlacedRun{38, 1, {0, 0x66}, {1, 2}},
                                     PlacedRun{38, 2, {1, 0x26}, {3, 4}}));
}

TEST(Placement, A16x1sSecondHalfStartsARunAt40) {
  EXPECT_THAT(RunsOf({16, 1}, 6, 0, {{1, 2, 3, 4}}),
              ::testing::ElementsAre(PlacedRun{6, 0, {0, 0x06}, {1, 2}},
                                     PlacedRun{8, 0, {0, 0x40}, {3, 4}}));
}

TEST(Placement, CellsOffTheGlassAreCountedAndLeftOut) {
  EXPECT_THAT(RunsOf({16, 2}, 15, 1, {{1, 2}, {3, 4}}, 3),
              ::testing::ElementsAre(PlacedRun{15, 1, {0, 0x4F}, {1}}));
}

TEST(Placement, PlayedIntoTheModuleShowsTheCodesWhereTheyWerePlaced) {
  Module module(Geometry({20, 4}), CyrillicRom());
  for (const int code : {0x38, 0x0C, 0x06, 0x01}) {
    module.Instruction(0, kWhenReady, static_cast<std::uint8_t>(code));
  }
  Play(module, Place(module.Geometry(), 18, 2, {{'A', 'B'}, {'C', 'D'}}));
  using test::Row;
  EXPECT_EQ(module.Art(module.Now()),
            test::Art({Row("", 20), Row("", 20), Row("                  AB", 20),
                       Row("                  CD", 20)}));
  EXPECT_TRUE(module.Log().Empty());
}

}  // namespace
}  // namespace lcd
