#include "cli/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>

#include "cli/fd_input.h"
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

// A failure that ends the run with kExitUsage.
struct Failure {
  std::string message;
};

// The result of reading the command line.
struct Invocation {
  enum class Action { Run, Help, Version } action = Action::Run;
  Encoding encoding = Encoding::Utf8;
  std::string command;
  std::optional<std::string> builtin;
  std::vector<std::string> operands;
};

// One run's settings and output.
class Session {
 public:
  Session(std::istream& in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {}

  Encoding encoding = Encoding::Utf8;

  // Bytes in the chosen encoding as well-formed UTF-8, in place.
  void Decode(std::string& bytes, std::string_view what) const {
    if (auto error = DecodeInPlace(bytes, encoding)) {
      throw Failure{std::string(what) + ": " + error->message};
    }
  }

  std::istream& Input() { return in_; }

  // Output in the chosen encoding, as it is made.
  void Write(std::string_view utf8) {
    if (encoding == Encoding::Utf8) {
      out_.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    } else {
      const std::string bytes = Utf8ToWindows1251(utf8);
      out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  // Reports a string whose status is not Normal.
  void Flag(std::string_view what, std::string_view reason) {
    err_ << kProgram << ": " << what << ": " << reason << '\n';
    flagged_ = true;
  }
  bool Flagged() const { return flagged_; }

 private:
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool flagged_ = false;
};

// Reads the whole of in; a read error is a Failure that names what was read.
std::string ReadAll(std::istream& in, std::string_view what) {
  std::string data;
  const std::streamsize size = in.rdbuf() != nullptr ? in.rdbuf()->in_avail() : 0;
  if (size > 0) data.reserve(static_cast<std::size_t>(size) + 1);
  std::array<char, 1 << 16> chunk;
  const auto exceptions = in.exceptions();
  try {
    in.exceptions(std::ios::badbit);
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
      data.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
  } catch (const std::system_error& error) {  // std::ios::failure too
    throw Failure{"cannot read " + std::string(what) + ": " + error.code().message()};
  }
  in.exceptions(exceptions);
  return data;
}

std::string ReadFile(const std::string& path) {
  const std::string what = "'" + path + "'";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"cannot read " + what + ": " + std::strerror(errno)};
  FdStreamBuf buffer(fd);
  std::istream file(&buffer);
  try {
    std::string data = ReadAll(file, what);
    ::close(fd);
    return data;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

void DropByteOrderMark(std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

void DropFinalLineBreak(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

std::string Characters(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " character" : " characters");
}

// The reason a string's status is not Normal, from what the generator found.
void FlagString(Session& session, std::string_view what, FieldStatus status,
                const StringFacts& facts, std::string_view expected) {
  if (status == FieldStatus::Unmapped) {
    session.Flag(what,
                 "character " + std::to_string(*facts.firstUnmapped) + " has no display code");
  } else if (status == FieldStatus::WrongLength) {
    session.Flag(what, Characters(facts.length) + ", " + std::string(expected) + " expected");
  }
}

void RunStringTable(Session& session, const Invocation& call) {
  const bool running = call.command == "running-line";
  if (call.operands.size() != 2) {
    throw Failure{call.command + ": 2 texts expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  std::string first = call.operands[0], second = call.operands[1];
  session.Decode(first, "first string");
  session.Decode(second, "second string");
  const TableListing listing =
      running ? MakeRunningLineTable(first, second) : MakeTwoLineTable(first, second);
  session.Write(listing.lines.Text());
  const std::string_view expected = running ? "40" : "8";
  FlagString(session, "first string", listing.statuses[0], listing.facts[0], expected);
  FlagString(session, "second string", listing.statuses[1], listing.facts[1], expected);
}

void RunArray(Session& session, const Invocation& call) {
  if (call.operands.size() > 1) {
    throw Failure{"array: at most 1 text expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  std::string text;
  if (call.operands.empty()) {
    text = ReadAll(session.Input(), "standard input");
    if (session.encoding == Encoding::Utf8) DropByteOrderMark(text);
    DropFinalLineBreak(text);
  } else {
    text = call.operands[0];
  }
  session.Decode(text, "text");
  const ArrayResult result =
      WriteArray256Table(text, [&](std::string_view lines) { session.Write(lines); });
  FlagString(session, "text", result.status, result.facts, "8 to 255");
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

void RunGlyph(Session& session, const Invocation& call) {
  Glyph glyph;
  if (call.builtin) {
    if (!call.operands.empty()) throw Failure{"glyph --builtin takes no file"};
    glyph = LoadBuiltinGlyph(glyph, ParseBuiltinCode(*call.builtin) - kFirstBuiltinCode);
  } else {
    if (call.operands.size() > 1) {
      throw Failure{"glyph: at most 1 file expected, " + std::to_string(call.operands.size()) +
                    " given"};
    }
    const bool from_stdin = call.operands.empty() || call.operands[0] == "-";
    std::string art =
        from_stdin ? ReadAll(session.Input(), "standard input") : ReadFile(call.operands[0]);
    DropByteOrderMark(art);
    auto parsed = ParseGlyphArt(art);
    if (auto* error = std::get_if<InputError>(&parsed)) {
      throw Failure{"glyph " + (from_stdin ? std::string("input") : "'" + call.operands[0] + "'") +
                    ": " + error->message};
    }
    glyph = std::get<Glyph>(parsed);
  }
  session.Write(MakeGlyphTable(glyph).Text());
}

void RunDecode(Session& session, const Invocation& call) {
  if (call.operands.empty()) throw Failure{"decode: a code list expected"};
  std::string joined;
  for (const std::string& arg : call.operands) joined += (joined.empty() ? "" : " ") + arg;
  session.Decode(joined, "codes");
  const DecodedText decoded = CodesToText(joined, 8);
  session.Write(decoded.text + "\n");
  if (decoded.status == FieldStatus::Unmapped) {
    session.Flag("codes", "item " + std::to_string(*decoded.firstInvalid) +
                              " is not a code that a character maps to");
  } else if (decoded.status == FieldStatus::WrongLength) {
    session.Flag("codes", std::to_string(decoded.count) + " codes, 8 expected");
  }
}

// The commands: their names, usage lines and what runs them.
struct Command {
  std::string_view name;
  std::string_view usage;  // after the program's name; one line a form
  std::string_view summary;
  void (*run)(Session&, const Invocation&);
};

constexpr std::array<Command, 5> kCommands = {{
    {"two-line", "[--encoding utf-8|windows-1251] two-line [--] FIRST SECOND",
     "  two-line      two strings of 8 characters as the table TBL_STR2\n", RunStringTable},
    {"running-line", "[--encoding ...] running-line [--] FIRST SECOND",
     "  running-line  two strings of 40 characters as the table TBL_RUNSTR\n", RunStringTable},
    {"array", "[--encoding ...] array [--] [TEXT]",
     "  array         a text of 8 to 255 characters as the 256-byte array TBL_RUNSTR,\n"
     "                eight codes a line; without TEXT, standard input is read\n",
     RunArray},
    {"glyph", "[--encoding ...] glyph [FILE|-]\nglyph --builtin CODE",
     "  glyph         a 5 x 8 user character as the table TBL_CHAR, read from FILE\n"
     "                or standard input: 8 lines of 5 cells, '#' on and '.' off\n"
     "  glyph --builtin CODE\n"
     "                the built-in glyph of the character code CODE, 33 to 53\n",
     RunGlyph},
    {"decode", "[--encoding ...] decode [--] CODES",
     "  decode        the text of a code list such as \"72,101,108,108,111,32,33,33,\"\n",
     RunDecode},
}};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string Usage() {
  std::string usage = "Usage:\n";
  for (const Command& command : kCommands) {
    for (std::size_t begin = 0; begin <= command.usage.size();) {
      const std::size_t end = std::min(command.usage.find('\n', begin), command.usage.size());
      usage += "  " + std::string(kProgram) + " " +
               std::string(command.usage.substr(begin, end - begin)) + "\n";
      begin = end + 1;
    }
  }
  usage += "  " + std::string(kProgram) + " --help | --version\n";
  usage +=
      "\nWrites assembler tables of display codes for character LCD modules with a\n"
      "Cyrillic character ROM.\n\nCommands:\n";
  for (const Command& command : kCommands) usage += command.summary;
  usage += R"(
Options:
  --encoding E  utf-8 (the default) or windows-1251: the encoding of the
                arguments, standard input and standard output; a byte-order
                mark that begins UTF-8 input is dropped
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
code (standard error says which); 2 for a usage or input error, when nothing
is written.
)";
  return usage;
}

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

std::string UnknownCommand(std::string_view name) {
  std::string message = "unknown command '" + std::string(name) + "'";
  for (const Command& command : kCommands) {
    if (EditDistance(name, command.name) <= 2) {
      return message + " (did you mean '" + std::string(command.name) + "'?)";
    }
  }
  return message;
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
  if (FindCommand(call.command) == nullptr) throw Failure{UnknownCommand(call.command)};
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

std::optional<InputError> DecodeInPlace(std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::Windows1251) {
    bytes = Windows1251ToUtf8(bytes);
    return std::nullopt;
  }
  if (const auto offset = FindInvalidUtf8(bytes)) {
    return InputError{"invalid UTF-8 at byte offset " + std::to_string(*offset)};
  }
  return std::nullopt;
}

std::variant<std::string, InputError> DecodeInput(std::string_view bytes, Encoding encoding) {
  std::string text(bytes);
  if (auto error = DecodeInPlace(text, encoding)) return *std::move(error);
  return text;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Session session(in, out, err);
  try {
    const Invocation call = Parse(args);
    if (call.action == Invocation::Action::Help) {
      out << Usage();
    } else if (call.action == Invocation::Action::Version) {
      out << kProgram << ' ' << LCDTABLES_VERSION << '\n';
    } else {
      session.encoding = call.encoding;
      FindCommand(call.command)->run(session, call);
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
