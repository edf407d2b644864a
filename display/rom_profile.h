// ROM profiles: the character ROMs that modules carry, each with its glyphs
// and its map from Unicode characters to display codes; and the plan that
// draws the characters a ROM lacks into the free user characters.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codes/format.h"
#include "codes/text_encoding.h"
#include "display/bank.h"
#include "display/bitmap_font.h"
#include "display/rom.h"

namespace lcd {

class RomProfile {
 public:
  RomProfile(std::string_view name, RomGlyphs glyphs, DisplayCodeTable codes);

  std::string_view Name() const { return name_; }
  const RomGlyphs& Glyphs() const { return glyphs_; }
  // Unicode character → display code; NoLcdCode where the ROM has none.
  const DisplayCodeTable& Codes() const { return codes_; }
  // The same, a small letter the ROM lacks written with its capital's code
  // when the capital has one; made when first asked for.
  const DisplayCodeTable& FoldedCodes() const;
  // With the ROM's symbols as well: on the Cyrillic ROM the characters its
  // glyphs show that the code table leaves out (« » „ “ ” № …); on every
  // ROM the letters of other Cyrillic alphabets that look like Latin ones
  // (І as I, Ј as J, Ѕ as S, Һ as h …), and the apostrophes ' ’ ʼ as the
  // apostrophe 27. Capitals for missing small letters when fold_case.
  const DisplayCodeTable& CodesFor(bool fold_case, bool rom_symbols) const;

 private:
  std::string_view name_;
  RomGlyphs glyphs_;
  DisplayCodeTable codes_;
  // The tables of CodesFor but the first, made when first asked for.
  mutable std::array<std::once_flag, 3> made_once_;
  mutable std::array<std::optional<DisplayCodeTable>, 3> made_;
};

// "cyrillic" (the default: the code table the listings are made for),
// "european-a02", "japanese-a00"; each is read from its data when first
// asked for. On the last two a Cyrillic letter that the
// Cyrillic table writes with a Latin code (А as A, у as y …) has that code,
// and on A02 Г, Ф and Ё have the codes of Γ, Φ and Ë.
const std::vector<const RomProfile*>& RomProfiles();
const RomProfile* FindRomProfile(std::string_view name);
inline constexpr std::string_view kDefaultRom = "cyrillic";
std::string RomProfileNames();  // "cyrillic, european-a02, japanese-a00"
std::vector<std::string_view> RomProfileNameList();

// Reads a map file: lines "U+XXXX CC", "#" comment lines.
DisplayCodeTable ParseCodeMap(std::string_view text);

// codes, and each letter whose Cyrillic ROM glyph a slot of bank shows in
// that slot's code (from base on): what the codes of a firmware whose user
// characters are drawn as letters read back as.
DisplayCodeTable WithBankLetters(const DisplayCodeTable& codes, const CharacterBank& bank,
                                 LcdCode base = 0);

// Where the glyph of a character a ROM lacks comes from, for the plan: the
// Cyrillic ROM's own glyph for a character the Cyrillic table has; with
// romSymbols, also the Cyrillic ROM's symbols and the letters of the other
// Cyrillic alphabets drawn for the program; then the font, for any other
// character.
struct GlyphSources {
  bool romSymbols = false;
  const BitmapFont* font = nullptr;
};
struct PlannedGlyph {
  Glyph glyph;
  int lost = 0;  // the font's dots that fell outside the cell
};
std::optional<PlannedGlyph> PlanGlyph(char32_t c, const GlyphSources& sources);

// What the character list's entry index loads (see CharacterListGlyph): with
// the ROM's symbols or a font, an entry without a display code (Ї, Є, Ў …)
// loads its glyph from them.
std::optional<Glyph> CharacterListGlyph(int index, const GlyphSources& sources);

// A letter of another Cyrillic alphabet that the Cyrillic ROM lacks (Ґ Є Ї
// Ў Ђ Ћ Џ Љ Њ Ѓ Ќ Ә Ғ Қ Ң Ө Ұ Ү and their small forms), as drawn for the
// program in the ROM's manner; none for another character.
std::optional<Glyph> DrawnLetter(char32_t c);
// The characters DrawnLetter draws, in code point order.
std::vector<char32_t> DrawnLetters();

// The characters a ROM lacks, drawn into the free slots of the bank.
struct UserCharacterPlan {
  CharacterBank bank{};                              // the user's slots and the planned ones
  std::vector<std::pair<char32_t, int>> planned;     // character and slot, in order
  std::vector<char32_t> unplaced;                    // found no free slot
  std::size_t needed = 0;                            // characters that wanted a free slot
  std::size_t free = 0;                              // slots there were
  DisplayCodeTable codes{std::vector<CodeEntry>{}};  // codes with the planned slots
  std::vector<std::pair<char32_t, int>> cut;         // a font's glyph and its dots lost
};

// Plans texts, read in order: every character that codes has no code for
// but sources has a glyph for, in the order of first appearance, gets a slot
// that shows its glyph already (drawn so by the user, or planned for a
// letter of the same glyph), else the next free slot of bank (one still all
// white, and not named by ⓪ … ⑦ in a text when options.userCharacters),
// drawn with that glyph. The codes are the slots' from
// options.userCodeBase on. The same texts always give the same plan.
UserCharacterPlan PlanUserCharacters(const std::vector<std::string_view>& texts,
                                     const DisplayCodeTable& codes, const CharacterBank& bank,
                                     const TextOptions& options, const GlyphSources& sources = {});

// How texts are read on a ROM besides its own codes.
struct ReadingOptions {
  bool foldCase = false;  // capitals for missing small letters
  bool plan = false;      // user characters for the characters the ROM lacks
  GlyphSources glyphs;    // the ROM's symbols, and where planned glyphs come from
};

// How a firmware's texts are read for one ROM: the ROM's codes (with
// capitals for missing small letters when asked), and, when planning, the
// plan of user characters for the texts. The text options point into it.
class RomReading {
 public:
  RomReading(const RomProfile& profile, const ReadingOptions& reading,
             const std::vector<std::string_view>& texts, const CharacterBank& bank,
             const TextOptions& options);
  RomReading(const RomReading&) = delete;
  RomReading& operator=(const RomReading&) = delete;

  const RomProfile& Profile() const { return profile_; }
  const TextOptions& Text() const { return text_; }
  const UserCharacterPlan* Plan() const { return plan_ ? &*plan_ : nullptr; }
  // The bank to load: the plan's, or the user's as it was.
  const CharacterBank& Bank() const { return plan_ ? plan_->bank : bank_; }
  // The codes texts are read with, before the plan.
  const DisplayCodeTable& RomCodes() const { return codes_; }
  const GlyphSources& Sources() const { return sources_; }
  // One message for each character that found no free slot.
  std::vector<Message> PlanMessages() const;
  // One message for each font glyph that lost dots in the cell.
  std::vector<Message> PlanNotes() const;

 private:
  const RomProfile& profile_;
  const DisplayCodeTable& codes_;
  GlyphSources sources_;
  CharacterBank bank_;
  std::optional<UserCharacterPlan> plan_;
  TextOptions text_;
};

// The ROM test: codes 20-FF in 14 pages of 16, each page a line of its codes
// and a line that names them ("20-2F page  1"), for a 16 × 2 or 20 × 4
// module; written in any format.
inline constexpr int kRomTestPages = 14;
Table RomTestTable();
// The two rows of a page (1-14) as the display gets them.
std::vector<std::vector<LcdCode>> RomTestPage(int page);

}  // namespace lcd
