// lcdtables-cli: the listings from a makefile or a shell.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codes/input_error.h"

namespace lcd::cli {

enum class Encoding { Utf8, Windows1251 };

using lcd::InputError;

// Bytes in the given encoding as well-formed UTF-8.
std::variant<std::string, InputError> DecodeInput(std::string_view bytes, Encoding encoding);

// The same in place, without a copy of UTF-8 that is well-formed already;
// bytes are left as they were on an error.
std::optional<InputError> DecodeInPlace(std::string& bytes, Encoding encoding);

// Exit statuses.
inline constexpr int kExitNormal = 0;   // every status Normal
inline constexpr int kExitFlagged = 1;  // listing written, some status is not Normal
inline constexpr int kExitUsage = 2;    // usage or input error, nothing written

// Runs the tool on args (without the program name). A read error of in
// that its stream buffer reports by throwing std::system_error is an input
// error; any other exception (memory that runs out among them) ends the run
// with kExitUsage and a message, never with abort.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace lcd::cli
