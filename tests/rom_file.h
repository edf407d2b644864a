// The Cyrillic ROM's glyphs read straight from its data file, and text art
// drawn from them: expected pictures that owe nothing to the code under test.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lcd::test {

using Rows = std::array<std::uint8_t, 8>;

// The glyph rows of each code, as the ROM data file has them.
inline const std::map<int, Rows>& RomFile() {
  static const std::map<int, Rows> rows = [] {
    std::ifstream file(std::string(LCDTABLES_DATA_DIR) + "/cyrillic-rom-5x8.txt");
    std::map<int, Rows> glyphs;
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      unsigned code = 0;
      fields >> std::hex >> code;
      Rows& glyph = glyphs[static_cast<int>(code)];
      for (auto& row : glyph) {
        unsigned value = 0;
        fields >> std::hex >> value;
        row = static_cast<std::uint8_t>(value);
      }
    }
    return glyphs;
  }();
  return rows;
}

// A row of the glass showing text (ROM codes of ASCII characters), padded
// with spaces to columns.
inline std::vector<Rows> Row(std::string_view text, int columns) {
  std::vector<Rows> row;
  for (int i = 0; i < columns; ++i) {
    const int code = i < static_cast<int>(text.size())
                         ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)])
                         : 0x20;
    row.push_back(RomFile().at(code));
  }
  return row;
}

// Text art of rows of cells: "#" a dot on, "." off, a blank between cells
// and an empty line between rows.
inline std::string Art(const std::vector<std::vector<Rows>>& rows) {
  std::string art;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row > 0) art += '\n';
    for (std::size_t line = 0; line < 8; ++line) {
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        if (column > 0) art += ' ';
        for (int dot = 4; dot >= 0; --dot) art += (rows[row][column][line] >> dot) & 1 ? '#' : '.';
      }
      art += '\n';
    }
  }
  return art;
}

}  // namespace lcd::test
