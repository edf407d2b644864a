// A message as a failed test prints it: its kind's name, its values and the
// messages within.
#pragma once

#include <ostream>

#include "codes/message.h"
#include "project/tables.h"

namespace lcd {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Message.
// The kind's number serves as the index of its catalogue entry.
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << MessageCatalogue()[static_cast<std::size_t>(message.kind)].name << "(";
  // Text is quoted and numbers are bare, so a value of the wrong type shows even when its digits
  // agree.
  for (std::size_t i = 0; i < message.values.size(); ++i) {
    if (i > 0) *out << ", ";
    if (const auto* text = std::get_if<std::string>(&message.values[i])) {
      *out << '"' << *text << '"';
    } else if (const auto* number = std::get_if<std::int64_t>(&message.values[i])) {
      *out << *number;
    } else {
      *out << "{";
      for (const std::string& item : std::get<std::vector<std::string>>(message.values[i])) {
        *out << '"' << item << "\" ";
      }
      *out << "}";
    }
  }
  for (const Message& inner : message.within) {
    *out << "; ";
    // Recurses, so messages nested at any depth are printed inside their parent's brackets.
    PrintTo(inner, out);
  }
  *out << ")";
}

inline void PrintTo(const Flag& flag, std::ostream* out) {
  *out << "table " << flag.table << ": ";
  PrintTo(flag.what, out);
  *out << ": ";
  PrintTo(flag.reason, out);
}

}  // namespace lcd
