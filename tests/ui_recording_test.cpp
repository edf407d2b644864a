// A recording of a firmware's traffic in the preview ("Открыть запись…"):
// the module at the slider's moment, the mistakes up to it, the pins of a
// dump asked once a session, the size box, and the files it refuses.
#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QListView>
#include <QRadioButton>

#include "tests/rom_file.h"
#include "tests/ui_fixture.h"

namespace {

using Rows = lcd::GlyphRows;

// A row of the glass showing codes, spaces after them to columns, as the
// Cyrillic ROM's data file draws them.
std::vector<Rows> RomRow(const std::vector<int>& codes, int columns) {
  std::vector<Rows> row;
  for (int i = 0; i < columns; ++i) {
    row.push_back(lcd::test::RomFile().at(
        i < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(i)] : 0x20));
  }
  return row;
}

// The rows of code in another ROM's data file.
Rows RowsInFile(const QString& file, int code) {
  QFile data(QString(LCDTABLES_DATA_DIR) + "/" + file);
  if (!data.open(QIODevice::ReadOnly)) qFatal("no %s", qPrintable(file));
  while (!data.atEnd()) {
    const QStringList fields = QString::fromUtf8(data.readLine()).simplified().split(' ');
    if (fields.size() != 9 || fields[0].startsWith('#') || fields[0].toInt(nullptr, 16) != code)
      continue;
    Rows rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r] = static_cast<std::uint8_t>(fields[static_cast<qsizetype>(r) + 1].toInt(nullptr, 16));
    }
    return rows;
  }
  qFatal("no code %X in %s", code, qPrintable(file));
}

// Instructions 100 us apart; Ж (A3) at 1.2 ms and ! 10 us later, while the
// controller is still busy; 0x41 into CGRAM at 2.31 ms, where only bits 0-4
// draw (one dot, the top row's rightmost); that user character on line 2
// at 3.41 ms.
constexpr const char* kStream =
    "cmd 0x38\nwait 100us\ncmd 0x0C\nwait 100us\ncmd 0x06\nwait 1ms\n"
    "data \"Ж\"\nwait 10us\ndata \"!\"\nwait 1ms\n"
    "cmd 0x40\nwait 100us\ndata 0x41\nwait 1ms\n"
    "cmd 0xC0\nwait 100us\ndata 0\n";

constexpr Rows kDot = {0x01, 0, 0, 0, 0, 0, 0, 0};

const QString kBusy = "1,210000 мс  Данные 0x21 «!», а контроллер ещё занят (на 27,0 мкс)";
const QString kIntoCgram =
    "2,310000 мс  Данные 0x41 «A» записаны в CGRAM по адресу 0x00, а там рисуют только биты 0-4: "
    "не пропущена ли установка адреса DDRAM после загрузки символов пользователя?";

// A dump of the bus pins with the common names (rs, rw, e, d4-d7), 1 us a
// unit: the 4-bit initialisation, then bytes 2 ms apart.
QByteArray BusDump(const std::vector<std::pair<bool, int>>& bytes) {
  QByteArray text =
      "$timescale 1us $end\n$scope module lcd $end\n$var wire 1 ! rs $end\n"
      "$var wire 1 \" rw $end\n$var wire 1 # e $end\n$var wire 1 $ d4 $end\n"
      "$var wire 1 % d5 $end\n$var wire 1 & d6 $end\n$var wire 1 ' d7 $end\n$upscope $end\n"
      "$enddefinitions $end\n#0\n0!\n0\"\n0#\n0$\n0%\n0&\n0'\n";
  long t = 20'000;
  const auto nibble = [&](bool rs, int n, long after) {
    text +=
        "#" + QByteArray::number(static_cast<qlonglong>(t)) + "\n" + (rs ? "1!" : "0!") + "\n1#\n";
    for (int bit = 0; bit < 4; ++bit)
      text += ((n >> bit) & 1 ? "1" : "0") + QByteArray(1, "$%&'"[bit]) + "\n";
    text += "#" + QByteArray::number(static_cast<qlonglong>(t + 1)) + "\n0#\n";
    t += after;
  };
  for (const int n : {3, 3, 3, 2}) nibble(false, n, 5000);
  for (const auto& [rs, byte] : bytes) {
    nibble(rs, byte >> 4, 10);
    nibble(rs, byte & 15, 2000);
  }
  return text;
}

// SDA and SCL of an I2C backpack at address, 10 us a half clock: the
// module's bytes through the PCF8574's port as the common map has it (E P2,
// the backlight P3 on).
QByteArray I2cDump(int address, const std::vector<std::pair<bool, int>>& bytes) {
  QByteArray text =
      "$timescale 1us $end\n$scope module i2c $end\n$var wire 1 d SDA $end\n"
      "$var wire 1 c SCL $end\n$upscope $end\n$enddefinitions $end\n#0\n1d\n1c\n";
  long t = 20'000;
  const auto at = [&](const char* change) {
    text += "#" + QByteArray::number(static_cast<qlonglong>(t)) + "\n" + change + "\n";
    t += 10;
  };
  const auto byte = [&](int value) {
    for (int bit = 8; bit >= 0; --bit) {  // bit -1: the acknowledge, low
      at(bit > 0 && ((value >> (bit - 1)) & 1) ? "1d" : "0d");
      at("1c");
      at("0c");
    }
  };
  const auto message = [&](const std::vector<int>& port) {
    at("0d");
    at("0c");
    byte(address << 1);
    for (const int value : port) byte(value);
    at("0d");
    at("1c");
    at("1d");
    t += 5000;
  };
  for (const int n : {3, 3, 3, 2}) message({(n << 4) | 0x0C, (n << 4) | 0x08});
  for (const auto& [rs, value] : bytes) {
    std::vector<int> port;
    for (const int n : {value >> 4, value & 0xF}) {
      port.push_back((n << 4) | 0x0C | (rs ? 1 : 0));
      port.push_back((n << 4) | 0x08 | (rs ? 1 : 0));
    }
    message(port);
  }
  return text;
}

// Ok on a 16x2: two lines, display on, then the text.
const std::vector<std::pair<bool, int>> kOk = {
    {false, 0x28}, {false, 0x0C}, {false, 0x06}, {true, 'O'}, {true, 'k'}};

}  // namespace

class RecordingTest : public WindowTest {
  Q_OBJECT

  PreviewWindow* Preview() {
    form_->ShowPreview();
    return form_->Preview();
  }

  // The mistakes the preview lists.
  QStringList Mistakes() {
    const QAbstractItemModel* model = Find<QListView>("PreviewMistakes")->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
      lines << model->data(model->index(row, 0)).toString();
    }
    return lines;
  }

  QString Moment() { return Find<QLabel>("PreviewMoment")->text(); }

 private slots:
  void aStreamAtTheSlidersMoment() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "log.txt", kStream);
    PreviewWindow* preview = Preview();
    preview->SetDisplaySize({8, 2});
    auto* source = Find<QComboBox>("PreviewSource");
    const int sources = source->count();
    Click("PreviewOpenRecording");  // cancelled: nothing
    QCOMPARE(source->count(), sources);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);

    dialogs_.files << path;
    Click("PreviewOpenRecording");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::Recording);
    QCOMPARE(source->currentText(), "Запись log.txt");
    QCOMPARE(Find<QComboBox>("PreviewSize")->currentText(), "8x2");
    // At the end, as emulate draws it; the user character as CGRAM holds it.
    QCOMPARE(Moment(), "3,410000 мс из 3,410000 мс");
    std::vector<Rows> line2 = RomRow({}, 8);
    line2[0] = kDot;
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({0xA3, 0x21}, 8), line2}));
    QCOMPARE(lcd::RowsOf(preview->TilesBank()[0]), kDot);
    QCOMPARE(Mistakes(), QStringList({kBusy, kIntoCgram}));
    QCOMPARE(Find<QLabel>("PreviewMistakeCount")->text(), "Ошибок прошивки к этому моменту: 2");

    auto* slider = Find<QSlider>("PreviewTime");
    slider->setValue(1'205'000);  // its steps are nanoseconds
    QCOMPARE(Moment(), "1,205000 мс из 3,410000 мс");
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({0xA3}, 8), RomRow({}, 8)}));
    QCOMPARE(lcd::RowsOf(preview->TilesBank()[0]), Rows{});
    QCOMPARE(Mistakes(), QStringList());
    QCOMPARE(Find<QLabel>("PreviewMistakeCount")->text(), "Ошибок прошивки к этому моменту нет");
    slider->setValue(2'310'000);
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({0xA3, 0x21}, 8), RomRow({}, 8)}));
    QCOMPARE(Mistakes(), QStringList({kBusy, kIntoCgram}));
    slider->setValue(2'309'999);
    QCOMPARE(Mistakes(), QStringList({kBusy}));

    // From the start, a change at a time: the display off shows nothing,
    // turning it on shows nothing more; the load of CGRAM is a change.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(Moment(), "0,000 мкс из 3,410000 мс");
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({}, 8), RomRow({}, 8)}));
    QVERIFY(!Find<QPushButton>("PreviewEarlier")->isEnabled());
    for (const char* moment : {"1,200000 мс", "1,210000 мс", "2,310000 мс", "3,410000 мс"}) {
      Click("PreviewLater");
      QCOMPARE(Moment(), QString(moment) + " из 3,410000 мс");
    }
    QVERIFY(!Find<QPushButton>("PreviewLater")->isEnabled());
    QCOMPARE(slider->value(), slider->maximum());
    Click("PreviewEarlier");
    QCOMPARE(Moment(), "2,310000 мс из 3,410000 мс");
    // Between changes: back to the one before what is shown.
    slider->setValue(1'205'000);
    Click("PreviewEarlier");
    QCOMPARE(Moment(), "0,000 мкс из 3,410000 мс");
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(Moment(), "3,410000 мс из 3,410000 мс");
    // The pages are still there.
    preview->SetSource(PreviewWindow::Source::TwoLines);
    QVERIFY(!preview->Recording()->isVisible());
    QCOMPARE(Find<QComboBox>("PreviewSize")->currentText(), "8x2");
  }

  void aFileThatCannotBeReadIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a stream's bad line") << "file" << QByteArray("cmd 0x38\njump 0x10\n")
                                         << "Строка 2: «jump» — не операция (cmd, data, wait)";
    QTest::newRow("a text the ROM has no code for")
        << "file" << QByteArray("cmd 0x38\ndata \"a中\"\n")
        << "Строка 2: у символа 2 текста нет кода в этом ПЗУ";
    QTest::newRow("a dump whose time goes back")
        << "file" << BusDump({}).replace("#20000\n", "#30000\n")
        << "Строка 27 (время 30 мс): время возвращается к #20001";
    QTest::newRow("a dump without the pins named")
        << "file" << BusDump({}).replace(" e $end", " E $end")
        << "Вывод e: в дампе нет сигнала «e»";
    QTest::newRow("a pipe") << "pipe" << QByteArray() << "Это не обычный файл.";
    QTest::newRow("a folder") << "folder" << QByteArray() << "Это не обычный файл.";
    QTest::newRow("no file") << "missing" << QByteArray() << "Такого файла нет.";
  }
  void aFileThatCannotBeReadIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    PreviewWindow* preview = Preview();
    dialogs_.files << WriteProject(dir, "log.txt", kStream);
    Click("PreviewOpenRecording");
    Find<QSlider>("PreviewTime")->setValue(1'205'000);
    const std::vector<std::uint32_t> shown = preview->Picture().pixels;

    const QString bad = dir.filePath("bad.txt");
    if (kind == "file") WriteProject(dir, "bad.txt", text);
    if (kind == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("bad.txt"));
    dialogs_.files << bad;
    dialogs_.pins << TrafficPins{};
    Click("PreviewOpenRecording");
    QCOMPARE(dialogs_.messages, QStringList("Запись «bad.txt» не прочитана.\n\n" + reason));
    // Nothing lost: the recording before, at its moment.
    QCOMPARE(Find<QComboBox>("PreviewSource")->currentText(), "Запись log.txt");
    QCOMPARE(Moment(), "1,205000 мс из 3,410000 мс");
    QVERIFY(preview->Picture().pixels == shown);
  }

  void aDumpsPinsAreAskedForAndKept() {
    QTemporaryDir dir;
    PreviewWindow* preview = Preview();
    const std::vector<Rows> blank = RomRow({}, 16);
    // The bus pins by their common names, which the dialog starts from.
    dialogs_.files << WriteProject(dir, "bus.vcd", BusDump(kOk));
    dialogs_.pins << TrafficPins{};
    Click("PreviewOpenRecording");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(dialogs_.offeredPins.size(), 1);
    const TrafficPins offered = dialogs_.offeredPins[0];
    QVERIFY(!offered.i2c);
    QCOMPARE(offered.busPins, "rs=rs,rw=rw,e=e,d4=d4,d5=d5,d6=d6,d7=d7");
    QCOMPARE(offered.i2cSignals, "sda=sda,scl=scl");
    QCOMPARE(offered.i2cAddress, "0x27");
    QCOMPARE(offered.pcfMap, "rs=0,rw=1,e=2,backlight=3,d4=4,d5=5,d6=6,d7=7");
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({'O', 'k'}, 16), blank}));

    // A backpack at another address than the common one.
    const QString backpack = WriteProject(dir, "i2c.vcd", I2cDump(0x3F, kOk));
    TrafficPins i2c;
    i2c.i2c = true;
    i2c.i2cSignals = "sda=SDA,scl=i2c.SCL";
    i2c.i2cAddress = "0x3F";
    dialogs_.files << backpack;
    dialogs_.pins << i2c;
    Click("PreviewOpenRecording");
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(Find<QComboBox>("PreviewSource")->currentText(), "Запись i2c.vcd");
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({'O', 'k'}, 16), blank}));
    QVERIFY(Mistakes().isEmpty());
    // The next dump starts from the last answer; cancelled, nothing changes.
    dialogs_.files << WriteProject(dir, "other.vcd", I2cDump(0x27, kOk));
    Click("PreviewOpenRecording");
    QCOMPARE(dialogs_.offeredPins.size(), 3);
    QVERIFY(dialogs_.offeredPins[2].i2c);
    QCOMPARE(dialogs_.offeredPins[2].i2cAddress, "0x3F");
    QCOMPARE(Find<QComboBox>("PreviewSource")->currentText(), "Запись i2c.vcd");
    // At the common address, the backpack at 0x3F hears none of it.
    i2c.i2cAddress = "0x27";
    dialogs_.files << backpack;
    dialogs_.pins << i2c;
    Click("PreviewOpenRecording");
    QCOMPARE(ShownArt(preview->Picture()), Art({blank, blank}));
    QCOMPARE(Mistakes().size(), 9);  // each message of the four nibbles and five bytes
    QVERIFY2(Mistakes()[0].startsWith("20,") &&
                 Mistakes()[0].endsWith(" мс  Сообщение по адресу 0x3F, а не переходнику I2C"),
             qPrintable(Mistakes()[0]));
  }

  void theSizeBoxIsTheModules() {
    QTemporaryDir dir;
    PreviewWindow* preview = Preview();
    auto* size = Find<QComboBox>("PreviewSize");
    preview->SetDisplaySize({40, 4});
    dialogs_.files << WriteProject(dir, "two.txt",
                                   "cmd 0x38 0x0C 0x06\ndata \"top\"\n"
                                   "E2 cmd 0x38 0x0C 0x06\nE2 data \"low\"\n");
    Click("PreviewOpenRecording");
    QCOMPARE(size->currentText(), "40x4");
    const std::vector<Rows> blank = RomRow({}, 40);
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RomRow({'t', 'o', 'p'}, 40), blank, RomRow({'l', 'o', 'w'}, 40), blank}));
    // A 16 x 2 has no E2: refused, the recording as it was.
    size->setCurrentText("16x2");
    QCOMPARE(dialogs_.messages,
             QStringList("Запись «two.txt» не прочитана.\n\nСтрока 3: E2 — второй контроллер "
                         "модуля 40x4"));
    QCOMPARE(size->currentText(), "40x4");
    QCOMPARE(ShownCells(preview->Picture()).size(), 4u);
    // Another recording on an 8 x 1, then on a 16 x 1: with one line, its
    // right half shows nothing.
    preview->SetSource(PreviewWindow::Source::TwoLines);
    size->setCurrentText("8x1");
    dialogs_.files << WriteProject(dir, "long.txt",
                                   "cmd 0x30 0x0C 0x06\ndata \"12345678ABCDEFGH\"\n");
    Click("PreviewOpenRecording");
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RomRow({'1', '2', '3', '4', '5', '6', '7', '8'}, 8)}));
    size->setCurrentText("16x1");
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RomRow({'1', '2', '3', '4', '5', '6', '7', '8'}, 16)}));
    // The pages keep their own size.
    preview->SetSource(PreviewWindow::Source::TwoLines);
    QCOMPARE(size->currentText(), "8x1");
  }

  void anotherRomReadsTheRecordingAgain() {
    QTemporaryDir dir;
    PreviewWindow* preview = Preview();
    preview->SetDisplaySize({8, 1});
    dialogs_.files << WriteProject(dir, "codes.txt", "cmd 0x38 0x0C 0x06\ndata 0xA3 0x41\n");
    Click("PreviewOpenRecording");
    QCOMPARE(ShownArt(preview->Picture()), Art({RomRow({0xA3, 0x41}, 8)}));
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    std::vector<Rows> row(8, RowsInFile("japanese-a00-rom-5x8.txt", 0x20));
    row[0] = RowsInFile("japanese-a00-rom-5x8.txt", 0xA3);
    row[1] = RowsInFile("japanese-a00-rom-5x8.txt", 0x41);
    QVERIFY(row[0] != lcd::test::RomFile().at(0xA3));
    QCOMPARE(ShownArt(preview->Picture()), Art({row}));
    QVERIFY(dialogs_.messages.isEmpty());
  }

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
             "Выводы шины: выводы данных — d4-d7 (4-битная шина) или d0-d7 (8-битная)");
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
    QCOMPARE(error->text(), "Биты порта PCF8574: бит порта 0 назван дважды");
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
