// decode: a code list back to its text, read through the module's ROM.
#include "codes/decode.h"
#include "cli/command.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--bank", "FILE",
     "the user characters: codes 0 to 7 and 8 to 15 read as the letters their slots draw (else "
     "⓪ … ⑦)"},
};

void RunDecode(Session& session, const Invocation& call) {
  if (call.operands.empty()) throw Failure{"decode: a code list expected"};
  std::string joined;
  for (const std::string& arg : call.operands) joined += (joined.empty() ? "" : " ") + arg;
  session.Decode(joined, "codes");
  Project project;
  static_cast<ProjectSettings&>(project) = call.global.settings;
  project.plan = false;  // nothing to plan: the codes are made already
  if (const std::string* bank = call.Option("--bank")) project.bank = ReadBank(session, *bank);
  const Workspace workspace(std::move(project));
  TextOptions options = workspace.Text();
  const DisplayCodeTable& rom = options.codes != nullptr ? *options.codes : DisplayCodes();
  const DisplayCodeTable codes = WithBankLetters(rom, workspace.UserBank(), options.userCodeBase);
  if (call.Has("--bank")) options.codes = &codes;
  options.userCharacters = true;  // codes 0 to 7 are the user characters whatever the texts say
  const DecodedText decoded = CodesToText(joined, std::nullopt, {}, options);  // any number
  session.Write(decoded.text + "\n");
  if (decoded.status == FieldStatus::Unmapped) {
    session.Flag("codes", "item " + std::to_string(*decoded.firstInvalid) +
                              " is not a code that a character maps to");
  }
}

}  // namespace

const Command& DecodeCommand() {
  static const Command command{
      "decode", "[--] CODES",
      "the text of a code list such as \"72,101,108,108,111,32,33,33,\" or a data line\n", kOptions,
      RunDecode};
  return command;
}

}  // namespace lcd::cli
