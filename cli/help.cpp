// The help of lcdtables-cli: its usage, its commands with their option
// rows, and the command meant by one mistyped.
#include "cli/help.h"

#include <algorithm>
#include <span>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"

namespace lcd::cli {
namespace {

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

}  // namespace

std::string Usage() {
  std::string usage = "Usage: " + std::string(kProgram) + " [OPTION...] COMMAND ...\n";
  for (const Command* entry : Commands()) {
    const Command& command = *entry;
    usage.append("  ").append(kProgram).append(" [OPTION...] ").append(command.name);
    if (command.tableOptions) usage += " [TABLE OPTION...]";
    if (!command.options.empty()) usage.append(" [").append(command.name).append(" OPTION...]");
    if (!command.operands.empty()) usage.append(" ").append(command.operands);
    usage += "\n";
  }
  usage.append("  ").append(kProgram).append(" --help | --version | --formats\n");
  usage +=
      "\nWrites assembler tables of display codes for character LCD modules with a\n"
      "Cyrillic character ROM.\n\nCommands:\n";
  for (const Command* entry : Commands()) {
    const Command& command = *entry;
    usage.append("  ").append(command.name).append("\n");
    for (std::size_t begin = 0; begin < command.summary.size();) {
      const std::size_t end = command.summary.find('\n', begin);
      usage.append("      ").append(command.summary.substr(begin, end - begin)).append("\n");
      begin = end + 1;
    }
    usage += OptionLines(command.options, 6);
  }
  usage += "\nOptions (before the command):\n";
  usage += OptionLines(GlobalOptionRows(), 2);
  usage += "\nTable options (after a command that writes a table):\n";
  usage += OptionLines(TableOptionRows(), 2);
  usage += "  Formats:\n";
  for (const OutputFormat& format : OutputFormats()) {
    usage += "    " + std::string(format.name) + ": " +
             Wrapped(format.description, 6, 74 - format.name.size()) + "\n";
  }
  usage += R"(
  --            ends the options, so that a text may begin with '-'; up to it,
                a command's options stand before, between or after its operands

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

namespace {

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

}  // namespace

std::string UnknownCommand(std::string_view name) {
  std::string message = "unknown command '" + std::string(name) + "'";
  for (const Command* command : Commands()) {
    const std::string_view known = command->name;
    if (EditDistance(name, known) <= 2) {
      return message + " (did you mean '" + std::string(known) + "'?)";
    }
  }
  return message;
}

}  // namespace lcd::cli
