// Every kind of the catalogue worded by both front ends: the command line in
// English, the window in Russian; each value of a kind changes what both
// say, and the Russian words hold no Latin letter but the names they quote
// (keys, formats, pins, units).
#include <gtest/gtest.h>

#include <QString>
#include <regex>
#include <set>
#include <string>

#include "cli/messages.h"
#include "ui/messages.h"

namespace lcd {
namespace {

// The names that Russian words may hold as they are: the project file's
// keys and values; labels, notations and tools.
const std::set<std::string> kNames = {
    "bank", "bigfont", "chars", "false", "fallback", "glyph", "kind", "line_addresses", "name",
    "plan", "rows", "size", "text", "texts", "true", "user_codes", "array", "font", "horizontal",
    "vertical", "look", "alike", "TBL_CGRAM", "NAME_TEXT", "X", "TOML", "UTF", "FreeType", "PCF",
    "BDF", "target", "gas", "avr",
    // pins, operations, units and the commands of a dump
    "rs", "rw", "e", "e2", "d0", "d4", "d7", "backlight", "sda", "scl", "PIN", "SIGNAL", "N", "E2",
    "cmd", "data", "wait", "s", "ms", "us", "ns", "ps", "fs", "scope", "upscope", "var",
    "enddefinitions", "NAME",
    // the controller's memories, pins and commands
    "CGRAM", "DDRAM", "RS", "R", "W", "E", "I2C", "x", "z", "Function", "Set"};

// Two samples of each type, told apart; no Latin letter in them, so that
// the Latin letters of the words are the words' own.
MessageValue Sample(char type, int which) {
  switch (type) {
    case 's':
      return std::string(which == 0 ? "ж1" : "ю2");
    case 'n':
      return std::int64_t{which == 0 ? 3 : 7};
    case 't':
      return std::int64_t{which == 0 ? 3'000'000'000 : 7'000'000'000};  // 3 ms, 7 ms
    default:
      return which == 0 ? std::vector<std::string>{"ж1", "ю2"} : std::vector<std::string>{"я3"};
  }
}

Message Inner(int which) {
  return which == 0 ? Say(MessageKind::ImportNoValues) : Say(MessageKind::ImportNoGlyphs, 5);
}

// The kind's message with every value its first sample but value i (of
// values, then of the messages within) its second.
Message Sampled(const MessageInfo& info, std::size_t changed) {
  Message message{info.kind, {}, {}};
  for (std::size_t i = 0; i < info.values.size(); ++i) {
    const char type = info.values[i];
    const int which = i == changed ? 1 : 0;
    if (type == 'm') {
      message.within.push_back(Inner(which));
    } else if (type == '*') {
      message.within.push_back(Inner(which));
      if (which == 0) message.within.push_back(Inner(1));
    } else {
      message.values.push_back(Sample(type, which));
    }
  }
  return message;
}

std::string Russian(const Message& message) {
  return Words(message).toStdString();
}

TEST(Messages, EveryKindIsWordedByBothFrontEnds) {
  std::set<MessageKind> seen;
  for (const MessageInfo& info : MessageCatalogue()) {
    SCOPED_TRACE(std::string(info.name));
    EXPECT_TRUE(seen.insert(info.kind).second);
    EXPECT_EQ(info.values.find_first_not_of("sntlm*"), std::string_view::npos);
    EXPECT_EQ(info.kind, MessageCatalogue()[static_cast<std::size_t>(info.kind)].kind);
    const Message base = Sampled(info, info.values.size());
    EXPECT_TRUE(ValuesFit(info.kind, base.values));
    const std::string english = cli::Words(base);
    const std::string russian = Russian(base);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(russian.empty());
    for (std::size_t i = 0; i < info.values.size(); ++i) {
      const Message other = Sampled(info, i);
      EXPECT_NE(cli::Words(other), english) << "value " << i << " is not in the English words";
      EXPECT_NE(Russian(other), russian) << "value " << i << " is not in the Russian words";
    }
    // The samples and the messages within taken out, the English has no
    // Cyrillic letter and the Russian no Latin word but the names.
    std::string own_english = english, own_russian = russian;
    for (const std::string_view sample : {"ж1", "ю2", "я3"}) {
      for (std::string* text : {&own_english, &own_russian}) {
        for (std::size_t at; (at = text->find(sample)) != std::string::npos;) {
          text->erase(at, sample.size());
        }
      }
    }
    const QString cyrillic = QString::fromStdString(own_english);
    for (const QChar c : cyrillic) {
      EXPECT_FALSE(c.script() == QChar::Script_Cyrillic) << english;
    }
    // Numbers in hexadecimal and sizes (0x27, 16x1) are no words.
    own_russian =
        std::regex_replace(own_russian, std::regex("0x[0-9A-F]+|0b[01]*|[0-9]+x[0-9]+"), "");
    const std::regex latin("_*[A-Za-z][A-Za-z0-9_]*");
    for (std::sregex_iterator word(own_russian.begin(), own_russian.end(), latin), end; word != end;
         ++word) {
      EXPECT_TRUE(kNames.contains(word->str())) << word->str() << " in: " << russian;
    }
  }
  EXPECT_EQ(seen.size(), MessageCatalogue().size());
}

// Say checks what it is given against the catalogue (where asserts hold).
TEST(Messages, ValuesAreOfTheirKindsTypes) {
  EXPECT_TRUE(
      ValuesFit(MessageKind::ScreenRowPart, {std::int64_t{1}, std::int64_t{9}, std::int64_t{16}}));
  EXPECT_FALSE(ValuesFit(MessageKind::ScreenRowPart, {std::int64_t{1}, std::int64_t{9}}));
  EXPECT_FALSE(ValuesFit(MessageKind::ScreenRow, {std::string("1")}));
  EXPECT_FALSE(ValuesFit(MessageKind::LettersWithoutSlot,
                         {std::string("ж"), std::int64_t{9}, std::int64_t{8}}));
  EXPECT_TRUE(ValuesFit(MessageKind::TrafficAtLine, {std::int64_t{3}}));  // and the one it wraps
}

}  // namespace
}  // namespace lcd
