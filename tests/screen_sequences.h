// Screen sequences to measure a plan of user characters on: Russian text
// on the Japanese ROM, the program's own example phrases, random menus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "display/rom.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"

namespace lcd::reference {

// The glyphs a screen's characters need on a ROM, in the order they are drawn.
inline std::vector<Glyph> Drawn(const std::vector<std::string>& rows, const DisplayCodeTable& rom) {
  std::vector<Glyph> glyphs;
  for (const std::string& row : rows) {
    ForEachCodePoint(ToNfc(row), [&](char32_t c, std::string_view) {
      if (!rom.Has(c) && DisplayCodes().Has(c)) {
        glyphs.push_back(GlyphFromRows(CyrillicRom().Rows(DisplayCodes()(c))));
      }
    });
  }
  return glyphs;
}

// Whether a screen needs at most eight glyphs on the Japanese ROM.
inline bool Fits(const std::vector<std::string>& rows) {
  std::vector<Glyph> distinct;
  for (const Glyph& glyph : Drawn(rows, FindRomProfile("japanese-a00")->Codes())) {
    if (std::find(distinct.begin(), distinct.end(), glyph) == distinct.end()) {
      distinct.push_back(glyph);
    }
  }
  return distinct.size() <= kUserCharacters;
}

// A text's words two to a screen, one where two need more than eight glyphs.
inline std::vector<std::vector<std::string>> Paged(const std::vector<std::string>& words) {
  std::vector<std::vector<std::string>> screens;
  for (std::size_t i = 0; i < words.size();) {
    if (i + 1 < words.size() && Fits({words[i], words[i + 1]})) {
      screens.push_back({words[i], words[i + 1]});
      i += 2;
    } else {
      screens.push_back({words[i], ""});
      ++i;
    }
  }
  return screens;
}

// Screens of menus: random words, each screen needing at most eight glyphs.
inline std::vector<std::vector<std::string>> RandomMenus(std::uint32_t seed, std::size_t count) {
  static const char* const kWords[] = {"Меню",  "Пуск", "Стоп",  "Назад",  "Выход",  "Время",
                                       "Дата",  "Часы", "Звук",  "Свет",   "Режим",  "Порог",
                                       "Насос", "Вкл",  "Выкл",  "Сеть",   "Память", "Да",
                                       "Нет",   "Ок",   "Ждите", "Ошибка", "Фильтр", "Яркость"};
  std::mt19937 random(seed);
  std::vector<std::vector<std::string>> screens;
  while (screens.size() < count) {
    std::vector<std::string> rows = {kWords[random() % std::size(kWords)],
                                     kWords[random() % std::size(kWords)]};
    if (Fits(rows)) screens.push_back(rows);
  }
  return screens;
}

// The fixed set: each a sequence of screens of two rows.
inline std::vector<std::vector<std::vector<std::string>>> ScreenSequences() {
  std::vector<std::vector<std::vector<std::string>>> sequences = {
      Paged({"Съешь", "же",    "ещё",     "этих", "мягких", "французских", "булок,",
             "да",    "выпей", "же",      "чаю",  "В",      "чащах",       "юга",
             "жил",   "бы",    "цитрус?", "Да,",  "но",     "фальшивый",   "экземпляр!"}),
      {{" ВВЕДИТЕ", " ТЕКСТ !"},
       {"Бегущая", "строка"},
       {"Введите", "исходный текст"},
       {"Температура", "25 C"},
       {" ВВЕДИТЕ", " ТЕКСТ !"}},
  };
  for (std::uint32_t seed = 1; seed <= 20; ++seed) sequences.push_back(RandomMenus(seed, 12));
  return sequences;
}

}  // namespace lcd::reference
