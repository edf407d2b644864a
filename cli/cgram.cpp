// cgram: the eight user characters of a bank file as TBL_CGRAM.
#include "cli/command.h"

namespace lcd::cli {
namespace {

void RunCgram(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"cgram: 1 bank file expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  TableSource source;
  source.kind = TableKind::Cgram;
  const CharacterBank bank = ReadBank(session, call.operands[0]);
  WriteOneTable(session, call, std::move(source), bank);
}

}  // namespace

const Command& CgramCommand() {
  static const Command command{
      "cgram",
      "FILE|-",
      "the eight user characters of a bank file as the table TBL_CGRAM: eight glyphs of\n"
      "'#' and '.' in slot order, blank lines between them\n",
      {},
      RunCgram,
      true};
  return command;
}

}  // namespace lcd::cli
