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

}  // namespace lcd
