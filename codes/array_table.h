// The 256-byte array of a text in any output format, written as it is made:
// a text of megabytes streams through in pieces and is never copied whole.
#pragma once

#include <string_view>

#include "codes/format.h"
#include "codes/listing.h"

namespace lcd {

// The array of text in format, to sink in pieces of whole lines of a few
// dozen kilobytes: for "db" the program's own listing (as
// WriteArray256Table writes it), for the others the format's table of it.
ArrayResult WriteArrayTable(std::string_view text, const OutputFormat& format,
                            const WriteOptions& write, const TextOptions& options,
                            const ListingSink& sink, std::string_view label = kArrayLabel);

}  // namespace lcd
