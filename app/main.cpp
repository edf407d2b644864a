#include <QApplication>

#include "ui/tform1.h"
#include "ui/widgets.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName("lcdtables");
  InstallToolkitTranslation();
  TForm1 form;
  form.show();
  return application.exec();
}
