// The library's messages as the command line words them: each kind's
// English, to the byte, as scripts and the manual have it.
#include <gtest/gtest.h>

#include "cli/messages.h"

namespace lcd::cli {
namespace {

using K = MessageKind;

struct Worded {
  Message message;
  const char* english;
};

void PrintTo(const Worded& worded, std::ostream* out) {
  *out << worded.english;
}

class CliWords : public ::testing::TestWithParam<Worded> {};

TEST_P(CliWords, AreTheCommandLines) {
  EXPECT_EQ(Words(GetParam().message), GetParam().english);
}

const std::vector<std::string> kFormats = {"db", "nasm", "avr", "gas", "pic", "c", "arduino"};
const std::vector<std::string> kKinds = {"two-line", "running-line", "array", "glyph", "cgram"};

INSTANTIATE_TEST_SUITE_P(
    ProjectFile, CliWords,
    ::testing::Values(
        Worded{Say(K::UnknownFormat, "masm", kFormats),
               "unknown format 'masm' (db, nasm, avr, gas, pic, c, arduino)"},
        Worded{Say(K::UnknownTableKind, "two-lines", kKinds),
               "unknown kind 'two-lines' (two-line, running-line, array, glyph or cgram)"},
        Worded{Say(K::TableNeedsKind, kKinds),
               "a table needs a kind (two-line, running-line, array, glyph or cgram)"},
        Worded{Say(K::UnknownRom, "hitachi",
                   std::vector<std::string>{"cyrillic", "european-a02", "japanese-a00"}),
               "unknown ROM 'hitachi' (cyrillic, european-a02, japanese-a00)"},
        Worded{Say(K::UnknownKey, "colour", "table"), "unknown key 'colour' in a table"},
        Worded{Say(K::UnknownKey, "colour", ""), "unknown key 'colour'"},
        Worded{Say(K::TableGlyphArt).With(Say(K::ArtLineMissing, 2)),
               "glyph: line 2 is missing (8 lines expected)"},
        Worded{Say(K::ProjectBankGlyph, 3).With(Say(K::ArtNotACell, 2, 4)),
               "bank glyph 3: line 2: column 4 is neither '#' nor '.'"},
        Worded{Say(K::ItemNotString, "texts"), "a text must be a string"},
        Worded{Say(K::ItemNotString, "rows"), "a row must be a string"},
        Worded{Say(K::ItemNotString, "uses"), "uses must be a string"},
        Worded{Say(K::NotStringArray, "rows"), "a row must be an array of strings"},
        Worded{Say(K::KeyNotString, "kind"), "kind must be a string"},
        Worded{Say(K::KeyNotBoolean, "plan"), "plan must be true or false"},
        Worded{Say(K::TextsNotTwo), "texts must be two strings"},
        Worded{Say(K::ArrayNeedsText), "an array table needs text = \"…\""},
        Worded{Say(K::TableNeedsTexts, "two-line"),
               "a two-line table needs texts = [\"…\", \"…\"]"},
        Worded{Say(K::KeyNotInKind, "array", "glyph"), "a array table has no glyph"},
        Worded{Say(K::SecondTable, "TBL_RUNSTR"), "a second table named 'TBL_RUNSTR'"},
        Worded{Say(K::BankNotArray), "bank must be an array of glyph art: bank = ['''…''', …]"},
        Worded{Say(K::BankTooManyGlyphs, 9),
               "bank has 9 glyphs: the display has eight user characters"},
        Worded{Say(K::ProjectNotUtf8), "invalid UTF-8: a project file is UTF-8 text"},
        Worded{Say(K::SecondByteOrderMark),
               "a second byte-order mark: a project file starts with at most one"},
        Worded{Say(K::TablesFoldedOne, "Tbl", "TBL", "avra"),
               "the tables 'Tbl' and 'TBL' are one label for avra, which reads labels without "
               "regard to case"},
        Worded{Say(K::LineAddressOverlap, "M", 0x0A, 0x19, 0x00, 0x0F)
                   .With(Say(K::ScreenRow, 2))
                   .With(Say(K::ScreenRow, 1)),
               "screen M, row 2: 0x0A-0x19 overlaps row 1 at 0x00-0x0F"},
        Worded{Say(K::LineAddressOverlap, "M", 0x44, 0x4B, 0x40, 0x47)
                   .With(Say(K::ScreenRowPart, 1, 9, 16))
                   .With(Say(K::ScreenRowPart, 1, 1, 8)),
               "screen M, row 1, columns 9-16: 0x44-0x4B overlaps row 1, columns 1-8 at "
               "0x40-0x47"},
        Worded{Say(K::LineAddressPastLine, "M", 16, 0x64, 0x67).With(Say(K::ScreenRow, 2)),
               "screen M, row 2: 16 characters from 0x64 run past the line of display memory, "
               "which ends at 0x67"},
        Worded{Say(K::LineAddressCount, 4),
               "line_addresses must be 4 addresses, one for each row (16x1: for each half)"},
        Worded{Say(K::ScreenTooManyRows, "M", 3, "16x2", 2),
               "screen M: 3 rows, the 16x2 module has 2"},
        Worded{Say(K::ScreenRowTooLong, "M", 1, 17, 16), "screen M, row 1: 17 characters, 16 fit"},
        Worded{Say(K::UserCodesValue),
               "user_codes must be 0 or 8, the code of the first user character"},
        Worded{Say(K::FallbackValue), "fallback must be \"look-alike\", true or false"},
        Worded{Say(K::NumberOutOfRange, "slots", 1, 8), "slots must be a number from 1 to 8"},
        Worded{Say(K::ScreenUsesUnknown, "MAIN", "CLK"),
               "screen MAIN uses 'CLK', no big font or bar"},
        Worded{Say(K::BigFontSizeHeight, "2x3", 2), "size 2x3: its characters are 2 cells high"},
        Worded{Say(K::TomlSyntax, "expected ']'"), "expected ']'"},
        Worded{Say(K::HookNotName, "lcd command", "command_hook"),
               "'lcd command' is no name for a command_hook (a letter or _, then letters, digits "
               "and _)"},
        Worded{Say(K::TargetNeedsName), "target must name the assembler's target (avr)"}));

INSTANTIATE_TEST_SUITE_P(
    Routines, CliWords,
    ::testing::Values(
        Worded{Say(K::RoutinesNoFormat, "nasm",
                   std::vector<std::string>{"c", "arduino", "avr", "gas", "pic"}),
               "the format nasm has no routines (c, arduino, avr, gas, pic have them)"},
        Worded{Say(K::RoutinesGasTarget, "", std::vector<std::string>{"avr"}),
               "gas has routines for the target avr only: set target = \"avr\""},
        Worded{Say(K::RoutinesGasTarget, "arm", std::vector<std::string>{"avr"}),
               "gas has routines for the target avr only, not 'arm'"},
        Worded{Say(K::RoutinesRowsDiffer, "A", "B"),
               "screens A and B place the rows of the module differently (line_addresses): the "
               "routines put big characters and bars on one module"},
        Worded{Say(K::RoutinesPartOffModule, "BIG", "LEVEL", "20x4", "16x2"),
               "screen BIG shows LEVEL on a 20x4 module: the routines put it on the 16x2 of the "
               "project"}));

INSTANTIATE_TEST_SUITE_P(
    Labels, CliWords,
    ::testing::Values(
        Worded{Say(K::LabelTooLong, "XXXXXXXXXXXXXXXX", 65, 64),
               "'XXXXXXXXXXXXXXXX…' has 65 characters: a label has at most 64"},
        Worded{Say(K::NotALabel, "1x"),
               "'1x' is no label (a letter or _, then letters, digits and _)"},
        Worded{Say(K::ReservedWord, "END", "gpasm", "pic"),
               "'END' is a word that gpasm reserves: it cannot label a table in the format 'pic'"},
        Worded{Say(K::LabelsFoldedOne, "Tbl", "TBL", "avra"),
               "'Tbl' and 'TBL' are one label for avra, which reads labels without regard to case"},
        Worded{Say(K::PlannedBankLabel).With(Say(K::LabelTwice, "TBL_CGRAM")),
               "the label 'TBL_CGRAM' is given twice (TBL_CGRAM is the planned bank's label)"},
        Worded{Say(K::PlanBesideScreens, "П"),
               "a table needs a user character for 'П', but the screens load the user "
               "characters: write it in a screen, or without plan"}));

INSTANTIATE_TEST_SUITE_P(
    Art, CliWords,
    ::testing::Values(
        Worded{Say(K::ArtLineTooMany, 9), "line 9 is one too many (8 lines expected)"},
        Worded{Say(K::ArtCellCount, 1, 4), "line 1: 4 cells, 5 expected"},
        Worded{Say(K::BankGlyphCount, 7), "7 glyphs, 8 expected (separated by blank lines)"},
        Worded{Say(K::BankArtGlyph, 3).With(Say(K::ArtLineMissing, 8)),
               "glyph 3: line 8 is missing (8 lines expected)"},
        Worded{Say(K::InvalidUtf8At, 5), "invalid UTF-8 at byte offset 5"}));

INSTANTIATE_TEST_SUITE_P(
    BigFonts, CliWords,
    ::testing::Values(
        Worded{Say(K::BigFontNoCharacter), "no character: each begins with a line '= X'"},
        Worded{Say(K::BigFontArtBeforeCharacter, 1),
               "line 1: a character begins with a line '= X'"},
        Worded{Say(K::BigFontNotOneCharacter, 10, "AB", 2),
               "line 10: '= AB' names 2 characters: '= X' names one"},
        Worded{Say(K::BigFontNameless, 1), "line 1: '=' names no character: '= X' names one"},
        Worded{Say(K::BigFontSecondCharacter, 20, "A", 1),
               "line 20: a second character 'A' (the first at line 1)"},
        Worded{Say(K::BigFontRowCount, 1, "A", 1),
               "line 1: character 'A': 1 rows, a multiple of 8 expected"},
        Worded{Say(K::BigFontColumnCount, 1, "A", 6),
               "line 1: character 'A': 6 columns, a multiple of 5 expected"},
        Worded{Say(K::BigFontRowWidth, 5, "A", 10, 5),
               "line 5: character 'A': 10 columns, the first row 5"},
        Worded{Say(K::BigFontNotADot, 4, "A", 3),
               "line 4: character 'A': column 3 is neither '#' nor '.'"},
        Worded{Say(K::BigFontTooWide, 1, "W", 41, 40),
               "line 1: character 'W': 41 cells wide, at most 40"},
        Worded{Say(K::BigFontTooHigh, 1, "H", 5, 4),
               "line 1: character 'H': 5 cells high, at most 4"},
        Worded{Say(K::BigFontOtherHeight, 10, "B", 2, 1),
               "line 10: character 'B': 2 cells high, the font's are 1"}));

using Letters = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Flags, CliWords,
    ::testing::Values(
        Worded{Say(K::OnScreen, "MAIN", ""), "screen MAIN"},
        Worded{Say(K::OnScreen, "MAIN", "E2"), "screen MAIN E2"},
        Worded{Say(K::OfBigFont, "CLK"), "bigfont CLK"},
        Worded{Say(K::WrongLength, 7, 8, 8), "7 characters, 8 expected"},
        Worded{Say(K::WrongLength, 1, 40, 40), "1 character, 40 expected"},
        Worded{Say(K::WrongLength, 3, 8, 255), "3 characters, 8 to 255 expected"},
        Worded{Say(K::NoDisplayCode, 3), "character 3 has no display code"},
        Worded{Say(K::PlanNoSlot, "б", "japanese-a00", 26, 8),
               "character 'б' has no code on japanese-a00 and found no free user character (26 "
               "needed, 8 free)"},
        Worded{Say(K::PlanFontLostDots, "Ł", 2),
               "character 'Ł': the font's glyph lost 2 dots outside the 5 x 8 cell"},
        Worded{Say(K::PlanFontLostDots, "W", 1),
               "character 'W': the font's glyph lost 1 dot outside the 5 x 8 cell"},
        Worded{Say(K::LookAlikeTaken, "S0", "", "ё", "е"),
               "screen S0: ё is written as е (not enough user characters)"},
        Worded{Say(K::LookAlikeTaken, "S0", "E2", "к", "k"),
               "screen S0 E2: к is written as k (not enough user characters)"},
        Worded{Say(K::LettersWithoutSlot, Letters{"Ж", "Щ"}, 10, 8),
               "letters «Ж», «Щ» find no user character (10 needed, 8 slots)"},
        Worded{Say(K::CharactersWithoutCode, Letters{"😀", "ñ"}),
               "characters «😀», «ñ» have no display code"},
        Worded{Say(K::DotsDrawnWrong, "1", 10), "character '1': 10 dots drawn wrong"},
        Worded{Say(K::PartsScreenFull, Letters{"S2"}, Letters{"ICO", "LVL", "CLK"}, 10),
               "screen S2 shows ICO, LVL and CLK, which take 10 user characters: there are 8"},
        Worded{Say(K::PartsNoPlaces, Letters{"A", "B", "C"}, Letters{"S1", "S2", "S3"}),
               "the big fonts and bars A, B and C find no slots that keep apart each two a screen "
               "shows together (screens S1, S2 and S3)"},
        Worded{Say(K::PreviewTooWide, 20, 16), "20 columns, the display has 16: the rest is cut"},
        Worded{Say(K::PreviewTooTall, 4, 2), "4 rows, the display has 2: the rest is cut"},
        Worded{Say(K::PreviewNotInFont, Letters{"a", "b"}), "the font has no 'a', 'b': not shown"},
        Worded{Say(K::PreviewWrongDots, 12, 4), "12 dots drawn wrong with 4 user characters"}));

Message AtLine(int line, Message why) {
  return Say(K::TrafficAtLine, line).With(std::move(why));
}
Message AtTime(int line, std::int64_t ps, Message why) {
  return Say(K::TrafficAtTime, line, ps).With(std::move(why));
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, CliWords,
    ::testing::Values(
        Worded{AtLine(3, Say(K::StreamNoByte, "0x100")),
               "line 3: '0x100' is no byte (0-255, 0x00-0xFF, 0b…)"},
        Worded{AtLine(3, Say(K::StreamNoOperation, "jump")),
               "line 3: 'jump' is no operation (cmd, data, wait)"},
        Worded{AtLine(3, Say(K::StreamNoTime, "2 fortnights")),
               "line 3: '2 fortnights' is no time (2ms, 40us, 500ns, 1.5ms)"},
        Worded{AtLine(3, Say(K::StreamNoClosingQuote)), "line 3: the text has no closing quote"},
        Worded{AtLine(3, Say(K::StreamTextNotUtf8, 1)), "line 3: the text is not UTF-8 (byte 1)"},
        Worded{AtLine(3, Say(K::StreamNoDisplayCode, 2)),
               "line 3: character 2 of the text has no display code on this ROM"},
        Worded{AtLine(3, Say(K::StreamTextNotData)), "line 3: a text is data, not an instruction"},
        Worded{AtLine(3, Say(K::StreamNeedsByte, "cmd")), "line 3: cmd needs a byte"},
        Worded{AtLine(3, Say(K::StreamE2OnlyOn40x4)), "line 3: E2 is a 40x4's second controller"},
        Worded{Say(K::InputUnreadable), "the input could not be read"},
        Worded{AtTime(13, 5'000'000, Say(K::VcdTimeBack, "#3")),
               "line 13 (at 5 us): the time goes back to #3"},
        Worded{AtTime(11, 0, Say(K::VcdNoTime, "#x")), "line 11 (at 0 ms): '#x' is no time"},
        Worded{AtTime(9, 100'000, Say(K::VcdValueWithoutSignal)),
               "line 9 (at 100 ns): a value without its signal"},
        Worded{AtTime(9, 7, Say(K::VcdTimeTooFar, "#99")),
               "line 9 (at 7 ps): the time #99 is too far"},
        Worded{AtTime(12, 25'000'000'000, Say(K::VcdNoBinaryValue, "b12")),
               "line 12 (at 25 ms): 'b12' is no binary value"},
        Worded{AtLine(10, Say(K::VcdNoWidth, "one")), "line 10: 'one' is no width of a $var"},
        Worded{AtLine(10, Say(K::VcdNoTimescale, "3ns")),
               "line 10: '3ns' is no timescale (1, 10 or 100 s, ms, us, ns, ps, fs)"},
        Worded{AtLine(10, Say(K::VcdNotACommand, "#1")),
               "line 10: '#1' where a $ command of the definitions was expected"},
        Worded{AtLine(10, Say(K::VcdEndsInDefinitions)),
               "line 10: the dump ends before $enddefinitions"},
        Worded{Say(K::TrafficOfPin, "rs").With(Say(K::VcdSignalAmbiguous, "rs", 2, "a.rs", "b.rs")),
               "pin rs: 'rs' names 2 signals (a.rs, b.rs…): give its scopes"},
        Worded{Say(K::TrafficOfPin, "d4").With(Say(K::VcdSignalWide, "d", 4)),
               "pin d4: the signal 'd' is 4 bits wide: name one of them, d[N]"},
        Worded{Say(K::TrafficOfSignal, "sda").With(Say(K::VcdNoSignal, "nosuch")),
               "sda: the dump has no signal 'nosuch'"},
        Worded{Say(K::DataPins), "the data pins are d4-d7 (a 4-bit bus) or d0-d7 (an 8-bit bus)"},
        Worded{Say(K::PinTwice, "rs"), "pin rs is named twice"},
        Worded{Say(K::UnknownPin, "en"), "unknown pin 'en' (rs, rw, e, e2, d0-d7)"},
        Worded{Say(K::PinNotNamed, "rs"), "'rs' is not PIN=SIGNAL"},
        Worded{Say(K::PortBitTwice, 0), "port bit 0 is named twice"},
        Worded{Say(K::PcfPinsNeeded), "the pins rs, e and d4-d7 are needed"},
        Worded{Say(K::PcfNotPortBit, "rs=8"), "'rs=8' is not PIN=N (N a port bit, 0-7)"},
        Worded{Say(K::I2cTwice, "sda"), "sda is named twice"},
        Worded{Say(K::LineAddressesExpected, 2, "16x2"),
               "2 line addresses expected for 16x2 (one for each row)"},
        Worded{Say(K::LineAddressesForHalves, 2),
               "2 line addresses expected for 16x1 (one for each row, 16x1: for each half)"},
        Worded{Say(K::NoMemoryAddress, 2),
               "line address 2 is no display memory address (00-27 or 40-67)"}));

INSTANTIATE_TEST_SUITE_P(
    Events, CliWords,
    ::testing::Values(
        Worded{Say(K::EventTextIntoCgram, 0x41, 0x01),
               "data 0x41 'A' written into CGRAM at 0x01, where only bits 0-4 draw: a "
               "set-DDRAM-address missing after loading user characters?"},
        Worded{Say(K::EventWhileBusy, 37'000'000).With(Say(K::EventSentInstruction, 0x38)),
               "instruction 0x38 sent while the controller was busy (37.0 us more)"},
        Worded{Say(K::EventWhileBusy, 1'520'000'000).With(Say(K::EventSentData, 0x41)),
               "data 0x41 'A' sent while the controller was busy (1.52 ms more)"},
        Worded{Say(K::EventWhileBusy, 37'000'000).With(Say(K::EventSentData, 0x20)),
               "data 0x20 sent while the controller was busy (37.0 us more)"},
        Worded{Say(K::EventInitialisationWait, 0x30, 4'100'000'000),
               "function set 0x30 of the initialisation sent too soon: the data sheet waits 4.10 "
               "ms after the one before"},
        Worded{Say(K::EventNibblesOutOfStep, 0x28),
               "the nibbles of 0x28 differ in RS or R/W: the 4-bit transfers are out of step"},
        Worded{Say(K::EventBeforeFunctionSet).With(Say(K::EventRead)),
               "a read before any function set"},
        Worded{Say(K::EventBeforeFunctionSet).With(Say(K::EventSentData, 0x41)),
               "data 0x41 'A' before any function set"},
        Worded{Say(K::EventNeverShown, 0x42, 0x10, "8x1"),
               "data 0x42 'B' written at DDRAM 0x10, which the 8x1 module never shows"},
        Worded{Say(K::EventBlankGlyph, 0x80, 0x30, "cyrillic"),
               "code 0x80 at DDRAM 0x30 has no glyph in the cyrillic ROM: it shows blank"},
        Worded{Say(K::EventAddressBetweenLines, 0x60, 0xE0, 2),
               "set-DDRAM-address 0x60 (instruction 0xE0) is on no line of a 2-line display: its "
               "data are kept but never shown"},
        Worded{Say(K::EventUnwrittenRead, "CGRAM", 0x05),
               "a read of CGRAM 0x05, which nothing was written into"},
        Worded{Say(K::EventTallFont, 0x34),
               "function set 0x34 chooses the 5x10 font: drawn here in 5x8 (the ROM data are 5x8)"},
        Worded{Say(K::EventUndefinedPin, "d7"), "pin d7 at x or z where E fell (taken as 0)"},
        Worded{Say(K::EventI2cNack, 0x42, 0x27), "byte 0x42 to 0x27 not acknowledged"},
        Worded{Say(K::EventI2cWrongAddress, 0x3F), "a message to 0x3F, not to the backpack"},
        Worded{Say(K::EventI2cMalformed), "a byte cut short by a start or a stop"}));

}  // namespace
}  // namespace lcd::cli
