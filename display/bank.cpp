/*
 * Fills a bank from a list of glyphs and writes a bank out as a labelled listing, one data line a
 * slot.
 */
#include "display/bank.h"

#include <algorithm>

#include "glyph/glyph_table.h"

namespace lcd {

std::string SlotComment(int slot) {
  return std::string(kGlyphComment) + " " + std::to_string(slot);
}

CharacterBank BankFrom(std::span<const Glyph> glyphs) {
  CharacterBank bank{};
  // The smaller size bounds the copy: three glyphs leave slots 3 to 7 as initialised, ten lose
  // their last two.
  std::copy_n(glyphs.begin(), std::min(glyphs.size(), bank.size()), bank.begin());
  return bank;
}

ListingText MakeCgramTable(const CharacterBank& bank, std::string_view label) {
  ListingText table;
  table.Add(HeaderLine(kCgramHeader));
  table.Add(std::string(label) + ":");
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    table.Add(GlyphDataLine(bank[slot], SlotComment(static_cast<int>(slot))));
  }
  return table;
}

}  // namespace lcd
