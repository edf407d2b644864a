#include "ui/tform1.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QShortcut>
#include <QTabWidget>

#include "codes/text_encoding.h"
#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
#include "ui/text_pages.h"
#include "ui/widgets.h"

TForm1* Form1 = nullptr;

namespace {

const QString kProjectFilter = "Проекты lcdtables (*.toml);;Все файлы (*)";

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), dialogs_(&SystemDialogs()) {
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
  TabSheet1->SetWorkspace(&workspace_);
  TabSheet5->SetWorkspace(&workspace_);
  TabSheet6->SetWorkspace(&workspace_);
  TabSheet7->SetWorkspace(&workspace_);

  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  f2->setContext(Qt::ApplicationShortcut);
  connect(f2, &QShortcut::activated, this, &TForm1::ShowPreview);
  connect(TabSheet9, &OptionsPage::PreviewRequested, this, &TForm1::ShowPreview);
  connect(TabSheet9, &OptionsPage::SettingsChanged, this, &TForm1::ApplySettings);
  // Every edit of the pages goes into the workspace at once.
  connect(TabSheet1, &TwoLinePage::TextsChanged, this,
          [this] { PageEdited(lcd::TableKind::TwoLine); });
  connect(TabSheet5, &RunningLinePage::TextsChanged, this,
          [this] { PageEdited(lcd::TableKind::RunningLine); });
  connect(TabSheet6, &ArrayPage::TextChanged, this, [this] { PageEdited(lcd::TableKind::Array); });
  connect(TabSheet7, &GeneratorPage::GlyphChanged, this,
          [this] { PageEdited(lcd::TableKind::Glyph); });
  connect(TabSheet1, &TwoLinePage::TableWritten, this, &TForm1::TellPlan);
  connect(TabSheet5, &RunningLinePage::TableWritten, this, &TForm1::TellPlan);
  connect(TabSheet6, &ArrayPage::TableWritten, this, &TForm1::TellPlan);
  connect(TabSheet9, &OptionsPage::OpenRequested, this, &TForm1::OpenProjectDialog);
  connect(TabSheet9, &OptionsPage::SaveRequested, this, &TForm1::SaveProjectDialog);
  for (const auto& [keys, slot] : {std::pair{QKeySequence::Open, &TForm1::OpenProjectDialog},
                                   std::pair{QKeySequence::Save, &TForm1::SaveProjectDialog}}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    connect(shortcut, &QShortcut::activated, this, slot);
  }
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

void TForm1::Changed() {
  emit WorkspaceChanged();
  if (preview_ != nullptr) preview_->Refresh();
}

void TForm1::ApplySettings() {
  workspace_.SetSettings(TabSheet9->Settings());
  Changed();
}

void TForm1::PageEdited(lcd::TableKind kind) {
  if (filling_) return;
  switch (kind) {
    case lcd::TableKind::TwoLine:
      workspace_.EditPageTexts(kind, TabSheet1->Texts());
      break;
    case lcd::TableKind::RunningLine:
      workspace_.EditPageTexts(kind, TabSheet5->Texts());
      break;
    case lcd::TableKind::Array:
      workspace_.EditPageTexts(kind, {TabSheet6->Text()});
      break;
    case lcd::TableKind::Glyph:
      workspace_.EditPageGlyph(TabSheet7->CellGlyph());
      return;  // the glyph is read by nothing else
    default:
      return;
  }
  Changed();
}

void TForm1::ShowWorkspace() {
  filling_ = true;
  TabSheet9->SetSettings(workspace_.Settings());
  TabSheet1->SetTexts(workspace_.Page(lcd::TableKind::TwoLine).texts);
  TabSheet5->SetTexts(workspace_.Page(lcd::TableKind::RunningLine).texts);
  const auto& array = workspace_.Page(lcd::TableKind::Array).texts;
  TabSheet6->SetText(array.empty() ? std::string() : array[0]);
  TabSheet7->SetCellGlyph(workspace_.Page(lcd::TableKind::Glyph).glyph);
  filling_ = false;
  Changed();
}

void TForm1::TellPlan() {
  const lcd::UserCharacterPlan* plan = workspace_.Reading().Plan();
  QString note;
  if (plan != nullptr && !plan->unplaced.empty()) {
    QStringList letters;
    for (const char32_t c : plan->unplaced) letters << "«" + QString::fromUcs4(&c, 1) + "»";
    note = QString(
               "Буквам %1 не хватило свободных символов пользователя (нужно %2, свободно %3); "
               "они записаны кодом 255.")
               .arg(letters.join(", "))
               .arg(plan->needed)
               .arg(plan->free);
  }
  TabSheet1->ShowPlanNote(note);
  TabSheet5->ShowPlanNote(note);
  TabSheet6->ShowPlanNote(note);
  if (!note.isEmpty()) {
    dialogs_->Tell(this, QMessageBox::Warning, "Символы пользователя", note);
  }
}

void TForm1::StoreSlot(int slot) {
  stored_.emplace_back(slot, workspace_.UserBank()[static_cast<std::size_t>(slot)]);
  workspace_.SetSlot(slot, TabSheet7->CellGlyph());
  Changed();
}

void TForm1::UndoStore() {
  if (stored_.empty()) return;
  const auto [slot, glyph] = stored_.back();
  stored_.pop_back();
  workspace_.SetSlot(slot, glyph);
  Changed();
}

PreviewWindow* TForm1::EnsurePreview() {
  if (preview_ != nullptr) return preview_;
  preview_ = new PreviewWindow(this);
  connect(preview_, &PreviewWindow::StoreRequested, this, &TForm1::StoreSlot);
  connect(preview_, &PreviewWindow::UndoStoreRequested, this, &TForm1::UndoStore);
  connect(preview_, &PreviewWindow::LoadRequested, this, [this](int slot) {
    // What the tile shows: a planned letter too.
    TabSheet7->LoadCellGlyph(workspace_.ShownBank()[static_cast<std::size_t>(slot)]);
  });
  connect(preview_, &PreviewWindow::InsertRequested, this, [this](const QString& symbol) {
    if (last_text_field_ != nullptr) last_text_field_->InsertFitting(symbol);
  });
  preview_->SetWorkspace(&workspace_);
  preview_->adjustSize();
  preview_->move(frameGeometry().topRight() + QPoint(8, 0));
  return preview_;
}

void TForm1::ShowPreview() {
  EnsurePreview()->show();
  preview_->raise();
}

bool TForm1::OpenProject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TabSheet9->ShowProjectStatus("Не удалось открыть " + path + ": " + file.errorString(), true);
    return false;
  }
  const QByteArray bytes = file.readAll();
  auto parsed = lcd::ParseProject(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (auto* error = std::get_if<lcd::ProjectError>(&parsed)) {
    TabSheet9->ShowProjectStatus(QString("%1:%2:%3: %4; ничего не изменено")
                                     .arg(path)
                                     .arg(error->line)
                                     .arg(error->column)
                                     .arg(FromUtf8(error->message)),
                                 true);
    return false;
  }
  workspace_.Open(std::get<lcd::Project>(std::move(parsed)));
  project_path_ = path;
  stored_.clear();
  ShowWorkspace();
  TabSheet9->ShowProjectStatus("Открыт проект " + path, false);
  return true;
}

bool TForm1::SaveProject(const QString& path) {
  const std::string text = lcd::ProjectToml(workspace_.ToSave());
  // QSaveFile writes a temporary file and renames it over the old one only
  // when all of it was written.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    TabSheet9->ShowProjectStatus(
        "Не удалось сохранить " + path + ": " + file.errorString() + "; прежний файл не тронут",
        true);
    return false;
  }
  workspace_.Saved();
  project_path_ = path;
  TabSheet9->ShowProjectStatus("Сохранён проект " + path, false);
  return true;
}

void TForm1::OpenProjectDialog() {
  const QString path =
      dialogs_->OpenFileName(this, "Открыть проект", project_path_, kProjectFilter);
  if (!path.isEmpty()) OpenProject(path);
}

void TForm1::SaveProjectDialog() {
  QString path = project_path_;
  if (path.isEmpty()) {
    path = dialogs_->SaveFileName(this, "Сохранить проект", "lcdtables.toml", kProjectFilter);
  }
  if (!path.isEmpty()) SaveProject(path);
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
  // What the pages start with is no edit of the work.
  const auto start = [this](lcd::TableKind kind, std::vector<std::string> texts) {
    lcd::TableSource content;
    content.texts = std::move(texts);
    workspace_.StartPage(kind, std::move(content));
  };
  start(lcd::TableKind::TwoLine, TabSheet1->Texts());
  start(lcd::TableKind::RunningLine, TabSheet5->Texts());
  start(lcd::TableKind::Array, {TabSheet6->Text()});
  start(lcd::TableKind::Glyph, {});
  Changed();
}
