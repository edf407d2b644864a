// What the readers of a firmware's traffic share: their error, the bus of
// the module's pins that turns levels into strobes of E, and the names of
// those pins.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "module/module.h"

namespace lcd {

// Input that cannot be read: the message names the line or the time.
struct TrafficError {
  Message message;
};

// What a reader played: the time its traffic ended, or the error that
// stopped it (what came before the error was played).
struct Played {
  Picoseconds end = 0;
  std::optional<TrafficError> error;
};

// Called after each operation that reached the module, with its time.
using AfterOperation = std::function<void(Picoseconds)>;

// The module's pins that a dump can name, in this order.
enum class Pin : std::uint8_t { Rs, Rw, E, E2, D0, D1, D2, D3, D4, D5, D6, D7 };
inline constexpr int kPins = 12;
std::string_view PinName(int pin);  // "rs", "rw", "e", "e2", "d0" … "d7"

// Calls item with each item of a list of them parted by commas, in order
// (an empty list is one empty item), until it gives a message; that
// message, or none.
std::optional<Message> ForEachListItem(
    std::string_view list, const std::function<std::optional<Message>(std::string_view)>& item);

// Names given to pins, "rs=RS,e=E,d4=PORTD[4],…": each pin at most once;
// rs, e and either d4-d7 or d0-d7 are needed, rw (tied low when left out)
// and e2 (a 40 x 4's second controller) may be given.
using PinNames = std::array<std::string, kPins>;
std::variant<PinNames, Message> ParsePinNames(std::string_view list);

// The levels of the pins as they change, turned into the module's
// operations: where E (or E2) falls, RS, R/W and the data pins as they stood
// are latched. On a 4-bit bus D3-D0 are open (read as 1). A pin at x or z
// there is an event, and taken as 0. Levels are masks: bit p for pin p.
class PinBus {
 public:
  // wired: the pins the dump has.
  PinBus(Module& module, std::uint32_t wired, AfterOperation after);
  // The levels after a moment of the dump: high, and x or z.
  void Set(Picoseconds time, std::uint32_t high, std::uint32_t unknown) {
    // Latched as they stood before this moment: what E's fall holds.
    constexpr std::uint32_t kEs =
        (1u << static_cast<int>(Pin::E)) | (1u << static_cast<int>(Pin::E2));
    const std::uint32_t falling = high_ & ~high & ~unknown & ~unknown_;
    if (falling & kEs) Fall(time, falling);
    high_ = high;
    unknown_ = unknown;
  }

 private:
  void Fall(Picoseconds time, std::uint32_t falling) {
    if (falling & (1u << static_cast<int>(Pin::E))) Latch(0, time);
    if ((falling & (1u << static_cast<int>(Pin::E2))) && module_.Controllers() > 1) {
      Latch(1, time);
    }
  }
  void Latch(int e, Picoseconds time) {
    constexpr std::uint32_t kUsed =
        ~((1u << static_cast<int>(Pin::E)) | (1u << static_cast<int>(Pin::E2)));
    if (unknown_ & wired_ & kUsed) NoteUnknown(e, time);
    // Open pins read 1 (D3-D0 of a 4-bit bus), an unknown one 0; R/W not
    // wired is tied low.
    const std::uint32_t level =
        (high_ & ~unknown_ & wired_) | (~wired_ & ~(1u << static_cast<int>(Pin::Rw)));
    const bool rs = (level >> static_cast<int>(Pin::Rs)) & 1;
    const bool rw = (level >> static_cast<int>(Pin::Rw)) & 1;
    const auto pins = static_cast<std::uint8_t>(level >> static_cast<int>(Pin::D0));
    module_.Strobe(e, time, rs, rw, pins);
    if (after_) after_(time);
  }
  // The events of the pins at x or z where E fell.
  void NoteUnknown(int e, Picoseconds time);
  Module& module_;
  std::uint32_t wired_;
  AfterOperation after_;
  std::uint32_t high_ = 0;
  std::uint32_t unknown_;
};

}  // namespace lcd
