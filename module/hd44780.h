// One HD44780 controller as its data sheet describes it, instruction by
// instruction: the display data RAM (DDRAM, 80 bytes), the character
// generator RAM (CGRAM, 64 bytes), the address counter, the display shift,
// the display, cursor and blink flags, the 8- or 4-bit bus, and the time each
// instruction runs, during which the busy flag is set.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "module/events.h"

namespace lcd {

// The oscillator's frequency of the data sheet's times (37 us, 1.52 ms).
inline constexpr int kDefaultOscillatorHz = 270'000;

// A time that is no time: the operation runs as soon as the controller is
// ready (a caller that plays bytes without a clock).
inline constexpr Picoseconds kWhenReady = -1;

class Hd44780 {
 public:
  // index names the controller in its events (0: E1, 1: E2). The events go
  // into log, which must outlive the controller.
  Hd44780(int index, int oscillator_hz, EventLog& log);

  // One transfer of the bus, latched where E falls: rs, r/w and the data
  // pins D7-D0 (on a 4-bit bus the controller reads D7-D4, D3-D0 are open
  // and its pull-ups read them as 1). With an 8-bit interface (DL = 1, as
  // after power-on) a transfer is a byte; with DL = 0 two transfers are
  // one, the high nibble first. Returns what a read puts on the bus.
  std::uint8_t Strobe(Picoseconds time, bool rs, bool rw, std::uint8_t pins) {
    if (KeepsHighNibble(rw)) {
      last_ddram_write_ = -1;
      have_high_ = true;
      high_ = pins & 0xF0;
      high_rs_ = rs;
      high_rw_ = false;
      high_time_ = time;
      return 0;
    }
    return Transfer(time, rs, rw, pins);
  }
  // Whether a strobe only keeps the high nibble of a 4-bit write, which
  // changes nothing the controller shows until its low nibble comes.
  bool KeepsHighNibble(bool rw) const { return !eight_bit_ && !have_high_ && !rw; }

  // The same as whole bytes, whatever the interface's width (a log of the
  // bytes a firmware sent).
  void Instruction(Picoseconds time, std::uint8_t code);
  void WriteData(Picoseconds time, std::uint8_t byte);
  std::uint8_t ReadData(Picoseconds time);
  std::uint8_t ReadBusyAndAddress(Picoseconds time);  // BF in bit 7, AC in bits 0-6

  // The state, as the data sheet names it.
  const std::array<std::uint8_t, 128>& Ddram() const { return ddram_; }  // by address
  const std::array<std::uint8_t, 64>& Cgram() const { return cgram_; }
  int AddressCounter() const { return ac_; }
  bool AddressInCgram() const { return in_cgram_; }
  bool Increment() const { return increment_; }          // I/D
  bool ShiftOnWrite() const { return shift_on_write_; }  // S
  bool DisplayOn() const { return display_on_; }         // D
  bool CursorOn() const { return cursor_on_; }           // C
  bool BlinkOn() const { return blink_on_; }             // B
  bool EightBit() const { return eight_bit_; }           // DL
  bool TwoLines() const { return two_lines_; }           // N
  bool TallFont() const { return tall_font_; }           // F
  // How far the display is shifted to the left, in characters (0-39 with two
  // lines, 0-79 with one).
  int DisplayShift() const { return shift_; }
  // The time the running instruction ends (the busy flag is set until then).
  Picoseconds BusyUntil() const { return busy_until_; }
  // The time of the last operation.
  Picoseconds Now() const { return now_; }
  // Counts every change of what the controller shows (memory, shift,
  // flags, the address counter); the same count, the same picture.
  std::uint64_t Version() const { return version_; }
  // How long an instruction takes at this oscillator; read of the busy flag 0.
  Picoseconds ExecutionTime(std::uint8_t code) const;
  // How long one phase of the blinking lasts (409.6 ms at 250 kHz).
  Picoseconds BlinkPhase() const;

  // The last data written into DDRAM by WriteData (for the module's checks):
  // its address, or -1 when the last operation wrote none.
  int LastDdramWrite() const { return last_ddram_write_; }

 private:
  enum class Access { Instruction, Write, Read };
  // Strobe but for the high nibble of a write.
  std::uint8_t Transfer(Picoseconds time, bool rs, bool rw, std::uint8_t pins);
  // When an operation at time runs, after the checks of the bus; kWhenReady
  // runs when the last one ends.
  Picoseconds Begin(Picoseconds time, Access access, std::uint8_t byte, bool rs);
  void WriteCgram(Picoseconds start, std::uint8_t byte);
  // The checks of the bus' timing and order an operation may fail.
  void Check(Picoseconds time, Picoseconds start, Access access, std::uint8_t byte, bool rs);
  void Run(Picoseconds start, std::uint8_t code);
  void Execute(std::uint8_t code);
  void Step(int direction);  // the address counter one up or down
  void Note(EventKind kind, Picoseconds time, int byte, bool data);

  int index_;
  int oscillator_hz_;
  EventLog& log_;
  // The times of the instructions at this oscillator: 37 us and 1.52 ms at
  // 270 kHz.
  Picoseconds short_time_;
  Picoseconds long_time_;

  std::array<std::uint8_t, 128> ddram_{};
  std::array<std::uint8_t, 64> cgram_{};
  std::array<bool, 128> ddram_written_{};
  std::array<bool, 64> cgram_written_{};
  int ac_ = 0;
  bool in_cgram_ = false;
  bool increment_ = true;
  bool shift_on_write_ = false;
  bool display_on_ = false;
  bool cursor_on_ = false;
  bool blink_on_ = false;
  bool eight_bit_ = true;
  bool two_lines_ = false;
  bool tall_font_ = false;
  int shift_ = 0;

  Picoseconds now_ = 0;
  Picoseconds busy_until_ = 0;
  std::uint64_t version_ = 0;
  int last_ddram_write_ = -1;

  // The initialisation by instruction: the 8-bit function sets that begin
  // the traffic, and when the last of them came.
  int init_function_sets_ = 0;
  bool init_open_ = true;
  Picoseconds last_function_set_ = 0;
  bool function_set_seen_ = false;
  bool told_before_function_set_ = false;

  // The high nibble of a 4-bit transfer, while its low nibble is awaited.
  bool have_high_ = false;
  std::uint8_t high_ = 0;
  bool high_rs_ = false;
  bool high_rw_ = false;
  Picoseconds high_time_ = 0;
  std::uint8_t read_latch_ = 0;  // the byte a 4-bit read gives, its low nibble second
};

// The operations every byte of text takes, here so that a reader's loop
// does not call through them.

inline Picoseconds Hd44780::Begin(Picoseconds time, Access access, std::uint8_t byte, bool rs) {
  last_ddram_write_ = -1;
  const Picoseconds start = time == kWhenReady ? std::max(now_, busy_until_) : time;
  // Most operations pass every check: those that may not are checked.
  if ((time != kWhenReady &&
       (time < busy_until_ || (init_open_ && access == Access::Instruction))) ||
      !function_set_seen_) {
    Check(time, start, access, byte, rs);
  }
  now_ = std::max(now_, start);
  ++version_;
  return start;
}

inline void Hd44780::Step(int direction) {
  if (in_cgram_) {
    ac_ = (ac_ + direction) & 0x3F;
  } else if (two_lines_) {
    // The first line ends at 27 and goes on with the second at 40; the
    // second ends at 67 and goes on with the first.
    if (direction > 0) {
      ac_ = ac_ == 0x27 ? 0x40 : ac_ == 0x67 ? 0x00 : (ac_ + 1) & 0x7F;
    } else {
      ac_ = ac_ == 0x40 ? 0x27 : ac_ == 0x00 ? 0x67 : (ac_ - 1) & 0x7F;
    }
  } else if (direction > 0) {
    ac_ = ac_ == 0x4F ? 0x00 : (ac_ + 1) & 0x7F;
  } else {
    ac_ = ac_ == 0x00 ? 0x4F : (ac_ - 1) & 0x7F;
  }
}

inline void Hd44780::WriteData(Picoseconds time, std::uint8_t byte) {
  const Picoseconds start = Begin(time, Access::Write, byte, true);
  if (in_cgram_) {
    WriteCgram(start, byte);
  } else {
    const auto at = static_cast<std::size_t>(ac_);
    ddram_[at] = byte;
    ddram_written_[at] = true;
    last_ddram_write_ = ac_;
    Step(increment_ ? 1 : -1);
    if (shift_on_write_) {
      const int line = two_lines_ ? 40 : 80;
      shift_ = (shift_ + (increment_ ? 1 : line - 1)) % line;  // I/D = 1 shifts to the left
    }
  }
  busy_until_ = start + short_time_;  // as every instruction but clear and return home
}

}  // namespace lcd
