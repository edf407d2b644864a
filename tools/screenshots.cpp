// Saves a picture of each page of the window, as a user sees it after some
// work: conversions done on the text pages, a glyph drawn and exported.
//   lcdtables-screenshots DIR
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>

#include "glyph/glyph_table.h"
#include "ui/bigfont_window.h"
#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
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
  // The preview of the running line, with two user characters in the bank.
  form.ShowPreview();
  PreviewWindow* preview = form.Preview();
  const lcd::GlyphRows drawn[] = {{0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00},
                                  {0x0E, 0x11, 0x11, 0x11, 0x0E, 0x04, 0x0E, 0x04}};
  for (int slot : {1, 0}) {
    form.TabSheet7->SetCellGlyph(lcd::GlyphFromRows(drawn[slot == 0 ? 1 : 0]));
    preview->findChild<QPushButton*>(QString("PreviewStore%1").arg(slot))->click();
  }
  Find<QCheckBox>(form, "UserCharactersBox")->setChecked(true);
  Find<QLineEdit>(form, "Edit3")->setText("⓪ ТЕКСТ①");
  QApplication::processEvents();
  if (!preview->grab().save(dir.filePath("preview.png"))) {
    QTextStream(stderr) << "cannot write " << dir.filePath("preview.png") << "\n";
    return 1;
  }
  form.PageControl1->setCurrentWidget(form.TabSheet9);
  QApplication::processEvents();
  form.grab().save(dir.filePath("page-options.png"));
  // The big digits of three cells down, their user characters and the dots
  // they draw wrong.
  form.ShowBigFonts();
  Find<QComboBox>(*form.BigFonts(), "BigFonts")->setCurrentIndex(2);
  Find<QComboBox>(*form.BigFonts(), "BigCharacters")->setCurrentIndex(3);
  QApplication::processEvents();
  form.BigFonts()->grab().save(dir.filePath("big-fonts.png"));
  form.BigFonts()->close();
  // A Ukrainian line on a module with the Japanese ROM: the letters it
  // lacks drawn into user characters, Ї and Є among them.
  for (int slot = 0; slot < 8; ++slot) {
    form.TabSheet7->SetCellGlyph(lcd::Glyph{});
    preview->findChild<QPushButton*>(QString("PreviewStore%1").arg(slot))->click();
  }
  Find<QComboBox>(form, "RomBox")->setCurrentText("japanese-a00");
  Find<QCheckBox>(form, "PlanBox")->setChecked(true);
  Find<QCheckBox>(form, "RomSymbolsBox")->setChecked(true);
  Find<QLineEdit>(form, "Edit1")->setText("Привіт, ");
  Find<QLineEdit>(form, "Edit3")->setText("Їжак Єва");
  form.PageControl1->setCurrentWidget(form.TabSheet1);
  preview->SetSource(PreviewWindow::Source::TwoLines);
  QApplication::processEvents();
  preview->grab().save(dir.filePath("preview-ukrainian.png"));

  QTextStream(stdout) << "window font: " << QFontInfo(form.font()).family()
                      << ", fields: " << QFontInfo(Find<QLineEdit>(form, "Edit1")->font()).family()
                      << "\n";
  return 0;
}
