// The operation stream, written by hand or logged by a firmware: one
// operation a line.
//
//   # a comment, and blank lines
//   cmd 0x38               an instruction (several may follow on a line)
//   data 0x41 65 0b1000001 data bytes
//   data "Привет"          a text, in the ROM's display codes
//   wait 2ms               time passes (ns, us, ms, s; 1.5ms too)
//   E2 data "…"            an operation of a 40 x 4's second controller
//
// Until the first wait the stream keeps no time: each operation comes as
// soon as the one before it has ended (a firmware that reads the busy flag).
// From the first wait on, an operation comes at the sum of the waits
// before it, and the controller may still be busy then.
#pragma once

#include <istream>
#include <optional>

#include "codes/text_encoding.h"
#include "module/traffic.h"

namespace lcd {

// "2ms", "1.5us", "40 us", "500ns", "1s" in picoseconds; none for anything
// else or more than a day.
std::optional<Picoseconds> ParseDuration(std::string_view text);

// Plays the stream into module; text is read with text's codes. An error
// names the line.
Played PlayStream(std::istream& in, Module& module, const TextOptions& text,
                  const AfterOperation& after = {});

}  // namespace lcd
