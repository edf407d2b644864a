#include "module/traffic.h"

namespace lcd {
namespace {

constexpr std::array<std::string_view, kPins> kPinNames = {"rs", "rw", "e",  "e2", "d0", "d1",
                                                           "d2", "d3", "d4", "d5", "d6", "d7"};

constexpr int Index(Pin pin) {
  return static_cast<int>(pin);
}

}  // namespace

std::string_view PinName(int pin) {
  return pin >= 0 && pin < kPins ? kPinNames[static_cast<std::size_t>(pin)] : "?";
}

std::optional<Message> ForEachListItem(
    std::string_view list, const std::function<std::optional<Message>(std::string_view)>& item) {
  std::size_t begin = 0;
  while (begin <= list.size()) {
    std::size_t end = list.find(',', begin);
    if (end == std::string_view::npos) end = list.size();
    if (auto message = item(list.substr(begin, end - begin))) return message;
    begin = end + 1;
  }
  return std::nullopt;
}

std::variant<PinNames, Message> ParsePinNames(std::string_view list) {
  PinNames names;
  auto wrong = ForEachListItem(list, [&](std::string_view item) -> std::optional<Message> {
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos || equals + 1 == item.size()) {
      return Say(MessageKind::PinNotNamed, item);
    }
    const std::string_view pin = item.substr(0, equals);
    int found = -1;
    for (int p = 0; p < kPins; ++p) {
      if (kPinNames[static_cast<std::size_t>(p)] == pin) found = p;
    }
    if (found < 0) {
      return Say(MessageKind::UnknownPin, pin);
    }
    std::string& name = names[static_cast<std::size_t>(found)];
    if (!name.empty()) return Say(MessageKind::PinTwice, pin);
    name = item.substr(equals + 1);
    return std::nullopt;
  });
  if (wrong) return *std::move(wrong);
  const auto has = [&](Pin pin) { return !names[static_cast<std::size_t>(Index(pin))].empty(); };
  if (!has(Pin::Rs) || !has(Pin::E)) return Say(MessageKind::PinsRsENeeded);
  const bool high = has(Pin::D4) && has(Pin::D5) && has(Pin::D6) && has(Pin::D7);
  const bool low_any = has(Pin::D0) || has(Pin::D1) || has(Pin::D2) || has(Pin::D3);
  const bool low_all = has(Pin::D0) && has(Pin::D1) && has(Pin::D2) && has(Pin::D3);
  if (!high || (low_any && !low_all)) {
    return Say(MessageKind::DataPins);
  }
  return names;
}

PinBus::PinBus(Module& module, std::uint32_t wired, AfterOperation after)
    : module_(module), wired_(wired), after_(std::move(after)), unknown_(wired) {}

void PinBus::NoteUnknown(int e, Picoseconds time) {
  constexpr std::uint32_t kUsed = ~((1u << Index(Pin::E)) | (1u << Index(Pin::E2)));
  const std::uint32_t x = unknown_ & wired_ & kUsed;
  for (int pin = 0; pin < kPins; ++pin) {
    if (!((x >> pin) & 1)) continue;
    Event event;
    event.kind = EventKind::UndefinedPin;
    event.time = time;
    event.controller = e;
    event.pin = pin;
    module_.Note(event);
  }
}

}  // namespace lcd
