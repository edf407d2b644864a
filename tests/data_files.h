// The display data files (display/data), read by the tests on their own,
// apart from the library's readers: the ROMs' glyphs, the maps, the letters
// drawn for the program and the built-in big fonts, as facts to compare the
// program's results with.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lcd::test {

// A glyph as eight row values, row 0 first, bit 4 the leftmost column.
using DataRows = std::array<std::uint8_t, 8>;

inline std::string ReadData(const std::string& name) {
  std::ifstream file(std::string(LCDTABLES_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The data lines of a file ("#" lines and blank ones left out), each as its
// hexadecimal fields; a first field "U+XXXX" is read as XXXX.
inline std::vector<std::vector<unsigned>> DataFields(const std::string& name) {
  std::vector<std::vector<unsigned>> lines;
  std::istringstream in(ReadData(name));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("U+")) line.erase(0, 2);
    std::istringstream fields(line.substr(0, line.find('#')));
    std::vector<unsigned> values;
    unsigned value = 0;
    while (fields >> std::hex >> value) values.push_back(value);
    lines.push_back(values);
  }
  return lines;
}

// The glyphs of a file of lines "CC r0 … r7" (a ROM) or "U+XXXX r0 … r7"
// (the drawn letters), by code or code point.
inline std::map<unsigned, DataRows> DataGlyphs(const std::string& name) {
  std::map<unsigned, DataRows> glyphs;
  for (const auto& fields : DataFields(name)) {
    DataRows rows{};
    for (std::size_t row = 0; row < rows.size() && row + 1 < fields.size(); ++row) {
      rows[row] = static_cast<std::uint8_t>(fields[row + 1]);
    }
    glyphs[fields.at(0)] = rows;
  }
  return glyphs;
}

// The codes of a map file of lines "U+XXXX CC", by code point.
inline std::map<unsigned, unsigned> DataMap(const std::string& name) {
  std::map<unsigned, unsigned> codes;
  for (const auto& fields : DataFields(name)) codes[fields.at(0)] = fields.at(1);
  return codes;
}

// A character of a big-font file: "= X", then its art, 5 columns and
// 8 rows a cell, "#" on (the file's comments are the "# " lines before the
// first character).
struct DataBigChar {
  std::string name;
  std::vector<std::string> art;

  int Width() const { return art.empty() ? 0 : static_cast<int>(art[0].size() / 5); }
  int Height() const { return static_cast<int>(art.size() / 8); }
  // The cell at row r, column c of cells.
  DataRows Cell(int r, int c) const {
    DataRows rows{};
    for (std::size_t line = 0; line < 8; ++line) {
      const std::string& dots = art[static_cast<std::size_t>(r) * 8 + line];
      for (std::size_t dot = 0; dot < 5; ++dot) {
        if (dots[static_cast<std::size_t>(c) * 5 + dot] == '#') {
          rows[line] = static_cast<std::uint8_t>(rows[line] | 1u << (4 - dot));
        }
      }
    }
    return rows;
  }
};

inline std::vector<DataBigChar> DataBigFont(const std::string& name) {
  std::vector<DataBigChar> chars;
  std::istringstream in(ReadData(name));
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("= ")) {
      chars.push_back({line.substr(2), {}});
    } else if (!chars.empty() && !line.empty() &&
               line.find_first_not_of("#.") == std::string::npos) {
      chars.back().art.push_back(line);
    }
  }
  return chars;
}

}  // namespace lcd::test
