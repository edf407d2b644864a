// The command table of lcdtables-cli, the reading of its command line, its
// help, and what every command shares.
#include "cli/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "cli/command.h"
#include "cli/fd_input.h"
#include "codes/text_encoding.h"
#include "display/art.h"
#include "display/rom_profile.h"

#ifndef LCDTABLES_VERSION
#define LCDTABLES_VERSION "0"
#endif

namespace lcd::cli {
namespace {

// The commands, in the order the help lists them.
const std::array<const Command* (*)(), 14> kCommands = {{
    [] { return &TwoLineCommand(); },
    [] { return &RunningLineCommand(); },
    [] { return &ArrayCommand(); },
    [] { return &GlyphCommand(); },
    [] { return &DecodeCommand(); },
    [] { return &CgramCommand(); },
    [] { return &ImportCommand(); },
    [] { return &PreviewCommand(); },
    [] { return &BuildCommand(); },
    [] { return &RomTestCommand(); },
    [] { return &ScreensCommand(); },
    [] { return &BigFontCommand(); },
    [] { return &BarCommand(); },
    [] { return &EmulateCommand(); },
}};

// The options before the command, and what each sets.
struct GlobalOption {
  OptionRow row;
  void (*apply)(GlobalOptions&, std::string_view value);
};

std::optional<Encoding> ParseEncoding(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
  if (lower == "windows-1251" || lower == "cp1251") return Encoding::Windows1251;
  return std::nullopt;
}

const GlobalOption kGlobalOptions[] = {
    {{"--encoding", "E",
      "utf-8 (the default) or windows-1251: the encoding of the arguments, standard input and "
      "standard output; a byte-order mark that begins UTF-8 input is dropped"},
     [](GlobalOptions& options, std::string_view value) {
       const auto encoding = ParseEncoding(value);
       if (!encoding) {
         throw Failure{"unknown encoding '" + std::string(value) + "' (utf-8 or windows-1251)"};
       }
       options.encoding = *encoding;
     }},
    {{"--rom", "R",
      "the module's character ROM: cyrillic (the default), european-a02 or japanese-a00"},
     [](GlobalOptions& options, std::string_view value) {
       if (FindRomProfile(value) == nullptr) {
         throw Failure{"unknown ROM '" + std::string(value) + "' (" + RomProfileNames() + ")"};
       }
       options.settings.rom = value;
     }},
    {{"--fold-case", "", "a small letter the ROM lacks takes its capital's code"},
     [](GlobalOptions& options, std::string_view) { options.settings.foldCase = true; }},
    {{"--plan", "",
      "letters the ROM lacks are drawn into free user characters, and the table TBL_CGRAM of "
      "them follows the table"},
     [](GlobalOptions& options, std::string_view) { options.settings.plan = true; }},
    {{"--user-characters", "",
      "the characters ⓪ ① ② ③ ④ ⑤ ⑥ ⑦ in texts stand for the user characters, codes 0 to 7"},
     [](GlobalOptions& options, std::string_view) { options.settings.userCharacters = true; }},
    {{"--rom-symbols", "",
      "all the ROM's symbols (« » „ “ ” № … on the Cyrillic ROM), look-alikes for letters of "
      "other Cyrillic alphabets (І as I …) and ’ as the apostrophe; with --plan, the letters no "
      "ROM has (Ґ Є Ї Ў Ђ Љ Ә Қ Ң Ө Ү …) drawn into user characters"},
     [](GlobalOptions& options, std::string_view) { options.settings.romSymbols = true; }},
    {{"--font", "FILE",
      "with --plan, any other character is drawn from this bitmap font (PCF, BDF), placed on the "
      "ROM's baseline"},
     [](GlobalOptions& options, std::string_view value) {
       options.settings.font = std::string(value);
     }},
};

const OptionRow kTableOptions[] = {
    {"--format", "F", "the assembler or compiler the table is written for (--formats lists them)"},
    {"--label", "NAME",
     "the table's label instead of its own, so that tables of one kind live side by side"},
    {"--progmem", "", "with --format c: the table stays in AVR flash (PROGMEM)"},
};

const Command* FindCommand(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command()->name == name) return command();
  }
  return nullptr;
}

// An option row of the command, its table options included.
const OptionRow* FindOption(const Command& command, std::string_view name) {
  for (const OptionRow& row : command.options) {
    if (row.name == name) return &row;
  }
  if (command.tableOptions) {
    for (const OptionRow& row : kTableOptions) {
      if (row.name == name) return &row;
    }
  }
  return nullptr;
}

// Lines of at most width columns (characters), each begun by indent.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  const auto columns = [](std::string_view word) {
    return static_cast<std::size_t>(std::count_if(word.begin(), word.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  };
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(begin, end - begin);
    if (column > 0 && column + 1 + columns(word) > width) {
      out.append("\n").append(indent, ' ');
      column = 0;
    } else if (column > 0) {
      out += ' ';
      ++column;
    }
    out += word;
    column += columns(word);
    begin = end + 1;
  }
  return out;
}

// Rows of options, each name indent columns in, its help beside it.
std::string OptionLines(std::span<const OptionRow> rows, std::size_t indent) {
  const std::size_t help_column = indent + 16;
  std::string out;
  for (const OptionRow& row : rows) {
    std::string name(indent, ' ');
    name.append(row.name);
    if (!row.value.empty()) name.append(" ").append(row.value);
    if (name.size() + 2 > help_column) {
      out.append(name).append("\n").append(help_column, ' ');
    } else {
      out.append(name).append(help_column - name.size(), ' ');
    }
    out += Wrapped(row.help, help_column, 79 - help_column) + "\n";
  }
  return out;
}

std::string Usage() {
  std::string usage = "Usage: " + std::string(kProgram) + " [OPTION...] COMMAND ...\n";
  for (const auto& entry : kCommands) {
    const Command& command = *entry();
    usage += "  " + std::string(kProgram) + " [OPTION...] " + std::string(command.name);
    if (command.tableOptions) usage += " [TABLE OPTION...]";
    if (!command.options.empty()) usage += " [" + std::string(command.name) + " OPTION...]";
    if (!command.operands.empty()) usage += " " + std::string(command.operands);
    usage += "\n";
  }
  usage += "  " + std::string(kProgram) + " --help | --version | --formats\n";
  usage +=
      "\nWrites assembler tables of display codes for character LCD modules with a\n"
      "Cyrillic character ROM.\n\nCommands:\n";
  for (const auto& entry : kCommands) {
    const Command& command = *entry();
    usage.append("  ").append(command.name).append("\n");
    for (std::size_t begin = 0; begin < command.summary.size();) {
      const std::size_t end = command.summary.find('\n', begin);
      usage.append("      ").append(command.summary.substr(begin, end - begin)).append("\n");
      begin = end + 1;
    }
    usage += OptionLines(command.options, 6);
  }
  usage += "\nOptions (before the command):\n";
  std::vector<OptionRow> global;
  for (const GlobalOption& option : kGlobalOptions) global.push_back(option.row);
  usage += OptionLines(global, 2);
  usage += "\nTable options (after a command that writes a table):\n";
  usage += OptionLines(kTableOptions, 2);
  usage += "  Formats:\n";
  for (const OutputFormat& format : OutputFormats()) {
    usage += "    " + std::string(format.name) + ": " +
             Wrapped(format.description, 6, 74 - format.name.size()) + "\n";
  }
  usage += R"(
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
  lcdtables-cli --rom japanese-a00 --plan two-line "Привет !" "Пока !!!"
  lcdtables-cli build firmware.toml -o tables.inc --depfile tables.d
  lcdtables-cli preview --size 16x2 -o display.png "Температура" "25 C"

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
  for (const auto& entry : kCommands) {
    const std::string_view known = entry()->name;
    if (EditDistance(name, known) <= 2) {
      return message + " (did you mean '" + std::string(known) + "'?)";
    }
  }
  return message;
}

bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

enum class Action { Run, Help, Version, Formats };

Action Parse(const std::vector<std::string>& args, Invocation& call) {
  std::size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return Action::Help;
    if (arg == "--version") return Action::Version;
    if (arg == "--formats") return Action::Formats;
    std::optional<std::string_view> inline_value;
    if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      inline_value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const auto option = std::find_if(std::begin(kGlobalOptions), std::end(kGlobalOptions),
                                     [&](const GlobalOption& o) { return o.row.name == arg; });
    if (option == std::end(kGlobalOptions)) {
      throw Failure{"unknown option '" + std::string(args[i]) + "'"};
    }
    std::string_view value;
    if (!option->row.value.empty()) {
      if (inline_value) {
        value = *inline_value;
      } else if (++i == args.size()) {
        throw Failure{std::string(arg) + " needs a value (" + std::string(option->row.value) + ")"};
      } else {
        value = args[i];
      }
    } else if (inline_value) {
      throw Failure{std::string(arg) + " takes no value"};
    }
    option->apply(call.global, value);
  }
  if (i == args.size()) throw Failure{"no command given"};
  call.command = args[i++];
  const Command* command = FindCommand(call.command);
  if (command == nullptr) throw Failure{UnknownCommand(call.command)};
  // The command's options come before its texts; build, whose operand is a
  // file, takes them after it too.
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!IsOption(arg)) {
      if (!command->optionsAnywhere) break;
      call.operands.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--help" || arg == "-h") return Action::Help;
    const OptionRow* option = FindOption(*command, arg);
    if (option == nullptr) {
      throw Failure{call.command + ": unknown option '" + std::string(arg) +
                    "' (put -- before a text that begins with '-')"};
    }
    std::string value;
    if (!option->value.empty()) {
      if (++i == args.size()) {
        throw Failure{call.command + " " + std::string(arg) + " needs a value (" +
                      std::string(option->value) + ")"};
      }
      value = args[i];
    }
    call.options[std::string(arg)] = value;
  }
  call.operands.insert(call.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.end());
  return Action::Run;
}

}  // namespace

// --- Session

void Session::Decode(std::string& bytes, std::string_view what) const {
  if (auto error = DecodeInPlace(bytes, encoding)) {
    throw Failure{std::string(what) + ": " + error->message};
  }
}

void Session::WriteBytes(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Session::Write(std::string_view utf8) {
  if (encoding == Encoding::Utf8) {
    WriteBytes(utf8);
  } else {
    WriteBytes(Utf8ToWindows1251(utf8));
  }
}

void Session::Flag(const lcd::Flag& flag) {
  err_ << kProgram << ": " << flag.Text() << '\n';
  flagged_ = true;
}

void Session::Flag(std::string_view what, std::string_view reason) {
  Flag(lcd::Flag{"", std::string(what), std::string(reason)});
}

void Session::Warn(std::string_view message) {
  err_ << kProgram << ": warning: " << message << '\n';
}

// --- helpers

std::span<const OptionRow> TableOptionRows() {
  return kTableOptions;
}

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

std::string ReadArt(Session& session, const std::string& path) {
  std::string art = path == "-" ? ReadAll(session.Input(), "standard input") : ReadFile(path);
  DropByteOrderMark(art);
  return art;
}

Project ReadProject(const std::string& path) {
  auto parsed = ParseProject(ReadFile(path));
  if (auto* error = std::get_if<ProjectError>(&parsed)) {
    throw Failure{path + ":" + std::to_string(error->line) + ":" + std::to_string(error->column) +
                  ": " + error->message};
  }
  Project project = std::get<Project>(std::move(parsed));
  if (!project.font.empty() && std::filesystem::path(project.font).is_relative()) {
    project.font = (std::filesystem::path(path).parent_path() / project.font).string();
  }
  return project;
}

void LoadFont(Workspace& workspace) {
  const std::string& path = workspace.Current().font;
  if (path.empty()) return;
  auto loaded = BitmapFont::Load(ReadFile(path));
  if (auto* error = std::get_if<std::string>(&loaded)) {
    throw Failure{"font '" + path + "': " + *error};
  }
  workspace.SetFont(std::get<std::shared_ptr<const BitmapFont>>(std::move(loaded)));
}

CharacterBank ReadBank(Session& session, const std::string& path) {
  auto parsed = ParseBankArt(ReadArt(session, path));
  if (auto* error = std::get_if<InputError>(&parsed)) {
    throw Failure{"bank " + (path == "-" ? std::string("input") : "'" + path + "'") + ": " +
                  error->message};
  }
  return std::get<CharacterBank>(parsed);
}

int ParseNumber(std::string_view text, int first, int last, std::string_view what) {
  int value = 0;
  const char* end = text.data() + text.size();
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (!digits || error != std::errc() || at != end || value < first || value > last) {
    throw Failure{std::string(what) + ": '" + std::string(text) + "' is not a number from " +
                  std::to_string(first) + " to " + std::to_string(last)};
  }
  return value;
}

Project OneTableProject(const Invocation& call, TableSource source, const CharacterBank& bank) {
  Project project;
  static_cast<ProjectSettings&>(project) = call.global.settings;
  project.bank = bank;
  if (const std::string* name = call.Option("--format")) {
    if (FindOutputFormat(*name) == nullptr) {
      throw Failure{call.command + ": unknown format '" + *name + "' (" + OutputFormatNames() +
                    ")"};
    }
    project.format = *name;
  }
  project.progmem = call.Has("--progmem");
  if (const std::string* label = call.Option("--label")) source.label = *label;
  project.tables.push_back(std::move(source));
  return project;
}

void WriteOneTable(Session& session, const Invocation& call, TableSource source,
                   const CharacterBank& bank) {
  Workspace workspace(OneTableProject(call, std::move(source), bank));
  LoadFont(workspace);
  if (const auto problem = workspace.BuildProblem()) throw Failure{call.command + ": " + *problem};
  if (workspace.Current().progmem && workspace.Format().name != "c") {
    session.Warn("--progmem: only the format c writes PROGMEM");
  }
  const TableSource& table = workspace.Current().tables[0];
  const TableFacts facts =
      workspace.WriteProjectTable(0, [&](std::string_view lines) { session.Write(lines); });
  for (const lcd::Flag& flag : workspace.FlagsOf(table, facts)) {
    session.Flag(lcd::Flag{"", flag.what, flag.reason});
  }
  if (!workspace.Settings().plan || table.kind == TableKind::Cgram) return;
  session.Write("\n" + workspace.WriteBank().text);
  for (const lcd::Flag& flag : workspace.PlanFlags()) session.Flag(flag);
  for (const std::string& note : workspace.Reading().PlanNotes()) session.Warn(note);
}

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
    Invocation call;
    switch (Parse(args, call)) {
      case Action::Help:
        out << Usage();
        break;
      case Action::Version:
        out << kProgram << ' ' << LCDTABLES_VERSION << '\n';
        break;
      case Action::Formats:
        for (const OutputFormat& format : OutputFormats()) out << format.name << '\n';
        break;
      case Action::Run:
        session.encoding = call.global.encoding;
        FindCommand(call.command)->run(session, call);
        break;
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
