#include "ui/application.h"

#include <cstdio>
#include <exception>
#include <new>

#include "ui/tform1.h"

namespace {

// Tells of a fault: the main window in a message box, and standard error.
void TellFault(const QString& what) {
  std::fprintf(stderr, "lcdtables: %s\n", qPrintable(what));
  std::fflush(stderr);
  if (Form1 != nullptr) Form1->TellFault(what);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    TellFault("не хватило памяти");
  } catch (const std::exception& error) {
    TellFault(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    TellFault("неизвестная ошибка");
  }
  return false;
}
