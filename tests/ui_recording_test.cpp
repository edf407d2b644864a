// The preview's recordings of a firmware's traffic: the dialog that asks
// which signals of a dump are the module's pins.
#include <QDialogButtonBox>
#include <QRadioButton>

#include "tests/ui_fixture.h"

class RecordingTest : public WindowTest {
  Q_OBJECT

 private slots:
  void thePinsDialogTakesOnlyPinsThatNameAReader() {
    PinsDialog dialog(form_.get(), "dump.vcd", TrafficPins{});
    dialog.show();
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QCOMPARE(ok->text(), "Открыть");
    auto* error = dialog.findChild<QLabel*>("PinsError");
    dialog.findChild<QLineEdit*>("PinsBusNames")->setText("rs=rs,e=e");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(error->text(),
             "Выводы шины: the data pins are d4-d7 (a 4-bit bus) or d0-d7 (an 8-bit bus)");
    QTest::mouseClick(dialog.findChild<QRadioButton*>("PinsI2c"), Qt::LeftButton);
    QVERIFY(!dialog.findChild<QLineEdit*>("PinsBusNames")->isEnabled());
    auto* address = dialog.findChild<QLineEdit*>("PinsI2cAddress");
    for (const char* wrong : {"0x80", "27h", "-1"}) {
      address->setText(wrong);
      QTest::mouseClick(ok, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QCOMPARE(error->text(), "Адрес PCF8574 — от 0x00 до 0x7F");
    }
    dialog.findChild<QLineEdit*>("PinsPcfMap")->setText("rs=0,e=0");
    address->setText("63");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(error->text(), "Биты порта PCF8574: port bit 0 is named twice");
    dialog.findChild<QLineEdit*>("PinsPcfMap")->setText("rs=4,rw=5,e=6,d4=0,d5=1,d6=2,d7=3");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), QDialog::Accepted);
    const TrafficPins pins = dialog.Pins();
    QVERIFY(pins.i2c);
    QCOMPARE(pins.i2cAddress, "63");
    const auto source = SourceOf(pins, 1);
    QCOMPARE(std::get<lcd::TrafficSource>(source).backpack.address, 0x3F);
    QCOMPARE(
        std::get<lcd::TrafficSource>(source).backpack.pcf[static_cast<std::size_t>(lcd::Pin::E)],
        6);
  }
};

LCDTABLES_UI_TEST(RecordingTest);

#include "ui_recording_test.moc"
