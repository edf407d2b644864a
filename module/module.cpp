#include "module/module.h"
#include "module/traffic.h"

#include <algorithm>

namespace lcd {
namespace {

constexpr int kLine = 40;  // characters of a line with two lines; one line has 80
constexpr std::array<std::uint8_t, 4> kConfiguration = {0x38, 0x0C, 0x06, 0x01};

// A run's line (0 or 1) and its first position on the line.
int LineOf(const RowRun& run) {
  return (run.address >> 6) & 1;
}
int OffsetOf(const RowRun& run) {
  return run.address & 0x3F;
}

}  // namespace

int ModuleGeometry::Controllers() const {
  int controllers = 1;
  for (const auto& runs : rows) {
    for (const RowRun& run : runs) controllers = std::max(controllers, run.controller + 1);
  }
  return controllers;
}

std::variant<ModuleGeometry, Message> GeometryOf(DisplaySize size,
                                                 std::span<const int> line_addresses) {
  ModuleGeometry geometry{size, RowRuns(size)};
  if (line_addresses.empty()) return geometry;
  std::size_t runs = 0;
  for (const auto& row : geometry.rows) runs += row.size();
  if (line_addresses.size() != runs) {
    if (size == DisplaySize{16, 1}) return Say(MessageKind::LineAddressesForHalves, runs);
    return Say(MessageKind::LineAddressesExpected, runs, DisplaySizeName(size));
  }
  std::size_t next = 0;
  for (auto& row : geometry.rows) {
    for (RowRun& run : row) {
      const int address = line_addresses[next++];
      if (address < 0 || address > 0x67 || (address > 0x27 && address < 0x40)) {
        return Say(MessageKind::NoMemoryAddress, next);
      }
      run.address = static_cast<LcdCode>(address);
    }
  }
  return geometry;
}

Module::Module(ModuleGeometry geometry, const RomGlyphs& rom, ModuleOptions options)
    : geometry_(std::move(geometry)), rom_(rom), log_(options.eventCap) {
  for (int e = 0; e < geometry_.Controllers(); ++e) {
    controllers_.push_back(std::make_unique<Hd44780>(e, options.oscillatorHz, log_));
    SeeShown(e);
  }
  for (int code = 16; code < 256; ++code) {
    const GlyphRows& rows = rom_.Rows(static_cast<LcdCode>(code));
    blank_[static_cast<std::size_t>(code)] =
        code != kSpace && (!rom_.Has(static_cast<LcdCode>(code)) ||
                           std::all_of(rows.begin(), rows.end(), [](auto r) { return r == 0; }));
  }
}

std::uint8_t Module::StrobeChecked(int e, Picoseconds time, bool rs, bool rw, std::uint8_t pins) {
  if (Late(e, time)) return 0;
  const std::uint8_t read = controllers_[static_cast<std::size_t>(e)]->Strobe(time, rs, rw, pins);
  Checked(e);
  return read;
}

void Module::Instruction(int e, Picoseconds time, std::uint8_t code) {
  if (Late(e, time)) return;
  controllers_[static_cast<std::size_t>(e)]->Instruction(time, code);
  Checked(e);
}

bool Module::Shows(int e, int address) const {
  const Hd44780& controller = Controller(e);
  const bool two_lines = controller.TwoLines();
  for (const auto& runs : geometry_.rows) {
    for (const RowRun& run : runs) {
      if (run.controller != e) continue;
      if (two_lines) {
        if (((address >> 6) & 1) != LineOf(run) || (address & 0x3F) >= kLine) continue;
        const int position =
            ((address & 0x3F) - controller.DisplayShift() - OffsetOf(run) + 2 * kLine) % kLine;
        if (position < run.width) return true;
      } else {
        if (LineOf(run) != 0 || address >= 2 * kLine) continue;  // one line: line 2 not driven
        const int position =
            (address - controller.DisplayShift() - OffsetOf(run) + 4 * kLine) % (2 * kLine);
        if (position < run.width) return true;
      }
    }
  }
  return false;
}

void Module::SeeShown(int e) {
  Unseen& unseen = unseen_[static_cast<std::size_t>(e)];
  const Hd44780& controller = Controller(e);
  unseen.shift = controller.DisplayShift();
  unseen.two_lines = controller.TwoLines();
  std::bitset<128>& shown = shown_[static_cast<std::size_t>(e)];
  for (int address = 0; address < 128; ++address) {
    shown[static_cast<std::size_t>(address)] = Shows(e, address);
  }
  unseen.addresses &= ~shown;
  for (std::size_t address = 0; address < 128; ++address) {
    unshown_[static_cast<std::size_t>(e)][address] = !shown[address] && !unseen.addresses[address];
  }
}

void Module::Written(int e, int address) {
  const Hd44780& controller = Controller(e);
  Unseen& unseen = unseen_[static_cast<std::size_t>(e)];
  const auto at = static_cast<std::size_t>(address);
  const std::uint8_t code = controller.Ddram()[at];
  if (blank_[code]) log_.Add({EventKind::BlankGlyph, controller.Now(), e, code, address, true});
  if (code != kSpace && !shown_[static_cast<std::size_t>(e)][at] && !unseen.addresses[at]) {
    unseen.addresses.set(at);
    unshown_[static_cast<std::size_t>(e)][at] = false;
    unseen.time[at] = controller.Now();
    unseen.byte[at] = code;
  }
}

void Module::Finish() {
  for (int e = 0; e < Controllers(); ++e) {
    const Unseen& unseen = unseen_[static_cast<std::size_t>(e)];
    for (std::size_t address = 0; address < 128; ++address) {
      if (!unseen.addresses[address]) continue;
      log_.Add({EventKind::NeverShown, unseen.time[address], e, unseen.byte[address],
                static_cast<int>(address), true});
    }
  }
  log_.SortByTime();
}

Picoseconds Module::Now() const {
  Picoseconds now = left_out_;
  for (const auto& controller : controllers_) now = std::max(now, controller->Now());
  return now;
}

std::uint64_t Module::Version() const {
  std::uint64_t version = 0;
  for (const auto& controller : controllers_) version += controller->Version();
  return version;
}

CellPicture Module::Cells(Picoseconds time) const {
  const Picoseconds phase = controllers_.front()->BlinkPhase();
  return Cells(phase > 0 && (std::max<Picoseconds>(time, 0) / phase) % 2 == 1);
}

int Module::AddressUnder(const RowRun& run, int column) const {
  const Hd44780& controller = Controller(run.controller);
  const int position = OffsetOf(run) + column + controller.DisplayShift();
  if (controller.TwoLines()) return LineOf(run) * 0x40 + position % kLine;
  return LineOf(run) == 0 ? position % (2 * kLine) : -1;  // one line: line 2 is not driven
}

GlyphRows Module::CellRows(const RowRun& run, int column, bool block_phase) const {
  const Hd44780& controller = Controller(run.controller);
  const int address = controller.DisplayOn() ? AddressUnder(run, column) : -1;
  if (address < 0) return {};
  const std::uint8_t code = controller.Ddram()[static_cast<std::size_t>(address)];
  GlyphRows rows{};
  if (code < 16) {  // user characters 0-7, and 8-15 the same again
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r] = controller.Cgram()[(code & 7u) * 8 + r] & 0x1F;
    }
  } else if (rom_.Has(code)) {
    rows = rom_.Rows(code);
  }
  if (!controller.AddressInCgram() && controller.AddressCounter() == address) {
    if (controller.BlinkOn() && block_phase) {
      rows.fill(0x1F);  // the blinking block
    } else if (controller.CursorOn()) {
      rows[kGlyphRows - 1] = 0x1F;  // the cursor: the 8th line
    }
  }
  return rows;
}

CellPicture Module::Cells(bool block_phase) const {
  const DisplaySize size = geometry_.size;
  CellPicture cells(static_cast<std::size_t>(size.rows),
                    std::vector<GlyphRows>(static_cast<std::size_t>(size.columns)));
  for (std::size_t row = 0; row < geometry_.rows.size() && row < cells.size(); ++row) {
    for (const RowRun& run : geometry_.rows[row]) {
      for (int column = 0; column < run.width; ++column) {
        cells[row][static_cast<std::size_t>(run.column + column)] =
            CellRows(run, column, block_phase);
      }
    }
  }
  return cells;
}

DisplayText Module::Codes() const {
  const DisplaySize size = geometry_.size;
  DisplayText codes(static_cast<std::size_t>(size.rows),
                    std::vector<LcdCode>(static_cast<std::size_t>(size.columns), kSpace));
  for (std::size_t row = 0; row < geometry_.rows.size() && row < codes.size(); ++row) {
    for (const RowRun& run : geometry_.rows[row]) {
      for (int column = 0; column < run.width; ++column) {
        const int address = AddressUnder(run, column);
        if (address < 0) continue;
        codes[row][static_cast<std::size_t>(run.column + column)] =
            Controller(run.controller).Ddram()[static_cast<std::size_t>(address)];
      }
    }
  }
  return codes;
}

Bitmap Module::Render(Picoseconds time, ColourScheme scheme, DisplayLayout layout) const {
  return RenderCells(Cells(time), geometry_.size, scheme, layout);
}

std::string Module::Art(Picoseconds time) const {
  return RenderCellsArt(Cells(time), geometry_.size);
}

void Configure(Module& module) {
  for (int e = 0; e < module.Controllers(); ++e) {
    for (const std::uint8_t code : kConfiguration) module.Instruction(e, kWhenReady, code);
  }
}

void LoadGlyphs(Module& module, int e, int slot, std::span<const GlyphRows> glyphs) {
  module.Instruction(e, kWhenReady, static_cast<std::uint8_t>(0x40 | (slot * 8)));
  for (const GlyphRows& rows : glyphs) {
    for (const std::uint8_t row : rows) module.Data(e, kWhenReady, row);
  }
}

void WriteAt(Module& module, int e, LcdCode address, std::span<const LcdCode> codes) {
  module.Instruction(e, kWhenReady, static_cast<std::uint8_t>(0x80 | address));
  for (const LcdCode code : codes) module.Data(e, kWhenReady, code);
}

Message EventMessage(const Event& event, DisplaySize size, std::string_view rom) {
  using K = MessageKind;
  const auto sent = [&] {
    if (event.byte < 0) return Say(K::EventRead);
    return Say(event.data ? K::EventSentData : K::EventSentInstruction, event.byte);
  };
  switch (event.kind) {
    case EventKind::TextIntoCgram:
      return Say(K::EventTextIntoCgram, event.byte, event.address);
    case EventKind::WhileBusy:
      return Say(K::EventWhileBusy, event.wait).With(sent());
    case EventKind::InitialisationWait:
      return Say(K::EventInitialisationWait, event.byte, event.wait);
    case EventKind::NibblesOutOfStep:
      return Say(K::EventNibblesOutOfStep, event.byte);
    case EventKind::BeforeFunctionSet:
      return Say(K::EventBeforeFunctionSet).With(sent());
    case EventKind::NeverShown:
      return Say(K::EventNeverShown, event.byte, event.address, DisplaySizeName(size));
    case EventKind::BlankGlyph:
      return Say(K::EventBlankGlyph, event.byte, event.address, rom);
    case EventKind::AddressBetweenLines:
      return Say(K::EventAddressBetweenLines, event.address, event.byte, event.twoLines ? 2 : 1);
    case EventKind::UnwrittenRead:
      return Say(K::EventUnwrittenRead, event.cgram ? "CGRAM" : "DDRAM", event.address);
    case EventKind::TallFont:
      return Say(K::EventTallFont, event.byte);
    case EventKind::UndefinedPin:
      return Say(K::EventUndefinedPin, PinName(event.pin));
    case EventKind::I2cNack:
      return Say(K::EventI2cNack, event.byte, event.address);
    case EventKind::I2cWrongAddress:
      return Say(K::EventI2cWrongAddress, event.address);
    case EventKind::I2cMalformed:
      break;
  }
  return Say(K::EventI2cMalformed);
}

}  // namespace lcd
