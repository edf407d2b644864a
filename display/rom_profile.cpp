/*
 * Builds the ROM profiles from built-in data files and works out how a set of texts is shown on
 * one of them. A profile pairs glyphs with a code table and derives the variants with folded case
 * or extra symbols on demand. RomReading picks such a table and, when planning, hands it to
 * PlanUserCharacters, which asks PlanGlyph for characters without a code and places their glyphs
 * in free slots. Tables are changed by copying: Entries makes a vector, a helper edits it, and a
 * new table takes it over.
 */
#include "display/rom_profile.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "glyph/glyph_table.h"

namespace lcd {
namespace {

// Only a malformed line throws: an empty text, which DataFile gives for an unknown name, parses as
// a ROM without glyphs.
RomGlyphs GlyphsOf(std::string_view file) {
  auto parsed = RomGlyphs::Parse(DataFile(file));
  if (auto* error = std::get_if<std::string>(&parsed)) {
    throw std::logic_error("the built-in data " + std::string(file) + ": " + *error);
  }
  return std::get<RomGlyphs>(std::move(parsed));
}

// The table as a vector, at least size entries long.
std::vector<CodeEntry> Entries(const DisplayCodeTable& table, std::size_t size) {
  // The larger of the two sizes keeps the copy below within bounds and leaves the added entries at
  // kNoCode, so callers can index up to size without a check.
  std::vector<CodeEntry> codes(std::max(size, table.Size()), kNoCode);
  std::copy_n(table.Data(), table.Size(), codes.begin());
  return codes;
}

// A ROM without Cyrillic letters: the letters that look like Latin ones take
// the Latin codes, as the Cyrillic table itself writes them; a few more take
// the codes of their Greek or Latin twins.
DisplayCodeTable WithCyrillicLookalikes(
    const DisplayCodeTable& map, std::initializer_list<std::pair<char32_t, char32_t>> twins) {
  // The size takes in U+045F, the last letter of the loop. The twins' letters must lie below it as
  // well, because they index the vector directly.
  std::vector<CodeEntry> codes = Entries(map, 0x0460);
  for (char32_t c = 0x0400; c < 0x0460; ++c) {
    const LcdCode cyrillic = CodePointToLcdCode(c);
    // A code below 0x80 marks a letter that the Cyrillic table writes with a Latin code. Codes
    // from 0x80 up belong to the Cyrillic ROM's own glyphs and would show something else here. An
    // entry the map already has is kept.
    if (codes[c] == kNoCode && cyrillic < 0x80) codes[c] = cyrillic;
  }
  for (const auto& [letter, twin] : twins) {
    if (codes[letter] == kNoCode) codes[letter] = map.Entry(twin);
  }
  return DisplayCodeTable(std::move(codes));
}

DisplayCodeTable FoldCase(const DisplayCodeTable& table) {
  // Covers the whole Basic Multilingual Plane, so a small letter beyond the end of the given table
  // can still take its capital's code.
  std::vector<CodeEntry> codes = Entries(table, 0x10000);
  for (std::size_t c = 0; c < codes.size(); ++c) {
    if (codes[c] != kNoCode) continue;
    const auto capital = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    // The capital is looked up in the unchanged table, so a code filled in by this loop is not
    // passed on to another letter. If д has no code and Д has one, д gets that of Д.
    if (capital != c) codes[c] = table.Entry(capital);
  }
  return DisplayCodeTable(std::move(codes));
}

// Calls use(point, rest) for each line "U+XXXX rest" of a data file, rest
// after the code point; other lines ("#" comments) are skipped.
template <class Use>
void ForEachCodePointLine(std::string_view text, Use use) {
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    if (!line.starts_with("U+")) continue;
    unsigned point = 0;
    // Parsing ends at the first character that is no hexadecimal digit, and rest starts there with
    // its space still in front: "U+0410 41" calls use with 0x410 and " 41".
    const auto [at, error] = std::from_chars(line.data() + 2, line.data() + line.size(), point, 16);
    if (error != std::errc()) continue;
    use(point, std::string_view(at, static_cast<std::size_t>(line.data() + line.size() - at)));
  }
}

// Letters of other Cyrillic alphabets that are Latin letters' shapes on
// every ROM (their glyphs in the ROM data are those letters).
constexpr std::pair<char32_t, char32_t> kLatinTwins[] = {
    {U'І', U'I'}, {U'і', U'i'}, {U'Ј', U'J'}, {U'ј', U'j'}, {U'Ѕ', U'S'},
    {U'ѕ', U's'}, {U'Ӏ', U'I'}, {U'Һ', U'h'}, {U'һ', U'h'},
};
// The apostrophe and the two characters Ukrainian and Belarusian texts
// write it with (п’ять, ʼ), all on the ROMs' apostrophe.
constexpr char32_t kApostrophes[] = {U'\'', U'’', U'ʼ'};
// Stands for all three apostrophes, but only where a table has no entry of its own for them.
constexpr LcdCode kApostropheCode = 0x27;

DisplayCodeTable WithRomSymbols(const DisplayCodeTable& table, bool cyrillic) {
  // The fixed indexes below reach up to U+2019. The extra map's code points must also lie within
  // this size, or within the table's if that is larger, as the loop does not grow the vector.
  std::vector<CodeEntry> codes = Entries(table, 0x2200);
  if (cyrillic) {
    const DisplayCodeTable extra = ParseCodeMap(DataFile("cyrillic-extra-map"));
    for (char32_t c = 0; c < extra.Size(); ++c) {
      if (extra.Has(c) && codes[c] == kNoCode) codes[c] = extra.Entry(c);
    }
  }
  for (const auto& [letter, twin] : kLatinTwins) {
    // Runs after the extra map, so a code given there wins over the Latin twin. The twin's code
    // comes from the vector being filled; if it has none, the letter stays without one.
    if (codes[letter] == kNoCode) codes[letter] = codes[twin];
  }
  for (const char32_t apostrophe : kApostrophes) {
    if (codes[apostrophe] == kNoCode) codes[apostrophe] = kApostropheCode;
  }
  return DisplayCodeTable(std::move(codes));
}

}  // namespace

// The name is kept as a view, so its characters must outlive the profile; the profiles built below
// pass string literals.
RomProfile::RomProfile(std::string_view name, RomGlyphs glyphs, DisplayCodeTable codes)
    : name_(name), glyphs_(std::move(glyphs)), codes_(std::move(codes)) {}

const DisplayCodeTable& RomProfile::FoldedCodes() const {
  return CodesFor(true, false);
}

// The returned reference points into the profile and stays valid as long as the profile does.
// Making a table under call_once lets several threads ask at the same time; if making it throws,
// the next call tries again.
const DisplayCodeTable& RomProfile::CodesFor(bool fold_case, bool rom_symbols) const {
  if (!fold_case && !rom_symbols) return codes_;
  // Slot 0 holds the table with folded case only, slot 1 the one with symbols only, slot 2 the one
  // with both.
  const std::size_t which = fold_case && rom_symbols ? 2 : rom_symbols ? 1 : 0;
  std::call_once(made_once_[which], [&] {
    if (which == 0) {
      made_[0].emplace(FoldCase(codes_));
    } else if (which == 1) {
      made_[1].emplace(WithRomSymbols(codes_, name_ == kDefaultRom));
    } else {
      // The inner call runs under the flag of slot 1, not that of slot 2, so it does not wait for
      // itself. Symbols come before folding so that a small letter can also take a code that its
      // capital gained from them.
      made_[2].emplace(FoldCase(CodesFor(false, true)));
    }
  });
  return *made_[which];
}

namespace {

std::vector<std::pair<char32_t, Glyph>> ReadDrawnLetters() {
  std::vector<std::pair<char32_t, Glyph>> letters;
  ForEachCodePointLine(DataFile("cyrillic-letters-5x8"),
                       [&](unsigned point, std::string_view rest) {
                         const char* at = rest.data();
                         const char* end = rest.data() + rest.size();
                         GlyphRows rows{};
                         for (std::uint8_t& row : rows) {
                           while (at < end && *at == ' ') ++at;
                           // from_chars leaves the value alone when it finds no number, so rows
                           // missing at the end of a line come out blank instead of repeating the
                           // row before.
                           unsigned value = 0;
                           at = std::from_chars(at, end, value, 16).ptr;
                           row = static_cast<std::uint8_t>(value & 0x1F);
                         }
                         letters.emplace_back(static_cast<char32_t>(point), GlyphFromRows(rows));
                       });
  // DrawnLetter searches by halving and DrawnLetters promises code point order; both rely on this
  // sort.
  std::sort(letters.begin(), letters.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return letters;
}

const std::vector<std::pair<char32_t, Glyph>>& Letters() {
  static const std::vector<std::pair<char32_t, Glyph>> letters = ReadDrawnLetters();
  return letters;
}

}  // namespace

std::optional<Glyph> DrawnLetter(char32_t c) {
  const auto& letters = Letters();
  const auto found =
      std::lower_bound(letters.begin(), letters.end(), c,
                       [](const auto& entry, char32_t key) { return entry.first < key; });
  // lower_bound gives the first letter not below c, which may be a later one, so the match has to
  // be checked.
  if (found == letters.end() || found->first != c) return std::nullopt;
  return found->second;
}

std::vector<char32_t> DrawnLetters() {
  std::vector<char32_t> list;
  for (const auto& [c, glyph] : Letters()) list.push_back(c);
  return list;
}

DisplayCodeTable ParseCodeMap(std::string_view text) {
  std::vector<CodeEntry> codes;
  ForEachCodePointLine(text, [&](unsigned point, std::string_view rest) {
    const std::size_t first = rest.find_first_not_of(' ');
    // A rest that starts without a space means the code point ran into other characters, as in
    // "U+00G1"; npos means that no code follows. Both lines are skipped without an error.
    if (first == 0 || first == std::string_view::npos) return;
    unsigned code = 0;
    if (std::from_chars(rest.data() + first, rest.data() + rest.size(), code, 16).ec !=
        std::errc()) {
      return;
    }
    // The table grows to the highest code point read, and gaps hold kNoCode. When a code point
    // comes twice, the later line wins.
    if (point >= codes.size()) codes.resize(point + 1, kNoCode);
    codes[point] = static_cast<CodeEntry>(code & 0xFF);
  });
  return DisplayCodeTable(std::move(codes));
}

DisplayCodeTable WithBankLetters(const DisplayCodeTable& codes, const CharacterBank& bank,
                                 LcdCode base) {
  std::vector<CodeEntry> entries = Entries(codes, 0);
  const DisplayCodeTable& cyrillic = DisplayCodes();
  for (std::size_t slot = 0; slot < bank.size(); ++slot) {
    // A blank slot would otherwise claim every character whose ROM glyph is blank.
    if (bank[slot] == Glyph{}) continue;
    for (char32_t c = 0; c < cyrillic.Size(); ++c) {
      if (!cyrillic.Has(c) || BreaksListing(c)) continue;
      if (!(GlyphFromRows(CyrillicRom().Rows(cyrillic(c))) == bank[slot])) continue;
      if (c >= entries.size()) entries.resize(c + 1, kNoCode);
      // Replaces a code the character already had. Characters that share a glyph all get the slot,
      // and if two slots show the same glyph, the higher one wins because it is visited last.
      entries[c] = static_cast<CodeEntry>(base + slot);
    }
  }
  return DisplayCodeTable(std::move(entries));
}

namespace {

const RomProfile& Cyrillic() {
  static const RomProfile profile("cyrillic", CyrillicRom(), DisplayCodes());
  return profile;
}

const RomProfile& EuropeanA02() {
  static const RomProfile profile(
      "european-a02", GlyphsOf("european-a02-rom-5x8"),
      WithCyrillicLookalikes(ParseCodeMap(DataFile("european-a02-map")),
                             {{U'Г', U'Γ'}, {U'Ф', U'Φ'}, {U'Ё', U'Ë'}}));
  return profile;
}

const RomProfile& JapaneseA00() {
  static const RomProfile profile(
      "japanese-a00", GlyphsOf("japanese-a00-rom-5x8"),
      WithCyrillicLookalikes(ParseCodeMap(DataFile("japanese-a00-map")), {}));
  return profile;
}

// Holds functions rather than profiles, so names can be listed without reading any ROM data, and
// FindRomProfile builds only the profile asked for.
constexpr std::pair<std::string_view, const RomProfile& (*)()> kProfiles[] = {
    {"cyrillic", Cyrillic}, {"european-a02", EuropeanA02}, {"japanese-a00", JapaneseA00}};

}  // namespace

const std::vector<const RomProfile*>& RomProfiles() {
  static const std::vector<const RomProfile*> profiles = [] {
    std::vector<const RomProfile*> list;
    for (const auto& [name, profile] : kProfiles) list.push_back(&profile());
    return list;
  }();
  return profiles;
}

// The name must match exactly, including case; an unknown one gives nullptr, which the caller has
// to handle.
const RomProfile* FindRomProfile(std::string_view name) {
  for (const auto& [known, profile] : kProfiles) {
    if (known == name) return &profile();
  }
  return nullptr;
}

std::vector<std::string_view> RomProfileNameList() {
  std::vector<std::string_view> names;
  for (const auto& [name, profile] : kProfiles) names.push_back(name);
  return names;
}

std::string RomProfileNames() {
  std::string names;
  for (const auto& [name, profile] : kProfiles)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

// Works in two passes. The first reads all texts, marks the slots they name and collects the
// characters wanted; the second hands out slots. Placing a glyph during the first pass could fill
// a slot that a later text names.
UserCharacterPlan PlanUserCharacters(const std::vector<std::string_view>& texts,
                                     const DisplayCodeTable& codes, const CharacterBank& bank,
                                     const TextOptions& options, const GlyphSources& sources) {
  UserCharacterPlan plan;
  plan.bank = bank;
  // Slots that are drawn, or that a text names, are the user's.
  std::vector<bool> taken(bank.size());
  for (std::size_t slot = 0; slot < bank.size(); ++slot) taken[slot] = !(bank[slot] == Glyph{});
  std::vector<std::pair<char32_t, PlannedGlyph>> wanted;
  for (const std::string_view text : texts) {
    ForEachCodePoint(NfcText(text).View(), [&](char32_t c, std::string_view) {
      const int slot = options.userCharacters ? UserCharacterOf(c) : -1;
      if (slot >= 0) {
        taken[static_cast<std::size_t>(slot)] = true;
        return;
      }
      // Keeps one entry per character in order of first appearance, which decides who gets a slot
      // when there are too few. A character for which no source has a glyph is dropped here and
      // does not appear in unplaced.
      if (codes.Has(c) || std::any_of(wanted.begin(), wanted.end(),
                                      [c](const auto& entry) { return entry.first == c; })) {
        return;
      }
      if (auto glyph = PlanGlyph(c, sources)) wanted.emplace_back(c, *glyph);
    });
  }
  std::vector<CodeEntry> planned_codes = Entries(codes, 0);
  // Counted before any slot is handed out, so it can be compared with needed.
  plan.free = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), false));
  for (const auto& [c, planned] : wanted) {
    const Glyph& glyph = planned.glyph;
    if (planned.lost > 0) plan.cut.emplace_back(c, planned.lost);
    // A slot that shows the letter already serves it: one the user drew so,
    // or one planned for a letter of the same glyph (Ь and ь).
    auto slot = static_cast<std::size_t>(std::find(plan.bank.begin(), plan.bank.end(), glyph) -
                                         plan.bank.begin());
    // A match in a slot not taken can only be a blank glyph equal to an unused white slot. It must
    // go through the branch below, or the slot would stay marked free and be drawn over by a later
    // letter.
    if (slot == plan.bank.size() || !taken[slot]) {
      // Counted before the search, so letters left unplaced are included: with 2 free slots and 3
      // different new glyphs, needed is 3 and one letter is unplaced.
      ++plan.needed;
      slot = static_cast<std::size_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
      if (slot == taken.size()) {
        plan.unplaced.push_back(c);
        continue;
      }
      taken[slot] = true;
      plan.bank[slot] = glyph;
    }
    plan.planned.emplace_back(c, static_cast<int>(slot));
    if (c >= planned_codes.size()) planned_codes.resize(c + 1, kNoCode);
    // With a base of 8, slot 2 is written as code 0x0A.
    planned_codes[c] = static_cast<CodeEntry>(options.userCodeBase + slot);
  }
  plan.codes = DisplayCodeTable(std::move(planned_codes));
  return plan;
}

std::optional<PlannedGlyph> PlanGlyph(char32_t c, const GlyphSources& sources) {
  // The pointer needs no check, since kDefaultRom is one of the names in kProfiles.
  const DisplayCodeTable& cyrillic =
      FindRomProfile(kDefaultRom)->CodesFor(false, sources.romSymbols);
  // Having a code is not enough: if the ROM draws nothing for it, the drawn letters and the font
  // are still tried.
  if (cyrillic.Has(c) && CyrillicRom().Has(cyrillic(c))) {
    return PlannedGlyph{GlyphFromRows(CyrillicRom().Rows(cyrillic(c))), 0};
  }
  if (sources.romSymbols) {
    if (auto letter = DrawnLetter(c)) return PlannedGlyph{*letter, 0};
  }
  if (sources.font != nullptr && !BreaksListing(c) && c != U' ') {
    if (auto drawn = sources.font->Draw(c)) return PlannedGlyph{drawn->glyph, drawn->lost};
  }
  return std::nullopt;
}

std::optional<Glyph> CharacterListGlyph(int index, const GlyphSources& sources) {
  if (auto glyph = CharacterListGlyph(index)) return glyph;
  if (!sources.romSymbols && sources.font == nullptr) return std::nullopt;
  // The first lookup also gives nothing for an index outside the list, so the range is checked
  // again before the cast to a byte could wrap it to another character.
  if (index < 0 || index >= 256 - kFirstBuiltinCode) return std::nullopt;
  const auto c = FromWindows1251(static_cast<std::uint8_t>(kFirstBuiltinCode + index));
  if (!c) return std::nullopt;
  if (auto planned = PlanGlyph(*c, sources)) return planned->glyph;
  return std::nullopt;
}

// Keeps references to the profile and its table, so the profile must outlive the reading. text_
// may point into plan_, a member of this object, and a copy would still point into the original.
RomReading::RomReading(const RomProfile& profile, const ReadingOptions& reading,
                       const std::vector<std::string_view>& texts, const CharacterBank& bank,
                       const TextOptions& options)
    : profile_(profile),
      codes_(profile.CodesFor(reading.foldCase, reading.glyphs.romSymbols)),
      sources_(reading.glyphs),
      bank_(bank),
      text_(options) {
  // The Cyrillic ROM has every letter: its own code table, which the fast
  // ways know, reads texts as it always has.
  if (profile.Name() != kDefaultRom || reading.glyphs.romSymbols) text_.codes = &codes_;
  if (reading.plan) {
    plan_.emplace(PlanUserCharacters(texts, codes_, bank, text_, sources_));
    // Without a placed character the plan's codes equal those before it, so the text options stay
    // as they were.
    if (!plan_->planned.empty()) text_.codes = &plan_->codes;
  }
}

std::vector<Message> RomReading::PlanNotes() const {
  std::vector<Message> notes;
  if (!plan_) return notes;
  for (const auto& [c, lost] : plan_->cut) {
    std::string character;
    AppendUtf8(character, c);
    notes.push_back(Say(MessageKind::PlanFontLostDots, character, lost));
  }
  return notes;
}

std::vector<Message> RomReading::PlanMessages() const {
  std::vector<Message> messages;
  if (!plan_) return messages;
  for (const char32_t c : plan_->unplaced) {
    std::string character;
    AppendUtf8(character, c);
    messages.push_back(
        Say(MessageKind::PlanNoSlot, character, profile_.Name(), plan_->needed, plan_->free));
  }
  return messages;
}

std::vector<std::vector<LcdCode>> RomTestPage(int page) {
  // Page 1 starts at 0x20 and page 14 at 0xF0, which ends at 0xFF; other pages would leave that
  // range.
  const int first = 0x20 + 16 * (page - 1);
  std::vector<LcdCode> codes;
  for (int code = first; code < first + 16; ++code) codes.push_back(static_cast<LcdCode>(code));
  char label[32];
  // The format yields exactly 16 characters for pages 1 to 14: five for the range, six for " page
  // ", two for the number and three spaces. The view below takes these 16 without the closing
  // zero.
  std::snprintf(label, sizeof label, "%02X-%02X page %2d   ", first, first + 15, page);
  std::vector<LcdCode> name;
  for (const char c : std::string_view(label, 16)) name.push_back(static_cast<LcdCode>(c));
  return {codes, name};
}

Table RomTestTable() {
  Table table;
  table.header = "ROM test: codes 20-FF in 14 pages of 16, each with its codes";
  table.label = "TBL_ROMTEST";
  for (int page = 1; page <= kRomTestPages; ++page) {
    const auto rows = RomTestPage(page);
    const std::string label(rows[1].begin(), rows[1].end());
    table.rows.push_back(
        {rows[0], "page " + std::to_string(page) + ": codes " + label.substr(0, 5)});
    // Cuts the padding from the description only, giving "20-2F page  1" for the first page; the
    // row itself keeps all 16 codes.
    table.rows.push_back({rows[1], label.substr(0, label.find_last_not_of(' ') + 1)});
  }
  return table;
}

}  // namespace lcd
