#include "ui/tform1.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QTabWidget>

#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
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

  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  f2->setContext(Qt::ApplicationShortcut);
  connect(f2, &QShortcut::activated, this, &TForm1::ShowPreview);
  connect(TabSheet9, &OptionsPage::PreviewRequested, this, &TForm1::ShowPreview);
  connect(TabSheet9, &OptionsPage::UserCharactersChanged, this, &TForm1::SetUserCharacters);
  // The bank's characters go into the text field that had the focus last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    auto* field = qobject_cast<TEdit*>(now);
    if (field != nullptr && field->window() == this &&
        QStringList{"Edit1", "Edit3", "Edit5", "Edit6", "Edit7"}.contains(field->objectName())) {
      last_text_field_ = field;
    }
  });
  Form1 = this;
}

void TForm1::SetUserCharacters(bool on) {
  const lcd::TextOptions options{.userCharacters = on};
  TabSheet1->SetTextOptions(options);
  TabSheet5->SetTextOptions(options);
  TabSheet6->SetTextOptions(options);
  if (preview_ != nullptr) preview_->SetTextOptions(options);
}

void TForm1::ShowPreview() {
  if (preview_ == nullptr) {
    preview_ = new PreviewWindow(this);
    preview_->SetTextOptions({.userCharacters = TabSheet9->UserCharacters()});
    connect(TabSheet1, &TwoLinePage::TextsChanged, preview_, &PreviewWindow::SetTwoLines);
    connect(TabSheet5, &RunningLinePage::TextsChanged, preview_, &PreviewWindow::SetRunningLine);
    connect(TabSheet6, &ArrayPage::TextChanged, preview_, &PreviewWindow::SetArrayText);
    connect(preview_, &PreviewWindow::StoreRequested, this,
            [this](int slot) { preview_->SetSlot(slot, TabSheet7->CellGlyph()); });
    connect(preview_, &PreviewWindow::LoadRequested, this, [this](int slot) {
      TabSheet7->SetCellGlyph(preview_->Bank()[static_cast<std::size_t>(slot)]);
    });
    connect(preview_, &PreviewWindow::InsertRequested, this, [this](const QString& symbol) {
      if (last_text_field_ != nullptr) last_text_field_->InsertFitting(symbol);
    });
    TabSheet1->AnnounceTexts();
    TabSheet5->AnnounceTexts();
    TabSheet6->AnnounceText();
    preview_->adjustSize();
    preview_->move(frameGeometry().topRight() + QPoint(8, 0));
  }
  preview_->show();
  preview_->raise();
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
