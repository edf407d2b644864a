#include <cstdio>
#include <exception>

#include "app/first_paint.h"
#include "ui/application.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

int main(int argc, char** argv) {
  Application application(argc, argv);
  QGuiApplication::setDesktopFileName("lcdtables");
  InstallToolkitTranslation();
  // What the event handlers throw, the application catches; this is what
  // is thrown before the window runs.
  try {
    TForm1 form;
    FirstPaint::Watch(form);
    form.show();
    return application.exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lcdtables: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "lcdtables: неизвестная ошибка\n");
  }
  return 2;
}
