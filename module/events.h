// What the module's model notices in a firmware's traffic: the firmware's
// mistakes with this controller and the moments whose result the data sheet
// leaves open, each with its time and byte. The front ends word them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lcd {

// Time in picoseconds from the start of the traffic.
using Picoseconds = std::int64_t;
inline constexpr Picoseconds kNanosecond = 1'000;
inline constexpr Picoseconds kMicrosecond = 1'000'000;
inline constexpr Picoseconds kMillisecond = 1'000'000'000;

enum class EventKind : std::uint8_t {
  TextIntoCgram,        // data with bits 5-7 set while the address counter is in CGRAM
  WhileBusy,            // an instruction or data while the last one still runs
  InitialisationWait,   // a function set of the initialisation sooner than it must wait
  NibblesOutOfStep,     // the two halves of a 4-bit transfer differ in RS or R/W
  BeforeFunctionSet,    // traffic before the first function set
  NeverShown,           // text written where the module never shows it
  BlankGlyph,           // a code other than the space whose glyph the ROM leaves blank
  AddressBetweenLines,  // a DDRAM address no line has (2 lines: 28-3F, 68-7F; 1 line: 50-7F)
  UnwrittenRead,        // a read of memory nothing was written into
  TallFont,             // a 5 x 10 font: taken, drawn in 5 x 8 (the ROM data are 5 x 8)
  UndefinedPin,         // a pin at x or z where E falls (taken as 0)
  I2cNack,              // a byte of the backpack's address that no one acknowledged
  I2cWrongAddress,      // a message to another address than the backpack's
  I2cMalformed,         // a byte cut short by a stop or start
};

struct Event {
  EventKind kind{};
  Picoseconds time = 0;
  int controller = 0;     // 0: E1, 1: E2 of a 40 x 4
  int byte = -1;          // the byte sent, where there is one
  int address = -1;       // the DDRAM or CGRAM address, or the I2C address
  bool data = false;      // the byte went to data (RS = 1), not to an instruction
  bool cgram = false;     // address is a CGRAM address
  Picoseconds wait = 0;   // WhileBusy: how long it was still busy; InitialisationWait: the wait
                          // the data sheet asks for
  int pin = -1;           // UndefinedPin: the pin's index in its reader's pin list
  bool twoLines = false;  // AddressBetweenLines: the display had two lines then
  friend bool operator==(const Event&, const Event&) = default;
};

// The events of one run in the order they came, at most a cap of them kept
// (a firmware that never waits is busy on every byte); the rest counted.
class EventLog {
 public:
  explicit EventLog(std::size_t cap = 10000) : cap_(cap) {}
  void Add(const Event& event) {
    if (events_.size() < cap_) {
      events_.push_back(event);
    } else {
      ++dropped_;
    }
  }
  const std::vector<Event>& Events() const { return events_; }
  std::size_t Dropped() const { return dropped_; }
  std::size_t Count() const { return events_.size() + dropped_; }
  bool Empty() const { return Count() == 0; }
  // In the order of their times (those told at the end, such as text never
  // shown, belong where the text was written).
  void SortByTime() {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
  }

 private:
  std::size_t cap_;
  std::vector<Event> events_;
  std::size_t dropped_ = 0;
};

}  // namespace lcd
