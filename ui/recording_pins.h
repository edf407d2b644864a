// Which of a dump's signals are the module's pins: the bus pins as
// emulate --pins names them, or an I2C backpack as --i2c, --i2c-address
// and --pcf-map do, starting from the common wirings; and the dialog that
// asks for them.
#pragma once

#include <QDialog>
#include <QString>
#include <variant>

#include "module/recording.h"

class QLabel;
class QLineEdit;
class QRadioButton;

struct TrafficPins {
  bool i2c = false;
  QString busPins = "rs=rs,rw=rw,e=e,d4=d4,d5=d5,d6=d6,d7=d7";
  QString i2cSignals = "sda=sda,scl=scl";
  QString i2cAddress = "0x27";
  QString pcfMap = "rs=0,rw=1,e=2,backlight=3,d4=4,d5=5,d6=6,d7=7";
};

// The reader pins name for a module of controllers, or what is wrong with
// them.
std::variant<lcd::TrafficSource, QString> SourceOf(const TrafficPins& pins, int controllers);

// Asks for the pins of the dump file, from pins; accepted only with pins
// that name a reader.
class PinsDialog : public QDialog {
  Q_OBJECT

 public:
  PinsDialog(QWidget* parent, const QString& file, const TrafficPins& pins);
  TrafficPins Pins() const;
  void accept() override;

 private:
  void ShowKind();  // the fields of the kind chosen enabled

  QRadioButton* bus_;
  QRadioButton* i2c_;
  QLineEdit* bus_pins_;
  QLineEdit* i2c_signals_;
  QLineEdit* i2c_address_;
  QLineEdit* pcf_map_;
  QLabel* error_;
};
