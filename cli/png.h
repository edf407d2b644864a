// A bitmap as a PNG file, through libpng.
#pragma once

#include <string>

#include "display/preview.h"

namespace lcd::cli {

// The PNG file of bitmap (8-bit RGB), or empty when libpng fails.
std::string EncodePng(const Bitmap& bitmap);

}  // namespace lcd::cli
