#include "cli/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <system_error>

#include "cli/fd_input.h"
#include "cli/png.h"
#include "codes/decode.h"
#include "codes/listing.h"
#include "codes/text_encoding.h"
#include "display/art.h"
#include "display/bank.h"
#include "display/preview.h"
#include "project/project_file.h"
#include "display/rom.h"
#include "display/rom_profile.h"
#include "project/tables.h"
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
  enum class Action { Run, Help, Version, Formats } action = Action::Run;
  Encoding encoding = Encoding::Utf8;
  TextOptions text;
  std::string rom = std::string(kDefaultRom);
  bool plan = false;
  bool fold_case = false;
  std::string command;
  std::map<std::string, std::string, std::less<>> options;  // the command's own
  std::vector<std::string> operands;

  const std::string* Option(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
  }
};

// The options of each command: its name, and whether a value follows.
struct CommandOption {
  std::string_view command;
  std::string_view name;
  bool takes_value;
};

constexpr CommandOption kCommandOptions[] = {
    {"glyph", "--builtin", true},
    {"preview", "--size", true},
    {"preview", "--scheme", true},
    {"preview", "--bank", true},
    {"preview", "-o", true},
    {"preview", "--text", false},
    {"preview", "--page", true},
    {"rom-test", "--format", true},
    {"rom-test", "--label", true},
    {"two-line", "--format", true},
    {"two-line", "--label", true},
    {"two-line", "--progmem", false},
    {"running-line", "--format", true},
    {"running-line", "--label", true},
    {"running-line", "--progmem", false},
    {"array", "--format", true},
    {"array", "--label", true},
    {"array", "--progmem", false},
    {"glyph", "--format", true},
    {"glyph", "--label", true},
    {"glyph", "--progmem", false},
    {"cgram", "--format", true},
    {"cgram", "--label", true},
    {"cgram", "--progmem", false},
    {"build", "-o", true},
    {"build", "--check", false},
    {"build", "--depfile", true},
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

  // Bytes as they are, whatever the encoding: a picture.
  void WriteBytes(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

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

// Writes data to path through a temporary file beside it, so that path
// holds either its old content or all of data.
void WriteFileReplacing(const std::string& path, std::string_view data) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Failure{"cannot write '" + path + "': " + std::strerror(errno)};
  std::size_t written = 0;
  int error = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw Failure{"cannot write '" + path + "': " + std::strerror(error)};
  }
}

std::string SizeNames() {
  std::string names;
  for (const DisplaySize size : kDisplaySizes)
    names += (names.empty() ? "" : ", ") + DisplaySizeName(size);
  return names;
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
  const std::string message = StatusMessage(status, facts, expected);
  if (!message.empty()) session.Flag(what, message);
}

// The glyph art of a file or, for "-", standard input; a byte-order mark
// that begins it is dropped.
std::string ReadArt(Session& session, const std::string& path) {
  std::string art = path == "-" ? ReadAll(session.Input(), "standard input") : ReadFile(path);
  DropByteOrderMark(art);
  return art;
}

// The format, label and options of a table command.
TableSettings SettingsOf(const Invocation& call, TableKind kind, TableSource& source) {
  TableSettings settings;
  settings.text = call.text;
  settings.write.progmem = call.Option("--progmem") != nullptr;
  settings.format = FindOutputFormat(kDefaultFormat);
  if (const std::string* name = call.Option("--format")) {
    settings.format = FindOutputFormat(*name);
    if (settings.format == nullptr) {
      throw Failure{call.command + ": unknown format '" + *name + "' (" + OutputFormatNames() +
                    ")"};
    }
    if (!FormatWrites(*settings.format, kind)) {
      throw Failure{call.command + ": the format '" + *name +
                    "' writes glyph and cgram tables only"};
    }
  }
  if (const std::string* label = call.Option("--label")) {
    if (!IsTableLabel(*label)) {
      throw Failure{call.command + ": '" + *label +
                    "' is no label (a letter or _, then letters, digits and _)"};
    }
    source.label = *label;
  }
  source.kind = kind;
  return settings;
}

// How the command's texts are read: the ROM's codes, and the plan.
RomReading ReadingOf(const Invocation& call, const std::vector<std::string>& texts,
                     const CharacterBank& bank = {}) {
  return RomReading(*FindRomProfile(call.rom), call.fold_case, call.plan, texts, bank,
                    call.text.userCharacters);
}

// With --plan, the planned user characters as TBL_CGRAM after the table,
// and a line for each character that found no slot.
void WritePlannedBank(Session& session, const RomReading& reading, const TableSettings& settings) {
  if (reading.Plan() == nullptr) return;
  TableSource bank;
  bank.kind = TableKind::Cgram;
  bank.bank = reading.Bank();
  session.Write("\n" + MakeTable(bank, settings).text);
  for (const std::string& message : reading.PlanMessages()) session.Flag("plan", message);
}

void RunStringTable(Session& session, const Invocation& call) {
  const bool running = call.command == "running-line";
  if (call.operands.size() != 2) {
    throw Failure{call.command + ": 2 texts expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  TableSource source;
  TableSettings settings =
      SettingsOf(call, running ? TableKind::RunningLine : TableKind::TwoLine, source);
  source.texts = {call.operands[0], call.operands[1]};
  session.Decode(source.texts[0], "first string");
  session.Decode(source.texts[1], "second string");
  const RomReading reading = ReadingOf(call, source.texts);
  settings.text = reading.Text();
  const WrittenTable table = MakeTable(source, settings);
  session.Write(table.text);
  const std::string_view expected = running ? "40" : "8";
  FlagString(session, "first string", table.statuses[0], table.facts[0], expected);
  FlagString(session, "second string", table.statuses[1], table.facts[1], expected);
  WritePlannedBank(session, reading, settings);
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
  TableSource source;
  TableSettings settings = SettingsOf(call, TableKind::Array, source);
  session.Decode(text, "text");
  // Only a plan reads the text: a megabyte is not copied for nothing.
  const RomReading reading =
      call.plan ? ReadingOf(call, {text}) : ReadingOf(call, std::vector<std::string>{});
  settings.text = reading.Text();
  if (settings.format->name != kDefaultFormat) {
    source.texts = {std::move(text)};
    const WrittenTable table = MakeTable(source, settings);
    session.Write(table.text);
    FlagString(session, "text", table.statuses[0], table.facts[0], "8 to 255");
    WritePlannedBank(session, reading, settings);
    return;
  }
  // The program's own listing, written as it is made: the label is the
  // second line of the first piece.
  bool first_piece = true;
  const ArrayResult result = WriteArray256Table(
      text,
      [&](std::string_view lines) {
        if (first_piece && !source.label.empty()) {
          std::string piece(lines);
          const std::size_t begin = piece.find('\n') + 1;
          piece.replace(begin, piece.find('\n', begin) - begin, source.label + ":");
          session.Write(piece);
        } else {
          session.Write(lines);
        }
        first_piece = false;
      },
      settings.text);
  FlagString(session, "text", result.status, result.facts, "8 to 255");
  WritePlannedBank(session, reading, settings);
}

void RunRomTest(Session& session, const Invocation& call) {
  if (!call.operands.empty()) throw Failure{"rom-test takes no operands"};
  TableSource source;
  const TableSettings settings = SettingsOf(call, TableKind::TwoLine, source);
  Table table = RomTestTable();
  if (!source.label.empty()) table.label = source.label;
  session.Write(WriteTable(table, *settings.format, settings.write));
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
  TableSource source;
  const TableSettings settings = SettingsOf(call, TableKind::Glyph, source);
  Glyph glyph;
  if (const std::string* builtin = call.Option("--builtin")) {
    if (!call.operands.empty()) throw Failure{"glyph --builtin takes no file"};
    glyph = LoadBuiltinGlyph(glyph, ParseBuiltinCode(*builtin) - kFirstBuiltinCode);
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
  source.glyph = glyph;
  session.Write(MakeTable(source, settings).text);
}

// The user characters of a bank file ("-" for standard input).
CharacterBank ReadBank(Session& session, const std::string& path) {
  auto parsed = ParseBankArt(ReadArt(session, path));
  if (auto* error = std::get_if<InputError>(&parsed)) {
    throw Failure{"bank " + (path == "-" ? std::string("input") : "'" + path + "'") + ": " +
                  error->message};
  }
  return std::get<CharacterBank>(parsed);
}

void RunCgram(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"cgram: 1 bank file expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  TableSource source;
  const TableSettings settings = SettingsOf(call, TableKind::Cgram, source);
  source.bank = ReadBank(session, call.operands[0]);
  session.Write(MakeTable(source, settings).text);
}

void RunPreview(Session& session, const Invocation& call) {
  DisplaySize size;
  if (const std::string* name = call.Option("--size")) {
    const auto parsed = ParseDisplaySize(*name);
    if (!parsed) throw Failure{"preview: unknown size '" + *name + "' (" + SizeNames() + ")"};
    size = *parsed;
  }
  ColourScheme scheme = ColourScheme::Green;
  if (const std::string* name = call.Option("--scheme")) {
    const auto parsed = ParseColourScheme(*name);
    if (!parsed) throw Failure{"preview: unknown scheme '" + *name + "' (green or blue)"};
    scheme = *parsed;
  }
  const bool art = call.Option("--text") != nullptr;
  const std::string* output = call.Option("-o");
  if (output == nullptr && !art) throw Failure{"preview: -o FILE.png expected (or -o - )"};
  if (call.Option("--page") != nullptr && size.rows < 2) {
    throw Failure{"preview --page: a page has two rows"};
  }
  if (call.operands.size() > static_cast<std::size_t>(size.rows)) {
    throw Failure{"preview: " + std::to_string(call.operands.size()) + " texts, one a row, for " +
                  std::to_string(size.rows) + (size.rows == 1 ? " row" : " rows")};
  }
  const CharacterBank user_bank = call.Option("--bank") != nullptr
                                      ? ReadBank(session, *call.Option("--bank"))
                                      : CharacterBank{};
  std::vector<std::string> lines = call.operands;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    session.Decode(lines[row], "row " + std::to_string(row + 1));
  }
  const RomReading reading = ReadingOf(call, lines, user_bank);
  const CharacterBank& bank = reading.Bank();
  DisplayText text;
  std::vector<std::string> flags;
  if (const std::string* page = call.Option("--page")) {
    const int number = std::atoi(page->c_str());
    if (number < 1 || number > kRomTestPages || page->size() > 2) {
      throw Failure{"preview --page: '" + *page + "' is not a page from 1 to 14"};
    }
    if (!lines.empty()) throw Failure{"preview --page takes no texts"};
    text = RomTestPage(number);
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    text.push_back(TextCodes(line, reading.Text()));
    const std::vector<LcdCode>& codes = text.back();
    const std::string what = "row " + std::to_string(row + 1);
    const auto unmapped = std::find(codes.begin(), codes.end(), NoLcdCode);
    if (unmapped != codes.end()) {
      flags.push_back(what + ": character " + std::to_string(unmapped - codes.begin() + 1) +
                      " has no display code (shown as code 255)");
    }
    if (codes.size() > static_cast<std::size_t>(size.columns)) {
      flags.push_back(what + ": " + Characters(codes.size()) + ", " + std::to_string(size.columns) +
                      " fit");
    }
  }
  const RomGlyphs& rom = reading.Profile().Glyphs();
  std::string picture = art ? RenderDisplayArt(text, size, bank, rom)
                            : EncodePng(RenderDisplay(text, size, scheme, bank, rom));
  if (picture.empty()) throw Failure{"preview: the picture could not be made"};
  if (output == nullptr || *output == "-") {
    session.WriteBytes(picture);
  } else {
    WriteFileReplacing(*output, picture);
  }
  for (const std::string& flag : flags) {
    const std::size_t colon = flag.find(':');
    session.Flag(flag.substr(0, colon), flag.substr(colon + 2));
  }
  for (const std::string& message : reading.PlanMessages()) session.Flag("plan", message);
}

// A path as make reads it in a rule.
std::string MakePath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

void RunBuild(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"build: 1 project file expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  const std::string& path = call.operands[0];
  const std::string* output = call.Option("-o");
  const std::string* depfile = call.Option("--depfile");
  const bool check = call.Option("--check") != nullptr;
  if (depfile != nullptr && (output == nullptr || *output == "-")) {
    throw Failure{"build: --depfile needs -o FILE, the target of its rule"};
  }
  std::string text = ReadFile(path);
  DropByteOrderMark(text);
  if (auto error = DecodeInPlace(text, Encoding::Utf8)) {
    throw Failure{path + ": " + error->message};
  }
  auto parsed = ParseProject(text);
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    throw Failure{path + ":" + std::to_string(error->line) + ":" + std::to_string(error->column) +
                  ": " + error->message};
  }
  const Project& project = std::get<Project>(parsed);
  const BuildOutput built = BuildProject(project, std::filesystem::path(path).filename().string());
  if (!check) {
    if (output == nullptr || *output == "-") {
      session.Write(built.text);
    } else {
      WriteFileReplacing(*output, built.text);
    }
    if (depfile != nullptr) {
      WriteFileReplacing(*depfile, MakePath(*output) + ": " + MakePath(path) + "\n");
    }
  }
  for (const std::string& flag : built.flags) {
    const std::size_t colon = flag.find(": ");
    session.Flag(flag.substr(0, colon), flag.substr(colon + 2));
  }
}

void RunDecode(Session& session, const Invocation& call) {
  if (call.operands.empty()) throw Failure{"decode: a code list expected"};
  std::string joined;
  for (const std::string& arg : call.operands) joined += (joined.empty() ? "" : " ") + arg;
  session.Decode(joined, "codes");
  const DecodedText decoded = CodesToText(joined, 8, {}, call.text);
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

constexpr std::array<Command, 9> kCommands = {{
    {"two-line", "[--encoding utf-8|windows-1251] two-line [TABLE OPTIONS] [--] FIRST SECOND",
     "  two-line      two strings of 8 characters as the table TBL_STR2\n", RunStringTable},
    {"running-line", "[--encoding ...] running-line [TABLE OPTIONS] [--] FIRST SECOND",
     "  running-line  two strings of 40 characters as the table TBL_RUNSTR\n", RunStringTable},
    {"array", "[--encoding ...] array [TABLE OPTIONS] [--] [TEXT]",
     "  array         a text of 8 to 255 characters as the 256-byte array TBL_RUNSTR,\n"
     "                eight codes a line; without TEXT, standard input is read\n",
     RunArray},
    {"glyph", "glyph [TABLE OPTIONS] [FILE|-]\nglyph [TABLE OPTIONS] --builtin CODE",
     "  glyph         a 5 x 8 user character as the table TBL_CHAR, read from FILE\n"
     "                or standard input: 8 lines of 5 cells, '#' on and '.' off\n"
     "  glyph --builtin CODE\n"
     "                the built-in glyph of the character code CODE, 33 to 53\n",
     RunGlyph},
    {"decode", "[--encoding ...] decode [--] CODES",
     "  decode        the text of a code list such as \"72,101,108,108,111,32,33,33,\"\n",
     RunDecode},
    {"cgram", "cgram [TABLE OPTIONS] FILE|-",
     "  cgram         the eight user characters of a bank file as the table TBL_CGRAM:\n"
     "                eight glyphs of '#' and '.' in slot order, blank lines between\n",
     RunCgram},
    {"preview",
     "[--user-characters] preview [--size 16x2] [--scheme green|blue] [--bank FILE]\n"
     "    (-o FILE.png | -o - | --text) ([--] TEXT... | --page N)",
     "  preview       what the display shows, one TEXT a row, as a PNG picture or, with\n"
     "                --text, as text art; --bank gives the user characters\n",
     RunPreview},
    {"build", "build PROJECT.toml [-o FILE] [--check] [--depfile FILE]",
     "  build         every table of a project file into one include file (standard\n"
     "                output without -o); --check only reports; --depfile writes\n"
     "                the make rule that rebuilds FILE when the project changes\n",
     RunBuild},
    {"rom-test", "rom-test [--format F] [--label NAME]",
     "  rom-test      a table of the codes 20-FF in 14 pages of 16 with their codes,\n"
     "                to tell which ROM a module has (compare with preview --page)\n",
     RunRomTest},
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
      const std::string_view line = command.usage.substr(begin, end - begin);
      // A line that begins with a blank goes on with the one before it.
      const std::string lead = line.starts_with(' ') ? std::string(kProgram.size() + 1, ' ')
                                                     : std::string(kProgram) + " ";
      usage += "  " + lead + std::string(line) + "\n";
      begin = end + 1;
    }
  }
  usage += "  " + std::string(kProgram) + " --help | --version | --formats\n";
  usage +=
      "\nWrites assembler tables of display codes for character LCD modules with a\n"
      "Cyrillic character ROM.\n\nCommands:\n";
  for (const Command& command : kCommands) usage += command.summary;
  std::string options = R"(
Options:
  --encoding E  utf-8 (the default) or windows-1251: the encoding of the
                arguments, standard input and standard output; a byte-order
                mark that begins UTF-8 input is dropped
  Table options, after a table command (two-line, running-line, array,
  glyph, cgram):
  --format F    the assembler or compiler the table is written for:
                FORMATS
  --label NAME  the table's label instead of its own (TBL_STR2, TBL_RUNSTR,
                TBL_CHAR, TBL_CGRAM), so that tables of one kind live side by side
  --progmem     with --format c: the table stays in AVR flash (PROGMEM)
  --rom R       the module's character ROM: cyrillic (the default),
                european-a02 or japanese-a00
  --fold-case   a small letter the ROM lacks takes its capital's code
  --plan        letters the ROM lacks are drawn into free user characters,
                and the table TBL_CGRAM of them follows the table
  --user-characters
                the characters ⓪ ① ② ③ ④ ⑤ ⑥ ⑦ in texts stand for the user
                characters, codes 0 to 7
  --            ends the options, so that a text may begin with '-'

Examples:
  lcdtables-cli two-line "Hello !!" " ТЕКСТ !"
  lcdtables-cli running-line -- "-5 °C" "Бегущая строка"
  lcdtables-cli array "Температура 25 C"
  echo "01234567890QWERTYUIASDFGHJKZXCVBNM" | lcdtables-cli array
  printf '#....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n' | lcdtables-cli glyph
  lcdtables-cli glyph --builtin 48
  lcdtables-cli decode "   DB 072,101,108,108,111,032,033,033   ;Hello !!"
  lcdtables-cli cgram bank.txt
  lcdtables-cli preview --size 16x2 -o display.png "Температура" "25 C"

Exit status: 0 when every string is as expected; 1 when the listing was
written but a string has the wrong length or a character without a display
code (standard error says which); 2 for a usage or input error, when nothing
is written.
)";
  std::string formats;
  for (const OutputFormat& format : OutputFormats()) {
    formats += "                  " + std::string(format.name) + ": " +
               std::string(format.description) + "\n";
  }
  formats.pop_back();
  options.replace(options.find("                FORMATS"), 23, formats);
  return usage + options;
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
    if (arg == "--formats") {
      call.action = Invocation::Action::Formats;
      return call;
    }
    if (arg == "--user-characters") {
      call.text.userCharacters = true;
      continue;
    }
    if (arg == "--plan" || arg == "--fold-case") {
      (arg == "--plan" ? call.plan : call.fold_case) = true;
      continue;
    }
    if (arg == "--rom") {
      if (++i == args.size()) throw Failure{"--rom needs a name: " + RomProfileNames()};
      if (FindRomProfile(args[i]) == nullptr) {
        throw Failure{"unknown ROM '" + args[i] + "' (" + RomProfileNames() + ")"};
      }
      call.rom = args[i];
      continue;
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
  // The command's options come before its texts; build, whose operand is a
  // file, takes them after it too.
  const bool options_anywhere = call.command == "build";
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!IsOption(arg)) {
      if (!options_anywhere) break;
      call.operands.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      call.action = Invocation::Action::Help;
      return call;
    }
    const auto option = std::find_if(
        std::begin(kCommandOptions), std::end(kCommandOptions),
        [&](const CommandOption& o) { return o.command == call.command && o.name == arg; });
    if (option == std::end(kCommandOptions)) {
      throw Failure{call.command + ": unknown option '" + std::string(arg) +
                    "' (put -- before a text that begins with '-')"};
    }
    std::string value;
    if (option->takes_value) {
      if (++i == args.size()) {
        throw Failure{call.command + " " + std::string(arg) +
                      (arg == "--builtin" ? " needs a code from 33 to 53" : " needs a value")};
      }
      value = args[i];
    }
    call.options[std::string(arg)] = value;
  }
  call.operands.insert(call.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.end());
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
    } else if (call.action == Invocation::Action::Formats) {
      for (const OutputFormat& format : OutputFormats()) out << format.name << '\n';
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
