// The start-up benchmark's baseline: a bare window of the main window's size
// with six empty pages in a page control, and nothing else.
#include <QApplication>
#include <QTabWidget>

#include "app/first_paint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(633, 308);
  auto* tabs = new QTabWidget(&window);
  tabs->setGeometry(8, 8, 617, 292);
  for (int i = 0; i < 6; ++i) tabs->addTab(new QWidget(tabs), QString("Page %1").arg(i));
  tabs->setCurrentIndex(3);
  FirstPaint::Watch(window);
  window.show();
  return application.exec();
}
