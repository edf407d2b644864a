// Internals of the traffic readers that the library's own tests reach: each
// reader with its fast way on or off. The fast way reads the lines or words
// that make up nearly all of a firmware's traffic a machine word at a time
// and leaves every other one, and every mistake, to the plain way, which
// reads a byte at a time; the two must give the same module, events and
// errors.
#pragma once

#include <cstddef>

#include "module/stream.h"
#include "module/vcd.h"

namespace lcd::detail {

struct ReadWay {
  bool fast = true;
  std::size_t* fast_taken = nullptr;  // when given: the words or lines the fast way took
};

Played PlayVcd(std::istream& in, Module& module, const PinNames& pins, const AfterOperation& after,
               ReadWay way);
Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after, ReadWay way);
Played PlayStream(std::istream& in, Module& module, const TextOptions& text,
                  const AfterOperation& after, ReadWay way);

}  // namespace lcd::detail
