// The command line as lcdtables-cli reads it, and the rows of its options.
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/help.h"
#include "codes/ascii.h"
#include "display/rom_profile.h"

namespace lcd::cli {
namespace {

// The options before the command, and what each sets.
struct GlobalOption {
  OptionRow row;
  void (*apply)(GlobalOptions&, std::string_view value);
};

std::optional<Encoding> ParseEncoding(std::string_view name) {
  const std::string lower = ascii::ToLower(name);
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

bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// An option as given: its name, and a value written into it ("--label=X").
struct GivenOption {
  std::string_view name;
  std::optional<std::string_view> value;
};

GivenOption Given(std::string_view arg) {
  if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
    return {arg.substr(0, equals), arg.substr(equals + 1)};
  }
  return {arg, std::nullopt};
}

// The value of the option given at args[i] that row describes: the one
// written into it or the next argument, which i then moves to; empty for a
// switch. what names the option in a Failure.
std::string_view ValueOf(const std::vector<std::string>& args, std::size_t& i,
                         const GivenOption& given, const OptionRow& row, const std::string& what) {
  if (row.value.empty()) {
    if (given.value) throw Failure{what + " takes no value"};
    return {};
  }
  if (given.value) return *given.value;
  if (++i == args.size()) throw Failure{what + " needs a value (" + std::string(row.value) + ")"};
  return args[i];
}

}  // namespace

// The options before the command are the run's; after it, up to "--", every
// argument that begins with '-' (but "-" alone, standard input) is one of
// the command's options, before its operands, between or after them.
Action Parse(const std::vector<std::string>& args, Invocation& call) {
  std::size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return Action::Help;
    if (args[i] == "--version") return Action::Version;
    if (args[i] == "--formats") return Action::Formats;
    const GivenOption given = Given(args[i]);
    const auto option =
        std::find_if(std::begin(kGlobalOptions), std::end(kGlobalOptions),
                     [&](const GlobalOption& o) { return o.row.name == given.name; });
    if (option == std::end(kGlobalOptions)) {
      throw Failure{"unknown option '" + args[i] + "'"};
    }
    option->apply(call.global, ValueOf(args, i, given, option->row, std::string(given.name)));
  }
  if (i == args.size()) throw Failure{"no command given"};
  call.command = args[i++];
  const Command* command = FindCommand(call.command);
  if (command == nullptr) throw Failure{UnknownCommand(call.command)};
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!IsOption(arg)) {
      call.operands.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      call.operands.insert(call.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") return Action::Help;
    const GivenOption given = Given(arg);
    const OptionRow* option = FindOption(*command, given.name);
    if (option == nullptr) {
      throw Failure{call.command + ": unknown option '" + std::string(arg) +
                    "' (put -- before a text that begins with '-')"};
    }
    const std::string what = call.command + " " + std::string(given.name);
    call.options[std::string(given.name)] = std::string(ValueOf(args, i, given, *option, what));
  }
  return Action::Run;
}

std::vector<OptionRow> GlobalOptionRows() {
  std::vector<OptionRow> rows;
  for (const GlobalOption& option : kGlobalOptions) rows.push_back(option.row);
  return rows;
}

std::span<const OptionRow> TableOptionRows() {
  return kTableOptions;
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

}  // namespace lcd::cli
