// The window's file choosers, opened for real on a folder of the test's:
// they open and save files and change none (the Delete key, F2, the
// context menu), and its questions' buttons, which Alt and a letter press.
#include <QFileDialog>
#include <QSettings>
#include <QToolButton>

#include "tests/ui_fixture.h"

namespace {

// Answers the next message box the dialog asks with "Yes", as a user
// would ("Да" to "Are you sure you want to delete…?").
void AnswerYesToTheNextQuestion() {
  QMetaObject::invokeMethod(
      qApp,
      [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace

class FileDialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString file_;

  // The chooser of the row, shown on the test's folder with its file
  // selected in the list.
  std::unique_ptr<QFileDialog> Open(bool save) {
    auto dialog = save ? MakeSaveDialog(nullptr, "Сохранить проект как", file_, "*.toml")
                       : MakeOpenDialog(nullptr, "Открыть проект", dir_.path(), "*.toml");
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get())) qFatal("the file dialog is not shown");
    return dialog;
  }

  // The view the chooser shows its files in, as a list or in detail, with
  // the test's file chosen once it shows it (the folder is read in the
  // background).
  QAbstractItemView* List(QFileDialog& dialog, bool detail) {
    dialog.setViewMode(detail ? QFileDialog::Detail : QFileDialog::List);
    auto* list = dialog.findChild<QAbstractItemView*>(detail ? "treeView" : "listView");
    if (list == nullptr || !list->isVisible()) qFatal("no view of the files in the dialog");
    for (int i = 0; i < 200 && list->currentIndex().data().toString() != "project.toml"; ++i) {
      QTest::qWait(10);
      const QAbstractItemModel* model = list->model();
      for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == "project.toml") list->setCurrentIndex(index);
      }
    }
    return list;
  }

 private slots:
  void initTestCase() {
    // The dialogs keep their state in the user's settings: the test's go
    // into its folder.
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
  }

  void init() {
    QVERIFY(dir_.isValid());
    file_ = dir_.filePath("project.toml");
    QFile file(file_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("format = \"db\"\n");
  }

  void theChoosersDeleteAndRenameNothing_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("detail");
    for (const bool save : {false, true}) {
      for (const bool detail : {false, true}) {
        QTest::addRow("%s, %s", save ? "save as" : "open", detail ? "detail" : "list")
            << save << detail;
      }
    }
  }
  void theChoosersDeleteAndRenameNothing() {
    QFETCH(bool, save);
    QFETCH(bool, detail);
    const std::unique_ptr<QFileDialog> dialog = Open(save);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QAbstractItemView* list = List(*dialog, detail);
    QCOMPARE(list->currentIndex().data().toString(), "project.toml");

    // Delete, and "Yes" to the question that may follow.
    list->setFocus();
    AnswerYesToTheNextQuestion();
    QTest::keyClick(list, Qt::Key_Delete);
    QApplication::processEvents();
    QVERIFY(QFile::exists(file_));

    // F2 and a new name, where a name editor opens.
    QTest::keyClick(list, Qt::Key_F2);
    if (QWidget* editor = QApplication::focusWidget(); editor != list) {
      QTest::keyClicks(editor, "renamed");
      QTest::keyClick(editor, Qt::Key_Return);
    }
    QVERIFY(QFile::exists(file_));
    QVERIFY(!QFile::exists(dir_.filePath("renamed")));

    // The context menu of the file: neither Rename nor Delete.
    const QRect item = list->visualRect(list->currentIndex());
    QStringList actions;  // of every menu that opens, blocking or not
    QMetaObject::invokeMethod(
        qApp,
        [&actions] {
          for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(shown);
            if (menu == nullptr || !menu->isVisible()) continue;
            for (const QAction* action : menu->actions()) actions << action->objectName();
            menu->close();
          }
        },
        Qt::QueuedConnection);
    emit list->customContextMenuRequested(item.center());
    QApplication::processEvents();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QVERIFY(!actions.isEmpty());
    QVERIFY2(!actions.contains("qt_delete_action"), qPrintable(actions.join(", ")));
    QVERIFY2(!actions.contains("qt_rename_action"), qPrintable(actions.join(", ")));
    // Save as can make a folder; Open cannot.
    QCOMPARE(actions.contains("qt_new_folder_action"), save);
    QCOMPARE(dialog->findChild<QToolButton*>("newFolderButton")->isEnabled(), save);
    // Nothing is moved by dragging it onto a folder.
    QCOMPARE(list->dragDropMode(), QAbstractItemView::NoDragDrop);
    QVERIFY(!list->viewport()->acceptDrops());
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"project.toml"});
  }

  void saveAsSuggestsTheProjectsFile() {
    const std::unique_ptr<QFileDialog> dialog = Open(true);
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir_.path()).canonicalPath());
    QCOMPARE(dialog->selectedFiles().value(0), file_);
  }

  // Each question's buttons, in the program's words, with a letter to
  // press with Alt: pressing it answers.
  void theQuestionsButtonsHaveTheirLetters_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("word");
    const int close = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    QTest::newRow("save") << close << int(QMessageBox::Save) << "&Сохранить";
    QTest::newRow("do not save") << close << int(QMessageBox::Discard) << "&Не сохранять";
    QTest::newRow("cancel") << close << int(QMessageBox::Cancel) << "&Отмена";
    QTest::newRow("overwrite") << int(QMessageBox::Yes | QMessageBox::Cancel)
                               << int(QMessageBox::Yes) << "&Перезаписать";
    QTest::newRow("save as") << int(QMessageBox::SaveAll | QMessageBox::Cancel)
                             << int(QMessageBox::SaveAll) << "Сохранить &как…";
    QTest::newRow("write whole") << int(QMessageBox::Apply | QMessageBox::Cancel)
                                 << int(QMessageBox::Apply) << "Записать &целиком";
  }
  void theQuestionsButtonsHaveTheirLetters() {
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    QFETCH(QString, word);
    const std::unique_ptr<QMessageBox> box = MakeQuestion(
        nullptr, "Проект", "?", QMessageBox::StandardButtons(buttons), QMessageBox::Cancel);
    QCOMPARE(box->button(QMessageBox::StandardButton(pressed))->text(), word);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QChar letter = word.at(word.indexOf('&') + 1).toUpper();
    QTest::sendKeyEvent(QTest::Click, box.get(), static_cast<Qt::Key>(letter.unicode()),
                        QString(letter), Qt::AltModifier);
    QTRY_VERIFY(box->isHidden());
    QCOMPARE(box->standardButton(box->clickedButton()), QMessageBox::StandardButton(pressed));
  }
};

LCDTABLES_UI_TEST(FileDialogsTest);

#include "ui_dialogs_test.moc"
