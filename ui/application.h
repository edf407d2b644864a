// The window's application: what an event handler or a slot throws is
// caught where the toolkit delivers the event, so that the program never
// ends in abort. The main window, when there is one, tells it in a message
// box and offers to save the work into a new file; the program goes on.
#pragma once

#include <QApplication>

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
