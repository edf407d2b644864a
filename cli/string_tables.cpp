// two-line and running-line: two strings as TBL_STR2 or TBL_RUNSTR.
#include "cli/command.h"

namespace lcd::cli {
namespace {

void RunStringTable(Session& session, const Invocation& call) {
  if (call.operands.size() != 2) {
    throw Failure{call.command + ": 2 texts expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  TableSource source;
  source.kind = *ParseTableKind(call.command);
  source.texts = {call.operands[0], call.operands[1]};
  session.Decode(source.texts[0], "first string");
  session.Decode(source.texts[1], "second string");
  WriteOneTable(session, call, std::move(source));
}

}  // namespace

const Command& TwoLineCommand() {
  static const Command command{
      "two-line", "[--] FIRST SECOND", "two strings of 8 characters as the table TBL_STR2\n",
      {},         RunStringTable,      true};
  return command;
}

const Command& RunningLineCommand() {
  static const Command command{"running-line",
                               "[--] FIRST SECOND",
                               "two strings of 40 characters as the table TBL_RUNSTR\n",
                               {},
                               RunStringTable,
                               true};
  return command;
}

}  // namespace lcd::cli
