#include "ui/recording_words.h"

#include <array>

#include "module/traffic.h"

namespace {

// The words of each kind of mistake, the event's values put in for
//   {byte}    the byte, with its character when ASCII has one: 0x48 'H'
//   {code}    the byte alone: 0x48
//   {what}    what was sent: "Данные 0x48 'H'", "Команда 0x01" or "Чтение"
//   {address} the DDRAM, CGRAM or I2C address
//   {memory}  CGRAM or DDRAM
//   {wait}    how long, {size} the module, {rom} its ROM, {pin} the pin
struct Wording {
  lcd::EventKind kind;
  const char* words;
};

constexpr std::array<Wording, 14> kWordings = {{
    {lcd::EventKind::TextIntoCgram,
     "Данные {byte} записаны в CGRAM по адресу {address}, где видны только биты 0–4: "
     "после загрузки символов пользователя нет команды адреса DDRAM?"},
    {lcd::EventKind::WhileBusy, "{what} — пока контроллер занят (ещё {wait})"},
    {lcd::EventKind::InitialisationWait,
     "Function Set {code} инициализации послана слишком рано: по документации после "
     "предыдущей нужно ждать {wait}"},
    {lcd::EventKind::NibblesOutOfStep,
     "Тетрады {code} различаются по RS или R/W: 4-битные передачи сбились"},
    {lcd::EventKind::BeforeFunctionSet, "{what} — до первой команды Function Set"},
    {lcd::EventKind::NeverShown,
     "Данные {byte} записаны в DDRAM по адресу {address}, который индикатор {size} никогда "
     "не показывает"},
    {lcd::EventKind::BlankGlyph,
     "Код {code} по адресу DDRAM {address}: в ПЗУ {rom} у него нет изображения, он пуст"},
    {lcd::EventKind::AddressBetweenLines,
     "Адрес DDRAM {address} (команда {code}) не принадлежит ни одной строке: данные "
     "сохраняются, но не видны"},
    {lcd::EventKind::UnwrittenRead, "Чтение {memory} по адресу {address}, куда ничего не записано"},
    {lcd::EventKind::TallFont,
     "Function Set {code} выбирает шрифт 5×10: здесь он нарисован 5×8 (данные ПЗУ — 5×8)"},
    {lcd::EventKind::UndefinedPin, "Вывод {pin} в состоянии x или z при спаде E (принят за 0)"},
    {lcd::EventKind::I2cNack, "Байт {code} по адресу {address} не подтверждён (NACK)"},
    {lcd::EventKind::I2cWrongAddress, "Посылка по адресу {address}, а не расширителю индикатора"},
    {lcd::EventKind::I2cMalformed, "Байт прерван условием START или STOP"},
}};

QString Hex(int value) {
  return QString::asprintf("0x%02X", static_cast<unsigned>(value) & 0xFFu);
}

QString ByteWords(int byte) {
  QString text = Hex(byte);
  if (byte > 0x20 && byte < 0x7F) text += QString(" '%1'").arg(QChar(byte));
  return text;
}

// "12,5": a decimal comma.
QString Decimal(double value, int decimals) {
  return QString::number(value, 'f', decimals).replace('.', ',');
}

}  // namespace

QString MomentWords(lcd::Picoseconds time) {
  const long long ns = static_cast<long long>(time / lcd::kNanosecond);
  if (time < lcd::kMillisecond) {
    return QString("%1,%2 мкс").arg(ns / 1000).arg(ns % 1000, 3, 10, QChar('0'));
  }
  return QString("%1,%2 мс").arg(ns / 1'000'000).arg(ns % 1'000'000, 6, 10, QChar('0'));
}

QString DurationWords(lcd::Picoseconds time) {
  if (time >= lcd::kMillisecond) {
    return Decimal(static_cast<double>(time) / lcd::kMillisecond, 2) + " мс";
  }
  return Decimal(static_cast<double>(time) / lcd::kMicrosecond, 1) + " мкс";
}

QString MistakeWords(const lcd::Event& event, const QString& size, const QString& rom) {
  QString words;
  for (const Wording& wording : kWordings) {
    if (wording.kind == event.kind) words = QString::fromUtf8(wording.words);
  }
  const QString what = event.byte < 0 ? QString("Чтение")
                       : event.data   ? "Данные " + ByteWords(event.byte)
                                      : "Команда " + Hex(event.byte);
  const std::string_view pin = lcd::PinName(event.pin);
  return words.replace("{byte}", ByteWords(event.byte))
      .replace("{code}", Hex(event.byte))
      .replace("{what}", what)
      .replace("{address}", Hex(event.address))
      .replace("{memory}", event.cgram ? "CGRAM" : "DDRAM")
      .replace("{wait}", DurationWords(event.wait))
      .replace("{size}", size)
      .replace("{rom}", rom)
      .replace("{pin}", QString::fromUtf8(pin.data(), static_cast<qsizetype>(pin.size())));
}
