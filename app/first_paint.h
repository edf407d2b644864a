// For the start-up benchmark: with LCDTABLES_FIRST_PAINT set, a program
// prints the time of its window's first painted frame and ends there. The
// time is the monotonic clock's, in nanoseconds (steady_clock, the clock the
// benchmark starts the process by), written once the frame is painted.
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

class FirstPaint : public QObject {
 public:
  using QObject::QObject;

  // Watches window when LCDTABLES_FIRST_PAINT is set.
  static void Watch(QWidget& window) {
    if (qEnvironmentVariableIsSet("LCDTABLES_FIRST_PAINT")) {
      window.installEventFilter(new FirstPaint(&window));
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After the paint, when the frame is flushed to the screen.
      QMetaObject::invokeMethod(this, &FirstPaint::Report, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static void Report() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first paint %lld\n",
                static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
    std::_Exit(0);
  }

  bool seen_ = false;
};
