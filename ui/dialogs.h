// The window's questions to the user and its file choosers, behind one
// interface: the tests answer them themselves, so that no test waits on a
// message box. The file choosers and the questions are built by the
// functions below, which a test can open and press keys in.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;
struct TrafficPins;

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A file to open or to save into; empty when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                               const QString& filter) = 0;
  // A question with buttons, shown in the program's words (see
  // MakeQuestion). The button chosen (the escape button when the box is
  // closed).
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton default_button) = 0;
  // A message the user only reads: an error, a warning or a note.
  virtual void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) = 0;
  // Which signals of the dump file are the module's pins (PinsDialog):
  // pins holds the last answer and takes the new one; false when the user
  // cancels.
  virtual bool AskPins(QWidget* parent, const QString& file, TrafficPins& pins) = 0;
};

// The toolkit's own file dialogs and message boxes.
Dialogs& SystemDialogs();

// The file choosers: Qt's own dialog, never the system's (whose options
// cannot keep it from deleting files), showing folder or the suggested
// file. They open and save files and nothing else: Open is read-only, and
// Save as can make a folder but neither deletes, renames nor moves a file
// (no Delete key, no Rename or Delete in the context menu, no dragging).
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& title,
                                            const QString& folder, const QString& filter);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& title,
                                            const QString& suggested, const QString& filter);

// A question with its buttons in the program's words, each with its
// Alt+letter: Save "Сохранить", Discard "Не сохранять", Cancel "Отмена",
// Yes "Перезаписать", SaveAll "Сохранить как…", Apply "Записать целиком".
std::unique_ptr<QMessageBox> MakeQuestion(QWidget* parent, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton default_button);
