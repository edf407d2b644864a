// The start-up benchmark's floor: the least the window must do before its
// first frame. The program's libraries, the main window's frame with its
// font and six pages, and only the page it shows first (the character
// generator) built; the others empty.
#include <QApplication>
#include <QTabWidget>

#include "app/first_paint.h"
#include "ui/generator_page.h"
#include "ui/widgets.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFont(PixelFont({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"}, 11,
                           QFont::SansSerif));
  window.resize(633, 308);
  auto* tabs = new QTabWidget(&window);
  tabs->setGeometry(8, 8, 617, 292);
  const char* const names[] = {"2 строки",       "Бегущая строка", "Массив 256 байт",
                               "Знакогенератор", "TabSheet8",      "ОПЦИИ"};
  for (const char* name : names) {
    QWidget* page = name == names[3] ? new GeneratorPage(tabs) : new QWidget(tabs);
    tabs->addTab(page, QString::fromUtf8(name));
  }
  tabs->setCurrentIndex(3);
  FirstPaint::Watch(window);
  window.show();
  return application.exec();
}
