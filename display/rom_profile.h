// ROM profiles: the character ROMs that modules carry, each with its glyphs
// and its map from Unicode characters to display codes; and the plan that
// draws the characters a ROM lacks into the free user characters.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codes/format.h"
#include "codes/text_encoding.h"
#include "display/bank.h"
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

 private:
  std::string_view name_;
  RomGlyphs glyphs_;
  DisplayCodeTable codes_;
  mutable std::once_flag folded_once_;
  mutable std::optional<DisplayCodeTable> folded_;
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

// The characters a ROM lacks, drawn into the free slots of the bank.
struct UserCharacterPlan {
  CharacterBank bank{};                              // the user's slots and the planned ones
  std::vector<std::pair<char32_t, int>> planned;     // character and slot, in order
  std::vector<char32_t> unplaced;                    // found no free slot
  std::size_t needed = 0;                            // characters that wanted a free slot
  std::size_t free = 0;                              // slots there were
  DisplayCodeTable codes{std::vector<CodeEntry>{}};  // codes with the planned slots
};

// Plans texts, read in order: every character that codes has no code for
// but the Cyrillic ROM has, in the order of first appearance, gets a slot
// that shows its glyph already (drawn so by the user, or planned for a
// letter of the same glyph), else the next free slot of bank (one still all
// white, and not named by ⓪ … ⑦ in a text when options.userCharacters),
// drawn with the Cyrillic ROM's glyph. The codes are the slots' from
// options.userCodeBase on. The same texts always give the same plan.
UserCharacterPlan PlanUserCharacters(const std::vector<std::string_view>& texts,
                                     const DisplayCodeTable& codes, const CharacterBank& bank,
                                     const TextOptions& options);

// How a firmware's texts are read for one ROM: the ROM's codes (with
// capitals for missing small letters when asked), and, when planning, the
// plan of user characters for the texts. The text options point into it.
class RomReading {
 public:
  RomReading(const RomProfile& profile, bool fold_case, bool plan,
             const std::vector<std::string_view>& texts, const CharacterBank& bank,
             const TextOptions& options);
  RomReading(const RomReading&) = delete;
  RomReading& operator=(const RomReading&) = delete;

  const RomProfile& Profile() const { return profile_; }
  const TextOptions& Text() const { return text_; }
  const UserCharacterPlan* Plan() const { return plan_ ? &*plan_ : nullptr; }
  // The bank to load: the plan's, or the user's as it was.
  const CharacterBank& Bank() const { return plan_ ? plan_->bank : bank_; }
  // One line for each character that found no free slot.
  std::vector<std::string> PlanMessages() const;

 private:
  const RomProfile& profile_;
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
