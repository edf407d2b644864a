#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

#include "cli/glyph_art.h"
#include "codes/decode.h"
#include "codes/listing.h"
#include "codes/text_encoding.h"
#include "glyph/glyph_table.h"

#ifndef LCDTABLES_VERSION
#define LCDTABLES_VERSION "0"
#endif

namespace lcd::cli {
namespace {

constexpr std::string_view kProgram = "lcdtables-cli";

constexpr std::string_view kUsage =
    R"(Usage:
  lcdtables-cli [--encoding utf-8|windows-1251] two-line [--] FIRST SECOND
  lcdtables-cli [--encoding ...] running-line [--] FIRST SECOND
  lcdtables-cli [--encoding ...] array [--] [TEXT]
  lcdtables-cli [--encoding ...] glyph [FILE|-]
  lcdtables-cli glyph --builtin CODE
  lcdtables-cli [--encoding ...] decode [--] CODES
  lcdtables-cli --help | --version

Writes assembler tables of display codes for character LCD modules with a
Cyrillic character ROM.

Commands:
  two-line      two strings of 8 characters as the table TBL_STR2
  running-line  two strings of 40 characters as the table TBL_RUNSTR
  array         a text of 8 to 255 characters as the 256-byte array TBL_RUNSTR,
                eight codes a line; without TEXT, standard input is read
  glyph         a 5 x 8 user character as the table TBL_CHAR, read from FILE
                or standard input: 8 lines of 5 cells, '#' on and '.' off
  glyph --builtin CODE
                the built-in glyph of the character code CODE, 33 to 53
  decode        the text of a code list such as "72,101,108,108,111,32,33,33,"

Options:
  --encoding E  utf-8 (the default) or windows-1251: the encoding of the
                arguments, standard input and standard output
  --            ends the options, so that a text may begin with '-'

Examples:
  lcdtables-cli two-line "Hello !!" " ТЕКСТ !"
  lcdtables-cli running-line -- "-5 °C" "Бегущая строка"
  lcdtables-cli array "Температура 25 C"
  echo "01234567890QWERTYUIASDFGHJKZXCVBNM" | lcdtables-cli array
  printf '#....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n' | lcdtables-cli glyph
  lcdtables-cli glyph --builtin 48
  lcdtables-cli decode "   DB 072,101,108,108,111,032,033,033   ;Hello !!"

Exit status: 0 when every string is as expected; 1 when the listing was
written but a string has the wrong length or a character without a display
code (standard error says which); 2 for a usage or input error.
)";

constexpr std::array<std::string_view, 5> kCommands = {"two-line", "running-line", "array", "glyph",
                                                       "decode"};

// A failure that ends the run with kExitUsage.
struct Failure {
  std::string message;
};

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string UnknownCommand(std::string_view command) {
  std::string message = "unknown command '" + std::string(command) + "'";
  for (const std::string_view known : kCommands) {
    if (EditDistance(command, known) <= 2) {
      return message + " (did you mean '" + std::string(known) + "'?)";
    }
  }
  return message;
}

std::string ReadAll(std::istream& in) {
  std::string data;
  std::array<char, 1 << 16> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    data.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  return data;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure{"cannot read '" + path + "': " + std::strerror(errno)};
  std::string data = ReadAll(file);
  if (file.bad()) throw Failure{"cannot read '" + path + "': " + std::strerror(errno)};
  return data;
}

void DropFinalLineBreak(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

// One run's settings and results.
class Session {
 public:
  Session(std::istream& in, std::ostream& err) : in_(in), err_(err) {}

  Encoding encoding = Encoding::Utf8;

  std::string Decode(std::string_view bytes, std::string_view what) const {
    auto decoded = DecodeInput(bytes, encoding);
    if (auto* error = std::get_if<InputError>(&decoded)) {
      throw Failure{std::string(what) + ": " + error->message};
    }
    return std::get<std::string>(std::move(decoded));
  }

  std::string ReadStandardInput() { return ReadAll(in_); }

  // Output in the chosen encoding.
  void Write(std::string_view utf8) {
    output_ += encoding == Encoding::Utf8 ? std::string(utf8) : Utf8ToWindows1251(utf8);
  }
  const std::string& Output() const { return output_; }

  // Reports a string whose status is not Normal.
  void Flag(std::string_view what, std::string_view reason) {
    err_ << kProgram << ": " << what << ": " << reason << '\n';
    flagged_ = true;
  }
  bool Flagged() const { return flagged_; }

 private:
  std::istream& in_;
  std::ostream& err_;
  std::string output_;
  bool flagged_ = false;
};

std::string Characters(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters");
}

// The reason a text's status is not Normal; expected describes the length.
void FlagText(Session& session, std::string_view what, std::string_view text, FieldStatus status,
              std::string_view expected) {
  if (status == FieldStatus::Normal) return;
  const std::vector<LcdCode> codes = TextCodes(text);
  if (status == FieldStatus::Unmapped) {
    const auto unmapped = std::find(codes.begin(), codes.end(), NoLcdCode);
    session.Flag(
        what, "character " + std::to_string(unmapped - codes.begin() + 1) + " has no display code");
  } else {
    session.Flag(what, Characters(codes.size()) + ", " + std::string(expected) + " expected");
  }
}

void RunStringTable(Session& session, const std::vector<std::string>& texts, bool running) {
  if (texts.size() != 2) {
    throw Failure{std::string(running ? "running-line" : "two-line") + ": 2 texts expected, " +
                  std::to_string(texts.size()) + " given"};
  }
  const std::string first = session.Decode(texts[0], "first string");
  const std::string second = session.Decode(texts[1], "second string");
  const TableListing listing =
      running ? MakeRunningLineTable(first, second) : MakeTwoLineTable(first, second);
  session.Write(listing.lines.Text());
  const std::string_view expected = running ? "40" : "8";
  FlagText(session, "first string", first, listing.statuses[0], expected);
  FlagText(session, "second string", second, listing.statuses[1], expected);
}

void RunArray(Session& session, const std::vector<std::string>& texts) {
  if (texts.size() > 1) {
    throw Failure{"array: at most 1 text expected, " + std::to_string(texts.size()) + " given"};
  }
  std::string raw;
  if (texts.empty()) {
    raw = session.ReadStandardInput();
    DropFinalLineBreak(raw);
  } else {
    raw = texts[0];
  }
  const std::string text = session.Decode(raw, "text");
  const TableListing listing = MakeArray256Table(text);
  session.Write(listing.lines.Text());
  FlagText(session, "text", text, listing.statuses[0], "8 to 255");
}

int ParseBuiltinCode(std::string_view text) {
  int code = 0;
  const bool digits = !text.empty() && text.size() <= 3 &&
                      text.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits) code = std::stoi(std::string(text));
  if (!digits || code < kFirstBuiltinCode ||
      code >= kFirstBuiltinCode + static_cast<int>(BuiltinGlyphs.size())) {
    throw Failure{"glyph --builtin: '" + std::string(text) + "' is not a code from 33 to 53"};
  }
  return code;
}

void RunGlyph(Session& session, const std::vector<std::string>& args,
              const std::optional<std::string>& builtin) {
  Glyph glyph;
  if (builtin) {
    if (!args.empty()) throw Failure{"glyph --builtin takes no file"};
    glyph = LoadBuiltinGlyph(glyph, ParseBuiltinCode(*builtin) - kFirstBuiltinCode);
  } else {
    if (args.size() > 1) {
      throw Failure{"glyph: at most 1 file expected, " + std::to_string(args.size()) + " given"};
    }
    const bool from_stdin = args.empty() || args[0] == "-";
    const std::string art = from_stdin ? session.ReadStandardInput() : ReadFile(args[0]);
    auto parsed = ParseGlyphArt(art);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      throw Failure{"glyph " + (from_stdin ? std::string("input") : "'" + args[0] + "'") + ": " +
                    *error};
    }
    glyph = std::get<Glyph>(parsed);
  }
  session.Write(MakeGlyphTable(glyph).Text());
}

void RunDecode(Session& session, const std::vector<std::string>& args) {
  if (args.empty()) throw Failure{"decode: a code list expected"};
  std::string joined;
  for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
  const DecodedText decoded = CodesToText(session.Decode(joined, "codes"), 8);
  session.Write(decoded.text + "\n");
  if (decoded.status == FieldStatus::Unmapped) {
    session.Flag("codes", "item " + std::to_string(*decoded.firstInvalid) +
                              " is not a code that a character maps to");
  } else if (decoded.status == FieldStatus::WrongLength) {
    session.Flag("codes", std::to_string(decoded.count) + " codes, 8 expected");
  }
}

std::optional<Encoding> ParseEncoding(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
  if (lower == "windows-1251" || lower == "cp1251") return Encoding::Windows1251;
  return std::nullopt;
}

bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// The result of reading the command line.
struct Invocation {
  enum class Action { Run, Help, Version } action = Action::Run;
  Encoding encoding = Encoding::Utf8;
  std::string command;
  std::optional<std::string> builtin;
  std::vector<std::string> operands;
};

Invocation Parse(const std::vector<std::string>& args) {
  Invocation call;
  std::size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      call.action = Invocation::Action::Help;
      return call;
    }
    if (arg == "--version") {
      call.action = Invocation::Action::Version;
      return call;
    }
    std::string_view value;
    if (arg == "--encoding") {
      if (++i == args.size()) throw Failure{"--encoding needs a value: utf-8 or windows-1251"};
      value = args[i];
    } else if (arg.starts_with("--encoding=")) {
      value = arg.substr(std::string_view("--encoding=").size());
    } else {
      throw Failure{"unknown option '" + std::string(arg) + "'"};
    }
    const auto encoding = ParseEncoding(value);
    if (!encoding) {
      throw Failure{"unknown encoding '" + std::string(value) + "' (utf-8 or windows-1251)"};
    }
    call.encoding = *encoding;
  }
  if (i == args.size()) throw Failure{"no command given"};
  call.command = args[i++];
  if (std::find(kCommands.begin(), kCommands.end(), call.command) == kCommands.end()) {
    throw Failure{UnknownCommand(call.command)};
  }
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      call.action = Invocation::Action::Help;
      return call;
    }
    if (call.command == "glyph" && arg == "--builtin") {
      if (++i == args.size()) throw Failure{"glyph --builtin needs a code from 33 to 53"};
      call.builtin = args[i];
      continue;
    }
    throw Failure{call.command + ": unknown option '" + std::string(arg) +
                  "' (put -- before a text that begins with '-')"};
  }
  call.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return call;
}

}  // namespace

std::variant<std::string, InputError> DecodeInput(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::Windows1251) return Windows1251ToUtf8(bytes);
  if (const auto offset = FindInvalidUtf8(bytes)) {
    return InputError{"invalid UTF-8 at byte offset " + std::to_string(*offset)};
  }
  return std::string(bytes);
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Session session(in, err);
  try {
    const Invocation call = Parse(args);
    if (call.action == Invocation::Action::Help) {
      out << kUsage;
    } else if (call.action == Invocation::Action::Version) {
      out << kProgram << ' ' << LCDTABLES_VERSION << '\n';
    } else {
      session.encoding = call.encoding;
      if (call.command == "two-line" || call.command == "running-line") {
        RunStringTable(session, call.operands, call.command == "running-line");
      } else if (call.command == "array") {
        RunArray(session, call.operands);
      } else if (call.command == "glyph") {
        RunGlyph(session, call.operands, call.builtin);
      } else {
        RunDecode(session, call.operands);
      }
      out << session.Output();
    }
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write to standard output\n";
      return kExitUsage;
    }
    return session.Flagged() ? kExitFlagged : kExitNormal;
  } catch (const Failure& failure) {
    err << kProgram << ": " << failure.message << "\nTry '" << kProgram << " --help'.\n";
    return kExitUsage;
  }
}

}  // namespace lcd::cli
