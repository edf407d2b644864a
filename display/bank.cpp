#include "display/bank.h"

#include "glyph/glyph_table.h"

namespace lcd {

ListingText MakeCgramTable(const CharacterBank& bank) {
  ListingText table;
  table.Add(";таблица символов пользователя (коды для загрузки в CGRAM)");
  table.Add("TBL_CGRAM:");
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    table.Add(GlyphDataLine(bank[slot], "символ пользователя " + std::to_string(slot)));
  }
  return table;
}

}  // namespace lcd
