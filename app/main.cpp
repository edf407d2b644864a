#include <QApplication>

#include "ui/tform1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName("lcdtables");
  TForm1 form;
  form.show();
  return application.exec();
}
