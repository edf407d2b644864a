#include "module/hd44780.h"

#include <algorithm>

namespace lcd {
namespace {

constexpr Picoseconds kShortInstruction = 37 * kMicrosecond;    // at 270 kHz
constexpr Picoseconds kLongInstruction = 1'520 * kMicrosecond;  // clear, return home
constexpr Picoseconds kFirstInitialisationWait = 4'100 * kMicrosecond;
constexpr Picoseconds kSecondInitialisationWait = 100 * kMicrosecond;
constexpr int kBlinkPhaseClocks = 102'400;  // 409.6 ms at 250 kHz
constexpr std::uint8_t kSpace = 0x20;

bool IsFunctionSet(std::uint8_t code) {
  return (code & 0xE0) == 0x20;
}
bool IsEightBitFunctionSet(std::uint8_t code) {
  return (code & 0xF0) == 0x30;
}

// An address that a line of DDRAM has.
bool OnALine(int address, bool two_lines) {
  return two_lines ? (address & 0x3F) < 40 : address < 80;
}

}  // namespace

Hd44780::Hd44780(int index, int oscillator_hz, EventLog& log)
    : index_(index),
      oscillator_hz_(std::max(oscillator_hz, 1)),
      log_(log),
      short_time_(kShortInstruction * kDefaultOscillatorHz / oscillator_hz_),
      long_time_(kLongInstruction * kDefaultOscillatorHz / oscillator_hz_) {
  // The internal reset's state: the display cleared, 8 bits, one line, 5 x 8,
  // display off, increment without shift. CGRAM holds what it held: zero here.
  ddram_.fill(kSpace);
}

Picoseconds Hd44780::ExecutionTime(std::uint8_t code) const {
  return code == 0x01 || (code & 0xFE) == 0x02 ? long_time_ : short_time_;
}

Picoseconds Hd44780::BlinkPhase() const {
  return Picoseconds{kBlinkPhaseClocks} * 1'000'000'000'000 / oscillator_hz_;
}

void Hd44780::Note(EventKind kind, Picoseconds time, int byte, bool data) {
  Event event;
  event.kind = kind;
  event.time = time;
  event.controller = index_;
  event.byte = byte;
  event.data = data;
  log_.Add(event);
}

void Hd44780::Check(Picoseconds time, Picoseconds start, Access access, std::uint8_t byte,
                    bool rs) {
  if (time != kWhenReady) {
    const bool initialising = access == Access::Instruction && IsEightBitFunctionSet(byte) &&
                              init_open_ && (init_function_sets_ == 1 || init_function_sets_ == 2);
    if (initialising) {
      const Picoseconds wait =
          init_function_sets_ == 1 ? kFirstInitialisationWait : kSecondInitialisationWait;
      if (time - last_function_set_ < wait) {
        Event event{EventKind::InitialisationWait, time, index_, byte};
        event.wait = wait;
        log_.Add(event);
      }
    } else if (time < busy_until_) {
      Event event{EventKind::WhileBusy, time, index_, byte};
      event.data = rs;
      event.wait = busy_until_ - time;
      log_.Add(event);
    }
  }
  if (!function_set_seen_ && !told_before_function_set_ &&
      !(access == Access::Instruction && IsFunctionSet(byte))) {
    told_before_function_set_ = true;
    Note(EventKind::BeforeFunctionSet, start, byte, rs);
  }
}

void Hd44780::Instruction(Picoseconds time, std::uint8_t code) {
  const Picoseconds start = Begin(time, Access::Instruction, code, false);
  Execute(code);
  if (IsEightBitFunctionSet(code) && init_open_) {
    ++init_function_sets_;
    last_function_set_ = start;
  } else {
    init_open_ = false;
  }
  busy_until_ = start + ExecutionTime(code);
}

void Hd44780::Execute(std::uint8_t code) {
  const int line = two_lines_ ? 40 : 80;
  if (code & 0x80) {  // set DDRAM address
    ac_ = code & 0x7F;
    in_cgram_ = false;
    if (!OnALine(ac_, two_lines_)) {
      Event event{EventKind::AddressBetweenLines, now_, index_, code, ac_};
      event.twoLines = two_lines_;
      log_.Add(event);
    }
  } else if (code & 0x40) {  // set CGRAM address
    ac_ = code & 0x3F;
    in_cgram_ = true;
  } else if (code & 0x20) {  // function set
    eight_bit_ = code & 0x10;
    two_lines_ = code & 0x08;
    tall_font_ = code & 0x04;
    function_set_seen_ = true;
    have_high_ = false;
    shift_ %= two_lines_ ? 40 : 80;
    if (tall_font_ && !two_lines_) Note(EventKind::TallFont, now_, code, false);
  } else if (code & 0x10) {  // cursor or display shift
    const bool right = code & 0x04;
    if (code & 0x08) {
      shift_ = (shift_ + (right ? line - 1 : 1)) % line;
    } else {
      Step(right ? 1 : -1);
    }
  } else if (code & 0x08) {  // display on/off control
    display_on_ = code & 0x04;
    cursor_on_ = code & 0x02;
    blink_on_ = code & 0x01;
  } else if (code & 0x04) {  // entry mode set
    increment_ = code & 0x02;
    shift_on_write_ = code & 0x01;
  } else if (code & 0x02) {  // return home
    ac_ = 0;
    in_cgram_ = false;
    shift_ = 0;
  } else if (code & 0x01) {  // clear display
    ddram_.fill(kSpace);
    ddram_written_.fill(true);
    ac_ = 0;
    in_cgram_ = false;
    shift_ = 0;
    increment_ = true;
  }
}

void Hd44780::WriteCgram(Picoseconds start, std::uint8_t byte) {
  const auto at = static_cast<std::size_t>(ac_);
  if (byte & 0xE0) {
    Event event{EventKind::TextIntoCgram, start, index_, byte, ac_, true, true};
    log_.Add(event);
  }
  cgram_[at] = byte;
  cgram_written_[at] = true;
  Step(increment_ ? 1 : -1);
}

std::uint8_t Hd44780::ReadData(Picoseconds time) {
  const Picoseconds start = Begin(time, Access::Read, 0, true);
  const auto at = static_cast<std::size_t>(ac_);
  const bool written = in_cgram_ ? cgram_written_[at] : ddram_written_[at];
  const std::uint8_t value = in_cgram_ ? cgram_[at] : ddram_[at];
  if (!written) {
    Event event{EventKind::UnwrittenRead, start, index_, -1, ac_, true, in_cgram_};
    log_.Add(event);
  }
  Step(increment_ ? 1 : -1);  // reading does not shift the display
  busy_until_ = start + ExecutionTime(0x80);
  return value;
}

std::uint8_t Hd44780::ReadBusyAndAddress(Picoseconds time) {
  last_ddram_write_ = -1;
  const Picoseconds at = time == kWhenReady ? std::max(now_, busy_until_) : time;
  now_ = std::max(now_, at);
  return static_cast<std::uint8_t>((at < busy_until_ ? 0x80 : 0) | (ac_ & 0x7F));
}

std::uint8_t Hd44780::Transfer(Picoseconds time, bool rs, bool rw, std::uint8_t pins) {
  last_ddram_write_ = -1;  // a high nibble writes nothing yet
  const auto transfer = [&](Picoseconds at, bool r, bool w, std::uint8_t byte) -> std::uint8_t {
    if (!w && !r) Instruction(at, byte);
    if (!w && r) WriteData(at, byte);
    if (w && !r) return ReadBusyAndAddress(at);
    if (w && r) return ReadData(at);
    return 0;
  };
  if (eight_bit_) return transfer(time, rs, rw, pins);
  if (!have_high_) {
    have_high_ = true;
    high_ = pins & 0xF0;
    high_rs_ = rs;
    high_rw_ = rw;
    high_time_ = time;
    if (!rw) return 0;
    read_latch_ = transfer(time, rs, rw, 0);  // a read gives its byte's high nibble first
    return read_latch_ & 0xF0;
  }
  have_high_ = false;
  if (rs != high_rs_ || rw != high_rw_) {
    const int byte = high_rw_ ? read_latch_ : high_ | (pins >> 4);
    Event event{EventKind::NibblesOutOfStep, time, index_, byte};
    event.data = high_rs_;
    log_.Add(event);
  }
  if (high_rw_) return static_cast<std::uint8_t>(read_latch_ << 4);
  // The byte is checked against the busy flag where its first nibble came.
  const auto byte = static_cast<std::uint8_t>(high_ | (pins >> 4));
  transfer(high_time_ == kWhenReady ? time : high_time_, high_rs_, false, byte);
  now_ = std::max(now_, time);
  return 0;
}

}  // namespace lcd
