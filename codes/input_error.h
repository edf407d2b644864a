// An input that could not be taken: a text, a glyph drawn in text, a file.
#pragma once

#include <string>

namespace lcd {

struct InputError {
  std::string message;  // what is wrong, and where
};

}  // namespace lcd
