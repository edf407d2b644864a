// The window driven as a user drives it: controls found by name, typed
// into, clicked and right-clicked.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "display/preview.h"
#include "display/rom.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "ui/bigfont_window.h"
#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
#include "ui/text_pages.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

namespace {

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

QColor Base(const QWidget* field) {
  return field->palette().color(QPalette::Base);
}

QColor NormalBase(const QWidget* field) {
  return QApplication::palette(field).color(QPalette::Base);
}

QStringList Lines(const QPlainTextEdit* memo) {
  return memo->toPlainText().split('\n');
}

// What a clipboard can hold that is no plain text.
enum class Clipboard { Empty, ImageOnly, HtmlOnly };

QMimeData* MimeData(Clipboard kind) {
  auto* data = new QMimeData;
  if (kind == Clipboard::ImageOnly) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
  } else if (kind == Clipboard::HtmlOnly) {
    data->setHtml("<b>жирный</b> текст");
  }
  return data;
}

// The window's dialogs as the test answers them: files and answers given
// beforehand, every message kept.
class TestDialogs : public Dialogs {
 public:
  QStringList files;                           // the file choosers' answers, in turn
  QList<QMessageBox::StandardButton> answers;  // the questions' answers, in turn
  QStringList questions, messages;             // what the window asked and told

  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString& text,
                                  QMessageBox::StandardButtons,
                                  QMessageBox::StandardButton) override {
    questions << text;
    return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
  }
  void Tell(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
    messages << text;
  }
};

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  TestDialogs dialogs_;

  template <class W>
  W* Find(const char* name) {
    W* widget = form_->findChild<W*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  int WhiteCells() {
    int white = 0;
    for (int n = 1; n <= 40; ++n) {
      white += Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData())->BrushColor() ==
               QColor(Qt::white);
    }
    return white;
  }

  void RightClick(int n) {
    auto* cell = Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            cell->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(cell, &event);
  }

  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

 private slots:
  void init() {
    dialogs_ = TestDialogs();
    form_ = std::make_unique<TForm1>();
    form_->SetDialogs(&dialogs_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void startUp() {
    QCOMPARE(Form1, form_.get());
    QCOMPARE(form_->windowTitle(), "Прога для создания кодовых таблиц индикатора");
    QCOMPARE(Find<QTabWidget>("PageControl1")->currentWidget(), Find<QWidget>("TabSheet7"));
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕКСТ !");
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), " ");
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), " ");
    QCOMPARE(Find<QLineEdit>("Edit5")->text(), "Введите исходный текст, из 40 символов !");
    QCOMPARE(Find<QLineEdit>("Edit6")->text(), "Введите исходный текст, из 40 символов !");
    QCOMPARE(Find<QLineEdit>("Edit7")->text(), "01234567890QWERTYUIASDFGHJKZXCVBNM");
    QCOMPARE(Find<QLabel>("Label2")->text(), "Символов: 40");
    QCOMPARE(Find<QLabel>("Label4")->text(), "Символов: 40");
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: 34");
    for (const char* memo : {"Memo1", "Memo2", "Memo3", "Memo4"}) {
      QVERIFY2(Find<QPlainTextEdit>(memo)->toPlainText().isEmpty(), memo);
    }
    auto* list = Find<QComboBox>("ComboBox1");
    QCOMPARE(list->count(), 223);
    QCOMPARE(list->itemText(0), "! (33)");
    QCOMPARE(list->itemText(222), "я (255)");
    QCOMPARE(list->currentText(), "выбор");
    QCOMPARE(WhiteCells(), 40);
    QVERIFY(Find<QCheckBox>("BtnLoop")->isChecked());
    QCOMPARE(Find<QSlider>("TrackBar1")->value(), 10);
    const StringGrid* grid = &form_->TabSheet9->Cells();
    QCOMPARE(grid->Cell(0, 0), "DEC");
    QCOMPARE(grid->Cell(0, 1), "0");
    QCOMPARE(grid->Cell(0, 256), "255");
    QCOMPARE(Find<QTableView>("StringGrid1")->model()->rowCount(), 256);
    QCOMPARE(Find<QLabel>("StringGrid1Corner")->text(), "DEC");

    // Start-up runs once: showing the window again keeps what the user did.
    Find<QLineEdit>("Edit1")->setText("changed");
    form_->hide();
    form_->show();
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "changed");
  }

  // A paste of a clipboard without plain text leaves every field as it was
  // (the toolkit's own text area crashes on an empty one).
  void pasteWithoutTextDoesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const QStringList fields = {"Memo1", "Memo2", "Memo3", "Memo4", "Edit1", "Edit2",
                                "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
    const std::pair<const char*, Clipboard> kinds[] = {{"empty", Clipboard::Empty},
                                                       {"image", Clipboard::ImageOnly},
                                                       {"html", Clipboard::HtmlOnly}};
    for (const QString& field : fields) {
      for (const auto& [name, kind] : kinds) {
        QTest::addRow("%s %s ctrl+v", qPrintable(field), name)
            << field << static_cast<int>(kind) << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::addRow("%s %s shift+Insert", qPrintable(field), name)
            << field << static_cast<int>(kind) << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
      }
    }
  }
  void pasteWithoutTextDoesNothing() {
    QFETCH(QString, field);
    QFETCH(int, clipboard);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget* widget = Find<QWidget>(field.toLatin1().constData());
    auto* page = widget->parentWidget();
    Find<QTabWidget>("PageControl1")->setCurrentWidget(page);
    widget->setFocus();
    const auto text = [&] {
      if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
      return qobject_cast<QLineEdit*>(widget)->text();
    };
    const QString before = text();
    QApplication::clipboard()->setMimeData(MimeData(static_cast<Clipboard>(clipboard)));
    QTest::keyClick(widget, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(text(), before);
  }

  void decodingBlankCodesLeavesTheTexts() {
    Click("Button3");  // right after start: both code fields hold a blank
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕКСТ !");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
  }

  void decodingIsOneUndoStep() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    Find<QLineEdit>("Edit2")->setText("72,101,108,108,111,32,33,33,");
    Click("Button3");
    QCOMPARE(edit1->text(), "Hello !!");
    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), " ВВЕДИТЕ");
  }

  void decodingKeepsTheLettersTheCodesCameFrom() {
    Click("Button1");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕКСТ !");
    // Where nothing is to keep, each code gives the character that maps to it.
    Find<QLineEdit>("Edit3")->clear();
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " TEKCT !");
  }

  void decodingKeepsToTheFieldsLimit() {
    Find<QLineEdit>("Edit2")->setText("49,50,51,52,53,54,55,56,57,48,");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "12345678");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
  }

  void aPasteCutToTheLimitIsUndoable() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet1"));
    edit1->clear();
    edit1->setFocus();
    QTest::keyClicks(edit1, "ABC");
    QApplication::clipboard()->setText(QString("Привет, мир! ").repeated(25).left(320));
    QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABCПриве");
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABC");
    // The context menu's paste does the same.
    QMenu* menu = nullptr;
    QTimer::singleShot(0, [&] { menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              edit1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit1, &request);
    QTRY_VERIFY(menu != nullptr);
    QAction* paste = LineEditMenuAction(*menu, "&Paste");
    QVERIFY(paste != nullptr);
    paste->trigger();
    menu->close();
    QCOMPARE(edit1->text(), "ABCПриве");
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABC");
  }

  void returnAndEnterPressTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    for (const char* name :
         {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8",
          "Button9", "Button10", "Button11", "Button12", "Button13", "Button14", "Button15"}) {
      QTest::newRow(name) << name;
    }
  }
  void returnAndEnterPressTheFocusedButton() {
    QFETCH(QString, button);
    auto* push = Find<QPushButton>(button.toLatin1().constData());
    Find<QTabWidget>("PageControl1")->setCurrentWidget(push->parentWidget());
    push->setFocus();
    QSignalSpy clicked(push, &QPushButton::clicked);
    QTest::keyClick(push, Qt::Key_Return);
    QTest::keyClick(push, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicked.count(), 2);
  }

  void returnOnButton1Converts() {
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet1"));
    auto* edit2 = Find<QLineEdit>("Edit2");
    edit2->setFocus();
    QTest::keyClick(edit2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Button1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")).size(), 4);
  }

  void theListIsReadable() {
    auto* list = Find<QComboBox>("ComboBox1");
    list->showPopup();
    const QFontMetrics metrics(list->view()->font());
    QVERIFY(list->view()->width() >= metrics.horizontalAdvance("Ш (216)"));
    list->hidePopup();
    list->setCurrentIndex(150);
    QCOMPARE(list->lineEdit()->cursorPosition(), 0);
    // Completion keeps the case: я is not Я (223).
    list->setFocus();
    list->lineEdit()->clear();
    QTest::sendKeyEvent(QTest::Click, list->lineEdit(), Qt::Key_unknown, QString("я"),
                        Qt::NoModifier);
    QVERIFY(list->currentText().startsWith("я"));
    QVERIFY2(!list->currentText().contains("223"), qPrintable(list->currentText()));
    QCOMPARE(list->findText("я (223)", Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
  }

  void theWheelChangesTheListOnlyWithTheFocus() {
    auto* list = Find<QComboBox>("ComboBox1");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet7"));
    list->setCurrentIndex(0);  // the exclamation mark
    RightClick(40);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    Find<QPushButton>("Button5")->setFocus();
    const QPoint at(10, 10);
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Button5");
    list->setFocus();
    QWheelEvent again(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &again);
    QCOMPARE(list->currentIndex(), 1);
  }

  void theToolkitSpeaksRussian() {
    QVERIFY(InstallToolkitTranslation());
    auto* edit1 = Find<QLineEdit>("Edit1");
    std::unique_ptr<QMenu> menu(edit1->createStandardContextMenu());
    QAction* action = LineEditMenuAction(*menu, "&Undo");
    QVERIFY(action != nullptr);
    const QString undo = action->text();
    QVERIFY2(undo.contains(QRegularExpression("[А-Яа-я]")), qPrintable(undo));
  }

  void f2OpensThePreviewBesideTheWindow() {
    QVERIFY(form_->Preview() == nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    PreviewWindow* preview = form_->Preview();
    QVERIFY(preview != nullptr);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), "Индикатор");
    QVERIFY(!preview->isModal());
    QVERIFY(preview->isWindow());
    // Beside the window where the screen has room, else over it: on the screen.
    const QRect screen = preview->screen()->availableGeometry();
    QVERIFY(screen.contains(preview->frameGeometry()));
    if (screen.width() > form_->frameGeometry().right() + preview->frameGeometry().width() + 8) {
      QVERIFY(preview->geometry().left() >= form_->geometry().right());
    }
    preview->close();
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet9"));
    Click("PreviewButton");
    QVERIFY(preview->isVisible());
  }

  void thePreviewFollowsTheTexts() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
    QCOMPARE(preview->CurrentSize(), (lcd::DisplaySize{16, 2}));
    const auto expected = [&](const char* first, const char* second) {
      return lcd::RenderDisplay({lcd::TextCodes(first), lcd::TextCodes(second)}, {16, 2},
                                lcd::ColourScheme::Green, lcd::CharacterBank{}, lcd::CyrillicRom())
          .pixels;
    };
    QVERIFY(preview->Picture().pixels == expected(" ВВЕДИТЕ", " ТЕКСТ !"));
    Find<QLineEdit>("Edit1")->setText("25°C");
    QVERIFY(preview->Picture().pixels == expected("25°C", " ТЕКСТ !"));
    QCOMPARE(preview->UnmappedCharacters(), "°");
    // The array text is one write into display memory from 00: on 8 × 2 the
    // second row shows 40-47, which 34 characters do not reach; on 20 × 4
    // 80 characters show on rows 1, 3, 2, 4.
    preview->SetSource(PreviewWindow::Source::Array);
    preview->SetDisplaySize({8, 2});
    QVERIFY(preview->Picture().pixels ==
            lcd::RenderDisplay({lcd::TextCodes("01234567"), {}}, {8, 2}, lcd::ColourScheme::Green,
                               lcd::CharacterBank{}, lcd::CyrillicRom())
                .pixels);
    const QString eighty =
        "Row one............. row three.........."
        "Row two............. row four..........!";
    Find<QLineEdit>("Edit7")->setText(eighty);
    preview->SetDisplaySize({20, 4});
    std::vector<std::vector<lcd::LcdCode>> rows;
    for (const int at : {0, 40, 20, 60}) {
      rows.push_back(lcd::TextCodes(eighty.mid(at, 20).toStdString()));
    }
    QVERIFY(preview->Picture().pixels == lcd::RenderDisplay(rows, {20, 4}, lcd::ColourScheme::Green,
                                                            lcd::CharacterBank{},
                                                            lcd::CyrillicRom())
                                             .pixels);
    // The running line moves while it runs.
    preview->SetSource(PreviewWindow::Source::RunningLine);
    const std::vector<std::uint32_t> still = preview->Picture().pixels;
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(preview->Picture().pixels != still, 2000);
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
  }

  void theBankStoresLoadsAndInserts() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    const auto button = [&](const QString& name) { return preview->findChild<QPushButton*>(name); };
    RightClick(1);
    RightClick(7);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    QTest::mouseClick(button("PreviewStore2"), Qt::LeftButton);
    QCOMPARE(preview->Bank()[2], drawn);
    Click("Button9");
    QTest::mouseClick(button("PreviewLoad2"), Qt::LeftButton);
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);

    QTest::mouseClick(button("PreviewCopyBank"), Qt::LeftButton);
    const QStringList listing = QApplication::clipboard()->text().split('\n');
    QCOMPARE(listing[1], "TBL_CGRAM:");
    QCOMPARE(listing[4], "   DB 16,08,00,00,00,00,00,00 ;символ пользователя 2");

    // ② goes to the text field last used, and with the option on it is code 2.
    auto* edit7 = Find<QLineEdit>("Edit7");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet6"));
    edit7->setFocus();
    edit7->setText("Символ ");
    QTest::mouseClick(button("PreviewInsert2"), Qt::LeftButton);
    QCOMPARE(edit7->text(), "Символ ②");
    Find<QCheckBox>("UserCharactersBox")->setChecked(true);
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[2],
             "   DB 067,184,188,179,111,187,032,02   ;Символ ②");
    QCOMPARE(Base(edit7), NormalBase(edit7));  // eight characters, every one with a code
    // A full field takes no more.
    auto* edit1 = Find<QLineEdit>("Edit1");
    edit1->setFocus();
    QTest::mouseClick(button("PreviewInsert0"), Qt::LeftButton);
    QCOMPARE(edit1->text(), " ВВЕДИТЕ");
  }

  void theFormatAppliesToEveryPage() {
    auto* format = Find<QComboBox>("FormatBox");
    QCOMPARE(format->currentText(), "db");
    format->setCurrentText("avr");
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "    .db 0x20,0x42,0x42,0x45,0xE0,0xA5,0x54,0x45    ;  ВВЕДИТЕ");
    Click("Button5");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo4"))[2].startsWith("    .db 0b00000,"));
    // Arduino writes glyphs; the text pages then write C arrays.
    format->setCurrentText("arduino");
    Click("Button2");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo1"))[1], "const uint8_t TBL_RUNSTR[80] = {");
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[1], "byte TBL_CHAR[8] = {");
    Find<QCheckBox>("ProgmemBox")->setChecked(true);
    format->setCurrentText("c");
    Click("Button4");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo2"))[1].endsWith("[40] PROGMEM = {"));
    format->setCurrentText("db");
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ");
  }

  void aProjectRoundTrips() {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.toml"), second = dir.filePath("second.toml");
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(format = "gas"
user_characters = true
bank = ['''
#####
.....
.....
.....
.....
.....
.....
#####
''']
[[table]]
name = "HELLO"
kind = "two-line"
texts = ["Hello !!", "⓪ ТЕКСТ"]
[[table]]
name = "MORE"
kind = "two-line"
texts = ["second", "of a kind"]
[[table]]
kind = "array"
text = "Массив"
)");
    file.close();
    QVERIFY(form_->OpenProject(first));
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "Hello !!");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), "⓪ ТЕКСТ");
    QCOMPARE(Find<QLineEdit>("Edit7")->text(), "Массив");
    QCOMPARE(Find<QComboBox>("FormatBox")->currentText(), "gas");
    QVERIFY(Find<QCheckBox>("UserCharactersBox")->isChecked());
    QCOMPARE(lcd::RowValue(form_->Work().UserBank()[0], 7), 31);
    Click("Button1");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo3"))[3].startsWith("    .byte 0x00,0x20,"));

    QVERIFY(form_->SaveProject(second));
    const lcd::Project saved = form_->CurrentProject();
    QVERIFY2(form_->OpenProject(second), qPrintable(Find<QLabel>("ProjectStatus")->text()));
    QVERIFY(form_->CurrentProject() == saved);
    QCOMPARE(saved.tables.size(), 3u);  // the second two-line table is kept, no page added
    QCOMPARE(saved.tables[1].label, "MORE");
    QVERIFY(Find<QLabel>("ProjectStatus")->text().contains("second.toml"));
  }

  void anotherRomWithPlannedUserCharacters() {
    form_->ShowPreview();
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Click("Button1");
    // Д and И are not on the Japanese ROM: without a plan, code 255.
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,255,255,084,069   ; ВВЕДИТЕ");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kRed);
    Find<QCheckBox>("PlanBox")->setChecked(true);
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,00,01,084,069   ; ВВЕДИТЕ");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), NormalBase(Find<QLineEdit>("Edit2")));
    // The preview draws with the Japanese ROM and the planned characters.
    lcd::CharacterBank planned;
    planned[0] = lcd::GlyphFromRows(lcd::CyrillicRom().Rows(224));  // Д
    planned[1] = lcd::GlyphFromRows(lcd::CyrillicRom().Rows(165));  // И
    const lcd::RomProfile& a00 = *lcd::FindRomProfile("japanese-a00");
    const std::vector<lcd::LcdCode> first = {32, 66, 66, 69, 0, 1, 84, 69};
    const std::vector<lcd::LcdCode> second = {32, 84, 69, 75, 67, 84, 32, 33};
    QVERIFY(form_->Preview()->Picture().pixels == lcd::RenderDisplay({first, second}, {16, 2},
                                                                     lcd::ColourScheme::Green,
                                                                     planned, a00.Glyphs())
                                                      .pixels);
    // A slot the user draws is the user's: the plan moves on.
    RightClick(1);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewStore0"), Qt::LeftButton);
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,01,02,084,069   ; ВВЕДИТЕ");
  }

  // Writes a project file into the test's folder.
  QString WriteProject(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
    file.write(text);
    return file.fileName();
  }

  // What each page writes, and the bank copied, in the order of the project
  // below.
  QStringList WindowListings() {
    QStringList listings;
    Click("Button4");
    listings << Find<QPlainTextEdit>("Memo2")->toPlainText();
    Click("Button1");
    listings << Find<QPlainTextEdit>("Memo3")->toPlainText();
    Click("Button2");
    listings << Find<QPlainTextEdit>("Memo1")->toPlainText();
    Click("Button5");
    listings << Find<QPlainTextEdit>("Memo4")->toPlainText();
    form_->ShowPreview();
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewCopyBank"), Qt::LeftButton);
    listings << QApplication::clipboard()->text();
    return listings;
  }

  // The window and the build write the same bytes for one project: every
  // format, ROM, plan and bank.
  void theWindowWritesWhatTheBuildWrites_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<bool>("plan");
    QTest::addColumn<bool>("drawn");
    for (const lcd::OutputFormat& format : lcd::OutputFormats()) {
      for (const std::string_view rom : lcd::RomProfileNameList()) {
        for (const bool plan : {false, true}) {
          for (const bool drawn : {false, true}) {
            const std::string name(format.name);
            QTest::addRow("%s %s plan %d bank %d", name.c_str(), std::string(rom).c_str(), plan,
                          drawn)
                << QString::fromStdString(name) << QString::fromStdString(std::string(rom)) << plan
                << drawn;
          }
        }
      }
    }
  }
  void theWindowWritesWhatTheBuildWrites() {
    QFETCH(QString, format);
    QFETCH(QString, rom);
    QFETCH(bool, plan);
    QFETCH(bool, drawn);
    const QString bank =
        drawn ? "bank = ['''\n#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n.....\n''']\n"
              : QString();
    const QString text = QString(R"(format = "%1"
rom = "%2"
plan = %3
user_characters = true
%4
[[table]]
name = "NEWS"
kind = "array"
text = "Щука ⓪ и Жук"
[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Жук !!!!", "Привет!!"]
[[table]]
name = "RUN"
kind = "running-line"
texts = ["Бегущая строка", "Ёж"]
[[table]]
name = "ZERO"
kind = "glyph"
glyph = '''
.###.
#...#
#...#
#...#
#...#
#...#
.###.
.....
'''
[[table]]
kind = "cgram"
)")
                             .arg(format, rom, plan ? "true" : "false", bank);
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "p.toml", text.toUtf8())));
    const auto parsed = lcd::ParseProject(text.toStdString());
    const lcd::BuildOutput built = lcd::Workspace(std::get<lcd::Project>(parsed)).Build("p.toml");
    const QString expected = QString::fromStdString(built.text);
    for (const QString& listing : WindowListings()) {
      QVERIFY2(expected.contains("\n" + listing.trimmed() + "\n"),
               qPrintable(listing + "\n--- not in ---\n" + expected));
    }
  }

  void theWindowPlansAsTheBuildDoes() {
    // The array comes first in the file: it plans first, in the window too.
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml", R"(rom = "japanese-a00"
plan = true
[[table]]
kind = "array"
text = "Щука"
[[table]]
kind = "two-line"
texts = ["Жук", "x"]
)");
    QVERIFY(form_->OpenProject(path));
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2], "   DB 02,121,01   ;Жук");
  }

  void thePagesWriteTheProjectsNames() {
    auto* format = Find<QComboBox>("FormatBox");
    format->setCurrentText("c");
    Click("Button2");
    Click("Button4");
    // Without a project the running line and the array never share a name.
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo1"))[1], "const uint8_t TBL_RUNSTR[80] = {");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[1], "const uint8_t TBL_RUNSTR256[40] = {");
    format->setCurrentText("db");
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[1], "TBL_RUNSTR:");  // the program's own
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "p.toml", R"([[table]]
name = "GREETING"
kind = "two-line"
texts = ["12345678", "abcdefgh"]
[[table]]
name = "NEWS"
kind = "array"
text = "news!!!!"
)")));
    Click("Button1");
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[1], "GREETING:");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[1], "NEWS:");
  }

  void anArduinoProjectSavesAndOpensAgain() {
    Find<QComboBox>("FormatBox")->setCurrentText("arduino");
    QTemporaryDir dir;
    Find<QLineEdit>("Edit1")->setText("Arduino!");  // a change: the page is saved
    QVERIFY(form_->SaveProject(dir.filePath("a.toml")));
    QVERIFY2(form_->OpenProject(dir.filePath("a.toml")),
             qPrintable(Find<QLabel>("ProjectStatus")->text()));
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[1], "const uint8_t TBL_STR2[16] = {");
  }

  void theBankCopiesWhatThePagesWrite() {
    form_->ShowPreview();
    Find<QComboBox>("FormatBox")->setCurrentText("avr");
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewCopyBank"), Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    QCOMPARE(copied[1], "TBL_CGRAM:");
    // Slot 0 holds the planned Д of " ВВЕДИТЕ", as its tile shows it.
    const lcd::GlyphRows de = lcd::CyrillicRom().Rows(224);
    QString rows;
    for (const auto row : de) {
      rows += (rows.isEmpty() ? "" : ",") + QString("0b%1").arg(row, 5, 2, QChar('0'));
    }
    QCOMPARE(copied[2], "    .db " + rows + "    ; символ пользователя 0");
  }

  void loadingATileLoadsWhatItShows() {
    form_->ShowPreview();
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    const lcd::Glyph before = form_->TabSheet7->CellGlyph();
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewLoad1"), Qt::LeftButton);
    QCOMPARE(lcd::RowsOf(form_->TabSheet7->CellGlyph()), lcd::CyrillicRom().Rows(165));  // И
    // ctrl+z on the page takes it back, and every other change of the cells.
    Find<QTabWidget>("PageControl1")->setCurrentWidget(form_->TabSheet7);
    RightClick(3);
    Click("Button13");
    Click("Button15");
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(Find<QPushButton>("Button5"), Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(lcd::RowsOf(form_->TabSheet7->CellGlyph()), lcd::CyrillicRom().Rows(165));
    QTest::keyClick(Find<QPushButton>("Button5"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->TabSheet7->CellGlyph(), before);
    // ctrl+z in the preview takes back the last ↓.
    RightClick(1);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewStore4"), Qt::LeftButton);
    QCOMPARE(form_->Work().UserBank()[4], form_->TabSheet7->CellGlyph());
    form_->Preview()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_->Preview()));
    QTest::keyClick(form_->Preview()->findChild<QPushButton*>("PreviewStore4"), Qt::Key_Z,
                    Qt::ControlModifier);
    QCOMPARE(form_->Work().UserBank()[4], lcd::Glyph{});
  }

  void aFullBankIsSaidWhereTheUserLooks() {
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    Click("Button2");  // the running line's start text lacks more than eight letters
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains("не хватило свободных символов пользователя"),
             qPrintable(dialogs_.messages[0]));
    QCOMPARE(Find<QLineEdit>("Edit5")->toolTip(), dialogs_.messages[0]);
  }

  void aBrokenProjectChangesNothing() {
    QTemporaryDir dir;
    const QString path =
        WriteProject(dir, "broken.toml", "format = \"avr\"\n[[table]]\nkind = \"two-lines\"\n");
    QVERIFY(!form_->OpenProject(path));
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QComboBox>("FormatBox")->currentText(), "db");
    // Said where the user looks: the message box, and the options page.
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains("Строка 3, столбец 8: unknown kind 'two-lines'"),
             qPrintable(dialogs_.messages[0]));
    QVERIFY(Find<QLabel>("ProjectStatus")->toolTip().contains("Строка 3, столбец 8"));
    // A save that fails offers another file; the old file is left as it was.
    dialogs_.answers = {QMessageBox::Cancel};
    QVERIFY(!form_->SaveProject(dir.filePath("no/such/folder/x.toml")));
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY(dialogs_.questions[0].contains("Прежний файл не тронут"));
    dialogs_.answers = {QMessageBox::SaveAll};
    dialogs_.files = {dir.filePath("elsewhere.toml")};
    QVERIFY(form_->SaveProject(dir.filePath("no/such/folder/x.toml")));
    QVERIFY(QFile::exists(dir.filePath("elsewhere.toml")));
    QCOMPARE(form_->ProjectPath(), dir.filePath("elsewhere.toml"));
  }

  // Reads a file whole.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Open, edit, close: each answer to "Сохранить изменения?" does what it says.
  void closingAskesBeforeLosingChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("do not save") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
  }
  void closingAskesBeforeLosingChanges() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QByteArray text =
        "# keep me\nformat = \"db\"\n[[table]]\nname = \"GREETING\"\n"
        "kind = \"two-line\"\ntexts = [\"12345678\", \"abcdefgh\"]\n";
    const QString path = WriteProject(dir, "p.toml", text);
    QVERIFY(form_->OpenProject(path));
    QVERIFY(!form_->isWindowModified());
    QVERIFY(form_->windowTitle().contains("p.toml[*]"));
    // Nothing changed: closing asks nothing.
    QVERIFY(form_->close());
    QVERIFY(dialogs_.questions.isEmpty());
    form_->show();
    Find<QLineEdit>("Edit3")->setText("ABCDEFGH");
    QVERIFY(form_->isWindowModified());
    dialogs_.answers = {static_cast<QMessageBox::StandardButton>(answer)};
    QCOMPARE(form_->close(), closed);
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY(dialogs_.questions[0].startsWith("Сохранить изменения"));
    QCOMPARE(form_->isVisible(), !closed);
    QByteArray expected = text;
    if (saved) expected.replace("abcdefgh", "ABCDEFGH");
    QCOMPARE(Read(path), expected);  // the comment stays
    QCOMPARE(form_->isWindowModified(), !saved);
  }

  void openingAnotherProjectAsksToo() {
    QTemporaryDir dir;
    const QString first =
        WriteProject(dir, "a.toml", "[[table]]\nkind = \"array\"\ntext = \"one\"\n");
    const QString second =
        WriteProject(dir, "b.toml", "[[table]]\nkind = \"array\"\ntext = \"two\"\n");
    QVERIFY(form_->OpenProject(first));
    Find<QLineEdit>("Edit7")->setText("changed");
    dialogs_.answers = {QMessageBox::Cancel};
    dialogs_.files = {second};
    form_->OpenProjectDialog();
    QCOMPARE(Find<QLineEdit>("Edit7")->text(), "changed");  // cancelled: nothing opened
    dialogs_.answers = {QMessageBox::Discard};
    form_->OpenProjectDialog();
    QCOMPARE(Find<QLineEdit>("Edit7")->text(), "two");
    QVERIFY(Read(first).contains("\"one\""));
    // Before any project the window closes without a question.
  }

  void saveAsWritesAnotherFile() {
    QTemporaryDir dir;
    const QString path =
        WriteProject(dir, "a.toml", "# mine\n[[table]]\nkind = \"array\"\ntext = \"x\"\n");
    QVERIFY(form_->OpenProject(path));
    Find<QLineEdit>("Edit7")->setText("y");
    dialogs_.files = {dir.filePath("b.toml")};
    QTest::keyClick(Find<QLineEdit>("Edit7"), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Read(dir.filePath("b.toml")).startsWith("# mine\n"));
    QVERIFY(Read(dir.filePath("b.toml")).contains("text = \"y\""));
    QVERIFY(Read(path).contains("text = \"x\""));
    QCOMPARE(form_->ProjectPath(), dir.filePath("b.toml"));
    // Ctrl+S writes the file the project came from, now b.toml.
    Find<QLineEdit>("Edit7")->setText("z");
    QTest::keyClick(Find<QLineEdit>("Edit7"), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(Read(dir.filePath("b.toml")).contains("text = \"z\""));
  }

  void savingKeepsWhatTheWindowDoesNotShow() {
    QTemporaryDir dir;
    const QByteArray text =
        "format = \"nasm\" # the rig\n\n[[table]]\nname = \"GREETING\"\n"
        "kind = \"two-line\"\ntexts = [\"12345678\", \"abcdefgh\"]\n";
    const QString path = WriteProject(dir, "p.toml", text);
    QVERIFY(form_->OpenProject(path));
    Find<QLineEdit>("Edit1")->setText("Привет!!");
    // Meanwhile an editor adds a table.
    const QByteArray added =
        text + "\n[[table]]\nname = \"EXTRA\"\nkind = \"array\"\ntext = \"q\"\n";
    WriteProject(dir, "p.toml", added);
    dialogs_.answers = {QMessageBox::Cancel};
    QVERIFY(!form_->SaveProject(path));
    QVERIFY(dialogs_.questions.last().contains("изменён на диске"));
    QCOMPARE(Read(path), added);
    dialogs_.answers = {QMessageBox::Yes};
    QVERIFY(form_->SaveProject(path));
    QByteArray expected = added;
    expected.replace("\"12345678\"", "\"Привет!!\"");
    QCOMPARE(Read(path), expected);
    QCOMPARE(form_->CurrentProject().tables.size(), 2u);  // EXTRA is the project's now
  }

  void pagesTheProjectLacksAreAddedOnlyWhenChanged() {
    QTemporaryDir dir;
    Find<QLineEdit>("Edit5")->setText("a running line of another project");
    const QString path = WriteProject(dir, "p.toml", "[[table]]\nkind = \"array\"\ntext = \"x\"\n");
    QVERIFY(form_->OpenProject(path));
    // The running-line page starts afresh; saving adds no table for it.
    QCOMPARE(Find<QLineEdit>("Edit5")->text(), "Введите исходный текст, из 40 символов !");
    Find<QLineEdit>("Edit7")->setText("y");
    QVERIFY(form_->SaveProject(path));
    QCOMPARE(lcd::ParseProject(Read(path).toStdString()).index(), 0u);
    QVERIFY(!Read(path).contains("running-line"));
    QVERIFY(!Read(path).contains("cgram"));
    // Once the user changes it, it is added under a name still free.
    Find<QLineEdit>("Edit1")->setText("changed!");
    QVERIFY(form_->SaveProject(path));
    QVERIFY(
        Read(path).contains("name = \"TBL_STR2\"\nkind = \"two-line\"\n"
                            "texts = [\"changed!\", \" ТЕКСТ !\"]"));
  }

  void aTextLongerThanItsFieldIsShownCutAndKeptWhole() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml",
                                      "[[table]]\nname = \"LONG\"\nkind = \"two-line\"\ntexts = "
                                      "[\"abcdefghijklmnopqrstuvwxyz!\", \"short\"]\n");
    QVERIFY(form_->OpenProject(path));
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "abcdefgh");
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains("LONG, первая строка: 27 символов, в поле 8"),
             qPrintable(dialogs_.messages[0]));
    QVERIFY(!form_->isWindowModified());
    // Editing the other field leaves the long text whole.
    auto* edit3 = Find<QLineEdit>("Edit3");
    edit3->setFocus();
    edit3->end(false);
    QTest::keyClicks(edit3, "!");
    QCOMPARE(form_->CurrentProject().tables[0].texts,
             (std::vector<std::string>{"abcdefghijklmnopqrstuvwxyz!", "short!"}));
    // Typing goes into the cut field as into any other.
    auto* edit1 = Find<QLineEdit>("Edit1");
    edit1->setFocus();
    edit1->end(false);
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QCOMPARE(form_->CurrentProject().tables[0].texts[0], "abcdefg");
  }

  void thePreviewStaysOnTheScreenAndFitsItsContent() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    const QRect screen = preview->screen()->availableGeometry();
    QVERIFY2(screen.contains(preview->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                       .arg(preview->x())
                                                                       .arg(preview->y())
                                                                       .arg(preview->width())
                                                                       .arg(preview->height())));
    const int narrow = preview->width();
    preview->SetDisplaySize({40, 4});
    QApplication::processEvents();
    QVERIFY(preview->width() > narrow);
    preview->SetDisplaySize({16, 2});
    QApplication::processEvents();
    QCOMPARE(preview->width(), narrow);  // back to its content's size
  }

  void theBanksButtonsGiveTheFocusBack() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    Find<QTabWidget>("PageControl1")->setCurrentWidget(form_->TabSheet6);
    auto* edit7 = Find<QLineEdit>("Edit7");
    edit7->setFocus();
    edit7->setText("a");
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewInsert1"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit7);
    QCOMPARE(edit7->text(), "a①");
    // The option is off: the preview says so.
    QVERIFY(preview->findChild<QLabel*>("PreviewNote")->text().contains("выключены"));
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewCopyBank"), Qt::LeftButton);
    QVERIFY(preview->findChild<QLabel*>("PreviewNote")->text().contains("скопирована"));
    // Return presses the preview's buttons too.
    auto* copy = preview->findChild<QPushButton*>("PreviewCopyBank");
    QSignalSpy clicked(copy, &QPushButton::clicked);
    QTest::keyClick(copy, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
  }

  void thePreviewFollowsThePageUnlessTheUserChose() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* pages = Find<QTabWidget>("PageControl1");
    pages->setCurrentWidget(form_->TabSheet6);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::Array);
    pages->setCurrentWidget(form_->TabSheet5);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::RunningLine);
    // The running line stops while the preview is closed.
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
    preview->close();
    QCOMPARE(preview->findChild<QPushButton*>("PreviewRun")->text(), "Пуск");
    form_->ShowPreview();
    // Chosen by the user, the source stays.
    auto* source = preview->findChild<QComboBox*>("PreviewSource");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Up);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
    pages->setCurrentWidget(form_->TabSheet6);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
  }

  void listingsOfOtherFormatsAreNotWrapped() {
    auto* memo3 = Find<QPlainTextEdit>("Memo3");
    Click("Button1");
    QCOMPARE(memo3->lineWrapMode(), QPlainTextEdit::WidgetWidth);  // db wraps
    Find<QComboBox>("FormatBox")->setCurrentText("c");
    Click("Button1");
    QCOMPARE(memo3->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo3->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(memo3->toPlainText().endsWith("};"));
  }

  void theOptionsPageTabsInItsOrder() {
    const QStringList order = {
        "StringGrid1",   "PreviewButton", "BigFontsButton", "UserCharactersBox", "FormatBox",
        "ProgmemBox",    "RoutinesBox",   "RomBox",         "FoldCaseBox",       "PlanBox",
        "RomSymbolsBox", "OpenButton",    "SaveButton",     "SaveAsButton"};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
      QWidget* next = Find<QWidget>(order[i].toLatin1().constData())->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus) || next->objectName().startsWith("qt_") ||
             next->objectName().isEmpty()) {
        next = next->nextInFocusChain();
      }
      QCOMPARE(next->objectName(), order[i + 1]);
    }
  }

  void thePreviewShowsAndEditsTheProjectsScreens() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "s.toml", R"(rom = "japanese-a00"
[[screen]]
name = "MAIN"
rows = ["Пуск", "ok"]   # the first screen
[[screen]]
name = "STOP"
size = "8x2"
rows = ["Стоп"]
)");
    QVERIFY(form_->OpenProject(path));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* source = preview->findChild<QComboBox*>("PreviewSource");
    QCOMPARE(source->itemText(4), "Экран STOP");
    QCOMPARE(source->itemText(5), "Большие символы 2x2 (встроенный)");
    preview->SetScreen(1);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::Screen);
    const auto picture = [&] {
      const lcd::Workspace& work = form_->Work();
      const lcd::ScreenPlan plan = lcd::PlanScreens(work.Current(), work.Reading());
      const lcd::PlannedScreen& screen = plan.screens[1];
      return lcd::RenderDisplay(screen.Shown(), screen.size, lcd::ColourScheme::Green,
                                lcd::ControllerBanks{screen.Bank(0), screen.Bank(1)},
                                work.Reading().Profile().Glyphs())
          .pixels;
    };
    QVERIFY(preview->Picture().pixels == picture());
    QCOMPARE(preview->Picture().width, lcd::RenderDisplay({}, {8, 2}, lcd::ColourScheme::Green,
                                                          lcd::CharacterBank{}, lcd::CyrillicRom())
                                           .width);
    // Its rows are edited here, as many characters as the module has.
    auto* row2 = preview->findChild<QLineEdit*>("PreviewRow2");
    QVERIFY(!row2->isHidden());
    QVERIFY(preview->findChild<QLineEdit*>("PreviewRow3")->isHidden());
    row2->setFocus();
    for (const QChar c : QString("Пауза!!!!")) {
      QTest::sendKeyEvent(QTest::Click, row2, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(row2->text(), "Пауза!!!");
    QCOMPARE(form_->Work().Current().screens[1].rows,
             (std::vector<std::string>{"Стоп", "Пауза!!!"}));
    QVERIFY(preview->Picture().pixels == picture());
    QVERIFY(form_->isWindowModified());
    QVERIFY(form_->SaveProject(path));
    QVERIFY(Read(path).contains("rows = [\"Пуск\", \"ok\"]   # the first screen"));
    QVERIFY(Read(path).contains("rows = [\"Стоп\", \"Пауза!!!\"]"));
  }

  void theOptionsKeepTheProjectsOtherSettings() {
    // The options page shows some of the settings; changing one of them
    // leaves the others as the project has them.
    QTemporaryDir dir;
    const QString path =
        WriteProject(dir, "r.toml", "size = \"20x4\"\nfallback = true\nuser_codes = \"08-0F\"\n");
    QVERIFY(form_->OpenProject(path));
    Find<QCheckBox>("RomSymbolsBox")->click();
    const lcd::ProjectSettings& settings = form_->Work().Settings();
    QVERIFY(settings.romSymbols);
    QCOMPARE(settings.size, "20x4");
    QVERIFY(settings.fallback);
    QCOMPARE(settings.userCodeBase, 8);
    // « » and № take the Cyrillic ROM's codes, і the Latin i's, ’ the apostrophe's.
    Find<QLineEdit>("Edit1")->setText("«Кіт»№12");
    Find<QLineEdit>("Edit3")->setText("п’ять   ");
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 200,075,105,191,201,204,049,050   ;«Кіт»№12");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[3],
             "   DB 190,039,199,191,196,032,032,032   ;п’ять   ");
    QVERIFY(form_->SaveProject(path));
    QVERIFY(Read(path).startsWith(
        "size = \"20x4\"\nfallback = true\nuser_codes = \"08-0F\"\nrom_symbols = true\n"));
  }

  void theProjectsFontDrawsWhatNoRomHas() {
    const QString font = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
    if (!QFile::exists(font)) QSKIP("no xfonts-base");
    QTemporaryDir dir;
    QVERIFY(QFile::copy(font, dir.filePath("6x13.pcf.gz")));
    const QString path =
        WriteProject(dir, "f.toml",
                     "rom = \"japanese-a00\"\nplan = true\nfont = \"6x13.pcf.gz\"\n"
                     "[[table]]\nkind = \"two-line\"\ntexts = [\"Łódź ok \", "
                     "\"ok      \"]\n");
    QVERIFY(form_->OpenProject(path));
    QVERIFY(form_->Work().Font() != nullptr);
    Click("Button1");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo3"))[2].startsWith("   DB 00,01,100,02,"));
    QVERIFY(dialogs_.messages.last().contains("потеряны точки"));
    // A font that cannot be read is told of; the project opens all the same.
    const QString broken = WriteProject(dir, "g.toml", "font = \"missing.pcf\"\n");
    QVERIFY(form_->OpenProject(broken));
    QVERIFY(form_->Work().Font() == nullptr);
    QVERIFY(dialogs_.messages.join("\n").contains("Шрифт проекта не прочитан: missing.pcf"));
  }

  void aPastedTableFillsTheBank() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* note = preview->findChild<QLabel*>("PreviewNote");
    QApplication::clipboard()->setText("BOX:\n  .db $1F, 17, 17, 17, 17, 17, 31, 0 ; a box\n");
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QCOMPARE(form_->Work().UserBank()[0], lcd::GlyphFromRows({31, 17, 17, 17, 17, 17, 31, 0}));
    QVERIFY(note->text().contains("Вставлено символов пользователя: 1"));
    // Ctrl+Z takes it back; a table with an error changes nothing and says why.
    QTest::keyClick(preview, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Work().UserBank()[0], lcd::Glyph{});
    QApplication::clipboard()->setText("DB 1,2,3");
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QVERIFY(note->text().contains("the last glyph has 3 of its 8 rows"));
    QCOMPARE(form_->Work().UserBank()[0], lcd::Glyph{});
  }

  void theCharacterListDrawsLettersNoRomHas() {
    auto* list = Find<QComboBox>("ComboBox1");
    form_->TabSheet7->SetCellGlyph(lcd::Glyph{});
    list->setCurrentIndex(list->findText("Ї (175)"));
    QCOMPARE(form_->TabSheet7->CellGlyph(), lcd::Glyph{});  // no display code: nothing
    Find<QCheckBox>("RomSymbolsBox")->setChecked(true);
    list->setCurrentIndex(list->findText("Є (170)"));
    QCOMPARE(form_->TabSheet7->CellGlyph(), *lcd::DrawnLetter(U'Є'));
  }

  void thePreviewShowsBigFontsAndBars() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    preview->SetDisplaySize({20, 4});
    const lcd::RomGlyphs& rom = lcd::CyrillicRom();
    // The built-in 2 x 4 digits, showing the text typed under the display.
    preview->SetPicture(PreviewWindow::Source::BigFont, 2);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::BigFont);
    auto* text = preview->findChild<QLineEdit*>("PreviewBigText");
    QVERIFY(!text->isHidden());
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, "-5.");
    const lcd::BigFont font = *lcd::BuiltinBigFont("2x4");
    const lcd::FontFit fit = lcd::FitBigFont(font, rom, 8);
    lcd::CharacterBank bank{};
    std::copy(fit.glyphs.begin(), fit.glyphs.end(), bank.begin());
    QVERIFY(preview->Picture().pixels == lcd::RenderDisplay(lcd::BigText(font, fit, "-5."), {20, 4},
                                                            lcd::ColourScheme::Green, bank, rom)
                                             .pixels);
    QVERIFY(preview->TilesBank() == bank);
    // A bar as wide as the display, at the level chosen.
    preview->SetPicture(PreviewWindow::Source::Bar, 0);
    auto* level = preview->findChild<QSpinBox*>("PreviewLevel");
    QVERIFY(text->isHidden() && !level->isHidden());
    QCOMPARE(level->maximum(), 100);
    level->setValue(37);
    const lcd::BarDesign bar = lcd::DesignBar(lcd::BarKind::Horizontal, 20, 1, rom);
    lcd::CharacterBank bar_bank{};
    std::copy(bar.glyphs.begin(), bar.glyphs.end(), bar_bank.begin());
    QVERIFY(preview->Picture().pixels ==
            lcd::RenderDisplay(lcd::BarAt(bar, lcd::BarKind::Horizontal, 37), {20, 4},
                               lcd::ColourScheme::Green, bar_bank, rom)
                .pixels);
    // Showing them changes nothing of the work.
    QVERIFY(!form_->isWindowModified());
  }

  void theBigFontWindowEditsIntoTheProjectAndTheBank() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "b.toml", "format = \"db\"\n");
    QVERIFY(form_->OpenProject(path));
    form_->ShowBigFonts();
    BigFontWindow* window = form_->BigFonts();
    auto* fonts = window->findChild<QComboBox*>("BigFonts");
    QCOMPARE(fonts->itemText(0), "2x2 (встроенный)");
    QCOMPARE(window->Fit().Wrong(), 0);
    const std::vector<lcd::Glyph> builtin = window->Fit().glyphs;
    // A dot toggled with the right button: the built-in font becomes the
    // project's, and the project is modified.
    auto* canvas = window->findChild<BigCanvas*>("BigCanvas");
    const QPoint dot(BigCanvas::kDot / 2, BigCanvas::kDot / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, dot, canvas->mapToGlobal(dot));
    QApplication::sendEvent(canvas, &click);
    QCOMPARE(form_->Work().Current().bigfonts.size(), std::size_t{1});
    QCOMPARE(fonts->currentText(), "BIGFONT");
    QVERIFY(form_->isWindowModified());
    const lcd::BigFont edited = lcd::BigFontOf(form_->Work().Current().bigfonts[0]);
    QVERIFY(edited.chars[0].cells[0] != lcd::BuiltinBigFont("2x2")->chars[0].cells[0]);
    QVERIFY(window->Fit().glyphs != builtin || window->Fit().Wrong() > 0);

    // Into the bank: a drawn slot is written over only when the user says so,
    // and ctrl+z takes the whole step back.
    form_->TabSheet7->SetCellGlyph(lcd::GlyphFromRows({1, 2, 3, 4, 5, 6, 7, 8}));
    form_->ShowPreview();
    form_->Preview()->findChild<QPushButton*>("PreviewStore0")->click();
    const lcd::CharacterBank drawn = form_->Work().UserBank();
    window->findChild<QPushButton*>("BigToBank")->click();
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY(dialogs_.questions[0].contains("Символы пользователя 0 уже нарисованы"));
    QVERIFY(form_->Work().UserBank() == drawn);
    dialogs_.answers << QMessageBox::Yes;
    window->findChild<QPushButton*>("BigToBank")->click();
    for (std::size_t slot = 0; slot < window->Fit().glyphs.size(); ++slot) {
      QVERIFY(form_->Work().UserBank()[slot] == window->Fit().glyphs[slot]);
    }
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(form_->Work().UserBank() == drawn);

    QVERIFY(form_->SaveProject(path));
    QVERIFY(Read(path).startsWith("format = \"db\"\n"));
    QVERIFY(Read(path).contains("[[bigfont]]\nname = \"BIGFONT\""));
    QVERIFY(form_->OpenProject(path));
    QVERIFY(lcd::BigFontOf(form_->Work().Current().bigfonts[0]).chars == edited.chars);
  }

  void cellsSitOnTheGrid() {
    for (int n = 1; n <= 40; ++n) {
      const int row = (n - 1) / 5, column = (n - 1) % 5;
      auto* cell = Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData());
      QCOMPARE(cell->geometry(), QRect(85 + 13 * column, 39 + 13 * row, 13, 14));
      QCOMPARE(cell->focusPolicy(), Qt::NoFocus);
    }
  }

  void focusOrder_data() {
    QTest::addColumn<QStringList>("order");
    QTest::newRow("two lines") << QStringList{"Edit1", "Edit2", "Button1", "Button3",
                                              "Edit3", "Edit4", "Memo3"};
    QTest::newRow("running line") << QStringList{"Edit5", "Edit6", "Button2", "Memo1"};
    QTest::newRow("array") << QStringList{"Edit7", "Memo2", "Button4"};
    QTest::newRow("character generator")
        << QStringList{"Button5",  "Button6",  "Button7",  "Memo4",     "Button8",
                       "Button9",  "Button10", "Button11", "Button12",  "Button13",
                       "Button14", "BtnLoop",  "Button15", "TrackBar1", "ComboBox1"};
  }
  void focusOrder() {
    QFETCH(QStringList, order);
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
      // The next control that Tab stops at; parts of a control do not count.
      QWidget* next = Find<QWidget>(order[i].toLatin1().constData())->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus) || next->objectName().startsWith("qt_")) {
        next = next->nextInFocusChain();
      }
      QCOMPARE(next->objectName(), order[i + 1]);
    }
  }

  void twoLineConversionRightAfterStart() {
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")),
             (QStringList{";Таблица для LCD-индикатора",
                          "TBL_STR2:", "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ",
                          "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !"}));
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), "32,66,66,69,224,165,84,69,");
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), "32,84,69,75,67,84,32,33,");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), NormalBase(Find<QLineEdit>("Edit2")));
    QCOMPARE(Base(Find<QLineEdit>("Edit4")), NormalBase(Find<QLineEdit>("Edit4")));

    // Pressing again replaces the listing, it does not add to it.
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")).size(), 4);
  }

  void wrongLengthColoursTheCodeField() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    edit1->setFocus();
    edit1->end(false);
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QCOMPARE(edit1->text(), " ВВЕДИТ");
    Click("Button1");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
    QCOMPARE(Base(edit1), NormalBase(edit1));
    QCOMPARE(Base(Find<QLineEdit>("Edit4")), NormalBase(edit1));
  }

  void decodingBack() {
    auto* edit2 = Find<QLineEdit>("Edit2");
    auto* edit4 = Find<QLineEdit>("Edit4");
    edit2->setText("72,101,108,108,111,32,33,33,");
    edit4->setText("   DB 032,084,069,075,300   ;x");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "Hello !!");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕК?");  // the Cyrillic letters stay
    QCOMPARE(Base(edit2), NormalBase(edit2));
    QCOMPARE(Base(edit4), kRed);
    edit4->setText("72,101");
    Click("Button3");
    QCOMPARE(Base(edit4), kYellow);
  }

  void redStaysUntilTheNextConversion() {
    auto* edit5 = Find<QLineEdit>("Edit5");
    auto* edit6 = Find<QLineEdit>("Edit6");
    Click("Button2");
    QCOMPARE(Base(edit5), NormalBase(edit5));
    QCOMPARE(Base(edit6), NormalBase(edit6));

    edit5->setFocus();
    edit5->end(false);
    QTest::keyClick(edit5, Qt::Key_Backspace);
    QTest::keyClicks(edit5, "'");
    Click("Button2");
    QCOMPARE(Base(edit5), kRed);
    QCOMPARE(Base(edit6), NormalBase(edit6));
    QTest::keyClick(edit5, Qt::Key_Backspace);
    QTest::keyClicks(edit5, "!");
    QCOMPARE(Base(edit5), kRed);
    Click("Button2");
    QCOMPARE(Base(edit5), NormalBase(edit5));
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo1"))[0], ";Таблица бегущей строки для LCD-индикатора");
  }

  void emptyArrayText() {
    auto* edit7 = Find<QLineEdit>("Edit7");
    edit7->clear();
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: 0");
    Click("Button4");
    QCOMPARE(Base(edit7), kYellow);
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2")),
             (QStringList{";Таблица бегущей строки из 256 байт для LCD-индикатора",
                          "TBL_RUNSTR:", "   DB 032,032,032,032,032,032,032,032   ;"}));
  }

  void countersCountCharacters() {
    Find<QLineEdit>("Edit5")->setText("😀и\u0306");
    QCOMPARE(Find<QLabel>("Label2")->text(), "Символов: 2");
    Find<QLineEdit>("Edit7")->setText("中😀");
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: 2");
  }

  void inputFieldsTakeTheirNumberOfCharacters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("limit");
    QTest::newRow("Edit1") << "Edit1" << 8;
    QTest::newRow("Edit3") << "Edit3" << 8;
    QTest::newRow("Edit5") << "Edit5" << 40;
    QTest::newRow("Edit6") << "Edit6" << 40;
  }
  void inputFieldsTakeTheirNumberOfCharacters() {
    QFETCH(QString, field);
    QFETCH(int, limit);
    auto* edit = Find<QLineEdit>(field.toLatin1().constData());
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QString(limit + 3, QChar(u'w')));
    QCOMPARE(edit->text(), QString(limit, QChar(u'w')));
    // Emoji count one character each, though two UTF-16 units.
    edit->clear();
    for (int i = 0; i <= limit; ++i) edit->insert("😀");
    QCOMPARE(edit->text(), QString("😀").repeated(limit));
    // A paste keeps what fits.
    edit->setText("ab");
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText(QString(limit, QChar(u'x')));
    edit->paste();
    QCOMPARE(edit->text(), "a" + QString(limit - 2, QChar(u'x')) + "b");
  }

  void megabytePasteIsConvertedWhole() {
    QString text;
    while (text.size() < (1 << 20)) text += "Бегущая строка 1234567 ";
    auto* edit7 = Find<QLineEdit>("Edit7");
    QApplication::clipboard()->setText(text);
    edit7->selectAll();
    edit7->paste();
    QCOMPARE(edit7->text().size(), text.size());
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: " + QString::number(text.size()));
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2")).size(), 2 + text.size() / 8 + 1);
    QCOMPARE(Base(edit7), kYellow);
  }

  void rightClickToggles() {
    RightClick(1);
    QCOMPARE(WhiteCells(), 39);
    QTest::mouseClick(Find<TShape>("Shape2"), Qt::LeftButton);  // does nothing
    QCOMPARE(WhiteCells(), 39);
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4")),
             (QStringList{";таблица символов (коды для прошивки знакогенератора)",
                          "TBL_CHAR:", "   DB 16,00,00,00,00,00,00,00 ;символ пользователя"}));
    RightClick(1);
    QCOMPARE(WhiteCells(), 40);
  }

  void shiftsWithAndWithoutLoop() {
    RightClick(1);
    RightClick(22);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    for (int i = 0; i < 5; ++i) Click("Button13");
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);
    const std::pair<const char*, lcd::Glyph (*)(lcd::Glyph, bool)> shifts[] = {
        {"Button11", lcd::ShiftUp},
        {"Button14", lcd::ShiftDown},
        {"Button13", lcd::ShiftLeft},
        {"Button12", lcd::ShiftRight}};
    for (const auto& [button, shift] : shifts) {
      form_->TabSheet7->SetCellGlyph(drawn);
      Click(button);
      QVERIFY2(form_->TabSheet7->CellGlyph() == shift(drawn, true), button);
    }
    Find<QCheckBox>("BtnLoop")->setChecked(false);
    form_->TabSheet7->SetCellGlyph(drawn);
    for (int i = 0; i < 5; ++i) Click("Button13");
    QCOMPARE(WhiteCells(), 40);
  }

  void setClearInvert() {
    Click("Button8");
    QCOMPARE(WhiteCells(), 0);
    Click("Button9");
    QCOMPARE(WhiteCells(), 40);
    RightClick(5);
    Click("Button10");
    QCOMPARE(WhiteCells(), 1);
  }

  void builtinGlyphsFromTheList() {
    auto* list = Find<QComboBox>("ComboBox1");
    Click("Button8");
    list->setCurrentIndex(0);
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 04,04,04,04,04,00,04,00 ;символ пользователя");
    // An entry whose character has no display code, and text that names no
    // entry, leave it.
    const lcd::Glyph exclamation = form_->TabSheet7->CellGlyph();
    list->setCurrentIndex(92 - 33);  // the backslash
    QCOMPARE(form_->TabSheet7->CellGlyph(), exclamation);
    list->setEditText("нет такого");
    QCOMPARE(form_->TabSheet7->CellGlyph(), exclamation);
    // Entries past the twenty-first draw the ROM's glyph of their character.
    list->setCurrentIndex(198 - 33);  // Ж
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 21,21,21,14,21,21,21,00 ;символ пользователя");
    // Typing an entry's text chooses it.
    list->setEditText("0 (48)");
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 14,17,17,17,17,17,14,00 ;символ пользователя");
  }

  void randomFillFollowsTheSlider() {
    auto* slider = Find<QSlider>("TrackBar1");
    for (const int threshold : {10, 90}) {
      slider->setValue(threshold);
      int white = 0;
      for (int i = 0; i < 20; ++i) {
        Click("Button15");
        white += WhiteCells();
      }
      const double share = 100.0 * white / (20 * 40);
      if (threshold == 10) QVERIFY2(share < 25, qPrintable(QString::number(share)));
      if (threshold == 90) QVERIFY2(share > 75, qPrintable(QString::number(share)));
    }
    // Quick presses do not repeat a glyph.
    slider->setValue(50);
    QSet<QString> glyphs;
    for (int i = 0; i < 10; ++i) {
      Click("Button15");
      Click("Button5");
      glyphs.insert(Find<QPlainTextEdit>("Memo4")->toPlainText());
    }
    QCOMPARE(glyphs.size(), 10);
  }
};

QTEST_MAIN(TForm1Test)
#include "ui_test.moc"
