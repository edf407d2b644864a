/*
 * Builds the message catalogue from codes/messages.def and checks a message's values against it.
 */
#include "codes/message.h"

namespace lcd {

std::span<const MessageInfo> MessageCatalogue() {
  static constexpr MessageInfo kCatalogue[] = {
#define LCD_MESSAGE(kind, values) {MessageKind::kind, #kind, values},
#include "codes/messages.def"
#undef LCD_MESSAGE
  };
  return kCatalogue;
}

bool ValuesFit(MessageKind kind, const std::vector<MessageValue>& values) {
  // Indexing by kind works because the enum and the catalogue expand the same file in order.
  const std::string_view types = MessageCatalogue()[static_cast<std::size_t>(kind)].values;
  // Wrapped messages are not values: "sn*" asks for a text and a number only.
  const std::string_view own = types.substr(0, types.find_first_of("m*"));
  if (own.size() != values.size()) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool fits = own[i] == 's'   ? std::holds_alternative<std::string>(values[i])
                      : own[i] == 'l' ? std::holds_alternative<std::vector<std::string>>(values[i])
                                      : std::holds_alternative<std::int64_t>(values[i]);
    if (!fits) return false;
  }
  return true;
}

}  // namespace lcd
