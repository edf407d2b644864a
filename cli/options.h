// The reading of lcdtables-cli's command line: the options before the
// command, the command, its own options and its operands.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace lcd::cli {

// What the command line asks for.
enum class Action { Run, Help, Version, Formats };

// Reads args into call; a Failure says what is wrong with them.
Action Parse(const std::vector<std::string>& args, Invocation& call);

// The rows of the options before the command, for the help.
std::vector<OptionRow> GlobalOptionRows();

}  // namespace lcd::cli
