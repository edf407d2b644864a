// Which names can label a table in a format: the shape of a label, the
// words the format's tool reserves, and labels the tool takes for one.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "codes/ascii.h"
#include "codes/format.h"

namespace lcd {
namespace {

using Shape = OutputFormat::Shape;

// In C and C++ a name that begins with two underscores belongs to the
// compiler (__LINE__, __AVR__ …).
bool ReservedToTheCompiler(std::string_view name) {
  // Other shapes than Listing come here through Reserved; a single leading underscore passes.
  return name.starts_with("__");
}

// binary.h's constants: B and one to eight binary digits.
bool ArduinoBinaryConstant(std::string_view name) {
  // "B101" matches and "B102" does not; a bare "B" fails the lower size bound, and B with nine
  // digits is ten characters, over the upper one.
  return name.size() >= 2 && name.size() <= 9 && name[0] == 'B' &&
         name.find_first_not_of("01", 1) == std::string_view::npos;
}

// The size test comes first because std::equal takes its length from a alone and would read past a
// shorter b.
bool FoldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii::ToLower(x) == ascii::ToLower(y);
         });
}

// Takes the name apart from the left: stem, then number, then suffix, each of which must match.
// With stem "R", no suffix and a range of 0 to 31, "R7" and "R31" match, while "R07", "R32" and
// "R" do not.
bool IsNumberedWord(const NumberedWords& family, std::string_view name, bool fold) {
  const auto starts = [&](std::string_view s, std::string_view part) {
    return s.size() >= part.size() &&
           (fold ? FoldedEqual(s.substr(0, part.size()), part) : s.substr(0, part.size()) == part);
  };
  if (!starts(name, family.stem)) return false;
  name.remove_prefix(family.stem.size());
  // npos here means that digits run to the end of the name, or that nothing is left after the
  // stem; number then takes all that remains and rest is empty.
  const std::size_t digits = name.find_first_not_of("0123456789");
  const std::string_view number = name.substr(0, digits);
  const std::string_view rest = digits == std::string_view::npos ? "" : name.substr(digits);
  // Two digits at most keep std::stoi below from throwing on a huge number. A lone "0" is
  // accepted, a leading zero is not.
  if (number.empty() || number.size() > 2 || (number.size() > 1 && number[0] == '0')) return false;
  // Equal sizes turn the prefix test into a comparison of the whole suffix, so nothing may trail
  // it.
  if (rest.size() != family.suffix.size() || !starts(rest, family.suffix)) return false;
  const int value = std::stoi(std::string(number));
  return value >= family.first && value <= family.last;
}

// Each format's listed words as its tool reads them (in small letters when
// it reads them in any case), by the format's index.
const std::vector<std::unordered_set<std::string>>& ListedWords() {
  // Built on the first call and kept for the rest of the run; later calls only read it.
  static const std::vector<std::unordered_set<std::string>> words = [] {
    // Sized by the number of formats, so each format's index must be below that number.
    std::vector<std::unordered_set<std::string>> all(OutputFormats().size());
    for (const OutputFormat& format : OutputFormats()) {
      for (const std::string_view word : format.reserved) {
        std::string key(word);
        if (format.reservedFoldCase)
          for (char& c : key) c = ascii::ToLower(c);
        all[format.index].insert(std::move(key));
      }
    }
    return all;
  }();
  return words;
}

bool Listed(const OutputFormat& format, std::string_view name) {
  if (format.reserved.empty()) return false;
  // The key must be folded exactly as ListedWords folded its words, or a reserved word in another
  // case would be missed.
  std::string key(name);
  if (format.reservedFoldCase)
    for (char& c : key) c = ascii::ToLower(c);
  return ListedWords().at(format.index).contains(key);
}

// Tries the listed words, then the numbered families, then the rules that hang on the format's
// shape.
bool Reserved(const OutputFormat& format, std::string_view name) {
  const bool fold = format.reservedFoldCase;
  if (Listed(format, name)) return true;
  for (const NumberedWords& family : format.reservedNumbered) {
    if (IsNumberedWord(family, name, fold)) return true;
  }
  if (format.shape != Shape::Listing && ReservedToTheCompiler(name)) return true;
  return format.shape == Shape::ArduinoArray && ArduinoBinaryConstant(name);
}

}  // namespace

bool IsTableLabel(std::string_view name) {
  const auto letter = [](char c) { return ascii::IsLetter(c) || c == '_'; };
  if (name.empty() || !letter(name[0]) || name.size() > kMaxLabelLength) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || ascii::IsDigit(c); });
}

// The length is judged before the characters, so a name that is both too long and malformed is
// reported as too long.
std::optional<Message> LabelProblem(const OutputFormat& format, std::string_view name) {
  if (name.size() <= kMaxLabelLength && IsTableLabel(name) && !Reserved(format, name)) {
    return std::nullopt;
  }
  if (name.size() > kMaxLabelLength) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx). If bytes 15 and 16 form one letter, cut
    // goes from 16 to 15 and the letter is left out whole. Reading name[16] relies on
    // kMaxLabelLength being at least 16.
    std::size_t cut = 16;  // the start of the name, cut where a character begins
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return Say(MessageKind::LabelTooLong, name.substr(0, cut), name.size(), kMaxLabelLength);
  }
  if (!IsTableLabel(name)) return Say(MessageKind::NotALabel, name);
  return Say(MessageKind::ReservedWord, name, format.tool, format.name);
}

// Goes by labelsFoldCase, which is separate from the reservedFoldCase used for reserved words.
bool SameLabel(const OutputFormat& format, std::string_view a, std::string_view b) {
  return format.labelsFoldCase ? FoldedEqual(a, b) : a == b;
}

// Gives nothing for a new label, and for a repeated one the position of its first occurrence among
// the distinct labels. Adding "a", "b", "a" gives nothing, nothing, 0.
std::optional<std::size_t> LabelSet::Add(std::string_view label) {
  std::string key(label);
  if (fold_) {
    for (char& c : key) c = ascii::ToLower(c);
  }
  const auto [at, added] = seen_.emplace(std::move(key), seen_.size());
  if (added) return std::nullopt;
  return at->second;
}

std::optional<Message> LabelsProblem(const OutputFormat& format,
                                     const std::vector<std::string>& labels) {
  LabelSet seen(format);
  seen.Reserve(labels.size());
  // Grows only when LabelSet takes a new label, so the position Add returns can be used as an
  // index here.
  std::vector<std::size_t> first;  // the index in labels of each label seen
  first.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Each label is checked by itself before it is compared with the earlier ones, so the first
    // trouble in list order is the one reported.
    if (auto problem = LabelProblem(format, labels[i])) return problem;
    const auto earlier = seen.Add(labels[i]);
    if (!earlier) {
      first.push_back(i);
      continue;
    }
    const std::string& other = labels[first[*earlier]];
    // An exact repeat needs one name in its message; two spellings that the format folds together
    // are both named, the earlier first.
    if (labels[i] == other) return Say(MessageKind::LabelTwice, labels[i]);
    return Say(MessageKind::LabelsFoldedOne, other, labels[i], format.tool);
  }
  return std::nullopt;
}

}  // namespace lcd
