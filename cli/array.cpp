// array: a text as the 256-byte array TBL_RUNSTR, written as it is made.
#include "cli/command.h"

namespace lcd::cli {
namespace {

void DropFinalLineBreak(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

void RunArray(Session& session, const Invocation& call) {
  if (call.operands.size() > 1) {
    throw Failure{"array: at most 1 text expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  TableSource source;
  source.kind = TableKind::Array;
  std::string& text = source.texts.emplace_back();
  if (call.operands.empty()) {
    text = ReadAll(session.Input(), "standard input");
    if (session.encoding == Encoding::Utf8) DropByteOrderMark(text);
    DropFinalLineBreak(text);
  } else {
    text = call.operands[0];
  }
  session.Decode(text, "text");
  WriteOneTable(session, call, std::move(source));
}

}  // namespace

const Command& ArrayCommand() {
  static const Command command{
      "array",
      "[--] [TEXT]",
      "a text of 8 to 255 characters as the 256-byte array TBL_RUNSTR, eight codes a line;\n"
      "without TEXT, standard input is read\n",
      {},
      RunArray,
      true};
  return command;
}

}  // namespace lcd::cli
