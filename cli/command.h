// What the commands of lcdtables-cli share: the run's settings and output,
// the command line as read, the rows that describe each command and its
// options, and the helpers that read their input.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "project/bar.h"
#include "project/bigfont.h"
#include "project/workspace.h"

namespace lcd::cli {

inline constexpr std::string_view kProgram = "lcdtables-cli";

// A failure that ends the run with kExitUsage: nothing is written.
struct Failure {
  std::string message;
};

// One option: its name, the name of its value (empty for a switch) and
// what it does, for the help.
struct OptionRow {
  std::string_view name;
  std::string_view value;
  std::string_view help;
};

// The options before the command, which every command reads.
struct GlobalOptions {
  Encoding encoding = Encoding::Utf8;
  ProjectSettings settings;  // the ROM, its options, the user characters
};

// The command line as read.
struct Invocation {
  GlobalOptions global;
  std::string command;
  std::map<std::string, std::string, std::less<>> options;  // the command's own
  std::vector<std::string> operands;

  const std::string* Option(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
  }
  bool Has(std::string_view name) const { return options.contains(name); }
};

// One run's input and output.
class Session {
 public:
  Session(std::istream& in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {}

  Encoding encoding = Encoding::Utf8;

  // Bytes in the chosen encoding as well-formed UTF-8, in place.
  void Decode(std::string& bytes, std::string_view what) const;
  std::istream& Input() { return in_; }
  // Bytes as they are, whatever the encoding: a picture.
  void WriteBytes(std::string_view bytes);
  // Output in the chosen encoding, as it is made.
  void Write(std::string_view utf8);
  // Reports a string that is not as expected: the exit status is 1.
  void Flag(const Flag& flag);
  void Flag(std::string_view what, std::string_view reason);
  // A warning: the exit status stays.
  void Warn(std::string_view message);
  bool Flagged() const { return flagged_; }

 private:
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool flagged_ = false;
};

// A command: its name, what follows it, what it does, its own options, and
// what runs it. The help and the parsing of the command line read these
// rows.
struct Command {
  std::string_view name;
  std::string_view operands;  // "[--] FIRST SECOND"
  std::string_view summary;   // lines ended by "\n"
  std::span<const OptionRow> options;
  void (*run)(Session&, const Invocation&);
  bool tableOptions = false;  // takes --format, --label and --progmem too
};

// Each command's row, from its own file.
const Command& TwoLineCommand();
const Command& RunningLineCommand();
const Command& ArrayCommand();
const Command& GlyphCommand();
const Command& DecodeCommand();
const Command& CgramCommand();
const Command& ImportCommand();
const Command& PreviewCommand();
const Command& BuildCommand();
const Command& RomTestCommand();
const Command& ScreensCommand();
const Command& BigFontCommand();
const Command& BarCommand();
const Command& EmulateCommand();

// Every command, in the order the help lists them; the command of a name,
// or none.
std::span<const Command* const> Commands();
const Command* FindCommand(std::string_view name);

// The table options of the commands that write a table.
std::span<const OptionRow> TableOptionRows();

// --- helpers of the commands

// Reads the whole of in; a read error is a Failure that names what was read.
std::string ReadAll(std::istream& in, std::string_view what);
// Reads a file; "-" is not standard input here.
std::string ReadFile(const std::string& path);
// A file or, for "-", standard input, without a byte-order mark.
std::string ReadArt(Session& session, const std::string& path);
// The same as it is read, piece after piece, a byte-order mark and all.
void ReadPieces(Session& session, const std::string& path,
                const std::function<void(std::string_view)>& piece);
void DropByteOrderMark(std::string& text);

// A project file, read; a Failure that names the file, line and column. Its
// font's path is the file beside it (ProjectFontPath).
Project ReadProject(const std::string& path);
// The workspace's font (its project's font file) read into it; a Failure
// when the file cannot be read or is no bitmap font.
void LoadFont(Workspace& workspace);
// A bitmap font file, or the same Failure.
std::shared_ptr<const BitmapFont> ReadFont(const std::string& path);

// The user characters of a bank file ("-" for standard input).
CharacterBank ReadBank(Session& session, const std::string& path);

// A whole number of the command line, from first to last, and nothing else
// (no sign, blank or other character around it).
int ParseNumber(std::string_view text, int first, int last, std::string_view what);

// A big font: a built-in one by its name, else a font file ("-" for
// standard input). what names the option in a Failure.
BigFont ReadBigFont(Session& session, const std::string& name, std::string_view what);
// The settings of a command that writes a big font's or a bar's tables
// (the command line's, and the table options), and its label: --label, else
// label. Warns of --progmem where the format writes no PROGMEM.
struct PartOutput {
  Project project;
  std::string label;
};
PartOutput PartOutputOf(Session& session, const Invocation& call, std::string_view label);
// Writes the tables one after another, a blank line between; refuses a label
// the format's tool cannot take.
void WritePartTables(Session& session, const PartOutput& output, const std::vector<Table>& tables);

// A bar's --kind and --height, from the command's options: only a vertical
// bar takes --height.
BarKind BarKindOption(const Invocation& call, std::string_view command);
int BarHeightOption(const Invocation& call, std::string_view command);

// A project of one table: the command line's settings, the format and
// PROGMEM of the table options, and source under the --label given.
Project OneTableProject(const Invocation& call, TableSource source, const CharacterBank& bank = {});

// Writes the table of OneTableProject, then, with the plan, the planned
// TBL_CGRAM after it, and flags the strings and the plan. Refuses a label
// the format's tool cannot take or that the planned bank has.
void WriteOneTable(Session& session, const Invocation& call, TableSource source,
                   const CharacterBank& bank = {});

}  // namespace lcd::cli
