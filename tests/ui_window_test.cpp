// The main window as a whole: its start-up, the behaviour every field and
// button shares, the toolkit's language and the Tab order of the pages.
#include "tests/ui_fixture.h"

namespace {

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

}  // namespace

class MainWindowTest : public WindowTest {
  Q_OBJECT

 private slots:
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
    Find<QTabWidget>("PageControl1")->setCurrentWidget(form_->TabSheet9);  // its view fills then
    QCOMPARE(Find<QTableView>("StringGrid1")->model()->rowCount(), 256);
    QCOMPARE(Find<QTableView>("StringGrid1")->model()->headerData(255, Qt::Vertical), "255");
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

  // Return in a page's text field converts, as the page's button does.
  void returnInATextFieldConverts_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("label");
    QTest::newRow("Edit1") << "Edit1"
                           << "Memo3"
                           << "TBL_STR2:";
    QTest::newRow("Edit3") << "Edit3"
                           << "Memo3"
                           << "TBL_STR2:";
    QTest::newRow("Edit5") << "Edit5"
                           << "Memo1"
                           << "TBL_RUNSTR:";
    QTest::newRow("Edit6") << "Edit6"
                           << "Memo1"
                           << "TBL_RUNSTR:";
    QTest::newRow("Edit7") << "Edit7"
                           << "Memo2"
                           << "TBL_RUNSTR:";
  }
  void returnInATextFieldConverts() {
    QFETCH(QString, field);
    QFETCH(QString, memo);
    QFETCH(QString, label);
    auto* edit = Find<QLineEdit>(field.toLatin1().constData());
    Find<QTabWidget>("PageControl1")->setCurrentWidget(edit->parentWidget());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(Lines(Find<QPlainTextEdit>(memo.toLatin1().constData())).value(1), label);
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

  void countersCountCharacters() {
    Find<QLineEdit>("Edit5")->setText("😀и\u0306");
    QCOMPARE(Find<QLabel>("Label2")->text(), "Символов: 2");
    Find<QLineEdit>("Edit7")->setText("中😀");
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: 2");
  }

  // A count in the form Russian gives the word after it.
  void countsTakeTheirRussianForms_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("counted");
    const std::pair<int, const char*> rows[] = {
        {0, "0 символов"},     {1, "1 символ"},       {2, "2 символа"},    {4, "4 символа"},
        {5, "5 символов"},     {11, "11 символов"},   {12, "12 символов"}, {14, "14 символов"},
        {21, "21 символ"},     {22, "22 символа"},    {25, "25 символов"}, {101, "101 символ"},
        {111, "111 символов"}, {112, "112 символов"}, {123, "123 символа"}};
    for (const auto& [n, counted] : rows) QTest::addRow("%d", n) << n << QString(counted);
  }
  void countsTakeTheirRussianForms() {
    QFETCH(int, n);
    QFETCH(QString, counted);
    QCOMPARE(Counted(n, "символ", "символа", "символов"), counted);
  }

  // What a slot throws is caught: the window tells it, offers to save the
  // work into a new file, and goes on.
  void aSlotThatThrowsIsToldAndTheWorkSaved_data() {
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("told");
    QTest::newRow("exception") << 0 << "Внутренняя ошибка программы: vector::_M_range_check";
    QTest::newRow("no memory") << 1 << "Внутренняя ошибка программы: не хватило памяти";
    QTest::newRow("anything else") << 2 << "Внутренняя ошибка программы: неизвестная ошибка";
  }
  void aSlotThatThrowsIsToldAndTheWorkSaved() {
    QFETCH(int, thrown);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml", "[[table]]\nkind = \"array\"\ntext = \"x\"\n");
    QVERIFY(form_->OpenProject(path));
    Find<QLineEdit>("Edit7")->setText("не потеряно");
    // A slot made to throw, called as the window's event loop calls a queued
    // slot. (Thrown from a button's click, the exception also unwinds the
    // toolkit's own frames, which leave a few bytes behind that the leak
    // checker sees.)
    dialogs_.answers = {QMessageBox::SaveAll};
    dialogs_.files = {dir.filePath("p-копия.toml")};
    QMetaObject::invokeMethod(
        form_.get(),
        [thrown] {
          if (thrown == 0) (void)std::vector<int>().at(1);
          if (thrown == 1) throw std::bad_alloc();
          throw 42;
        },
        Qt::QueuedConnection);
    QApplication::processEvents();
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY2(dialogs_.questions[0].startsWith(told), qPrintable(dialogs_.questions[0]));
    QVERIFY(dialogs_.questions[0].endsWith("Сохранить работу в новый файл?"));
    QVERIFY(Read(dir.filePath("p-копия.toml")).contains("text = \"не потеряно\""));
    QVERIFY(Read(path).contains("text = \"x\""));  // the project's own file as it was
    // The window goes on.
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")).value(1), "TBL_STR2:");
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

  void focusOrder_data() {
    QTest::addColumn<QStringList>("order");
    QTest::newRow("two lines") << QStringList{"Edit1", "Edit3", "Button1", "Button3",
                                              "Edit2", "Edit4", "Memo3"};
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
};

LCDTABLES_UI_TEST(MainWindowTest);

#include "ui_window_test.moc"
