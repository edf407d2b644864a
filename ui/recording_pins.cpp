#include "ui/recording_pins.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/messages.h"

namespace {

// "0x27" or "39", as emulate --i2c-address takes it.
std::optional<int> Address(QString text) {
  text = text.trimmed();
  bool ok = false;
  const int value =
      text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
  if (!ok || value < 0 || value > 0x7F) return std::nullopt;
  return value;
}

}  // namespace

std::variant<lcd::TrafficSource, QString> SourceOf(const TrafficPins& pins, int controllers) {
  lcd::TrafficSource source;
  if (!pins.i2c) {
    auto parsed = lcd::ParsePinNames(pins.busPins.trimmed().toStdString());
    if (const auto* message = std::get_if<lcd::Message>(&parsed)) {
      return "Выводы шины: " + Words(*message);
    }
    source.kind = lcd::TrafficSource::Kind::Bus;
    source.pins = std::get<lcd::PinNames>(std::move(parsed));
    if (!source.pins[static_cast<std::size_t>(lcd::Pin::E2)].empty() && controllers < 2) {
      return QString("Вывод e2 — второй контроллер индикатора 40x4");
    }
    return source;
  }
  source.kind = lcd::TrafficSource::Kind::I2c;
  source.backpack.pcf = lcd::DefaultPcfMap();
  if (const auto message =
          lcd::ParseI2cSignals(pins.i2cSignals.trimmed().toStdString(), source.backpack)) {
    return "Сигналы I2C: " + Words(*message);
  }
  const auto address = Address(pins.i2cAddress);
  if (!address) return QString("Адрес PCF8574 — от 0x00 до 0x7F");
  source.backpack.address = *address;
  auto map = lcd::ParsePcfMap(pins.pcfMap.trimmed().toStdString());
  if (const auto* message = std::get_if<lcd::Message>(&map)) {
    return "Биты порта PCF8574: " + Words(*message);
  }
  source.backpack.pcf = std::get<lcd::PcfMap>(map);
  return source;
}

PinsDialog::PinsDialog(QWidget* parent, const QString& file, const TrafficPins& pins)
    : QDialog(parent) {
  setObjectName("PinsDialog");
  setWindowTitle("Выводы индикатора в записи");
  bus_ = new QRadioButton("Шина индикатора (как emulate --pins)", this);
  bus_->setObjectName("PinsBus");
  i2c_ = new QRadioButton("Расширитель I2C PCF8574 (как emulate --i2c)", this);
  i2c_->setObjectName("PinsI2c");
  const auto field = [this](const char* name, const QString& text, const QString& tip) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    edit->setMinimumWidth(360);
    return edit;
  };
  bus_pins_ = field("PinsBusNames", pins.busPins,
                    "Сигналы дампа для выводов rs, rw, e, d4–d7 (или d0–d7; e2 у 40x4): "
                    "имя, с областями (top.lcd.rs) или бит вектора (PORTD[4])");
  i2c_signals_ = field("PinsI2cSignals", pins.i2cSignals, "Сигналы дампа для SDA и SCL");
  i2c_address_ = field("PinsI2cAddress", pins.i2cAddress, "Адрес PCF8574 на шине I2C");
  pcf_map_ = field("PinsPcfMap", pins.pcfMap, "Какой бит порта PCF8574 ведёт какой вывод");
  error_ = new QLabel(this);
  error_->setObjectName("PinsError");
  error_->setWordWrap(true);
  error_->setStyleSheet("color: #C00000");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("Открыть");
  buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
  connect(buttons, &QDialogButtonBox::accepted, this, &PinsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PinsDialog::reject);

  auto* bus_fields = new QFormLayout;
  bus_fields->addRow("Выводы:", bus_pins_);
  auto* i2c_fields = new QFormLayout;
  i2c_fields->addRow("Сигналы:", i2c_signals_);
  i2c_fields->addRow("Адрес:", i2c_address_);
  i2c_fields->addRow("Биты порта:", pcf_map_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("В дампе «" + file + "» выводы индикатора — это:", this));
  layout->addWidget(bus_);
  layout->addLayout(bus_fields);
  layout->addWidget(i2c_);
  layout->addLayout(i2c_fields);
  layout->addWidget(error_);
  layout->addWidget(buttons);

  (pins.i2c ? i2c_ : bus_)->setChecked(true);
  ShowKind();
  connect(bus_, &QRadioButton::toggled, this, &PinsDialog::ShowKind);
}

void PinsDialog::ShowKind() {
  const bool i2c = i2c_->isChecked();
  bus_pins_->setEnabled(!i2c);
  for (QLineEdit* edit : {i2c_signals_, i2c_address_, pcf_map_}) edit->setEnabled(i2c);
  error_->clear();
}

TrafficPins PinsDialog::Pins() const {
  return {i2c_->isChecked(), bus_pins_->text(), i2c_signals_->text(), i2c_address_->text(),
          pcf_map_->text()};
}

void PinsDialog::accept() {
  // e2 is checked against the module when the dump is read.
  const auto source = SourceOf(Pins(), 2);
  if (const auto* message = std::get_if<QString>(&source)) {
    error_->setText(*message);
    return;
  }
  QDialog::accept();
}
