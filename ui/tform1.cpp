#include "ui/tform1.h"

#include <QEvent>
#include <QTabWidget>

#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/text_pages.h"
#include "ui/widgets.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("Прога для создания кодовых таблиц индикатора");
  QFont font("MS Sans Serif");
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  // The window is 641 × 335 with its frame; the tab control fills the
  // client area but for a margin of 8 pixels.
  move(307, 132);
  resize(8 + 617 + 8, 8 + 292 + 8);

  PageControl1 = Make<QTabWidget>(this, "PageControl1");
  PageControl1->setGeometry(8, 8, 617, 292);
  TabSheet1 = new TwoLinePage(PageControl1);
  TabSheet5 = new RunningLinePage(PageControl1);
  TabSheet6 = new ArrayPage(PageControl1);
  TabSheet7 = new GeneratorPage(PageControl1);
  TabSheet8 = Make<QWidget>(PageControl1, "TabSheet8");
  TabSheet9 = new OptionsPage(PageControl1);
  PageControl1->addTab(TabSheet1, "2 строки");
  PageControl1->addTab(TabSheet5, "Бегущая строка");
  PageControl1->addTab(TabSheet6, "Массив 256 байт");
  PageControl1->addTab(TabSheet7, "Знакогенератор");
  PageControl1->addTab(TabSheet8, "TabSheet8");
  PageControl1->addTab(TabSheet9, "ОПЦИИ");
  PageControl1->setCurrentWidget(TabSheet7);
  Form1 = this;
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

bool TForm1::event(QEvent* event) {
  // Under an X server without a window manager activation may never come;
  // showing the window starts it up all the same (see showEvent).
  if (event->type() == QEvent::WindowActivate && !activated_) FormActivate();
  return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!activated_) FormActivate();
  QWidget::showEvent(event);
}

void TForm1::FormActivate() {
  activated_ = true;
  TabSheet9->ShowGridCorner();
  TabSheet5->BlankCounters();
  TabSheet1->ShowStartTexts();
  TabSheet5->ShowStartTexts();
  TabSheet1->BlankCodeFields();
  TabSheet6->ShowStartText();
  TabSheet5->ClearListing();
  TabSheet6->ClearListing();
  TabSheet1->ClearListing();
  TabSheet7->ClearListing();
  TabSheet7->FillCharacterList();
  TabSheet9->NumberGridRows();
}
