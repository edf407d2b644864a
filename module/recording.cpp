#include "module/recording.h"

#include <algorithm>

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
      auto& cells = recording.controllers_[static_cast<std::size_t>(run.controller)].cells;
      for (int column = run.column; column < run.column + run.width; ++column) {
        cells.emplace_back(static_cast<int>(row), column);
      }
    }
  }
  std::vector<std::uint64_t> seen;
  for (int e = 0; e < module.Controllers(); ++e) {
    Controller& controller = recording.controllers_[static_cast<std::size_t>(e)];
    FrameOf(module, controller, e, controller.first);
    recording.current_.push_back(controller.first);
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
  recording.current_ = {};
  recording.scratch_ = {};
  return recording;
}

void Recording::FrameOf(const Module& module, const Controller& controller, int e, Frame& frame) {
  frame.clear();
  const CellPicture character = module.Cells(false);
  // Without the blinking the block phase shows what the other does.
  const CellPicture block = module.Controller(e).BlinkOn() ? module.Cells(true) : CellPicture{};
  for (const CellPicture* cells : {&character, block.empty() ? &character : &block}) {
    for (const auto& [row, column] : controller.cells) {
      frame.push_back((*cells)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    }
  }
  const auto& cgram = module.Controller(e).Cgram();
  for (std::size_t slot = 0; slot < 8; ++slot) {
    GlyphRows rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r] = static_cast<std::uint8_t>(cgram[slot * 8 + r] & 0x1F);
    }
    frame.push_back(rows);
  }
}

void Recording::Capture(const Module& module, int e, Picoseconds time) {
  Controller& controller = controllers_[static_cast<std::size_t>(e)];
  Frame& current = current_[static_cast<std::size_t>(e)];
  FrameOf(module, controller, e, scratch_);
  const std::size_t start = controller.diffs.size();
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    if (scratch_[i] != current[i]) {
      controller.diffs.push_back({static_cast<std::uint32_t>(i), scratch_[i]});
    }
  }
  if (controller.diffs.size() == start) return;  // nothing shown changed
  controller.changes.push_back({time, start});
  std::swap(current, scratch_);
  if (controller.changes.size() % kCheckpoint == 0) controller.checkpoints.push_back(current);
}

Recording::Frame Recording::FrameAt(int e, Picoseconds time) const {
  const Controller& controller = controllers_[static_cast<std::size_t>(e)];
  const auto& changes = controller.changes;
  const auto until =
      std::upper_bound(changes.begin(), changes.end(), time,
                       [](Picoseconds t, const Change& change) { return t < change.time; });
  const auto count = static_cast<std::size_t>(until - changes.begin());
  const std::size_t checkpoint = count / kCheckpoint;
  Frame frame = checkpoint > 0 ? controller.checkpoints[checkpoint - 1] : controller.first;
  const std::size_t from = checkpoint > 0 ? changes[checkpoint * kCheckpoint].diffs : 0;
  const std::size_t to = count < changes.size() ? changes[count].diffs : controller.diffs.size();
  for (std::size_t i = from; i < to; ++i) frame[controller.diffs[i].at] = controller.diffs[i].rows;
  return frame;
}

CellPicture Recording::Cells(Picoseconds time) const {
  // The blinking's phase as Module::Cells(time) takes it.
  const bool block = blink_phase_ > 0 && (std::max<Picoseconds>(time, 0) / blink_phase_) % 2 == 1;
  const DisplaySize size = geometry_.size;
  CellPicture cells(static_cast<std::size_t>(size.rows),
                    std::vector<GlyphRows>(static_cast<std::size_t>(size.columns)));
  for (int e = 0; e < Controllers(); ++e) {
    const Controller& controller = controllers_[static_cast<std::size_t>(e)];
    const Frame frame = FrameAt(e, time);
    const std::size_t phase = block ? controller.cells.size() : 0;
    for (std::size_t i = 0; i < controller.cells.size(); ++i) {
      const auto [row, column] = controller.cells[i];
      if (row >= size.rows || column >= size.columns) continue;
      cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = frame[phase + i];
    }
  }
  return cells;
}

std::array<GlyphRows, 8> Recording::UserCharacters(int e, Picoseconds time) const {
  const Frame frame = FrameAt(e, time);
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
    const auto after =
        std::upper_bound(controller.changes.begin(), controller.changes.end(), time,
                         [](Picoseconds t, const Change& change) { return t < change.time; });
    if (after != controller.changes.end() && (!next || after->time < *next)) next = after->time;
  }
  return next;
}

std::optional<Picoseconds> Recording::PreviousChange(Picoseconds time) const {
  std::optional<Picoseconds> previous;
  for (const Controller& controller : controllers_) {
    const auto at =
        std::lower_bound(controller.changes.begin(), controller.changes.end(), time,
                         [](const Change& change, Picoseconds t) { return change.time < t; });
    if (at == controller.changes.begin()) continue;
    const Picoseconds before = std::prev(at)->time;
    if (!previous || before > *previous) previous = before;
  }
  return previous;
}

}  // namespace lcd
