// The help of lcdtables-cli, made from the rows of its commands and options.
#pragma once

#include <string>
#include <string_view>

namespace lcd::cli {

// What --help writes.
std::string Usage();

// The message for a command that is none, with the command meant when one
// is near it.
std::string UnknownCommand(std::string_view name);

}  // namespace lcd::cli
