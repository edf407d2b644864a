#include "ui/messages.h"

#include <QStringList>

#include "ui/widgets.h"

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// «text»
QString Quoted(std::string_view text) {
  return "«" + FromUtf8(text) + "»";
}

// The words of one message, its values read by index.
class Wording {
 public:
  explicit Wording(const lcd::Message& message) : m_(message) {}

  QString Text(std::size_t i) const { return FromUtf8(m_.Text(i)); }
  QString Number(std::size_t i) const { return QString::number(m_.Number(i)); }
  QString Count(std::size_t i, const QString& one, const QString& few, const QString& many) const {
    return Counted(m_.Number(i), one, few, many);
  }
  QString Inner(std::size_t i = 0) const { return Words(m_.within.at(i)); }
  // "строка 3: "
  QString Line(std::size_t i = 0) const { return "строка " + Number(i) + ": "; }
  // The messages it lists, joined.
  QString Listed(const QString& between) const {
    QStringList items;
    for (const lcd::Message& item : m_.within) items << Words(item);
    return items.join(between);
  }

  QString Say() const;

 private:
  const lcd::Message& m_;
};

QString Wording::Say() const {
  using K = lcd::MessageKind;
  switch (m_.kind) {
    // --- import
    case K::ImportNotANumber:
      return Line() + Quoted(m_.Text(1)) + " — не число";
    case K::ImportSigned:
      return Line() + Quoted(m_.Text(1)) +
             ": знак или «~» перед значением не читается (запишите саму строку глифа, от 0 до 31)";
    case K::ImportMoreThanAByte:
      return Line() + Text(1) + " больше байта";
    case K::ImportMoreThanAGlyphRow:
      return Line() + Number(1) + " больше строки глифа (от 0 до 31)";
    case K::ImportPartOfAGlyph:
      return Line() + "у последнего глифа " + Number(1) + " из 8 строк";
    case K::ImportNoGlyphs:
      return Line() + "таблица не загружает ни одного глифа";
    case K::ImportNoValues:
      return "нет значений: нужна таблица строк глифов";
    case K::ImportFirstRefused:
      return "нет таблицы строк глифов (первая таблица, " + Text(0) + " в строке " + Number(1) +
             ": " + Inner() + ")";
    case K::ImportSeveralTables:
      return Counted(static_cast<long long>(m_.within.size()), "таблица", "таблицы", "таблиц") +
             " строк глифов, а нужна одна: " + Listed("; ");
    case K::ImportNoSuchLabel:
      return "нет таблицы " + Quoted(m_.Text(0)) +
             (m_.within.empty() ? QString(" и ни одной таблицы строк глифов")
                                : "; таблицы строк глифов: " + Listed("; "));
    case K::ImportNotGlyphRows:
      return "в таблице " + Quoted(m_.Text(0)) + " (строка " + Number(1) +
             ") нет строк глифов: " + Inner();
    case K::ImportTable:
      return (m_.Text(0).empty() ? QString("(без метки)") : Text(0)) + ", строка " + Number(1) +
             ", " + Count(2, "глиф", "глифа", "глифов");
  }
  return {};
}

}  // namespace

QString Words(const lcd::Message& message) {
  return Wording(message).Say();
}
