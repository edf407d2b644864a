// Saves a picture of each page of the window, as a user sees it after some
// work: conversions done on the text pages, a glyph drawn and exported.
//   lcdtables-screenshots DIR
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>

#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/text_pages.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

namespace {

template <class W>
W* Find(const QWidget& window, const char* name) {
  return window.findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallToolkitTranslation();
  if (argc != 2) {
    QTextStream(stderr) << "usage: lcdtables-screenshots DIR\n";
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  TForm1 form;
  form.show();
  QApplication::processEvents();

  form.TabSheet1->Button1Click();
  Find<QLineEdit>(form, "Edit6")->setText("Бегущая строка: температура 25'C");
  form.TabSheet5->Button2Click();
  form.TabSheet6->Button4Click();
  Find<QComboBox>(form, "ComboBox1")->setCurrentIndex(15);  // the digit zero
  for (const int n : {3, 38}) form.TabSheet7->ShapeContextPopup(n);
  form.TabSheet7->Button5Click();

  const struct {
    QWidget* page;
    const char* file;
  } pages[] = {
      {form.TabSheet1, "page-two-lines.png"}, {form.TabSheet5, "page-running-line.png"},
      {form.TabSheet6, "page-array.png"},     {form.TabSheet7, "page-character-generator.png"},
      {form.TabSheet8, "page-empty.png"},     {form.TabSheet9, "page-options.png"},
  };
  for (const auto& [page, file] : pages) {
    form.PageControl1->setCurrentWidget(page);
    QApplication::processEvents();
    if (!form.grab().save(dir.filePath(file))) {
      QTextStream(stderr) << "cannot write " << dir.filePath(file) << "\n";
      return 1;
    }
  }
  QTextStream(stdout) << "window font: " << QFontInfo(form.font()).family()
                      << ", fields: " << QFontInfo(Find<QLineEdit>(form, "Edit1")->font()).family()
                      << "\n";
  return 0;
}
