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

// "a, b или c" with word "или".
QString Names(const std::vector<std::string>& names, const QString& word) {
  QString text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " " + word + " " : QString(", ");
    text += FromUtf8(names[i]);
  }
  return text;
}

// «a», «b»: letters as a screen's flags name them, the space by its name.
QString Letters(const std::vector<std::string>& letters) {
  QStringList quoted;
  for (const std::string& letter : letters) {
    quoted << (letter == " " ? QString("пробел") : Quoted(letter));
  }
  return quoted.join(", ");
}

// A dump's time in its largest whole unit: "25 мс", "40 мкс".
QString DumpTime(std::int64_t ps) {
  constexpr std::int64_t kNs = 1'000, kUs = 1'000'000, kMs = 1'000'000'000;
  if (ps % kMs == 0) return QString::number(ps / kMs) + " мс";
  if (ps % kUs == 0) return QString::number(ps / kUs) + " мкс";
  if (ps % kNs == 0) return QString::number(ps / kNs) + " нс";
  return QString::number(ps) + " пс";
}

// A wait: "1,52 мс", "37,0 мкс".
QString Wait(std::int64_t ps) {
  const bool long_wait = ps >= 1'000'000'000;
  const double value = static_cast<double>(ps) / (long_wait ? 1e9 : 1e6);
  return QString::number(value, 'f', long_wait ? 2 : 1).replace('.', ',') +
         (long_wait ? " мс" : " мкс");
}

// 0x4F
QString Hex(std::int64_t value) {
  return "0x" + QString::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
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
  QString Hex(std::size_t i) const { return ::Hex(m_.Number(i)); }
  QString Quote(std::size_t i) const { return Quoted(m_.Text(i)); }
  QString List(std::size_t i, const QString& word = "или") const { return Names(m_.List(i), word); }
  // "экран MAIN", "экран MAIN, контроллер E2"
  QString Screen(std::size_t i = 0) const {
    return "экран " + Text(i) +
           (m_.Text(i + 1).empty() ? QString() : ", контроллер " + Text(i + 1));
  }
  // " «H»" after a byte that is a character of ASCII's, else nothing
  QString Ascii(std::size_t i) const {
    const std::int64_t byte = m_.Number(i);
    return byte > 0x20 && byte < 0x7F ? " «" + QString(QChar(static_cast<char16_t>(byte))) + "»"
                                      : QString();
  }
  // "строка 3: символ «Ж»: ", as a big font's errors begin
  QString Character() const { return Line() + "символ " + Quote(1) + ": "; }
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

    // --- a text read as input
    case K::InvalidUtf8At:
      return "текст не в UTF-8: байт со смещением " + Number(0);

    // --- labels
    case K::LabelTooLong:
      return "«" + Text(0) + "…»: " + Count(1, "символ", "символа", "символов") +
             ", а в метке их не больше " + Number(2);
    case K::NotALabel:
      return Quote(0) + " — не метка (буква или _, затем буквы, цифры и _)";
    case K::ReservedWord:
      return "слово " + Quote(0) + " резервирует " + Text(1) + ": в формате " + Text(2) +
             " оно не может быть меткой таблицы";
    case K::LabelsFoldedOne:
      return Quote(0) + " и " + Quote(1) + " для " + Text(2) +
             " — одна метка: регистр букв в метках он не различает";
    case K::LabelTwice:
      return "метка " + Quote(0) + " дана дважды";
    case K::PlannedBankLabel:
      return Inner() + " (TBL_CGRAM — метка таблицы символов пользователя по плану)";
    case K::PlanBesideScreens:
      return "таблице нужен символ пользователя для " + Quote(0) +
             ", но символы пользователя загружают экраны: напишите этот символ на экране или "
             "уберите план (plan)";

    // --- glyph art
    case K::ArtLineTooMany:
      return "строка " + Number(0) + " лишняя (нужно 8 строк)";
    case K::ArtLineMissing:
      return "нет строки " + Number(0) + " (нужно 8 строк)";
    case K::ArtNotACell:
      return Line() + "в столбце " + Number(1) + " не «#» и не «.»";
    case K::ArtCellCount:
      return Line() + Count(1, "клетка", "клетки", "клеток") + ", а нужно 5";
    case K::BankGlyphCount:
      return Count(0, "глиф", "глифа", "глифов") + ", а нужно 8 (через пустую строку)";
    case K::BankArtGlyph:
      return "глиф " + Number(0) + ": " + Inner();

    // --- the project file
    case K::TomlSyntax:
      return "файл не читается как TOML: " + Text(0);
    case K::SecondByteOrderMark:
      return "второй знак порядка байтов: в начале файла проекта он бывает только один";
    case K::ProjectNotUtf8:
      return "байты не в UTF-8: файл проекта — текст в UTF-8";
    case K::KeyNotString:
      return "значение " + Text(0) + " должно быть строкой";
    case K::ItemNotString:
      return "каждый элемент " + Text(0) + " должен быть строкой";
    case K::BankGlyphNotString:
      return "глиф " + Number(0) + " в bank должен быть строкой";
    case K::KeyNotBoolean:
      return "значение " + Text(0) + " должно быть true или false";
    case K::FallbackValue:
      return "fallback может быть \"look-alike\", true или false";
    case K::UserCodesValue:
      return "user_codes может быть 0 или 8 — код первого символа пользователя";
    case K::TableGlyphArt:
      return "glyph: " + Inner();
    case K::ProjectBankGlyph:
      return "глиф " + Number(0) + " в bank: " + Inner();
    case K::UnknownKey:
      return "неизвестный ключ " + Quote(0) +
             (m_.Text(1).empty() ? QString() : " в [[" + Text(1) + "]]");
    case K::TableNeedsKind:
      return "у таблицы нет вида (kind): " + List(0);
    case K::UnknownTableKind:
      return "неизвестный вид таблицы " + Quote(0) + " (бывают " + List(1, "и") + ")";
    case K::KeyNotInKind:
      return "в таблице вида " + Text(0) + " не бывает " + Text(1);
    case K::TableNeedsTexts:
      return "таблице вида " + Text(0) + " нужно texts = [\"…\", \"…\"]";
    case K::TextsNotTwo:
      return "texts — это две строки";
    case K::ArrayNeedsText:
      return "таблице вида array нужно text = \"…\"";
    case K::GlyphNeedsGlyph:
      return "таблице вида glyph нужно glyph = '''…''' (8 строк по 5 клеток)";
    case K::NotArrayOfTables:
      return Text(0) + " пишется как [[" + Text(0) + "]]";
    case K::UnknownSize:
      return "неизвестный размер " + Quote(0) + " (бывают " + List(1, "и") + ")";
    case K::NotStringArray:
      return "значение " + Text(0) + " должно быть массивом строк";
    case K::LineAddressCount:
      return "в line_addresses нужно " + Count(0, "адрес", "адреса", "адресов") +
             ", по одному на строку (у 16x1 — на каждую половину)";
    case K::LineAddressValue:
      return "адрес строки — адрес памяти дисплея, 0x00-0x27 или 0x40-0x67";
    case K::LineAddressPastLine:
      return "экран " + Text(0) + ", " + Inner() + ": " +
             Count(1, "символ", "символа", "символов") + " с адреса " + Hex(2) +
             " выходят за строку памяти дисплея, она кончается на " + Hex(3);
    case K::LineAddressOverlap:
      return "экран " + Text(0) + ", " + Inner(0) + ": адреса " + Hex(1) + "-" + Hex(2) +
             " перекрывают " + Hex(3) + "-" + Hex(4) + " (там " + Inner(1) + ")";
    case K::ScreenRow:
      return "строка " + Number(0);
    case K::ScreenRowPart:
      return "строка " + Number(0) + ", столбцы " + Number(1) + "-" + Number(2);
    case K::ScreenNeedsName:
      return "у экрана нет имени (name; его таблицы — NAME_TEXT …)";
    case K::ScreenNameNotLabel:
      return Quote(0) + " не годится в имя таблиц экрана (буква или _, затем буквы, цифры и _)";
    case K::ScreenNeedsRows:
      return "у экрана нет строк: rows = [\"…\", …]";
    case K::ScreenTooManyRows:
      return "экран " + Text(0) + ": " + Count(1, "строка", "строки", "строк") + ", а у модуля " +
             Text(2) + " их " + Number(3);
    case K::ScreenRowTooLong:
      return "экран " + Text(0) + ", строка " + Number(1) + ": " +
             Count(2, "символ", "символа", "символов") + ", а помещается " + Number(3);
    case K::UnknownFormat:
      return "неизвестный формат " + Quote(0) + " (бывают " + List(1, "и") + ")";
    case K::UnknownRom:
      return "неизвестное ПЗУ " + Quote(0) + " (бывают " + List(1, "и") + ")";
    case K::FontNeedsFile:
      return "в font нужно имя файла шрифта";
    case K::BankNotArray:
      return "bank — это массив глифов: bank = ['''…''', …]";
    case K::BankTooManyGlyphs:
      return "в bank " + Count(0, "глиф", "глифа", "глифов") +
             ", а символов пользователя у дисплея восемь";
    case K::SecondTable:
      return "вторая таблица с именем " + Quote(0);
    case K::TablesFoldedOne:
      return "таблицы " + Quote(0) + " и " + Quote(1) + " для " + Text(2) +
             " — одна метка: регистр букв в метках он не различает";
    case K::SecondScreen:
      return "второй экран с именем " + Quote(0);
    case K::PartNeedsName:
      return "у [[" + Text(0) + "]] нет имени (name)";
    case K::PartNameNotLabel:
      return Quote(0) + " не годится в имя таблиц";
    case K::SecondPart:
      return "второй большой шрифт или шкала с именем " + Quote(0);
    case K::NumberOutOfRange:
      return "значение " + Text(0) + " — число от " + Number(1) + " до " + Number(2);
    case K::BigFontNeedsChars:
      return "у большого шрифта нет символов: chars = '''…''' (перед каждым строка «= X»)";
    case K::BarKindValue:
      return "вид шкалы (kind) — horizontal или vertical";
    case K::ScreenUsesUnknown:
      return "экран " + Text(0) + " показывает " + Quote(1) +
             ", а такого большого шрифта или шкалы нет";
    case K::BigFontSizeHeight:
      return "size " + Text(0) + " не подходит: высота символов — " +
             Count(1, "знакоместо", "знакоместа", "знакомест");
    case K::HookNotName:
      return Quote(0) + " не годится в имя " + Text(1) + " (буква или _, затем буквы, цифры и _)";
    case K::TargetNeedsName:
      return "в target нужна цель ассемблера (avr)";

    // --- routines
    case K::RoutinesNoFormat:
      return "у формата " + Text(0) + " нет подпрограмм (они есть у " + List(1, "и") + ")";
    case K::RoutinesGasTarget:
      return "у gas подпрограммы есть только для цели " + List(1, "и") +
             (m_.Text(0).empty() ? QString(": задайте target = \"avr\"")
                                 : ", а не для " + Quote(0));
    case K::RoutinesRowsDiffer:
      return "экраны " + Text(0) + " и " + Text(1) +
             " располагают строки модуля по-разному (line_addresses), а подпрограммы ставят "
             "большие символы и шкалы на один модуль";
    case K::RoutinesPartOffModule:
      return "экран " + Text(0) + " показывает " + Text(1) + " на модуле " + Text(2) +
             ", а подпрограммы ставят его на модуль проекта " + Text(3);

    // --- big fonts' text
    case K::BigFontNoCharacter:
      return "нет ни одного символа: каждый начинается строкой «= X»";
    case K::BigFontArtBeforeCharacter:
      return Line() + "символ начинается строкой «= X»";
    case K::BigFontNameless:
      return Line() + "«=» не называет символа, а «= X» называет один";
    case K::BigFontNotOneCharacter:
      return Line() + "«= " + Text(1) + "» называет " + Count(2, "символ", "символа", "символов") +
             ", а «= X» называет один";
    case K::BigFontSecondCharacter:
      return Line() + "второй символ " + Quote(1) + " (первый — в строке " + Number(2) + ")";
    case K::BigFontRowCount:
      return Character() + Count(2, "строка", "строки", "строк") + ", а нужно кратное 8";
    case K::BigFontColumnCount:
      return Character() + Count(2, "столбец", "столбца", "столбцов") + ", а нужно кратное 5";
    case K::BigFontRowWidth:
      return Character() + Count(2, "столбец", "столбца", "столбцов") + ", а в первой строке " +
             Number(3);
    case K::BigFontNotADot:
      return Character() + "в столбце " + Number(2) + " не «#» и не «.»";
    case K::BigFontTooWide:
      return Character() + "ширина " + Count(2, "знакоместо", "знакоместа", "знакомест") +
             ", а можно не больше " + Number(3);
    case K::BigFontTooHigh:
      return Character() + "высота " + Count(2, "знакоместо", "знакоместа", "знакомест") +
             ", а можно не больше " + Number(3);
    case K::BigFontOtherHeight:
      return Character() + "высота " + Count(2, "знакоместо", "знакоместа", "знакомест") +
             ", а у символов шрифта — " + Number(3);

    // --- font files
    case K::FontLibraryFails:
      return "библиотека шрифтов FreeType не запускается";
    case K::FontNotReadable:
      return "FreeType не читает этот файл как шрифт";
    case K::FontNoBitmapStrike:
      return "в шрифте нет растрового начертания: нужен шрифт из точек (PCF, BDF)";
    case K::FontColour:
      return "цветной шрифт: его глифы — картинки, а не точки";
    case K::FontStrikeNotChosen:
      return "растровое начертание шрифта не выбирается";

    // --- the module's line addresses
    case K::LineAddressesExpected:
      return "для " + Text(1) + " нужно " +
             Count(0, "адрес строки", "адреса строк", "адресов строк") + ", по одному на строку";
    case K::LineAddressesForHalves:
      return "для 16x1 нужно " + Count(0, "адрес строки", "адреса строк", "адресов строк") +
             ", по одному на каждую половину строки";
    case K::NoMemoryAddress:
      return "адрес строки " + Number(0) + " — не адрес памяти дисплея (00-27 или 40-67)";

    // --- pins
    case K::PinNotNamed:
      return Quote(0) + " не вида PIN=SIGNAL";
    case K::UnknownPin:
      return "неизвестный вывод " + Quote(0) + " (rs, rw, e, e2, d0-d7)";
    case K::PinTwice:
      return "вывод " + Text(0) + " назван дважды";
    case K::PinsRsENeeded:
      return "нужны выводы rs и e";
    case K::DataPins:
      return "выводы данных — d4-d7 (4-битная шина) или d0-d7 (8-битная)";
    case K::PcfNotPortBit:
      return Quote(0) + " не вида PIN=N (N — бит порта, 0-7)";
    case K::PortBitTwice:
      return "бит порта " + Number(0) + " назван дважды";
    case K::UnknownPcfPin:
      return "неизвестный вывод " + Quote(0) + " (rs, rw, e, backlight, d4-d7)";
    case K::PcfPinsNeeded:
      return "нужны выводы rs, e и d4-d7";
    case K::I2cNotSignal:
      return Quote(0) + " не вида sda=SIGNAL или scl=SIGNAL";
    case K::I2cTwice:
      return Text(0) + " назван дважды";
    case K::I2cBothNeeded:
      return "нужны оба сигнала, sda и scl";

    // --- traffic
    case K::TrafficAtLine:
      return Line() + Inner();
    case K::TrafficAtTime:
      return "строка " + Number(0) + " (время " + DumpTime(m_.Number(1)) + "): " + Inner();
    case K::TrafficOfPin:
      return "вывод " + Text(0) + ": " + Inner();
    case K::TrafficOfSignal:
      return Text(0) + ": " + Inner();
    case K::InputUnreadable:
      return "входные данные не читаются";
    case K::StreamE2OnlyOn40x4:
      return "E2 — второй контроллер модуля 40x4";
    case K::StreamNoTime:
      return Quote(0) + " — не время (2ms, 40us, 500ns, 1.5ms)";
    case K::StreamNoOperation:
      return Quote(0) + " — не операция (cmd, data, wait)";
    case K::StreamTextNotData:
      return "текст — это данные, а не команда";
    case K::StreamNoClosingQuote:
      return "у текста нет закрывающей кавычки";
    case K::StreamTextNotUtf8:
      return "текст не в UTF-8 (байт " + Number(0) + ")";
    case K::StreamNoDisplayCode:
      return "у символа " + Number(0) + " текста нет кода в этом ПЗУ";
    case K::StreamNoByte:
      return Quote(0) + " — не байт (0-255, 0x00-0xFF, 0b…)";
    case K::StreamNeedsByte:
      return "после " + Text(0) + " нужен байт";
    case K::VcdNotACommand:
      return Quote(0) + " там, где ждётся команда $ раздела определений";
    case K::VcdScopeNeeds:
      return "у $scope нужны вид и имя";
    case K::VcdUpscopeAlone:
      return "$upscope без $scope";
    case K::VcdVarNeeds:
      return "у $var нужны вид, ширина, идентификатор и имя";
    case K::VcdNoWidth:
      return Quote(0) + " — не ширина $var";
    case K::VcdNoBitRange:
      return Quote(0) + " — не диапазон битов $var";
    case K::VcdNoTimescale:
      return Quote(0) + " — не шкала времени (1, 10 или 100 s, ms, us, ns, ps, fs)";
    case K::VcdEndsInDefinitions:
      return "дамп кончается раньше $enddefinitions";
    case K::VcdNoSignalBit:
      return Quote(0) + " — не бит сигнала (NAME[N])";
    case K::VcdSignalWide:
      return "ширина сигнала " + Quote(0) + " — " + Count(1, "бит", "бита", "бит") +
             ": назовите один из них, " + Text(0) + "[N]";
    case K::VcdNoSignal:
      return "в дампе нет сигнала " + Quote(0);
    case K::VcdSignalAmbiguous:
      return Quote(0) + " называет " + Count(1, "сигнал", "сигнала", "сигналов") + " (" + Text(2) +
             ", " + Text(3) + "…): назовите его вместе с областями ($scope)";
    case K::VcdTimeBack:
      return "время возвращается к " + Text(0);
    case K::VcdTimeTooFar:
      return "время " + Text(0) + " слишком далеко";
    case K::VcdNoTime:
      return Quote(0) + " — не время";
    case K::VcdValueWithoutSignal:
      return "значение без сигнала";
    case K::VcdBinaryNoDigits:
      return "двоичное значение без цифр";
    case K::VcdNoBinaryValue:
      return Quote(0) + " — не двоичное значение";
    case K::VcdNoValueChange:
      return Quote(0) + " — не изменение значения";

    // --- the module's events
    case K::EventSentData:
      return "данные " + Hex(0) + Ascii(0);
    case K::EventSentInstruction:
      return "команда " + Hex(0);
    case K::EventRead:
      return "чтение";
    case K::EventTextIntoCgram:
      return "данные " + Hex(0) + Ascii(0) + " записаны в CGRAM по адресу " + Hex(1) +
             ", а там рисуют только биты 0-4: не пропущена ли установка адреса DDRAM после "
             "загрузки символов пользователя?";
    case K::EventWhileBusy:
      return Inner() + ", а контроллер ещё занят (на " + Wait(m_.Number(0)) + ")";
    case K::EventInitialisationWait:
      return "команда Function Set " + Hex(0) +
             " при инициализации отправлена слишком рано: по документации после предыдущей "
             "нужно ждать " +
             Wait(m_.Number(1));
    case K::EventNibblesOutOfStep:
      return "полубайты " + Hex(0) + " различаются по RS или R/W: 4-битные передачи сбились";
    case K::EventBeforeFunctionSet:
      return Inner() + " раньше первой команды Function Set";
    case K::EventNeverShown:
      return "данные " + Hex(0) + Ascii(0) + " записаны по адресу DDRAM " + Hex(1) +
             ", который модуль " + Text(2) + " никогда не показывает";
    case K::EventBlankGlyph:
      return "у кода " + Hex(0) + " по адресу DDRAM " + Hex(1) + " нет глифа в ПЗУ " + Text(2) +
             ": на его месте пусто";
    case K::EventAddressBetweenLines:
      return "адрес DDRAM " + Hex(0) + " (команда " + Hex(1) + ") не попадает ни в одну строку " +
             Number(2) + "-строчного дисплея: данные хранятся, но не показываются";
    case K::EventUnwrittenRead:
      return "чтение " + Text(0) + " по адресу " + Hex(1) + ", куда ничего не записано";
    case K::EventTallFont:
      return "команда Function Set " + Hex(0) +
             " выбирает шрифт 5x10: здесь он рисуется 5x8 (данные ПЗУ — 5x8)";
    case K::EventUndefinedPin:
      return "вывод " + Text(0) + " в состоянии x или z при спаде E (принят за 0)";
    case K::EventI2cNack:
      return "байт " + Hex(0) + " по адресу " + Hex(1) + " не подтверждён";
    case K::EventI2cWrongAddress:
      return "сообщение по адресу " + Hex(0) + ", а не переходнику I2C";
    case K::EventI2cMalformed:
      return "байт оборван условием старта или стопа шины";

    // --- flags
    case K::FirstString:
      return "первая строка";
    case K::SecondString:
      return "вторая строка";
    case K::TheText:
      return "текст";
    case K::ThePlan:
      return "план символов пользователя";
    case K::OnScreen:
      return Screen();
    case K::OfBigFont:
      return "большой шрифт " + Text(0);
    case K::NoDisplayCode:
      return "у символа " + Number(0) + " нет кода в ПЗУ индикатора";
    case K::WrongLength:
      return Count(0, "символ", "символа", "символов") + ", а нужно " +
             (m_.Number(1) == m_.Number(2) ? Number(1) : "от " + Number(1) + " до " + Number(2));
    case K::PlanNoSlot:
      return "у символа " + Quote(0) + " нет кода в ПЗУ " + Text(1) +
             ", и ему не хватило свободного символа пользователя (нужно " + Number(2) +
             ", свободно " + Number(3) + ")";
    case K::PlanFontLostDots:
      return "символ " + Quote(0) +
             ": глиф шрифта больше знакоместа 5 × 8, обрезано точек: " + Number(1);
    case K::LookAlikeTaken:
      return Screen() + ": вместо " + Quote(2) + " написана " + Quote(3) +
             " (не хватило символов пользователя)";
    case K::LettersWithoutSlot:
      return (m_.List(0).size() == 1 ? "букве " : "буквам ") + Letters(m_.List(0)) +
             " не хватило символов пользователя (нужно " + Number(1) + ", мест " + Number(2) + ")";
    case K::CharactersWithoutCode:
      return (m_.List(0).size() == 1 ? "у символа " : "у символов ") + Letters(m_.List(0)) +
             " нет кода в ПЗУ индикатора";
    case K::DotsDrawnWrong:
      return "символ " + Quote(0) + ": неверно нарисованных точек: " + Number(1);
    case K::PartsScreenFull:
      return "экран " + List(0, "и") + " показывает " + List(1, "и") + ", а им нужно " +
             Count(2, "символ пользователя", "символа пользователя", "символов пользователя") +
             ", когда их всего 8";
    case K::PartsNoPlaces:
      return "большим шрифтам и шкалам " + List(0, "и") +
             " не найти мест в символах пользователя так, чтобы любые два, показанные на одном "
             "экране, не делили места (экраны " +
             List(1, "и") + ")";

    // --- previews
    case K::PreviewTooWide:
      return "шире дисплея: " + Number(0) + " знакомест из " + Number(1) + ", остальное обрезано";
    case K::PreviewTooTall:
      return "выше дисплея: " + Number(0) + " строк из " + Number(1) + ", остальное обрезано";
    case K::PreviewNotInFont:
      return "нет в шрифте, не показаны: " + Letters(m_.List(0));
    case K::PreviewWrongDots:
      return "неверных точек: " + Number(0) + " (символов пользователя: " + Number(1) + ")";
  }
  return {};
}

}  // namespace

QString Words(const lcd::Message& message) {
  return Wording(message).Say();
}

QString Sentence(QString words) {
  // A name that begins the words (a key, a tool) stays as it is written.
  if (!words.isEmpty() && words[0].script() == QChar::Script_Cyrillic) {
    words[0] = words[0].toUpper();
  }
  return words;
}
