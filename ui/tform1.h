// The main window: six pages in a page control, and the start-up that fills
// them when the window is first shown. It owns the workspace that the pages
// and the preview show and report their changes to.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

#include "project/workspace.h"

class BigFontWindow;
class Dialogs;
class PreviewWindow;
class QTabWidget;
class TEdit;
class ArrayPage;
class GeneratorPage;
class OptionsPage;
class RunningLinePage;
class TwoLinePage;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormActivate();  // start-up: start texts, the character list, the grid
  void ShowPreview();   // the "Индикатор" window beside this one, made on first use

  PreviewWindow* Preview() const { return preview_; }
  // The "Большие символы" window, made on first use.
  void ShowBigFonts();
  BigFontWindow* BigFonts() const { return bigfonts_; }
  const lcd::Workspace& Work() const { return workspace_; }

  // The file choosers and message boxes; the tests put in their own.
  void SetDialogs(Dialogs* dialogs);

  // The project file: what the pages, the bank and the options hold. Opening
  // fills them; saving writes the values that changed into the file where
  // they stand, through a temporary file, so that an error keeps the old
  // file. Both say on the options page how it went, an error in a message
  // box too.
  bool OpenProject(const QString& path);
  bool SaveProject(const QString& path);
  lcd::Project CurrentProject() const { return workspace_.ToSave(); }
  // Ctrl+O, Ctrl+S and Ctrl+Shift+S, as the user gives them: the file
  // chooser, and the question before changes would be lost.
  void OpenProjectDialog();
  void SaveProjectDialog();
  void SaveProjectAsDialog();
  QString ProjectPath() const { return project_path_; }

  // A fault of the program (what an event handler threw): told in a
  // message box, which offers to save the work into a new file. A fault
  // while one is told is only written to standard error.
  void TellFault(const QString& what);

  QTabWidget* PageControl1;
  TwoLinePage* TabSheet1;
  RunningLinePage* TabSheet5;
  ArrayPage* TabSheet6;
  GeneratorPage* TabSheet7;
  QWidget* TabSheet8;
  OptionsPage* TabSheet9;

 signals:
  void WorkspaceChanged();  // texts, the bank or the options changed

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplySettings();  // the options page's format, options and ROM into the workspace
  void Changed();        // tells the pages and the preview
  // The fields' texts into the workspace, unless the program itself is
  // filling them.
  void PageEdited(lcd::TableKind kind);
  // Fills the pages and the options from the workspace, as the program.
  void ShowWorkspace();
  // Tells of letters the plan found no slot for, after a page wrote its
  // table: in the text fields' tooltips, and in a message box when tell.
  void TellPlan(bool tell = true);
  // Every page's listing and code lists as the build writes the project's
  // tables: a page the project lacks shows none, as at start-up.
  void ShowTables();
  void StoreSlot(int slot);
  // Glyphs into the slots from 0, as one step Ctrl+Z takes back; asks before
  // drawn slots are overwritten.
  void StoreGlyphs(const std::vector<lcd::Glyph>& glyphs);
  void UndoStore();
  PreviewWindow* EnsurePreview();
  void FollowPage();  // the preview shows the text of the page being edited
  // Before changes would be lost: "Сохранить изменения?"; false when the
  // user cancels, or saving failed.
  bool MayLoseChanges();
  // The project's font, read from beside the project file; a font that
  // cannot be read is told of, and the plan goes on without it.
  void LoadProjectFont(const QString& project_path);
  // The title: the program's, with the project's file and [*] once there is one.
  void ShowTitle();
  // An error where the user looks: in a message box and on the options page.
  void TellError(const QString& what, const QString& reason);
  // The page's texts as its fields show them (cut to the fields' limits).
  std::vector<std::string> FieldTexts(lcd::TableKind kind) const;

  lcd::Workspace workspace_{{}, true};
  Dialogs* dialogs_;
  bool activated_ = false;
  bool filling_ = false;  // the program fills the fields: they are no edits
  bool telling_fault_ = false;
  PreviewWindow* preview_ = nullptr;
  BigFontWindow* bigfonts_ = nullptr;
  QPointer<TEdit> last_text_field_;
  QString project_path_;
  QByteArray disk_text_;  // the project file as it was opened or last saved
  // What each page's fields showed when the program last filled them: a
  // field the user has not edited since keeps the project's whole text.
  std::array<std::vector<std::string>, lcd::Workspace::kPages.size()> shown_;
  // Each step into the bank (a ↓, or a big font's glyphs): its slots and
  // what they held.
  std::vector<std::vector<std::pair<int, lcd::Glyph>>> stored_;
};

// The window's one instance, set while it exists.
extern TForm1* Form1;
