// The window's dialogs as a test answers them.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ui/dialogs.h"
#include "ui/recording_pins.h"

// The window's dialogs as the test answers them: files and answers given
// beforehand, every message kept.
class TestDialogs : public Dialogs {
 public:
  QStringList files;                           // the file choosers' answers, in turn
  QList<QMessageBox::StandardButton> answers;  // the questions' answers, in turn
  QStringList questions, messages;             // what the window asked and told
  QList<TrafficPins> pins;                     // the pins dialogs' answers, in turn
  QList<TrafficPins> offeredPins;              // what the pins dialogs started from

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
  bool AskPins(QWidget*, const QString&, TrafficPins& answer) override {
    offeredPins << answer;
    if (pins.isEmpty()) return false;
    answer = pins.takeFirst();
    return true;
  }
};
