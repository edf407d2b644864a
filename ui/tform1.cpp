#include "ui/tform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QShortcut>
#include <QTabWidget>
#include <optional>

#include <cstring>

#include "codes/text_encoding.h"
#include "project/project_edit.h"
#include "project/project_font.h"
#include "ui/bigfont_window.h"
#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/messages.h"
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

// Where the project file name is wrong, and why. TOML's own description of
// a file that is no TOML is English: it follows on a line of its own.
QString Where(const QString& name, const lcd::ProjectError& error) {
  const QString where =
      QString("Файл %1, строка %2, столбец %3").arg(name).arg(error.line).arg(error.column);
  if (error.message.kind == lcd::MessageKind::TomlSyntax) {
    return where + ": файл не читается как TOML. Разбор TOML сообщает:\n" +
           FromUtf8(error.message.Text(0));
  }
  return where + ": " + Words(error.message);
}

// The project a text for the file name reads as, or nothing and why.
std::optional<lcd::Project> ReadBack(const std::string& text, const QString& name, QString& why) {
  auto parsed = lcd::ParseProject(text);
  if (auto* error = std::get_if<lcd::ProjectError>(&parsed)) {
    why = Where(name, *error);
    return std::nullopt;
  }
  return std::get<lcd::Project>(std::move(parsed));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), dialogs_(&SystemDialogs()) {
  setObjectName("Form1");
  setWindowTitle("Прога для создания кодовых таблиц индикатора");
  setFont(PixelFont({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"}, 11,
                    QFont::SansSerif));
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
  connect(TabSheet9, &OptionsPage::BigFontsRequested, this, &TForm1::ShowBigFonts);
  connect(TabSheet9, &OptionsPage::SettingsChanged, this, &TForm1::ApplySettings);
  // Every edit of the pages goes into the workspace at once.
  connect(TabSheet1, &TwoLinePage::TextsChanged, this,
          [this] { PageEdited(lcd::TableKind::TwoLine); });
  connect(TabSheet5, &RunningLinePage::TextsChanged, this,
          [this] { PageEdited(lcd::TableKind::RunningLine); });
  connect(TabSheet6, &ArrayPage::TextChanged, this, [this] { PageEdited(lcd::TableKind::Array); });
  connect(TabSheet7, &GeneratorPage::GlyphChanged, this,
          [this] { PageEdited(lcd::TableKind::Glyph); });
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::FollowPage);
  connect(TabSheet1, &TwoLinePage::TableWritten, this, [this] { TellPlan(); });
  connect(TabSheet5, &RunningLinePage::TableWritten, this, [this] { TellPlan(); });
  connect(TabSheet6, &ArrayPage::TableWritten, this, [this] { TellPlan(); });
  connect(TabSheet9, &OptionsPage::OpenRequested, this, &TForm1::OpenProjectDialog);
  connect(TabSheet9, &OptionsPage::SaveRequested, this, &TForm1::SaveProjectDialog);
  connect(TabSheet9, &OptionsPage::SaveAsRequested, this, &TForm1::SaveProjectAsDialog);
  // The project's keys work from the preview too.
  for (const auto& [keys, slot] :
       {std::pair{QKeySequence(QKeySequence::Open), &TForm1::OpenProjectDialog},
        std::pair{QKeySequence(QKeySequence::Save), &TForm1::SaveProjectDialog},
        std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::SaveProjectAsDialog}}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::ApplicationShortcut);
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
  ShowTitle();
}

void TForm1::ShowTitle() {
  const QString title = "Прога для создания кодовых таблиц индикатора";
  if (!workspace_.HasProject()) {
    setWindowTitle(title);
    return;
  }
  setWindowTitle(title + " — " + QFileInfo(project_path_).fileName() + "[*]");
  setWindowModified(workspace_.Modified());
}

void TForm1::TellError(const QString& what, const QString& reason) {
  TabSheet9->ShowProjectStatus(what + ": " + reason, true);
  dialogs_->Tell(this, QMessageBox::Warning, "Проект", what + ".\n\n" + reason);
}

void TForm1::ApplySettings() {
  workspace_.SetSettings(TabSheet9->Settings(workspace_.Settings()));
  Changed();
}

std::vector<std::string> TForm1::FieldTexts(lcd::TableKind kind) const {
  switch (kind) {
    case lcd::TableKind::TwoLine:
      return TabSheet1->Texts();
    case lcd::TableKind::RunningLine:
      return TabSheet5->Texts();
    default:
      return {TabSheet6->Text()};
  }
}

namespace {

std::size_t PageIndex(lcd::TableKind kind) {
  const auto& pages = lcd::Workspace::kPages;
  return static_cast<std::size_t>(std::find(pages.begin(), pages.end(), kind) - pages.begin());
}

}  // namespace

void TForm1::PageEdited(lcd::TableKind kind) {
  if (filling_) return;
  if (kind == lcd::TableKind::Glyph) {
    workspace_.EditPageGlyph(TabSheet7->CellGlyph());
    ShowTitle();
    return;  // the glyph is read by nothing else
  }
  // Only the field that was edited takes its text: the other keeps the
  // project's, which may be longer than the field shows.
  std::vector<std::string> texts = FieldTexts(kind);
  std::vector<std::string>& shown = shown_[PageIndex(kind)];
  const std::vector<std::string>& held = workspace_.Page(kind).texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool edited = i >= shown.size() || texts[i] != shown[i];
    if (!edited && i < held.size()) texts[i] = held[i];
  }
  shown = FieldTexts(kind);
  workspace_.EditPageTexts(kind, std::move(texts));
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
  for (const lcd::TableKind kind : lcd::Workspace::kPages) {
    if (kind != lcd::TableKind::Glyph) shown_[PageIndex(kind)] = FieldTexts(kind);
  }
  filling_ = false;
  Changed();
}

void TForm1::ShowTables() {
  const auto show = [this](lcd::TableKind kind, auto* page) {
    if (workspace_.PageInProject(kind)) {
      page->ShowTable();
    } else {
      page->ClearTable();
    }
  };
  show(lcd::TableKind::TwoLine, TabSheet1);
  show(lcd::TableKind::RunningLine, TabSheet5);
  show(lcd::TableKind::Array, TabSheet6);
  if (workspace_.PageInProject(lcd::TableKind::Glyph)) {
    TabSheet7->Button5Click();
  } else {
    TabSheet7->ClearListing();
  }
  TellPlan(false);
}

void TForm1::TellPlan(bool tell) {
  const lcd::UserCharacterPlan* plan = workspace_.Reading().Plan();
  QString note;
  if (plan != nullptr && !plan->unplaced.empty()) {
    QStringList letters;
    for (const char32_t c : plan->unplaced) letters << "«" + QString::fromUcs4(&c, 1) + "»";
    const bool one = letters.size() == 1;
    note = QString(
               "%1 %2 не хватило свободных символов пользователя (нужно %3, свободно %4); "
               "%5 кодом 255.")
               .arg(one ? "Букве" : "Буквам", letters.join(", "))
               .arg(plan->needed)
               .arg(plan->free)
               .arg(one ? "она записана" : "они записаны");
  }
  if (plan != nullptr && !plan->cut.empty()) {
    // Glyphs of the project's font larger than the cell.
    QStringList cut;
    for (const auto& [c, lost] : plan->cut) {
      cut << QString("«%1»: %2").arg(QString::fromUcs4(&c, 1)).arg(lost);
    }
    if (!note.isEmpty()) note += "\n";
    note += "Шрифт шире или выше знакоместа 5 × 8, у символов потеряны точки: " + cut.join(", ");
  }
  TabSheet1->ShowPlanNote(note);
  TabSheet5->ShowPlanNote(note);
  TabSheet6->ShowPlanNote(note);
  if (tell && !note.isEmpty()) {
    dialogs_->Tell(this, QMessageBox::Warning, "Символы пользователя", note);
  }
}

void TForm1::StoreSlot(int slot) {
  stored_.push_back({{slot, workspace_.UserBank()[static_cast<std::size_t>(slot)]}});
  workspace_.SetSlot(slot, TabSheet7->CellGlyph());
  Changed();
}

void TForm1::StoreGlyphs(const std::vector<lcd::Glyph>& glyphs) {
  const std::size_t count = std::min(glyphs.size(), workspace_.UserBank().size());
  QStringList drawn;
  for (std::size_t slot = 0; slot < count; ++slot) {
    const lcd::Glyph& held = workspace_.UserBank()[slot];
    if (held != lcd::Glyph{} && held != glyphs[slot]) drawn << QString::number(slot);
  }
  const bool one = drawn.size() == 1;
  if (!drawn.isEmpty() &&
      dialogs_->Ask(this, "Символы пользователя",
                    QString("%1 %2 уже %3. Перезаписать? (Ctrl+Z в этом окне или в окне "
                            "«Индикатор» вернёт %4)")
                        .arg(one ? "Символ пользователя" : "Символы пользователя", drawn.join(", "),
                             one ? "нарисован" : "нарисованы", one ? "его" : "их"),
                    QMessageBox::Yes | QMessageBox::Cancel,
                    QMessageBox::Cancel) != QMessageBox::Yes) {
    return;
  }
  std::vector<std::pair<int, lcd::Glyph>> step;
  for (std::size_t slot = 0; slot < count; ++slot) {
    step.emplace_back(static_cast<int>(slot), workspace_.UserBank()[slot]);
    workspace_.SetSlot(static_cast<int>(slot), glyphs[slot]);
  }
  if (step.empty()) return;
  stored_.push_back(std::move(step));
  Changed();
}

void TForm1::UndoStore() {
  if (stored_.empty()) return;
  for (const auto& [slot, glyph] : stored_.back()) workspace_.SetSlot(slot, glyph);
  stored_.pop_back();
  Changed();
}

void TForm1::ShowBigFonts() {
  if (bigfonts_ == nullptr) {
    bigfonts_ = new BigFontWindow(this);
    bigfonts_->SetWorkspace(&workspace_);
    connect(this, &TForm1::WorkspaceChanged, bigfonts_, &BigFontWindow::Refresh);
    connect(bigfonts_, &BigFontWindow::BankRequested, this, &TForm1::StoreGlyphs);
    connect(bigfonts_, &BigFontWindow::UndoStoreRequested, this, &TForm1::UndoStore);
    connect(bigfonts_, &BigFontWindow::FontEdited, this,
            [this](int index, const lcd::BigFontSource& font) {
              workspace_.EditBigFont(static_cast<std::size_t>(index), font);
              Changed();
            });
    connect(bigfonts_, &BigFontWindow::FontAdded, this, [this](const lcd::BigFontSource& font) {
      workspace_.AddBigFont(font);
      Changed();
    });
  }
  bigfonts_->show();
  bigfonts_->raise();
  bigfonts_->activateWindow();
}

void TForm1::SetDialogs(Dialogs* dialogs) {
  dialogs_ = dialogs;
  if (preview_ != nullptr) preview_->SetDialogs(dialogs);
}

PreviewWindow* TForm1::EnsurePreview() {
  if (preview_ != nullptr) return preview_;
  preview_ = new PreviewWindow(this);
  preview_->SetDialogs(dialogs_);
  connect(preview_, &PreviewWindow::StoreRequested, this, &TForm1::StoreSlot);
  connect(preview_, &PreviewWindow::UndoStoreRequested, this, &TForm1::UndoStore);
  connect(preview_, &PreviewWindow::BankPasted, this, &TForm1::StoreGlyphs);
  connect(preview_, &PreviewWindow::ScreenRowsEdited, this,
          [this](int screen, const std::vector<std::string>& rows) {
            workspace_.EditScreenRows(static_cast<std::size_t>(screen), rows);
            Changed();
          });
  connect(preview_, &PreviewWindow::LoadRequested, this, [this](int slot) {
    // What the tile shows: a planned letter too.
    TabSheet7->LoadCellGlyph(preview_->TilesBank()[static_cast<std::size_t>(slot)]);
  });
  connect(preview_, &PreviewWindow::InsertRequested, this, [this](const QString& symbol) {
    if (last_text_field_ == nullptr) return;
    last_text_field_->InsertFitting(symbol);
    // Typing goes on in the field, not on the button.
    activateWindow();
    last_text_field_->setFocus();
  });
  preview_->SetWorkspace(&workspace_);
  FollowPage();
  return preview_;
}

void TForm1::FollowPage() {
  if (preview_ == nullptr) return;
  QWidget* page = PageControl1->currentWidget();
  if (page == TabSheet1) preview_->FollowPage(PreviewWindow::Source::TwoLines);
  if (page == TabSheet5) preview_->FollowPage(PreviewWindow::Source::RunningLine);
  if (page == TabSheet6) preview_->FollowPage(PreviewWindow::Source::Array);
}

void TForm1::ShowPreview() {
  const bool first = preview_ == nullptr;
  EnsurePreview()->show();
  if (first) preview_->PlaceBeside(frameGeometry());  // its size is known once it shows
  preview_->raise();
}

bool TForm1::OpenProject(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TellError("Не удалось открыть проект " + name, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  auto parsed = lcd::ParseProject(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (auto* error = std::get_if<lcd::ProjectError>(&parsed)) {
    TellError("Не удалось открыть проект " + name + "; ничего не изменено", Where(name, *error));
    return false;
  }
  workspace_.Open(std::get<lcd::Project>(std::move(parsed)));
  project_path_ = path;
  disk_text_ = bytes;
  stored_.clear();
  TabSheet9->ShowProjectStatus("Открыт проект " + path, false);
  LoadProjectFont(path);  // an error in it is said on the status line
  ShowWorkspace();
  ShowTables();
  if (preview_ != nullptr) preview_->StartFromProject();
  // A text longer than its field shows cut; the project keeps it whole
  // until that field is edited.
  QStringList cut;
  for (const lcd::TableKind kind : {lcd::TableKind::TwoLine, lcd::TableKind::RunningLine}) {
    if (!workspace_.PageInProject(kind)) continue;
    const lcd::TableSource& table = workspace_.Page(kind);
    for (std::size_t i = 0; i < table.texts.size(); ++i) {
      const std::size_t length = lcd::CharacterCount(table.texts[i]);
      if (length <= lcd::Kind(kind).longest) continue;
      cut << QString("%1, %2: %3, в поле %4")
                 .arg(FromUtf8(table.label), i == 0 ? "первая строка" : "вторая строка",
                      Counted(static_cast<long long>(length), "символ", "символа", "символов"))
                 .arg(lcd::Kind(kind).longest);
    }
  }
  if (!cut.isEmpty()) {
    dialogs_->Tell(this, QMessageBox::Information, "Проект",
                   "Эти тексты длиннее своих полей и показаны обрезанными; в проекте они "
                   "останутся целыми, пока поле не изменено:\n" +
                       cut.join("\n"));
  }
  return true;
}

void TForm1::LoadProjectFont(const QString& project_path) {
  workspace_.SetFont(nullptr);
  // As the build reads it: beside the project file.
  const lcd::LoadedFont loaded =
      lcd::LoadProjectFont(workspace_.Current(), QFile::encodeName(project_path).toStdString());
  if (loaded.problem) {
    const QString reason = loaded.problem->kind == lcd::FontProblem::Kind::Unreadable
                               ? QString::fromLocal8Bit(std::strerror(loaded.problem->error))
                               : Sentence(Words(loaded.problem->reason));
    TellError("Шрифт проекта не прочитан: " + FromUtf8(workspace_.Current().font), reason);
    return;
  }
  workspace_.SetFont(loaded.font);
}

bool TForm1::SaveProject(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const std::vector<lcd::Message> problems = workspace_.SaveProblems();
  if (!problems.empty()) {
    QStringList reasons;
    for (const lcd::Message& problem : problems) reasons << Sentence(Words(problem));
    TellError("Проект нельзя записать в формате " + FromUtf8(workspace_.Settings().format),
              reasons.join("\n"));
    return false;
  }
  const lcd::Project project = workspace_.ToSave();
  // The file as it is now: when it changed since it was opened, the user
  // says whether to write over it; the changes go into it all the same.
  QByteArray base = disk_text_;
  if (workspace_.HasProject() && path == project_path_) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly)) {
      const QByteArray now = current.readAll();
      if (now != disk_text_) {
        const auto answer = dialogs_->Ask(
            this, "Проект", "Файл " + name + " изменён на диске после открытия. Перезаписать?",
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Yes) return false;
        base = now;
      }
    }
  }
  // What the file is to hold: the changes written into it where they
  // stand, or, when that cannot be done, the whole project once the user
  // agrees. Either is read back first: a file that does not read never
  // replaces one that does.
  std::string text;
  std::optional<lcd::Project> read;
  if (workspace_.HasProject() && !base.isEmpty()) {
    auto updated = lcd::UpdateProjectText(
        std::string_view(base.constData(), static_cast<std::size_t>(base.size())),
        workspace_.Opened(), project);
    QString why;
    if (auto* error = std::get_if<lcd::ProjectError>(&updated)) {
      why = Where(name, *error);
    } else {
      text = std::move(std::get<std::string>(updated));
      read = ReadBack(text, name, why);
    }
    if (!read) {
      const auto answer = dialogs_->Ask(
          this, "Проект",
          "Изменения не удаётся записать на место в файле " + name + ":\n" + why +
              "\n\nЗаписать проект в файл целиком? Значения и таблицы проекта сохранятся, "
              "комментарии и порядок строк файла пропадут.",
          QMessageBox::Apply | QMessageBox::Cancel, QMessageBox::Cancel);
      if (answer != QMessageBox::Apply) {
        TabSheet9->ShowProjectStatus("Проект не сохранён", true);
        return false;
      }
    }
  }
  if (!read) {
    text = lcd::ProjectToml(project);
    QString why;
    read = ReadBack(text, name, why);
    if (!read) {
      TellError("Проект не записан: записанный, он не читается", why);
      return false;
    }
  }
  // QSaveFile writes a temporary file and renames it over the old one only
  // when all of it was written.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    const QString reason = file.errorString();
    TabSheet9->ShowProjectStatus("Не удалось сохранить " + name + ": " + reason, true);
    const auto answer =
        dialogs_->Ask(this, "Проект",
                      "Не удалось сохранить проект " + name + ": " + reason +
                          ".\nПрежний файл не тронут. Сохранить проект в другой файл?",
                      QMessageBox::SaveAll | QMessageBox::Cancel, QMessageBox::SaveAll);
    if (answer == QMessageBox::SaveAll) {
      const QString other =
          dialogs_->SaveFileName(this, "Сохранить проект как", path, kProjectFilter);
      if (!other.isEmpty() && other != path) return SaveProject(other);
    }
    return false;
  }
  // What the file holds now is the project: tables added to it since
  // opening are the build's too.
  disk_text_ = QByteArray::fromStdString(text);
  workspace_.Open(std::move(*read));
  project_path_ = path;
  ShowWorkspace();
  TabSheet9->ShowProjectStatus("Сохранён проект " + path, false);
  return true;
}

bool TForm1::MayLoseChanges() {
  if (!workspace_.Modified()) return true;
  const auto answer = dialogs_->Ask(
      this, "Проект", "Сохранить изменения в проекте " + QFileInfo(project_path_).fileName() + "?",
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  return SaveProject(project_path_);
}

void TForm1::OpenProjectDialog() {
  if (!MayLoseChanges()) return;
  const QString folder = QFileInfo(project_path_).path();
  const QString path = dialogs_->OpenFileName(this, "Открыть проект", folder, kProjectFilter);
  if (!path.isEmpty()) OpenProject(path);
}

void TForm1::SaveProjectDialog() {
  if (project_path_.isEmpty()) {
    SaveProjectAsDialog();
  } else {
    SaveProject(project_path_);
  }
}

void TForm1::SaveProjectAsDialog() {
  const QString suggested = project_path_.isEmpty() ? "lcdtables.toml" : project_path_;
  const QString path =
      dialogs_->SaveFileName(this, "Сохранить проект как", suggested, kProjectFilter);
  if (!path.isEmpty()) SaveProject(path);
}

void TForm1::TellFault(const QString& what) {
  if (telling_fault_) return;
  telling_fault_ = true;
  const auto answer = dialogs_->Ask(
      this, "Ошибка программы",
      "Внутренняя ошибка программы: " + what +
          ".\n\nПоследнее действие могло не завершиться. Сохранить работу в новый файл?",
      QMessageBox::SaveAll | QMessageBox::Cancel, QMessageBox::SaveAll);
  if (answer == QMessageBox::SaveAll) {
    // Beside the project, under another name: the project's own file stays
    // as it was.
    const QFileInfo project(project_path_.isEmpty() ? "lcdtables.toml" : project_path_);
    const QString suggested = project.dir().filePath(project.completeBaseName() + "-копия.toml");
    const QString path =
        dialogs_->SaveFileName(this, "Сохранить работу в новый файл", suggested, kProjectFilter);
    if (!path.isEmpty()) SaveProject(path);
  }
  telling_fault_ = false;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!MayLoseChanges()) {
    event->ignore();
    return;
  }
  if (preview_ != nullptr) preview_->close();
  if (bigfonts_ != nullptr) bigfonts_->close();
  event->accept();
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
