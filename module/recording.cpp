#include "module/recording.h"

#include <algorithm>
#include <cstring>

namespace lcd {

Played PlayTraffic(std::istream& in, Module& module, const TrafficSource& source,
                   const TextOptions& text, std::optional<Picoseconds> at,
                   const AfterOperation& after) {
  if (at) module.StopAfter(*at);
  Played played;
  switch (source.kind) {
    case TrafficSource::Kind::Stream:
      played = PlayStream(in, module, text, after);
      break;
    case TrafficSource::Kind::Bus:
      played = PlayVcd(in, module, source.pins, after);
      break;
    case TrafficSource::Kind::I2c:
      played = PlayI2cVcd(in, module, source.backpack, after);
      break;
  }
  if (!played.error) module.Finish();
  return played;
}

std::variant<Recording, TrafficError> Recording::Read(std::istream& in, ModuleGeometry geometry,
                                                      const RomGlyphs& rom,
                                                      const TrafficSource& source,
                                                      const TextOptions& text,
                                                      ModuleOptions options) {
  Module module(std::move(geometry), rom, options);
  Recording recording;
  recording.geometry_ = module.Geometry();
  recording.blink_phase_ = module.Controller(0).BlinkPhase();
  recording.controllers_.resize(static_cast<std::size_t>(module.Controllers()));
  const auto& rows = recording.geometry_.rows;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const RowRun& run : rows[row]) {
      Controller& controller = recording.controllers_[static_cast<std::size_t>(run.controller)];
      for (int column = 0; column < run.width; ++column) {
        controller.cells.emplace_back(static_cast<int>(row), run.column + column);
        controller.runs.emplace_back(run, column);
      }
    }
  }
  std::vector<std::uint64_t> seen;
  recording.shown_.resize(recording.controllers_.size());
  for (int e = 0; e < module.Controllers(); ++e) {
    Controller& controller = recording.controllers_[static_cast<std::size_t>(e)];
    Shown& shown = recording.shown_[static_cast<std::size_t>(e)];
    Look(module, controller, e, shown);
    controller.first = shown.frame;
    controller.blinks.push_back({0, 0});
    controller.blink_cells = shown.block;
    seen.push_back(module.Controller(e).Version());
  }
  const Played played = PlayTraffic(in, module, source, text, std::nullopt, [&](Picoseconds time) {
    for (int e = 0; e < module.Controllers(); ++e) {
      const std::uint64_t version = module.Controller(e).Version();
      if (version == seen[static_cast<std::size_t>(e)]) continue;
      seen[static_cast<std::size_t>(e)] = version;
      recording.Capture(module, e, time);
    }
  });
  if (played.error) return *played.error;
  recording.end_ = played.end;
  recording.log_ = module.Log();
  recording.shown_ = {};
  recording.scratch_ = {};
  for (Controller& controller : recording.controllers_) {  // what growing left over
    controller.runs = {};                                  // needed only while reading
    controller.times.shrink_to_fit();
    controller.firsts.shrink_to_fit();
    controller.diffs.shrink_to_fit();
    controller.checkpoints.shrink_to_fit();
    controller.blinks.shrink_to_fit();
    controller.blink_cells.shrink_to_fit();
  }
  return recording;
}

namespace {

constexpr std::uint16_t kNoCell = 0xFFFF;

// The eight user characters of CGRAM as they draw: bits 0-4 of each row.
GlyphRows UserCharacter(const Hd44780& controller, std::size_t slot) {
  GlyphRows rows{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r] = static_cast<std::uint8_t>(controller.Cgram()[slot * 8 + r] & 0x1F);
  }
  return rows;
}

}  // namespace

void Recording::Look(const Module& module, const Controller& controller, int e, Shown& shown) {
  const Hd44780& state = module.Controller(e);
  const std::size_t cells = controller.runs.size();
  shown.frame.resize(cells + 8);
  shown.addresses.resize(cells);
  shown.next_at.assign(cells, kNoCell);
  shown.first_at.fill(kNoCell);
  for (std::size_t i = cells; i-- > 0;) {
    const auto& [run, column] = controller.runs[i];
    shown.frame[i] = module.CellRows(run, column, false);
    const int address = module.AddressUnder(run, column);
    shown.addresses[i] = address;
    if (address < 0) continue;
    shown.next_at[i] = shown.first_at[static_cast<std::size_t>(address)];
    shown.first_at[static_cast<std::size_t>(address)] = static_cast<std::uint16_t>(i);
  }
  for (std::size_t slot = 0; slot < 8; ++slot)
    shown.frame[cells + slot] = UserCharacter(state, slot);
  std::copy_n(state.Ddram().begin(), shown.ddram.size(), shown.ddram.begin());
  shown.ac = state.AddressCounter();
  shown.shift = state.DisplayShift();
  shown.in_cgram = state.AddressInCgram();
  shown.on = state.DisplayOn();
  shown.cursor = state.CursorOn();
  shown.blink = state.BlinkOn();
  shown.two_lines = state.TwoLines();
  shown.block = Block(module, controller, shown);
}

std::vector<Recording::Diff> Recording::Block(const Module& module, const Controller& controller,
                                              const Shown& shown) {
  std::vector<Diff> block;
  // Without the blinking the block phase shows what the other does; with it
  // only the cells under the address counter differ.
  if (!shown.blink || !shown.on || shown.in_cgram || shown.ac < 0 || shown.ac >= 128) return block;
  for (std::uint16_t i = shown.first_at[static_cast<std::size_t>(shown.ac)]; i != kNoCell;
       i = shown.next_at[i]) {
    const auto& [run, column] = controller.runs[i];
    const GlyphRows rows = module.CellRows(run, column, true);
    if (rows != shown.frame[i]) block.push_back({i, rows});
  }
  std::sort(block.begin(), block.end(), [](const Diff& a, const Diff& b) { return a.at < b.at; });
  return block;
}

void Recording::Redraw(const Module& module, Controller& controller, Shown& shown, std::size_t i) {
  const auto& [run, column] = controller.runs[i];
  const GlyphRows rows = module.CellRows(run, column, false);
  if (rows == shown.frame[i]) return;
  shown.frame[i] = rows;
  controller.diffs.push_back({static_cast<std::uint16_t>(i), rows});
}

void Recording::Capture(const Module& module, int e, Picoseconds time) {
  Controller& controller = controllers_[static_cast<std::size_t>(e)];
  Shown& shown = shown_[static_cast<std::size_t>(e)];
  const Hd44780& state = module.Controller(e);
  const std::size_t start = controller.diffs.size();
  const std::size_t cells = controller.runs.size();
  if (state.DisplayOn() != shown.on || state.TwoLines() != shown.two_lines ||
      state.DisplayShift() != shown.shift) {
    // Every cell may show another address: all drawn again.
    Look(module, controller, e, scratch_);
    for (std::size_t i = 0; i < scratch_.frame.size(); ++i) {
      if (scratch_.frame[i] != shown.frame[i]) {
        controller.diffs.push_back({static_cast<std::uint16_t>(i), scratch_.frame[i]});
      }
    }
    std::swap(shown, scratch_);
  } else {
    const auto redraw_at = [&](int address) {
      if (address < 0 || address >= 128) return;
      for (std::uint16_t i = shown.first_at[static_cast<std::size_t>(address)]; i != kNoCell;
           i = shown.next_at[i]) {
        Redraw(module, controller, shown, i);
      }
    };
    const auto& ddram = state.Ddram();
    for (std::size_t word = 0; word < shown.ddram.size(); word += 8) {  // 8 bytes at a time
      std::uint64_t now = 0, then = 0;
      std::memcpy(&now, ddram.data() + word, 8);
      std::memcpy(&then, shown.ddram.data() + word, 8);
      if (now == then) continue;
      for (std::size_t address = word; address < word + 8; ++address) {
        if (ddram[address] == shown.ddram[address]) continue;
        shown.ddram[address] = ddram[address];
        redraw_at(static_cast<int>(address));
      }
    }
    if (state.AddressCounter() != shown.ac || state.AddressInCgram() != shown.in_cgram ||
        state.CursorOn() != shown.cursor || state.BlinkOn() != shown.blink) {
      redraw_at(shown.ac);  // the cursor leaves
      shown.ac = state.AddressCounter();
      shown.in_cgram = state.AddressInCgram();
      shown.cursor = state.CursorOn();
      shown.blink = state.BlinkOn();
      redraw_at(shown.ac);  // and comes
    }
    for (std::size_t slot = 0; slot < 8; ++slot) {
      const GlyphRows rows = UserCharacter(state, slot);
      if (rows == shown.frame[cells + slot]) continue;
      for (std::size_t i = 0; i < cells; ++i) {  // the cells that show it
        const int address = shown.addresses[i];
        if (address >= 0 && shown.ddram[static_cast<std::size_t>(address)] < 16 &&
            (shown.ddram[static_cast<std::size_t>(address)] & 7u) == slot) {
          Redraw(module, controller, shown, i);
        }
      }
      shown.frame[cells + slot] = rows;
      controller.diffs.push_back({static_cast<std::uint16_t>(cells + slot), rows});
    }
    scratch_.block = Block(module, controller, shown);
    std::swap(shown.block, scratch_.block);  // the old block in scratch_ to compare
  }
  const bool blink = shown.block != scratch_.block;
  if (controller.diffs.size() == start && !blink) return;  // nothing shown changed
  controller.times.push_back(time);
  controller.firsts.push_back(static_cast<std::uint32_t>(start));
  if (blink) {
    controller.blinks.push_back({controller.times.size(), controller.blink_cells.size()});
    controller.blink_cells.insert(controller.blink_cells.end(), shown.block.begin(),
                                  shown.block.end());
  }
  if (controller.times.size() % kCheckpoint == 0) controller.checkpoints.push_back(shown.frame);
}

std::size_t Recording::ChangesUntil(int e, Picoseconds time) const {
  const auto& times = controllers_[static_cast<std::size_t>(e)].times;
  return static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) -
                                  times.begin());
}

Recording::Frame Recording::FrameAfter(int e, std::size_t changes) const {
  const Controller& controller = controllers_[static_cast<std::size_t>(e)];
  const std::size_t checkpoint = changes / kCheckpoint;
  Frame frame = checkpoint > 0 ? controller.checkpoints[checkpoint - 1] : controller.first;
  // Where the diffs of the nth change start; after the last, at their end.
  const auto start_of = [&](std::size_t n) {
    return n < controller.firsts.size() ? std::size_t{controller.firsts[n]}
                                        : controller.diffs.size();
  };
  const std::size_t from = start_of(checkpoint * kCheckpoint);
  const std::size_t to = start_of(changes);
  for (std::size_t i = from; i < to; ++i) frame[controller.diffs[i].at] = controller.diffs[i].rows;
  return frame;
}

std::span<const Recording::Diff> Recording::BlockAfter(int e, std::size_t changes) const {
  const Controller& controller = controllers_[static_cast<std::size_t>(e)];
  const auto after =
      std::upper_bound(controller.blinks.begin(), controller.blinks.end(), changes,
                       [](std::size_t n, const Blink& blink) { return n < blink.from; });
  const std::size_t first = std::prev(after)->first;
  const std::size_t last =
      after != controller.blinks.end() ? after->first : controller.blink_cells.size();
  return std::span<const Diff>(controller.blink_cells).subspan(first, last - first);
}

CellPicture Recording::Cells(Picoseconds time) const {
  // The blinking's phase as Module::Cells(time) takes it.
  const bool block = blink_phase_ > 0 && (std::max<Picoseconds>(time, 0) / blink_phase_) % 2 == 1;
  const DisplaySize size = geometry_.size;
  CellPicture cells(static_cast<std::size_t>(size.rows),
                    std::vector<GlyphRows>(static_cast<std::size_t>(size.columns)));
  const auto put = [&](const std::pair<int, int>& cell, const GlyphRows& rows) {
    if (cell.first < size.rows && cell.second < size.columns) {
      cells[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)] = rows;
    }
  };
  for (int e = 0; e < Controllers(); ++e) {
    const Controller& controller = controllers_[static_cast<std::size_t>(e)];
    const std::size_t changes = ChangesUntil(e, time);
    const Frame frame = FrameAfter(e, changes);
    for (std::size_t i = 0; i < controller.cells.size(); ++i) put(controller.cells[i], frame[i]);
    if (!block) continue;
    for (const Diff& diff : BlockAfter(e, changes)) put(controller.cells[diff.at], diff.rows);
  }
  return cells;
}

std::array<GlyphRows, 8> Recording::UserCharacters(int e, Picoseconds time) const {
  const Frame frame = FrameAfter(e, ChangesUntil(e, time));
  std::array<GlyphRows, 8> glyphs{};
  std::copy(frame.end() - 8, frame.end(), glyphs.begin());
  return glyphs;
}

std::size_t Recording::EventsUntil(Picoseconds time) const {
  const auto& events = log_.Events();
  return static_cast<std::size_t>(
      std::upper_bound(events.begin(), events.end(), time,
                       [](Picoseconds t, const Event& event) { return t < event.time; }) -
      events.begin());
}

std::optional<Picoseconds> Recording::NextChange(Picoseconds time) const {
  std::optional<Picoseconds> next;
  for (const Controller& controller : controllers_) {
    const auto after = std::upper_bound(controller.times.begin(), controller.times.end(), time);
    if (after != controller.times.end() && (!next || *after < *next)) next = *after;
  }
  return next;
}

std::optional<Picoseconds> Recording::PreviousChange(Picoseconds time) const {
  std::optional<Picoseconds> previous;
  for (const Controller& controller : controllers_) {
    const auto at = std::lower_bound(controller.times.begin(), controller.times.end(), time);
    if (at == controller.times.begin()) continue;
    if (!previous || *std::prev(at) > *previous) previous = *std::prev(at);
  }
  return previous;
}

}  // namespace lcd
