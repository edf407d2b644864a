// The library's messages in English, as the command line says them.
#pragma once

#include <string>

#include "codes/message.h"

namespace lcd::cli {

// What message says; a message it wraps is worded where it stands.
std::string Words(const Message& message);

}  // namespace lcd::cli
