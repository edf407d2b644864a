#include "ui/tform1.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QShortcut>
#include <QTabWidget>
#include <algorithm>

#include "codes/text_encoding.h"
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
  connect(TabSheet9, &OptionsPage::SettingsChanged, this, &TForm1::ApplySettings);
  // A plan follows the texts as they change.
  const auto replan = [this] {
    if (TabSheet9->Plan()) ApplySettings();
  };
  connect(TabSheet1, &TwoLinePage::TextsChanged, this, replan);
  connect(TabSheet5, &RunningLinePage::TextsChanged, this, replan);
  connect(TabSheet6, &ArrayPage::TextChanged, this, replan);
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

void TForm1::ApplySettings() {
  const lcd::RomProfile* rom = lcd::FindRomProfile(TabSheet9->RomName());
  if (rom == nullptr) rom = lcd::FindRomProfile(lcd::kDefaultRom);
  // The plan reads every text of the pages, in page order.
  std::vector<std::string> texts;
  if (TabSheet9->Plan()) {
    for (const std::string& text : TabSheet1->Texts()) texts.push_back(text);
    for (const std::string& text : TabSheet5->Texts()) texts.push_back(text);
    texts.push_back(TabSheet6->Text());
  }
  const lcd::CharacterBank bank = preview_ != nullptr ? preview_->Bank() : project_.bank;
  auto reading = std::make_unique<lcd::RomReading>(*rom, TabSheet9->FoldCase(), TabSheet9->Plan(),
                                                   texts, bank, TabSheet9->UserCharacters());
  lcd::TableSettings settings;
  settings.format = lcd::FindOutputFormat(TabSheet9->FormatName());
  settings.text = reading->Text();
  settings.write.progmem = TabSheet9->Progmem();
  TabSheet1->SetTableSettings(settings);
  TabSheet5->SetTableSettings(settings);
  TabSheet6->SetTableSettings(settings);
  TabSheet7->SetTableSettings(settings);
  if (preview_ != nullptr) {
    preview_->SetTextOptions(settings.text);
    preview_->SetRom(&rom->Glyphs(), reading->Plan() != nullptr ? &reading->Bank() : nullptr);
  }
  reading_ = std::move(reading);  // after the pages and the preview point into the new one
}

PreviewWindow* TForm1::EnsurePreview() {
  if (preview_ != nullptr) return preview_;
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
  connect(preview_, &PreviewWindow::BankChanged, this, &TForm1::ApplySettings);
  ApplySettings();
  TabSheet1->AnnounceTexts();
  TabSheet5->AnnounceTexts();
  TabSheet6->AnnounceText();
  preview_->adjustSize();
  preview_->move(frameGeometry().topRight() + QPoint(8, 0));
  return preview_;
}

void TForm1::ShowPreview() {
  EnsurePreview()->show();
  preview_->raise();
}

namespace {

// The table names of the pages in a project the window saves.
constexpr const char* kArrayTableName = "TBL_RUNSTR256";

// The first table of kind, if the project has one.
const lcd::TableSource* FirstOf(const lcd::Project& project, lcd::TableKind kind) {
  for (const lcd::TableSource& table : project.tables) {
    if (table.kind == kind) return &table;
  }
  return nullptr;
}

}  // namespace

lcd::Project TForm1::CurrentProject() const {
  lcd::Project project = project_;
  project.format = TabSheet9->FormatName();
  project.progmem = TabSheet9->Progmem();
  project.userCharacters = TabSheet9->UserCharacters();
  project.rom = TabSheet9->RomName();
  project.foldCase = TabSheet9->FoldCase();
  project.plan = TabSheet9->Plan();
  if (preview_ != nullptr) project.bank = preview_->Bank();
  // The first table of each kind is what its page holds; a kind the project
  // lacks is added with the page's own name.
  const auto page_table = [&](lcd::TableKind kind, const char* name) -> lcd::TableSource& {
    for (lcd::TableSource& table : project.tables) {
      if (table.kind == kind) return table;
    }
    // Under a name no other table has: labels of one include file differ.
    std::string label = name;
    const auto taken = [&](const std::string& candidate) {
      return std::any_of(project.tables.begin(), project.tables.end(),
                         [&](const lcd::TableSource& t) { return t.label == candidate; });
    };
    for (int n = 2; taken(label); ++n) label = std::string(name) + "_" + std::to_string(n);
    lcd::TableSource table;
    table.kind = kind;
    table.label = label;
    return project.tables.emplace_back(std::move(table));
  };
  page_table(lcd::TableKind::TwoLine, "TBL_STR2").texts = TabSheet1->Texts();
  page_table(lcd::TableKind::RunningLine, "TBL_RUNSTR").texts = TabSheet5->Texts();
  page_table(lcd::TableKind::Array, kArrayTableName).texts = {TabSheet6->Text()};
  page_table(lcd::TableKind::Glyph, "TBL_CHAR").glyph = TabSheet7->CellGlyph();
  page_table(lcd::TableKind::Cgram, "TBL_CGRAM");
  return project;
}

bool TForm1::OpenProject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TabSheet9->ShowProjectStatus("Не удалось открыть " + path + ": " + file.errorString(), true);
    return false;
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const std::string text = bytes.toStdString();
  if (const auto bad = lcd::FindInvalidUtf8(text)) {
    TabSheet9->ShowProjectStatus(
        path + ": не UTF-8 (байт " + QString::number(*bad) + "); ничего не изменено", true);
    return false;
  }
  auto parsed = lcd::ParseProject(text);
  if (auto* error = std::get_if<lcd::ProjectError>(&parsed)) {
    TabSheet9->ShowProjectStatus(QString("%1:%2:%3: %4; ничего не изменено")
                                     .arg(path)
                                     .arg(error->line)
                                     .arg(error->column)
                                     .arg(QString::fromStdString(error->message)),
                                 true);
    return false;
  }
  project_ = std::get<lcd::Project>(std::move(parsed));
  project_path_ = path;
  TabSheet9->SetFormatName(project_.format);
  TabSheet9->SetProgmem(project_.progmem);
  TabSheet9->SetUserCharacters(project_.userCharacters);
  TabSheet9->SetRomName(project_.rom);
  TabSheet9->SetFoldCase(project_.foldCase);
  TabSheet9->SetPlan(project_.plan);
  if (const auto* table = FirstOf(project_, lcd::TableKind::TwoLine))
    TabSheet1->SetTexts(table->texts);
  if (const auto* table = FirstOf(project_, lcd::TableKind::RunningLine)) {
    TabSheet5->SetTexts(table->texts);
  }
  if (const auto* table = FirstOf(project_, lcd::TableKind::Array)) {
    TabSheet6->SetText(table->texts.empty() ? std::string() : table->texts[0]);
  }
  if (const auto* table = FirstOf(project_, lcd::TableKind::Glyph))
    TabSheet7->SetCellGlyph(table->glyph);
  PreviewWindow* preview = EnsurePreview();
  for (int slot = 0; slot < lcd::kUserCharacters; ++slot) {
    preview->SetSlot(slot, project_.bank[static_cast<std::size_t>(slot)]);
  }
  ApplySettings();
  TabSheet9->ShowProjectStatus("Открыт проект " + path, false);
  return true;
}

bool TForm1::SaveProject(const QString& path) {
  const lcd::Project project = CurrentProject();
  const std::string text = lcd::ProjectToml(project);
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
  project_ = project;
  project_path_ = path;
  TabSheet9->ShowProjectStatus("Сохранён проект " + path, false);
  return true;
}

void TForm1::OpenProjectDialog() {
  const QString path = QFileDialog::getOpenFileName(this, "Открыть проект", project_path_,
                                                    "Проекты lcdtables (*.toml);;Все файлы (*)");
  if (!path.isEmpty()) OpenProject(path);
}

void TForm1::SaveProjectDialog() {
  QString path = project_path_;
  if (path.isEmpty()) {
    path = QFileDialog::getSaveFileName(this, "Сохранить проект", "lcdtables.toml",
                                        "Проекты lcdtables (*.toml);;Все файлы (*)");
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
}
