// An input that could not be taken: a text, a glyph drawn in text, a file.
#pragma once

#include "codes/message.h"

namespace lcd {

struct InputError {
  Message message;  // what is wrong, and where
};

}  // namespace lcd
