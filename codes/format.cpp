#include "codes/format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace lcd {

// A code's text in one base, ready to copy: 16 bytes, size of them used.
struct NumberText {
  char text[16];
  std::size_t size;
};

namespace {

using Shape = OutputFormat::Shape;

// The words each tool keeps for itself, which a label cannot be. Each list
// is what the tool's manual names and the tool itself refuses as a label
// (the tests feed every word to it).

// NASM: registers, size and other keywords, prefixes, directives that
// stand before a colon, and its special functions and standard macros, in
// any case.
constexpr std::string_view kNasmWords[] = {
    "al",
    "ah",
    "bl",
    "bh",
    "cl",
    "ch",
    "dl",
    "dh",
    "spl",
    "bpl",
    "sil",
    "dil",
    "ax",
    "bx",
    "cx",
    "dx",
    "sp",
    "bp",
    "si",
    "di",
    "eax",
    "ebx",
    "ecx",
    "edx",
    "esp",
    "ebp",
    "esi",
    "edi",
    "rax",
    "rbx",
    "rcx",
    "rdx",
    "rsp",
    "rbp",
    "rsi",
    "rdi",
    "es",
    "cs",
    "ss",
    "ds",
    "fs",
    "gs",
    "segr6",
    "segr7",
    "byte",
    "word",
    "dword",
    "qword",
    "tword",
    "oword",
    "yword",
    "zword",
    "ptr",
    "org",
    "times",
    "seg",
    "wrt",
    "abs",
    "rel",
    "strict",
    "nosplit",
    "far",
    "near",
    "short",
    "to",
    "cpu",
    "bits",
    "use16",
    "use32",
    "use64",
    "default",
    "absolute",
    "extern",
    "global",
    "common",
    "static",
    "required",
    "align",
    "alignb",
    "incbin",
    "struc",
    "endstruc",
    "at",
    "iend",
    "float",
    "sectalign",
    "a16",
    "a32",
    "a64",
    "o16",
    "o32",
    "o64",
    "asp",
    "osp",
    "rep",
    "repe",
    "repne",
    "repz",
    "repnz",
    "lock",
    "xacquire",
    "xrelease",
    "bnd",
    "nobnd",
    "wait",
    "__float8__",
    "__float16__",
    "__float32__",
    "__float64__",
    "__float80m__",
    "__float80e__",
    "__float128l__",
    "__float128h__",
    "__utf16__",
    "__utf16le__",
    "__utf16be__",
    "__utf32__",
    "__utf32le__",
    "__utf32be__",
    "__Infinity__",
    "__NaN__",
    "__QNaN__",
    "__SNaN__",
    "__ilog2e__",
    "__ilog2w__",
    "__ilog2f__",
    "__ilog2c__",
    "__NASM_MAJOR__",
    "__NASM_MINOR__",
    "__NASM_SUBMINOR__",
    "__NASM_VERSION_ID__",
    "__NASM_VER__",
    "__FILE__",
    "__LINE__",
    "__BITS__",
    "__DATE__",
    "__TIME__",
    "__DATE_NUM__",
    "__TIME_NUM__",
    "__UTC_DATE__",
    "__UTC_TIME__",
    "__UTC_DATE_NUM__",
    "__UTC_TIME_NUM__",
    "__POSIX_TIME__",
    "__PASS__",
};
constexpr NumberedWords kNasmNumbered[] = {
    {"r", 8, 15},   {"r", 8, 15, "b"}, {"r", 8, 15, "w"}, {"r", 8, 15, "d"}, {"cr", 0, 15},
    {"dr", 0, 15},  {"tr", 0, 7},      {"st", 0, 7},      {"mm", 0, 7},      {"xmm", 0, 31},
    {"ymm", 0, 31}, {"zmm", 0, 31},    {"k", 0, 7},       {"bnd", 0, 3},     {"tmm", 0, 7},
};

// gpasm (and MPASM): its directives and operators and the instructions of
// every PIC family, in any case. "END" ends the source: a table under it
// would be lost.
constexpr std::string_view kGpasmWords[] = {
    "__BADRAM",   "__BADROM",   "__CONFIG",  "__IDLOCS",  "__MAXRAM",  "__MAXROM",  "__FUSES",
    "ACCESS_OVR", "BANKISEL",   "BANKSEL",   "CBLOCK",    "CODE",      "CODE_PACK", "CONSTANT",
    "DA",         "DATA",       "DB",        "DE",        "DT",        "DTM",       "DW",
    "ELSE",       "END",        "ENDC",      "ENDIF",     "ENDM",      "ENDW",      "EQU",
    "ERROR",      "ERRORLEVEL", "EXITM",     "EXPAND",    "EXTERN",    "FILL",      "GLOBAL",
    "IDATA",      "IDATA_ACS",  "IDLOCS",    "IF",        "IFDEF",     "IFNDEF",    "INCLUDE",
    "LOCAL",      "MACRO",      "MESSG",     "NOEXPAND",  "NOLIST",    "ORG",       "PAGE",
    "PAGESEL",    "PAGESELW",   "PROCESSOR", "RADIX",     "RES",       "SET",       "SPACE",
    "SUBTITLE",   "TITLE",      "UDATA",     "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "VARIABLE",
    "WHILE",      "HIGH",       "LOW",       "UPPER",     "ADDWF",     "ANDWF",     "CLRF",
    "CLRW",       "COMF",       "DECF",      "DECFSZ",    "INCF",      "INCFSZ",    "IORWF",
    "MOVF",       "MOVWF",      "NOP",       "RLF",       "RRF",       "SUBWF",     "SWAPF",
    "XORWF",      "BCF",        "BSF",       "BTFSC",     "BTFSS",     "ADDLW",     "ANDLW",
    "CALL",       "CLRWDT",     "GOTO",      "IORLW",     "MOVLW",     "RETFIE",    "RETLW",
    "RETURN",     "SLEEP",      "SUBLW",     "XORLW",     "OPTION",    "TRIS",      "ADDWFC",
    "ASRF",       "LSLF",       "LSRF",      "SUBWFB",    "BRA",       "BRW",       "CALLW",
    "MOVLB",      "MOVLP",      "ADDFSR",    "MOVIW",     "MOVWI",     "RESET",     "CPFSEQ",
    "CPFSGT",     "CPFSLT",     "DCFSNZ",    "INFSNZ",    "MOVFF",     "MULWF",     "NEGF",
    "RLCF",       "RLNCF",      "RRCF",      "RRNCF",     "SETF",      "SUBFWB",    "TSTFSZ",
    "BTG",        "BC",         "BN",        "BNC",       "BNN",       "BNOV",      "BNZ",
    "BOV",        "BZ",         "RCALL",     "POP",       "PUSH",      "DAW",       "LFSR",
    "MULLW",      "TBLRD",      "TBLWT",     "B",
};

// C: the keywords of C99 to C17 (and GNU's typeof and asm), the names of
// <stdint.h>, which the output includes, main, PROGMEM of avr-libc, and
// the predefined macros of GNU modes (avr-gcc: AVR); and every name that
// begins with two underscores.
constexpr std::string_view kCWords[] = {
    "auto",
    "break",
    "case",
    "char",
    "const",
    "continue",
    "default",
    "do",
    "double",
    "else",
    "enum",
    "extern",
    "float",
    "for",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "register",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "struct",
    "switch",
    "typedef",
    "union",
    "unsigned",
    "void",
    "volatile",
    "while",
    "_Bool",
    "_Complex",
    "_Imaginary",
    "_Alignas",
    "_Alignof",
    "_Atomic",
    "_Generic",
    "_Noreturn",
    "_Static_assert",
    "_Thread_local",
    "typeof",
    "asm",
    "int8_t",
    "int16_t",
    "int32_t",
    "int64_t",
    "uint8_t",
    "uint16_t",
    "uint32_t",
    "uint64_t",
    "int_least8_t",
    "int_least16_t",
    "int_least32_t",
    "int_least64_t",
    "uint_least8_t",
    "uint_least16_t",
    "uint_least32_t",
    "uint_least64_t",
    "int_fast8_t",
    "int_fast16_t",
    "int_fast32_t",
    "int_fast64_t",
    "uint_fast8_t",
    "uint_fast16_t",
    "uint_fast32_t",
    "uint_fast64_t",
    "intptr_t",
    "uintptr_t",
    "intmax_t",
    "uintmax_t",
    "INT8_MIN",
    "INT16_MIN",
    "INT32_MIN",
    "INT64_MIN",
    "INT8_MAX",
    "INT16_MAX",
    "INT32_MAX",
    "INT64_MAX",
    "UINT8_MAX",
    "UINT16_MAX",
    "UINT32_MAX",
    "UINT64_MAX",
    "INT_LEAST8_MIN",
    "INT_LEAST16_MIN",
    "INT_LEAST32_MIN",
    "INT_LEAST64_MIN",
    "INT_LEAST8_MAX",
    "INT_LEAST16_MAX",
    "INT_LEAST32_MAX",
    "INT_LEAST64_MAX",
    "UINT_LEAST8_MAX",
    "UINT_LEAST16_MAX",
    "UINT_LEAST32_MAX",
    "UINT_LEAST64_MAX",
    "INT_FAST8_MIN",
    "INT_FAST16_MIN",
    "INT_FAST32_MIN",
    "INT_FAST64_MIN",
    "INT_FAST8_MAX",
    "INT_FAST16_MAX",
    "INT_FAST32_MAX",
    "INT_FAST64_MAX",
    "UINT_FAST8_MAX",
    "UINT_FAST16_MAX",
    "UINT_FAST32_MAX",
    "UINT_FAST64_MAX",
    "INTPTR_MIN",
    "INTPTR_MAX",
    "UINTPTR_MAX",
    "INTMAX_MIN",
    "INTMAX_MAX",
    "UINTMAX_MAX",
    "PTRDIFF_MIN",
    "PTRDIFF_MAX",
    "SIG_ATOMIC_MIN",
    "SIG_ATOMIC_MAX",
    "SIZE_MAX",
    "WCHAR_MIN",
    "WCHAR_MAX",
    "WINT_MIN",
    "WINT_MAX",
    "main",
    "PROGMEM",
    "unix",
    "linux",
    "AVR",
};

// Arduino (C++ through avr-g++): the keywords of C++11, and the names that
// Arduino.h and its pins file declare, binary.h's B0 … B11111111 among them.
constexpr std::string_view kArduinoWords[] = {
    "alignas",
    "alignof",
    "and",
    "and_eq",
    "asm",
    "auto",
    "bitand",
    "bitor",
    "bool",
    "break",
    "case",
    "catch",
    "char",
    "char16_t",
    "char32_t",
    "class",
    "compl",
    "const",
    "constexpr",
    "const_cast",
    "continue",
    "decltype",
    "default",
    "delete",
    "do",
    "double",
    "dynamic_cast",
    "else",
    "enum",
    "explicit",
    "export",
    "extern",
    "false",
    "float",
    "for",
    "friend",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "not",
    "not_eq",
    "nullptr",
    "operator",
    "or",
    "or_eq",
    "private",
    "protected",
    "public",
    "register",
    "reinterpret_cast",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "static_cast",
    "struct",
    "switch",
    "template",
    "this",
    "thread_local",
    "throw",
    "true",
    "try",
    "typedef",
    "typeid",
    "typename",
    "union",
    "unsigned",
    "using",
    "virtual",
    "void",
    "volatile",
    "wchar_t",
    "while",
    "xor",
    "xor_eq",
    "CHANGE",
    "DEFAULT",
    "DEG_TO_RAD",
    "DISPLAY",
    "EULER",
    "EXTERNAL",
    "FALLING",
    "HALF_PI",
    "HIGH",
    "INPUT",
    "INPUT_PULLUP",
    "INTERNAL",
    "LOW",
    "LSBFIRST",
    "MSBFIRST",
    "NOT_AN_INTERRUPT",
    "NOT_A_PIN",
    "NOT_A_PORT",
    "NOT_ON_TIMER",
    "OUTPUT",
    "PI",
    "RAD_TO_DEG",
    "RISING",
    "SERIAL",
    "TIMER0A",
    "TIMER0B",
    "TIMER1A",
    "TIMER1B",
    "TIMER1C",
    "TIMER2",
    "TIMER2A",
    "TIMER2B",
    "TIMER3A",
    "TIMER3B",
    "TIMER3C",
    "TIMER4A",
    "TIMER4B",
    "TIMER4C",
    "TIMER4D",
    "TIMER5A",
    "TIMER5B",
    "TIMER5C",
    "TWO_PI",
    "abs",
    "analogRead",
    "analogReference",
    "analogWrite",
    "atexit",
    "attachInterrupt",
    "delay",
    "delayMicroseconds",
    "detachInterrupt",
    "digitalRead",
    "digitalWrite",
    "init",
    "initVariant",
    "loop",
    "makeWord",
    "map",
    "micros",
    "millis",
    "noTone",
    "pinMode",
    "pulseIn",
    "pulseInLong",
    "random",
    "randomSeed",
    "round",
    "setup",
    "shiftIn",
    "shiftOut",
    "tone",
    "word",
    "yield",
    "byte",
    "boolean",
    "Serial",
    "PROGMEM",
    "LED_BUILTIN",
    "SS",
    "MOSI",
    "MISO",
    "SCK",
    "SDA",
    "SCL",
};
constexpr NumberedWords kArduinoNumbered[] = {{"A", 0, 7}};

// In C and C++ a name that begins with two underscores belongs to the
// compiler (__LINE__, __AVR__ …).
bool ReservedToTheCompiler(std::string_view name) {
  return name.starts_with("__");
}

// binary.h's constants: B and one to eight binary digits.
bool ArduinoBinaryConstant(std::string_view name) {
  return name.size() >= 2 && name.size() <= 9 && name[0] == 'B' &&
         name.find_first_not_of("01", 1) == std::string_view::npos;
}

const std::vector<OutputFormat>& Formats() {
  static const std::vector<OutputFormat> formats = {
      {.name = "db",
       .description = "the program's own listing: DB lines in decimal (8051, NASM and the like)",
       .commentStart = ";",
       .labelEnd = ":",
       .dataPrefix = "   DB ",
       .separator = ",",
       .commentBefore = "   ",
       .numbers = NumberBase::Decimal,
       .glyphNumbers = NumberBase::Decimal,
       .tool = "nasm",
       .reserved = kNasmWords,
       .reservedNumbered = kNasmNumbered,
       .reservedFoldCase = true},
      {.name = "nasm",
       .description = "NASM: db lines in hexadecimal, glyph rows in binary",
       .commentStart = "; ",
       .labelEnd = ":",
       .dataPrefix = "    db ",
       .separator = ",",
       .commentBefore = "    ",
       .tool = "nasm",
       .reserved = kNasmWords,
       .reservedNumbered = kNasmNumbered,
       .reservedFoldCase = true},
      {.name = "avr",
       .description = "AVRA and the Atmel assembler: .db lines, odd lines padded to whole words",
       .commentStart = "; ",
       .labelEnd = ":",
       .dataPrefix = "    .db ",
       .separator = ",",
       .commentBefore = "    ",
       .padOddLines = true,
       .tool = "avra",
       .labelsFoldCase = true},
      {.name = "gas",
       .description = "GNU as of any target, avr-as too: .byte lines, C comments",
       .commentStart = "/* ",
       .commentEnd = " */",
       .labelEnd = ":",
       .dataPrefix = "    .byte ",
       .separator = ",",
       .commentBefore = "    ",
       .tool = "GNU as"},
      {.name = "pic",
       .description = "gpasm and MPASM: DT lines (RETLW tables), the label in column 1",
       .commentStart = "; ",
       .labelEnd = "",
       .dataPrefix = "    DT ",
       .separator = ",",
       .commentBefore = "    ",
       .glyphNumbers = NumberBase::BinaryQuoted,
       .tool = "gpasm",
       .reserved = kGpasmWords,
       .reservedFoldCase = true},
      {.name = "c",
       .description = "C: const uint8_t NAME[] = {...}; glyph rows a line each, drawn in "
                      "their comments (PROGMEM for AVR flash)",
       .shape = Shape::CArray,
       .commentStart = "/* ",
       .commentEnd = " */",
       .dataPrefix = "    ",
       .separator = ", ",
       .commentBefore = "  ",
       .glyphNumbers = NumberBase::Hex0x,
       .tool = "C",
       .reserved = kCWords},
      {.name = "arduino",
       .description = "Arduino: byte NAME[8] = {B01110, ...}; for createChar (texts as C arrays)",
       .shape = Shape::ArduinoArray,
       .commentStart = "// ",
       .dataPrefix = "  ",
       .separator = ", ",
       .commentBefore = "  ",
       .glyphNumbers = NumberBase::BinaryB,
       .textTables = false,
       .tool = "Arduino",
       .reserved = kArduinoWords,
       .reservedNumbered = kArduinoNumbered},
  };
  return formats;
}

std::string Number(unsigned value, NumberBase base) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (base) {
    case NumberBase::Decimal:
      return std::to_string(value);
    case NumberBase::Hex0x:
      return std::string("0x") + kHex[(value >> 4) & 0xF] + kHex[value & 0xF];
    case NumberBase::Binary0b:
    case NumberBase::BinaryQuoted:
    case NumberBase::BinaryB: {
      const int width = value > 0x1F ? 8 : 5;  // a glyph row, or a whole byte
      std::string bits;
      for (int bit = width - 1; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      if (base == NumberBase::BinaryQuoted) return "B'" + bits + "'";
      return (base == NumberBase::BinaryB ? "B" : "0b") + bits;
    }
  }
  return {};
}

using NumberTexts = std::array<NumberText, 256>;

const NumberTexts& NumbersIn(NumberBase base) {
  static const std::array<NumberTexts, 5> texts = [] {
    std::array<NumberTexts, 5> all{};
    for (std::size_t b = 0; b < all.size(); ++b) {
      for (unsigned value = 0; value < 256; ++value) {
        const std::string text = Number(value, static_cast<NumberBase>(b));
        text.copy(all[b][value].text, text.size());
        all[b][value].size = text.size();
      }
    }
    return all;
  }();
  return texts[static_cast<std::size_t>(base)];
}

// Each code's text followed by the format's separator, for the formats in
// their order, in their text base and their glyph base.
const NumberText* NumbersWithSeparator(const OutputFormat& format, bool glyph_rows) {
  static const std::vector<std::array<NumberTexts, 2>> texts = [] {
    std::vector<std::array<NumberTexts, 2>> all(Formats().size());
    for (std::size_t f = 0; f < all.size(); ++f) {
      const OutputFormat& each = Formats()[f];
      for (std::size_t glyph = 0; glyph < 2; ++glyph) {
        const NumberTexts& plain = NumbersIn(glyph != 0 ? each.glyphNumbers : each.numbers);
        for (std::size_t code = 0; code < 256; ++code) {
          NumberText& text = all[f][glyph][code];
          text = plain[code];
          each.separator.copy(text.text + text.size, each.separator.size());
          text.size += each.separator.size();
        }
      }
    }
    return all;
  }();
  const auto index = static_cast<std::size_t>(&format - Formats().data());
  return texts[index][glyph_rows ? 1 : 0].data();
}

inline char* Copy(char* p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may hold null
  return p + text.size();
}

// A glyph row's dots, "#" on and "." off.
std::string Dots(LcdCode row) {
  std::string dots;
  for (int bit = 4; bit >= 0; --bit) dots += (row >> bit) & 1 ? '#' : '.';
  return dots;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsNumberedWord(const NumberedWords& family, std::string_view name, bool fold) {
  const auto starts = [&](std::string_view s, std::string_view part) {
    return s.size() >= part.size() &&
           (fold ? FoldedEqual(s.substr(0, part.size()), part) : s.substr(0, part.size()) == part);
  };
  if (!starts(name, family.stem)) return false;
  name.remove_prefix(family.stem.size());
  const std::size_t digits = name.find_first_not_of("0123456789");
  const std::string_view number = name.substr(0, digits);
  const std::string_view rest = digits == std::string_view::npos ? "" : name.substr(digits);
  if (number.empty() || number.size() > 2 || (number.size() > 1 && number[0] == '0')) return false;
  if (rest.size() != family.suffix.size() || !starts(rest, family.suffix)) return false;
  const int value = std::stoi(std::string(number));
  return value >= family.first && value <= family.last;
}

bool Reserved(const OutputFormat& format, std::string_view name) {
  const bool fold = format.reservedFoldCase;
  for (const std::string_view word : format.reserved) {
    if (fold ? FoldedEqual(word, name) : word == name) return true;
  }
  for (const NumberedWords& family : format.reservedNumbered) {
    if (IsNumberedWord(family, name, fold)) return true;
  }
  if (format.shape != Shape::Listing && ReservedToTheCompiler(name)) return true;
  return format.shape == Shape::ArduinoArray && ArduinoBinaryConstant(name);
}

}  // namespace

const std::vector<OutputFormat>& OutputFormats() {
  return Formats();
}

const OutputFormat* FindOutputFormat(std::string_view name) {
  const auto& formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const OutputFormat& f) { return f.name == name; });
  return found == formats.end() ? nullptr : &*found;
}

std::string OutputFormatNames() {
  std::string names;
  for (const OutputFormat& format : OutputFormats()) {
    names += (names.empty() ? "" : ", ") + std::string(format.name);
  }
  return names;
}

TableWriter::TableWriter(const OutputFormat& format, const WriteOptions& options,
                         const ListingSink& sink)
    : format_(format), options_(options), sink_(sink) {}

TableWriter::~TableWriter() = default;

char* TableWriter::CommentAt(char* p, std::string_view text) const {
  std::string_view start = format_.commentStart;
  if (text.empty() && format_.commentEnd.empty()) {
    while (start.ends_with(' ')) start.remove_suffix(1);  // an empty comment ends without a blank
  }
  p = Copy(p, start);
  char* const begin = p;
  p = Copy(p, text);
  if (!format_.commentEnd.empty()) {
    // A comment's text cannot end the comment early, nor open one inside it
    // (which C compilers warn of).
    for (char* at = begin; at + 1 < p; ++at) {
      if ((at[0] == '*' && at[1] == '/') || (at[0] == '/' && at[1] == '*')) at[1] = '?';
    }
  }
  return Copy(p, format_.commentEnd);
}

std::size_t TableWriter::CommentSize(std::string_view text) const {
  return format_.commentStart.size() + text.size() + format_.commentEnd.size();
}

char* TableWriter::Room(std::size_t size) {
  if (size_ + size > capacity_) {
    Flush();
    if (size > capacity_) {
      capacity_ = std::max(size, kPiece + 4096);
      buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
  }
  return buffer_.get() + size_;
}

void TableWriter::Put(std::string_view text) {
  size_ = static_cast<std::size_t>(Copy(Room(text.size()), text) - buffer_.get());
}

void TableWriter::PutComment(std::string_view text) {
  size_ = static_cast<std::size_t>(CommentAt(Room(CommentSize(text)), text) - buffer_.get());
}

void TableWriter::Comment(std::string_view text) {
  PutComment(text);
  Put("\n");
  Lines();
}

void TableWriter::Raw(std::string_view lines) {
  Put(lines);
  Lines();
}

void TableWriter::Begin(std::string_view header, std::string_view label, bool glyph_rows,
                        std::size_t rows, std::size_t bytes) {
  glyph_rows_ = glyph_rows;
  numbers_ = NumbersIn(glyph_rows ? format_.glyphNumbers : format_.numbers).data();
  separated_ = NumbersWithSeparator(format_, glyph_rows);
  Comment(header);
  if (format_.shape == Shape::Listing) {
    Put(label);
    Put(format_.labelEnd);
    Put("\n");
    return;
  }
  // "const uint8_t NAME[16] PROGMEM = {", "byte NAME[8] = {" or, for a
  // bank, "byte NAME[8][8] = {".
  const bool arduino = format_.shape == Shape::ArduinoArray;
  nested_ = arduino && rows > 1;
  Put(arduino ? "byte " : "const uint8_t ");
  Put(label);
  Put("[");
  Put(std::to_string(nested_ ? rows : bytes));
  Put("]");
  if (nested_) Put("[8]");
  if (!arduino && options_.progmem) Put(" PROGMEM");
  Put(" = {\n");
}

void TableWriter::Row(std::span<const LcdCode> bytes, std::string_view comment) {
  const bool listing = format_.shape == Shape::Listing;
  if (bytes.empty()) {
    if (listing) {
      std::string note = "(";
      note.append(comment).append(": no bytes)");
      Comment(note);
    } else {
      Put(format_.dataPrefix);
      PutComment(comment);
      Put("\n");
    }
    return;
  }
  if (format_.shape == Shape::CArray && glyph_rows_) {
    // A glyph a row at a time, each drawn in its comment.
    Put(format_.dataPrefix);
    PutComment(comment);
    Put("\n");
    for (const LcdCode row : bytes) {
      Put(format_.dataPrefix);
      Put({numbers_[row].text, numbers_[row].size});
      Put(",");
      Put(format_.commentBefore);
      PutComment(Dots(row));
      Put("\n");
    }
    Lines();
    return;
  }
  // The common row, written straight into the buffer.
  char* p = Room(format_.dataPrefix.size() + 2 +
                 (bytes.size() + 1) * (format_.separator.size() + sizeof(NumberText::text)) + 1 +
                 format_.commentBefore.size() + CommentSize(comment) + 1);
  p = Copy(p, format_.dataPrefix);
  if (nested_) *p++ = '{';
  for (const LcdCode byte : bytes) {
    const NumberText& number = separated_[byte];
    std::memcpy(p, number.text, sizeof number.text);
    p += number.size;
  }
  p -= format_.separator.size();  // none after the last
  if (format_.padOddLines && bytes.size() % 2 == 1) {
    p = Copy(p, format_.separator);
    p = Copy(p, {numbers_[0].text, numbers_[0].size});
  }
  if (nested_) *p++ = '}';
  if (!listing) *p++ = ',';
  p = Copy(p, format_.commentBefore);
  p = CommentAt(p, comment);
  *p++ = '\n';
  size_ = static_cast<std::size_t>(p - buffer_.get());
  Lines();
}

void TableWriter::End() {
  if (format_.shape != Shape::Listing) Put("};\n");
  Lines();
}

void TableWriter::Lines() {
  if (size_ >= kPiece) Flush();
}

void TableWriter::Flush() {
  if (size_ == 0) return;
  sink_({buffer_.get(), size_});
  size_ = 0;
}

std::string CommentLine(const OutputFormat& format, std::string_view text) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, {}, sink);
  writer.Comment(text);
  writer.Flush();
  return out;
}

std::string WriteTable(const Table& table, const OutputFormat& format,
                       const WriteOptions& options) {
  std::string out;
  const ListingSink sink = [&](std::string_view lines) { out.append(lines); };
  TableWriter writer(format, options, sink);
  std::size_t bytes = 0;
  for (const TableRow& row : table.rows) bytes += row.bytes.size();
  writer.Begin(table.header, table.label, table.glyphRows, table.rows.size(), bytes);
  for (const TableRow& row : table.rows) writer.Row(row.bytes, row.comment);
  writer.End();
  writer.Flush();
  return out;
}

bool IsTableLabel(std::string_view name) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (name.empty() || !letter(name[0]) || name.size() > kMaxLabelLength) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

std::optional<Message> LabelProblem(const OutputFormat& format, std::string_view name) {
  if (name.size() > kMaxLabelLength) {
    std::size_t cut = 16;  // the start of the name, cut where a character begins
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return Say(MessageKind::LabelTooLong, name.substr(0, cut), name.size(), kMaxLabelLength);
  }
  if (!IsTableLabel(name)) return Say(MessageKind::NotALabel, name);
  if (Reserved(format, name)) return Say(MessageKind::ReservedWord, name, format.tool, format.name);
  return std::nullopt;
}

bool SameLabel(const OutputFormat& format, std::string_view a, std::string_view b) {
  return format.labelsFoldCase ? FoldedEqual(a, b) : a == b;
}

std::optional<std::size_t> LabelSet::Add(std::string_view label) {
  std::string key(label);
  if (fold_) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto [at, added] = seen_.emplace(std::move(key), seen_.size());
  if (added) return std::nullopt;
  return at->second;
}

std::optional<Message> LabelsProblem(const OutputFormat& format,
                                     const std::vector<std::string>& labels) {
  LabelSet seen(format);
  std::vector<std::size_t> first;  // the index in labels of each label seen
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (auto problem = LabelProblem(format, labels[i])) return problem;
    const auto earlier = seen.Add(labels[i]);
    if (!earlier) {
      first.push_back(i);
      continue;
    }
    const std::string& other = labels[first[*earlier]];
    if (labels[i] == other) return Say(MessageKind::LabelTwice, labels[i]);
    return Say(MessageKind::LabelsFoldedOne, other, labels[i], format.tool);
  }
  return std::nullopt;
}

}  // namespace lcd
