// What the library tells its user: a kind from one catalogue
// (codes/messages.def) and the values it names. The library says what; each
// front end words it, the command line in English and the window in Russian.
#pragma once

#include <cassert>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lcd {

enum class MessageKind : std::uint16_t {
#define LCD_MESSAGE(kind, values) kind,
#include "codes/messages.def"
#undef LCD_MESSAGE
};

// A value of a message: a text (a name, a label, a letter, a key), a whole
// number (a count, a line, a byte, an address, a time in picoseconds), or a
// list of texts (names, letters).
using MessageValue = std::variant<std::string, std::int64_t, std::vector<std::string>>;

struct Message {
  MessageKind kind{};
  std::vector<MessageValue> values;  // in the order its catalogue line gives
  std::vector<Message> within;       // the messages it wraps or lists, where its kind has them

  const std::string& Text(std::size_t i) const { return std::get<std::string>(values.at(i)); }
  std::int64_t Number(std::size_t i) const { return std::get<std::int64_t>(values.at(i)); }
  const std::vector<std::string>& List(std::size_t i) const {
    return std::get<std::vector<std::string>>(values.at(i));
  }
  // The message with inner wrapped in it, after those it wraps already.
  Message With(Message inner) && {
    within.push_back(std::move(inner));
    return std::move(*this);
  }

  friend bool operator==(const Message&, const Message&) = default;
};

namespace message_values {

inline MessageValue Of(std::string text) {
  return text;
}
inline MessageValue Of(std::string_view text) {
  return std::string(text);
}
inline MessageValue Of(const char* text) {
  return std::string(text);
}
inline MessageValue Of(std::vector<std::string> list) {
  return list;
}
// A character is no number: it is given as its UTF-8 text.
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
         !std::same_as<T, char32_t>) MessageValue Of(T number) {
  return static_cast<std::int64_t>(number);
}

}  // namespace message_values

// Whether values are of the types that kind's line of the catalogue gives.
bool ValuesFit(MessageKind kind, const std::vector<MessageValue>& values);

// A message of kind with its values: Say(MessageKind::UnknownKey, key, "").
template <typename... Values>
Message Say(MessageKind kind, Values&&... values) {
  Message message{kind, {message_values::Of(std::forward<Values>(values))...}, {}};
  assert(ValuesFit(kind, message.values));
  return message;
}

// One line of the catalogue: a kind, its name, and the types of its values
// in order (s a text, n a number, t a time in picoseconds, l a list of
// texts), then m for each message it wraps, or * for a list of them.
struct MessageInfo {
  MessageKind kind;
  std::string_view name;
  std::string_view values;
};
std::span<const MessageInfo> MessageCatalogue();

}  // namespace lcd
