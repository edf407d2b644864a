// The window's project file: opening, saving in place, the questions
// before work is lost, and the window writing what the build writes.
#include "tests/ui_fixture.h"

class ProjectFileTest : public WindowTest {
  Q_OBJECT

 private:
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

  // The tables of a build, each without the line break that ends it.
  static QStringList BuiltTables(const lcd::BuildOutput& built) {
    QStringList tables = QString::fromStdString(built.text).split("\n\n");
    tables.removeFirst();  // the header
    for (QString& table : tables) table = WithoutLastLineBreak(table);
    return tables;
  }

  // The text areas show a listing without its last line break; the
  // clipboard has it.
  static QString WithoutLastLineBreak(QString text) {
    if (text.endsWith('\n')) text.chop(1);
    return text;
  }

 private slots:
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
    // The build writes a header, then each table after a blank line, in the
    // project's order: the order of WindowListings.
    const QStringList tables = BuiltTables(built);
    const QStringList listings = WindowListings();
    QCOMPARE(tables.size(), listings.size());
    for (qsizetype i = 0; i < tables.size(); ++i) {
      QVERIFY2(!listings[i].isEmpty(), qPrintable(tables[i]));
      QCOMPARE(WithoutLastLineBreak(listings[i]), tables[i]);
    }
  }

  // A project of one table: the pages it lacks are no part of it until the
  // user changes one, and the plan reads only what the project holds. The
  // bank copied and every listing are the build's of the saved file.
  void thePlanHoldsOnlyWhatTheProjectHolds() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml", R"(format = "avr"
rom = "european-a02"
plan = true
[[table]]
kind = "two-line"
texts = ["Привет !", "Пока !!!"]
)");
    QVERIFY(form_->OpenProject(path));
    const auto built = [&] {
      const auto parsed = lcd::ParseProject(Read(path).toStdString());
      return BuiltTables(lcd::Workspace(std::get<lcd::Project>(parsed)).Build("p.toml"));
    };
    const auto copied = [&] {
      form_->ShowPreview();
      form_->Preview()->findChild<QPushButton*>("PreviewCopyBank")->click();
      return WithoutLastLineBreak(QApplication::clipboard()->text());
    };
    Click("Button1");
    QCOMPARE(dialogs_.messages, QStringList());  // no letter without a slot
    QCOMPARE(built(), (QStringList{Find<QPlainTextEdit>("Memo3")->toPlainText(), copied()}));
    // и, в, т, к take slots 0-3; the running line's start text takes none.
    const QStringList bank = copied().split('\n');
    for (int slot = 4; slot < 8; ++slot) {
      QCOMPARE(bank[2 + slot], QString("    .db 0b00000,0b00000,0b00000,0b00000,0b00000,0b00000,"
                                       "0b00000,0b00000    ; символ пользователя %1")
                                   .arg(slot));
    }
    // Changed, the running line joins the project and its plan.
    Find<QLineEdit>("Edit5")->setText("Ёжик");
    QVERIFY(form_->SaveProject(path));
    Click("Button1");
    Click("Button2");
    QCOMPARE(built(), (QStringList{Find<QPlainTextEdit>("Memo3")->toPlainText(),
                                   Find<QPlainTextEdit>("Memo1")->toPlainText(), copied()}));
  }

  // Opening shows what the build writes of the project opened: the
  // listings and code lists of its tables, and none for the pages it lacks.
  void openingShowsTheProjectsTables() {
    Find<QLineEdit>("Edit1")->setText("short");
    for (const char* button : {"Button1", "Button2", "Button4", "Button5"}) Click(button);
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "a.toml", R"([[table]]
name = "GREETING"
kind = "two-line"
texts = ["Жук !!!!", "Привет!!"]
)")));
    // The Cyrillic ROM's codes, as its data sheet has them.
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")),
             (QStringList{";Таблица для LCD-индикатора",
                          "GREETING:", "   DB 163,121,186,032,033,033,033,033   ;Жук !!!!",
                          "   DB 168,112,184,179,101,191,033,033   ;Привет!!"}));
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), "163,121,186,32,33,33,33,33,");
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), "168,112,184,179,101,191,33,33,");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), NormalBase(Find<QLineEdit>("Edit2")));
    for (const char* memo : {"Memo1", "Memo2", "Memo4"}) {
      QVERIFY2(Find<QPlainTextEdit>(memo)->toPlainText().isEmpty(), memo);
    }
    // Another project, without a two-line table: the page's listing goes.
    QVERIFY(form_->OpenProject(
        WriteProject(dir, "b.toml", "[[table]]\nkind = \"array\"\ntext = \"b\"\n")));
    QVERIFY(Find<QPlainTextEdit>("Memo3")->toPlainText().isEmpty());
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), " ");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[2], "   DB 098,032,032,032,032,032,032,032   ;b");
  }

  // What the window said of the work before (the plan's note in the
  // fields' tooltips, the preview's note) goes when another project opens.
  void openingForgetsTheNotesOfTheWorkBefore() {
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    Click("Button2");  // the start text lacks more than eight letters
    QVERIFY(!Find<QLineEdit>("Edit5")->toolTip().isEmpty());
    form_->ShowPreview();
    form_->Preview()->findChild<QPushButton*>("PreviewCopyBank")->click();
    auto* note = form_->Preview()->findChild<QLabel*>("PreviewNote");
    QVERIFY(!note->text().isEmpty());
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "p.toml", "format = \"db\"\n")));
    QCOMPARE(Find<QLineEdit>("Edit5")->toolTip(), "");
    QCOMPARE(note->text(), "");
    QCOMPARE(Find<QLabel>("ProjectStatus")->toolTip(), "Открыт проект " + dir.filePath("p.toml"));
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

  // A format whose tool refuses a label of the project is said in Russian,
  // and nothing is written.
  void aLabelTheFormatRefusesIsSaidBeforeSaving() {
    QTemporaryDir dir;
    const QString path = WriteProject(
        dir, "end.toml", "[[table]]\nname = \"END\"\nkind = \"array\"\ntext = \"x\"\n");
    QVERIFY(form_->OpenProject(path));
    Find<QComboBox>("FormatBox")->setCurrentText("pic");
    QVERIFY(!form_->SaveProject(path));
    QCOMPARE(dialogs_.messages.last(),
             "Проект нельзя записать в формате pic.\n\nСлово «END» резервирует gpasm: в формате "
             "pic оно не может быть меткой таблицы");
    QVERIFY(!Read(path).contains("pic"));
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
    QCOMPARE(dialogs_.messages[0],
             "Не удалось открыть проект broken.toml; ничего не изменено.\n\n"
             "Файл broken.toml, строка 3, столбец 8: неизвестный вид таблицы «two-lines» (бывают "
             "two-line, running-line, array, glyph и cgram)");
    QVERIFY(Find<QLabel>("ProjectStatus")->toolTip().contains("строка 3, столбец 8"));
    // TOML's own description, which is English, under a line that says where.
    WriteProject(dir, "broken.toml", "format = \"avr\"\n[[table]\n");
    QVERIFY(!form_->OpenProject(path));
    const QStringList lines = dialogs_.messages[1].split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2],
             "Файл broken.toml, строка 2, столбец 9: файл не читается как TOML. Разбор TOML "
             "сообщает:");
    QVERIFY2(lines[3].contains("expected ']'"), qPrintable(lines[3]));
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

  // A file the changes cannot be written into where they stand (tables as
  // an inline array, which the in-place edit cannot add a key before; a
  // file broken on disk since it was opened): the user is asked before the
  // project is written whole, and no file is written that does not read.
  void aFileThatCannotBeEditedInPlaceIsAskedAbout_data() {
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("inline tables")
        << QByteArray("table = [{kind = \"array\", text = \"x\"}]\n") << QByteArray();
    QTest::newRow("broken on disk") << QByteArray("[[table]]\nkind = \"array\"\ntext = \"x\"\n")
                                    << QByteArray("[[table]\nkind = \"array\"\n");
  }
  void aFileThatCannotBeEditedInPlaceIsAskedAbout() {
    QFETCH(QByteArray, opened);
    QFETCH(QByteArray, onDisk);
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml", opened);
    QVERIFY(form_->OpenProject(path));
    Find<QLineEdit>("Edit7")->setText("yy");
    RightClick(1);
    form_->ShowPreview();
    form_->Preview()->findChild<QPushButton*>("PreviewStore0")->click();  // a key to add
    if (!onDisk.isEmpty()) WriteProject(dir, "p.toml", onDisk);
    const QByteArray before = Read(path);
    const auto answers = [&](QMessageBox::StandardButton last) {
      QList<QMessageBox::StandardButton> list;
      if (!onDisk.isEmpty()) list << QMessageBox::Yes;  // "изменён на диске": write over it
      return list << last;
    };
    dialogs_.answers = answers(QMessageBox::Cancel);
    QVERIFY(!form_->SaveProject(path));
    QVERIFY2(dialogs_.questions.last().contains("не удаётся записать на место"),
             qPrintable(dialogs_.questions.join("\n")));
    QCOMPARE(Read(path), before);
    QVERIFY(form_->isWindowModified());
    dialogs_.answers = answers(QMessageBox::Apply);
    QVERIFY(form_->SaveProject(path));
    const auto saved = lcd::ParseProject(Read(path).toStdString());
    QVERIFY(std::holds_alternative<lcd::Project>(saved));
    QCOMPARE(std::get<lcd::Project>(saved).tables.at(0).texts, std::vector<std::string>{"yy"});
    QVERIFY(!form_->isWindowModified());
  }

  // Slots are positional: saving keeps the empty ones before a drawn one and
  // leaves out those after the last.
  void theBankIsSavedUpToItsLastDrawnSlot() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "p.toml", "format = \"db\"\n");
    QVERIFY(form_->OpenProject(path));
    RightClick(1);
    form_->ShowPreview();
    form_->Preview()->findChild<QPushButton*>("PreviewStore1")->click();
    QVERIFY(form_->SaveProject(path));
    const QString empty = "'''\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n'''";
    const QString drawn = "'''\n#....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n'''";
    // (Drawing the glyph added the generator page's table after it.)
    QVERIFY2(QString::fromUtf8(Read(path))
                 .startsWith("format = \"db\"\nbank = [\n" + empty + ",\n" + drawn + ",\n]\n\n"),
             Read(path).constData());
    Click("Button9");  // clear the cells
    form_->Preview()->findChild<QPushButton*>("PreviewStore1")->click();
    QVERIFY(form_->SaveProject(path));
    QVERIFY2(Read(path).startsWith("format = \"db\"\nbank = []\n\n"), Read(path).constData());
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
    if (!QFile::exists(font)) {
      // A missing file fails, as a missing tool does, unless a person allows it.
      const QByteArray reason = "missing file " + font.toUtf8() + " (xfonts-base)";
      if (qgetenv("LCDTABLES_ALLOW_MISSING_TOOLS") == "1") QSKIP(reason.constData());
      QFAIL((reason + ": ./build.sh installs it").constData());
    }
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
    // One that is no font is told of in Russian.
    WriteProject(dir, "none.pcf", "no font");
    QVERIFY(form_->OpenProject(WriteProject(dir, "h.toml", "font = \"none.pcf\"\n")));
    QCOMPARE(dialogs_.messages.last(),
             "Шрифт проекта не прочитан: none.pcf.\n\nFreeType не читает этот файл как шрифт");
  }
};

LCDTABLES_UI_TEST(ProjectFileTest);

#include "ui_project_test.moc"
