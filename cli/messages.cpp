#include "cli/messages.h"

#include <cstdio>

namespace lcd::cli {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append("'").append(text).append("'");
}

// "a, b and c" with word "and".
std::string Names(const std::vector<std::string>& names, std::string_view word) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i + 1 == names.size()) {
      text.append(" ").append(word).append(" ");
    } else if (i > 0) {
      text.append(", ");
    }
    text.append(names[i]);
  }
  return text;
}

// "a, b, c"
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text.append(text.empty() ? "" : ", ").append(name);
  return text;
}

// 0x4F
std::string Hex(std::int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

// «a», «b»: letters as a screen's flags name them.
std::string Letters(const std::vector<std::string>& letters) {
  std::string text;
  for (const std::string& letter : letters) {
    text.append(text.empty() ? "«" : ", «").append(letter).append("»");
  }
  return text;
}

// A dump's time in its largest whole unit: "25 ms", "40 us", "500 ns", "7 ps".
std::string DumpTime(std::int64_t ps) {
  constexpr std::int64_t kNs = 1'000, kUs = 1'000'000, kMs = 1'000'000'000;
  if (ps % kMs == 0) return std::to_string(ps / kMs) + " ms";
  if (ps % kUs == 0) return std::to_string(ps / kUs) + " us";
  if (ps % kNs == 0) return std::to_string(ps / kNs) + " ns";
  return std::to_string(ps) + " ps";
}

// A byte with its character when it has one of ASCII's: 0x48 'H'.
std::string ByteText(std::int64_t byte) {
  std::string text = Hex(byte);
  if (byte > 0x20 && byte < 0x7F) text.append(" '").append(1, static_cast<char>(byte)).append("'");
  return text;
}

// A wait: "1.52 ms", "37.0 us".
std::string Wait(std::int64_t ps) {
  char text[40];
  if (ps >= 1'000'000'000) {
    std::snprintf(text, sizeof text, "%.2f ms", static_cast<double>(ps) / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.1f us", static_cast<double>(ps) / 1e6);
  }
  return text;
}

// "N thing" or "N things".
std::string Counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The words of one message, its values read by index.
class Wording {
 public:
  explicit Wording(const Message& message) : m_(message) {}

  const std::string& Text(std::size_t i) const { return m_.Text(i); }
  std::string Number(std::size_t i) const { return std::to_string(m_.Number(i)); }
  std::string Hex(std::size_t i) const { return cli::Hex(m_.Number(i)); }
  const std::vector<std::string>& List(std::size_t i) const { return m_.List(i); }
  // "screen MAIN", "screen MAIN E2"
  std::string Screen(std::size_t i = 0) const {
    return "screen " + Text(i) + (Text(i + 1).empty() ? "" : " " + Text(i + 1));
  }
  // "line 3: character 'X': ", as a big font's errors begin
  std::string Character() const { return Line() + "character " + Quoted(Text(1)) + ": "; }
  std::string Inner(std::size_t i = 0) const { return Words(m_.within.at(i)); }
  // "line 3: "
  std::string Line(std::size_t i = 0) const { return "line " + Number(i) + ": "; }
  // Each message it lists, after lead.
  std::string Listed(std::string_view lead) const {
    std::string text;
    for (const Message& item : m_.within) text.append(lead).append(Words(item));
    return text;
  }

  std::string Say() const;

 private:
  // What an item of the array under key is called: "a text", "a row".
  static std::string Item(const std::string& key) {
    if (key == "texts") return "a text";
    if (key == "rows") return "a row";
    return key;
  }

  const Message& m_;
};

std::string Wording::Say() const {
  using K = MessageKind;
  switch (m_.kind) {
    // --- import
    case K::ImportNotANumber:
      return Line() + Quoted(Text(1)) + " is not a number";
    case K::ImportSigned:
      return Line() + Quoted(Text(1)) +
             ": a sign or '~' before a value is not read (write the row itself, 0 to 31)";
    case K::ImportMoreThanAByte:
      return Line() + Text(1) + " is more than a byte";
    case K::ImportMoreThanAGlyphRow:
      return Line() + Number(1) + " is more than a glyph row (0 to 31)";
    case K::ImportPartOfAGlyph:
      return Line() + "the last glyph has " + Number(1) + " of its 8 rows";
    case K::ImportNoGlyphs:
      return Line() + "the table loads no glyph";
    case K::ImportNoValues:
      return "no values: a table of glyph rows expected";
    case K::ImportFirstRefused:
      return "no table of glyph rows (the first table, " + Text(0) + " at line " + Number(1) +
             ": " + Inner() + ")";
    case K::ImportSeveralTables:
      return std::to_string(m_.within.size()) + " tables of glyph rows: --label NAME takes one" +
             Listed("\n  ");
    case K::ImportNoSuchLabel:
      return "no table " + Quoted(Text(0)) +
             (m_.within.empty() ? std::string(", and no table of glyph rows")
                                : "; the tables of glyph rows:" + Listed("\n  "));
    case K::ImportNotGlyphRows:
      return "the table " + Quoted(Text(0)) + " (line " + Number(1) +
             ") holds no glyph rows: " + Inner();
    case K::ImportTable:
      return (Text(0).empty() ? std::string("(no label)") : Text(0)) + ": line " + Number(1) +
             ", " + Counted(m_.Number(2), "glyph", "glyphs");

    // --- a text read as input
    case K::InvalidUtf8At:
      return "invalid UTF-8 at byte offset " + Number(0);

    // --- labels
    case K::LabelTooLong:
      return Quoted(Text(0) + "…") + " has " + Number(1) + " characters: a label has at most " +
             Number(2);
    case K::NotALabel:
      return Quoted(Text(0)) + " is no label (a letter or _, then letters, digits and _)";
    case K::ReservedWord:
      return Quoted(Text(0)) + " is a word that " + Text(1) +
             " reserves: it cannot label a table in the format " + Quoted(Text(2));
    case K::LabelTwice:
      return "the label " + Quoted(Text(0)) + " is given twice";
    case K::LabelsFoldedOne:
      return Quoted(Text(0)) + " and " + Quoted(Text(1)) + " are one label for " + Text(2) +
             ", which reads labels without regard to case";
    case K::PlannedBankLabel:
      return Inner() + " (TBL_CGRAM is the planned bank's label)";
    case K::PlanBesideScreens:
      return "a table needs a user character for " + Quoted(Text(0)) +
             ", but the screens load the user characters: write it in a screen, or without plan";

    // --- glyph art
    case K::ArtLineTooMany:
      return "line " + Number(0) + " is one too many (8 lines expected)";
    case K::ArtLineMissing:
      return "line " + Number(0) + " is missing (8 lines expected)";
    case K::ArtNotACell:
      return Line() + "column " + Number(1) + " is neither '#' nor '.'";
    case K::ArtCellCount:
      return Line() + Number(1) + " cells, 5 expected";
    case K::BankGlyphCount:
      return Number(0) + " glyphs, 8 expected (separated by blank lines)";
    case K::BankArtGlyph:
      return "glyph " + Number(0) + ": " + Inner();

    // --- the project file
    case K::TomlSyntax:
      return Text(0);
    case K::SecondByteOrderMark:
      return "a second byte-order mark: a project file starts with at most one";
    case K::ProjectNotUtf8:
      return "invalid UTF-8: a project file is UTF-8 text";
    case K::KeyNotString:
      return Text(0) + " must be a string";
    case K::ItemNotString:
      return Item(Text(0)) + " must be a string";
    case K::BankGlyphNotString:
      return "bank glyph " + Number(0) + " must be a string";
    case K::KeyNotBoolean:
      return Text(0) + " must be true or false";
    case K::FallbackValue:
      return "fallback must be \"look-alike\", true or false";
    case K::UserCodesValue:
      return "user_codes must be 0 or 8, the code of the first user character";
    case K::TableGlyphArt:
      return "glyph: " + Inner();
    case K::ProjectBankGlyph:
      return "bank glyph " + Number(0) + ": " + Inner();
    case K::UnknownKey:
      return "unknown key " + Quoted(Text(0)) + (Text(1).empty() ? "" : " in a " + Text(1));
    case K::TableNeedsKind:
      return "a table needs a kind (" + Names(List(0), "or") + ")";
    case K::UnknownTableKind:
      return "unknown kind " + Quoted(Text(0)) + " (" + Names(List(1), "or") + ")";
    case K::KeyNotInKind:
      return "a " + Text(0) + " table has no " + Text(1);
    case K::TableNeedsTexts:
      return "a " + Text(0) + " table needs texts = [\"…\", \"…\"]";
    case K::TextsNotTwo:
      return "texts must be two strings";
    case K::ArrayNeedsText:
      return "an array table needs text = \"…\"";
    case K::GlyphNeedsGlyph:
      return "a glyph table needs glyph = '''…''' (8 lines of 5 cells)";
    case K::NotArrayOfTables:
      return Text(0) + " must be written [[" + Text(0) + "]]";
    case K::UnknownSize:
      return "unknown size " + Quoted(Text(0)) + " (" + Joined(List(1)) + ")";
    case K::NotStringArray:
      return Item(Text(0)) + " must be an array of strings";
    case K::LineAddressCount:
      return "line_addresses must be " + Number(0) +
             " addresses, one for each row (16x1: for each half)";
    case K::LineAddressValue:
      return "a line address is a display memory address, 0x00-0x27 or 0x40-0x67";
    case K::LineAddressPastLine:
      return "screen " + Text(0) + ", " + Inner() + ": " + Number(1) + " characters from " +
             Hex(2) + " run past the line of display memory, which ends at " + Hex(3);
    case K::LineAddressOverlap:
      return "screen " + Text(0) + ", " + Inner(0) + ": " + Hex(1) + "-" + Hex(2) + " overlaps " +
             Inner(1) + " at " + Hex(3) + "-" + Hex(4);
    case K::ScreenRow:
      return "row " + Number(0);
    case K::ScreenRowPart:
      return "row " + Number(0) + ", columns " + Number(1) + "-" + Number(2);
    case K::ScreenNeedsName:
      return "a screen needs a name (its tables are NAME_TEXT …)";
    case K::ScreenNameNotLabel:
      return Quoted(Text(0)) +
             " is no name for a screen's tables (a letter or _, then letters, digits and _)";
    case K::ScreenNeedsRows:
      return "a screen needs rows = [\"…\", …]";
    case K::ScreenTooManyRows:
      return "screen " + Text(0) + ": " + Number(1) + " rows, the " + Text(2) + " module has " +
             Number(3);
    case K::ScreenRowTooLong:
      return "screen " + Text(0) + ", row " + Number(1) + ": " + Number(2) + " characters, " +
             Number(3) + " fit";
    case K::UnknownFormat:
      return "unknown format " + Quoted(Text(0)) + " (" + Joined(List(1)) + ")";
    case K::UnknownRom:
      return "unknown ROM " + Quoted(Text(0)) + " (" + Joined(List(1)) + ")";
    case K::FontNeedsFile:
      return "font must name a font file";
    case K::BankNotArray:
      return "bank must be an array of glyph art: bank = ['''…''', …]";
    case K::BankTooManyGlyphs:
      return "bank has " + Number(0) + " glyphs: the display has eight user characters";
    case K::SecondTable:
      return "a second table named " + Quoted(Text(0));
    case K::TablesFoldedOne:
      return "the tables " + Quoted(Text(0)) + " and " + Quoted(Text(1)) + " are one label for " +
             Text(2) + ", which reads labels without regard to case";
    case K::SecondScreen:
      return "a second screen named " + Quoted(Text(0));
    case K::PartNeedsName:
      return "a " + Text(0) + " needs a name";
    case K::PartNameNotLabel:
      return Quoted(Text(0)) + " is no name for tables";
    case K::SecondPart:
      return "a second big font or bar named " + Quoted(Text(0));
    case K::NumberOutOfRange:
      return Text(0) + " must be a number from " + Number(1) + " to " + Number(2);
    case K::BigFontNeedsChars:
      return "a bigfont needs chars = '''…''' (a line '= X' before each)";
    case K::BarKindValue:
      return "a bar's kind is horizontal or vertical";
    case K::ScreenUsesUnknown:
      return "screen " + Text(0) + " uses " + Quoted(Text(1)) + ", no big font or bar";
    case K::BigFontSizeHeight:
      return "size " + Text(0) + ": its characters are " + Number(1) + " cells high";
    case K::HookNotName:
      return Quoted(Text(0)) + " is no name for a " + Text(1) +
             " (a letter or _, then letters, digits and _)";
    case K::TargetNeedsName:
      return "target must name the assembler's target (avr)";

    // --- routines
    case K::RoutinesNoFormat:
      return "the format " + Text(0) + " has no routines (" + Joined(List(1)) + " have them)";
    case K::RoutinesGasTarget:
      return "gas has routines for the target " + Joined(List(1)) + " only" +
             (Text(0).empty() ? ": set target = \"avr\"" : ", not " + Quoted(Text(0)));
    case K::RoutinesRowsDiffer:
      return "screens " + Text(0) + " and " + Text(1) +
             " place the rows of the module differently (line_addresses): the routines put big "
             "characters and bars on one module";
    case K::RoutinesPartOffModule:
      return "screen " + Text(0) + " shows " + Text(1) + " on a " + Text(2) +
             " module: the routines put it on the " + Text(3) + " of the project";

    // --- big fonts' text
    case K::BigFontNoCharacter:
      return "no character: each begins with a line '= X'";
    case K::BigFontArtBeforeCharacter:
      return Line() + "a character begins with a line '= X'";
    case K::BigFontNameless:
      return Line() + "'=' names no character: '= X' names one";
    case K::BigFontNotOneCharacter:
      return Line() + "'= " + Text(1) + "' names " + Number(2) + " characters: '= X' names one";
    case K::BigFontSecondCharacter:
      return Line() + "a second character " + Quoted(Text(1)) + " (the first at line " + Number(2) +
             ")";
    case K::BigFontRowCount:
      return Character() + Number(2) + " rows, a multiple of 8 expected";
    case K::BigFontColumnCount:
      return Character() + Number(2) + " columns, a multiple of 5 expected";
    case K::BigFontRowWidth:
      return Character() + Number(2) + " columns, the first row " + Number(3);
    case K::BigFontNotADot:
      return Character() + "column " + Number(2) + " is neither '#' nor '.'";
    case K::BigFontTooWide:
      return Character() + Number(2) + " cells wide, at most " + Number(3);
    case K::BigFontTooHigh:
      return Character() + Number(2) + " cells high, at most " + Number(3);
    case K::BigFontOtherHeight:
      return Character() + Number(2) + " cells high, the font's are " + Number(3);

    // --- font files
    case K::FontLibraryFails:
      return "FreeType does not start";
    case K::FontNotReadable:
      return "not a font FreeType reads";
    case K::FontNoBitmapStrike:
      return "a font without a bitmap strike";
    case K::FontColour:
      return "a colour font, not one of dots";
    case K::FontStrikeNotChosen:
      return "its bitmap strike cannot be chosen";

    // --- the module's line addresses
    case K::LineAddressesExpected:
      return Number(0) + " line addresses expected for " + Text(1) + " (one for each row)";
    case K::LineAddressesForHalves:
      return Number(0) +
             " line addresses expected for 16x1 (one for each row, 16x1: for each half)";
    case K::NoMemoryAddress:
      return "line address " + Number(0) + " is no display memory address (00-27 or 40-67)";

    // --- pins
    case K::PinNotNamed:
      return Quoted(Text(0)) + " is not PIN=SIGNAL";
    case K::UnknownPin:
      return "unknown pin " + Quoted(Text(0)) + " (rs, rw, e, e2, d0-d7)";
    case K::PinTwice:
      return "pin " + Text(0) + " is named twice";
    case K::PinsRsENeeded:
      return "the pins rs and e are needed";
    case K::DataPins:
      return "the data pins are d4-d7 (a 4-bit bus) or d0-d7 (an 8-bit bus)";
    case K::PcfNotPortBit:
      return Quoted(Text(0)) + " is not PIN=N (N a port bit, 0-7)";
    case K::PortBitTwice:
      return "port bit " + Number(0) + " is named twice";
    case K::UnknownPcfPin:
      return "unknown pin " + Quoted(Text(0)) + " (rs, rw, e, backlight, d4-d7)";
    case K::PcfPinsNeeded:
      return "the pins rs, e and d4-d7 are needed";
    case K::I2cNotSignal:
      return Quoted(Text(0)) + " is not sda=SIGNAL or scl=SIGNAL";
    case K::I2cTwice:
      return Text(0) + " is named twice";
    case K::I2cBothNeeded:
      return "sda and scl are both needed";

    // --- traffic
    case K::TrafficAtLine:
      return Line() + Inner();
    case K::TrafficAtTime:
      return "line " + Number(0) + " (at " + DumpTime(m_.Number(1)) + "): " + Inner();
    case K::TrafficOfPin:
      return "pin " + Text(0) + ": " + Inner();
    case K::TrafficOfSignal:
      return Text(0) + ": " + Inner();
    case K::InputUnreadable:
      return "the input could not be read";
    case K::StreamE2OnlyOn40x4:
      return "E2 is a 40x4's second controller";
    case K::StreamNoTime:
      return Quoted(Text(0)) + " is no time (2ms, 40us, 500ns, 1.5ms)";
    case K::StreamNoOperation:
      return Quoted(Text(0)) + " is no operation (cmd, data, wait)";
    case K::StreamTextNotData:
      return "a text is data, not an instruction";
    case K::StreamNoClosingQuote:
      return "the text has no closing quote";
    case K::StreamTextNotUtf8:
      return "the text is not UTF-8 (byte " + Number(0) + ")";
    case K::StreamNoDisplayCode:
      return "character " + Number(0) + " of the text has no display code on this ROM";
    case K::StreamNoByte:
      return Quoted(Text(0)) + " is no byte (0-255, 0x00-0xFF, 0b…)";
    case K::StreamNeedsByte:
      return Text(0) + " needs a byte";
    case K::VcdNotACommand:
      return Quoted(Text(0)) + " where a $ command of the definitions was expected";
    case K::VcdScopeNeeds:
      return "$scope needs a kind and a name";
    case K::VcdUpscopeAlone:
      return "$upscope without a $scope";
    case K::VcdVarNeeds:
      return "$var needs a kind, a width, an id and a name";
    case K::VcdNoWidth:
      return Quoted(Text(0)) + " is no width of a $var";
    case K::VcdNoBitRange:
      return Quoted(Text(0)) + " is no bit range of a $var";
    case K::VcdNoTimescale:
      return Quoted(Text(0)) + " is no timescale (1, 10 or 100 s, ms, us, ns, ps, fs)";
    case K::VcdEndsInDefinitions:
      return "the dump ends before $enddefinitions";
    case K::VcdNoSignalBit:
      return Quoted(Text(0)) + " is no signal's bit (NAME[N])";
    case K::VcdSignalWide:
      return "the signal " + Quoted(Text(0)) + " is " + Number(1) +
             " bits wide: name one of them, " + Text(0) + "[N]";
    case K::VcdNoSignal:
      return "the dump has no signal " + Quoted(Text(0));
    case K::VcdSignalAmbiguous:
      return Quoted(Text(0)) + " names " + Number(1) + " signals (" + Text(2) + ", " + Text(3) +
             "…): give its scopes";
    case K::VcdTimeBack:
      return "the time goes back to " + Text(0);
    case K::VcdTimeTooFar:
      return "the time " + Text(0) + " is too far";
    case K::VcdNoTime:
      return Quoted(Text(0)) + " is no time";
    case K::VcdValueWithoutSignal:
      return "a value without its signal";
    case K::VcdBinaryNoDigits:
      return "a binary value without digits";
    case K::VcdNoBinaryValue:
      return Quoted(Text(0)) + " is no binary value";
    case K::VcdNoValueChange:
      return Quoted(Text(0)) + " is no value change";

    // --- the module's events
    case K::EventSentData:
      return "data " + ByteText(m_.Number(0));
    case K::EventSentInstruction:
      return "instruction " + Hex(0);
    case K::EventRead:
      return "a read";
    case K::EventTextIntoCgram:
      return "data " + ByteText(m_.Number(0)) + " written into CGRAM at " + Hex(1) +
             ", where only bits 0-4 draw: a set-DDRAM-address missing after loading user "
             "characters?";
    case K::EventWhileBusy:
      return Inner() + " sent while the controller was busy (" + Wait(m_.Number(0)) + " more)";
    case K::EventInitialisationWait:
      return "function set " + Hex(0) +
             " of the initialisation sent too soon: the data sheet waits " + Wait(m_.Number(1)) +
             " after the one before";
    case K::EventNibblesOutOfStep:
      return "the nibbles of " + Hex(0) +
             " differ in RS or R/W: the 4-bit transfers are out of step";
    case K::EventBeforeFunctionSet:
      return Inner() + " before any function set";
    case K::EventNeverShown:
      return "data " + ByteText(m_.Number(0)) + " written at DDRAM " + Hex(1) + ", which the " +
             Text(2) + " module never shows";
    case K::EventBlankGlyph:
      return "code " + Hex(0) + " at DDRAM " + Hex(1) + " has no glyph in the " + Text(2) +
             " ROM: it shows blank";
    case K::EventAddressBetweenLines:
      return "set-DDRAM-address " + Hex(0) + " (instruction " + Hex(1) + ") is on no line of a " +
             Number(2) + "-line display: its data are kept but never shown";
    case K::EventUnwrittenRead:
      return "a read of " + Text(0) + " " + Hex(1) + ", which nothing was written into";
    case K::EventTallFont:
      return "function set " + Hex(0) +
             " chooses the 5x10 font: drawn here in 5x8 (the ROM data are 5x8)";
    case K::EventUndefinedPin:
      return "pin " + Text(0) + " at x or z where E fell (taken as 0)";
    case K::EventI2cNack:
      return "byte " + Hex(0) + " to " + Hex(1) + " not acknowledged";
    case K::EventI2cWrongAddress:
      return "a message to " + Hex(0) + ", not to the backpack";
    case K::EventI2cMalformed:
      return "a byte cut short by a start or a stop";

    // --- flags
    case K::FirstString:
      return "first string";
    case K::SecondString:
      return "second string";
    case K::TheText:
      return "text";
    case K::ThePlan:
      return "plan";
    case K::OnScreen:
      return Screen();
    case K::OfBigFont:
      return "bigfont " + Text(0);
    case K::NoDisplayCode:
      return "character " + Number(0) + " has no display code";
    case K::WrongLength:
      return Counted(m_.Number(0), "character", "characters") + ", " +
             (m_.Number(1) == m_.Number(2) ? Number(1) : Number(1) + " to " + Number(2)) +
             " expected";
    case K::PlanNoSlot:
      return "character " + Quoted(Text(0)) + " has no code on " + Text(1) +
             " and found no free user character (" + Number(2) + " needed, " + Number(3) + " free)";
    case K::PlanFontLostDots:
      return "character " + Quoted(Text(0)) + ": the font's glyph lost " +
             Counted(m_.Number(1), "dot", "dots") + " outside the 5 x 8 cell";
    case K::LookAlikeTaken:
      return Screen() + ": " + Text(2) + " is written as " + Text(3) +
             " (not enough user characters)";
    case K::LettersWithoutSlot:
      return "letters " + Letters(List(0)) + " find no user character (" + Number(1) + " needed, " +
             Number(2) + " slots)";
    case K::CharactersWithoutCode:
      return "characters " + Letters(List(0)) + " have no display code";
    case K::DotsDrawnWrong:
      return "character " + Quoted(Text(0)) + ": " + Number(1) + " dots drawn wrong";
    case K::PartsScreenFull:
      return "screen " + Names(List(0), "and") + " shows " + Names(List(1), "and") +
             ", which take " + Number(2) + " user characters: there are 8";
    case K::PartsNoPlaces:
      return "the big fonts and bars " + Names(List(0), "and") +
             " find no slots that keep apart each two a screen shows together (screens " +
             Names(List(1), "and") + ")";

    // --- previews
    case K::PreviewTooWide:
      return Number(0) + " columns, the display has " + Number(1) + ": the rest is cut";
    case K::PreviewTooTall:
      return Number(0) + " rows, the display has " + Number(1) + ": the rest is cut";
    case K::PreviewNotInFont: {
      std::string characters;
      for (const std::string& c : List(0))
        characters.append(characters.empty() ? "" : ", ").append(Quoted(c));
      return "the font has no " + characters + ": not shown";
    }
    case K::PreviewWrongDots:
      return Number(0) + " dots drawn wrong with " + Number(1) + " user characters";
  }
  return {};
}

}  // namespace

std::string Words(const Message& message) {
  return Wording(message).Say();
}

}  // namespace lcd::cli
