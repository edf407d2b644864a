// rom-test: the codes 20-FF in pages of 16, to tell which ROM a module has.
#include "cli/command.h"
#include "cli/messages.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--format", "F", "the assembler or compiler the table is written for"},
    {"--label", "NAME", "the table's label instead of TBL_ROMTEST"},
};

void RunRomTest(Session& session, const Invocation& call) {
  if (!call.operands.empty()) throw Failure{"rom-test takes no operands"};
  const OutputFormat* format = FindOutputFormat(kDefaultFormat);
  if (const std::string* name = call.Option("--format")) {
    format = FindOutputFormat(*name);
    if (format == nullptr) {
      throw Failure{"rom-test: unknown format '" + *name + "' (" + OutputFormatNames() + ")"};
    }
  }
  Table table = RomTestTable();
  if (const std::string* label = call.Option("--label")) table.label = *label;
  const OutputFormat& written = FormatFor(*format, TableKind::Array);
  if (const auto problem = LabelProblem(written, table.label)) {
    throw Failure{"rom-test: " + Words(*problem)};
  }
  session.Write(WriteTable(table, written));
}

}  // namespace

const Command& RomTestCommand() {
  static const Command command{
      "rom-test", "",
      "a table of the codes 20-FF in 14 pages of 16 with their codes, to tell which ROM a\n"
      "module has (compare a page with preview --page)\n",
      kOptions, RunRomTest};
  return command;
}

}  // namespace lcd::cli
