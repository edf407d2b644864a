// The main window: six pages in a page control, and the start-up that fills
// them when the window is first shown. It owns the workspace that the pages
// and the preview show and report their changes to.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "project/workspace.h"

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
  const lcd::Workspace& Work() const { return workspace_; }

  // The file choosers and message boxes; the tests put in their own.
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

  // The project file: what the pages, the bank and the options hold. Opening
  // fills them; saving writes them, through a temporary file, so that an
  // error keeps the old file. Both say on the options page how it went.
  bool OpenProject(const QString& path);
  bool SaveProject(const QString& path);
  lcd::Project CurrentProject() const { return workspace_.ToSave(); }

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
  bool event(QEvent* event) override;

 private:
  void ApplySettings();  // the options page's format, options and ROM into the workspace
  void Changed();        // tells the pages and the preview
  // The fields' texts into the workspace, unless the program itself is
  // filling them.
  void PageEdited(lcd::TableKind kind);
  // Fills the pages and the options from the workspace, as the program.
  void ShowWorkspace();
  // Tells of letters the plan found no slot for, after a page wrote its table.
  void TellPlan();
  void StoreSlot(int slot);
  void UndoStore();
  PreviewWindow* EnsurePreview();
  void OpenProjectDialog();
  void SaveProjectDialog();

  lcd::Workspace workspace_{{}, true};
  Dialogs* dialogs_;
  bool activated_ = false;
  bool filling_ = false;  // the program fills the fields: they are no edits
  PreviewWindow* preview_ = nullptr;
  QPointer<TEdit> last_text_field_;
  QString project_path_;
  std::vector<std::pair<int, lcd::Glyph>> stored_;  // each ↓: its slot and what it held
};

// The window's one instance, set while it exists.
extern TForm1* Form1;
