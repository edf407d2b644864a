// The window's questions to the user and its file choosers, behind one
// interface: the tests answer them themselves, so that no test opens a
// real file dialog (which deletes files on Delete) or waits on a message box.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A file to open or to save into; empty when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                               const QString& filter) = 0;
  // A question with buttons, shown in the program's words: Save
  // "Сохранить", Discard "Не сохранять", Cancel "Отмена", Yes "Перезаписать",
  // SaveAll "Сохранить как…". The button chosen (the escape button when the
  // box is closed).
  virtual QMessageBox::StandardButton Ask(QWidget* parent, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton default_button) = 0;
  // A message the user only reads: an error, a warning or a note.
  virtual void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) = 0;
};

// The toolkit's own file dialogs and message boxes.
Dialogs& SystemDialogs();
