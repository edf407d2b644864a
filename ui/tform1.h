// The main window: six pages in a page control, and the start-up that fills
// them when the window is first shown.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "project/project_file.h"
#include "display/rom_profile.h"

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

  // The project file: what the pages, the bank and the options hold. Opening
  // fills them; saving writes them, through a temporary file, so that an
  // error keeps the old file. Both say on the options page how it went.
  bool OpenProject(const QString& path);
  bool SaveProject(const QString& path);
  lcd::Project CurrentProject() const;

  QTabWidget* PageControl1;
  TwoLinePage* TabSheet1;
  RunningLinePage* TabSheet5;
  ArrayPage* TabSheet6;
  GeneratorPage* TabSheet7;
  QWidget* TabSheet8;
  OptionsPage* TabSheet9;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplySettings();  // the options page's format, options and ROM to every page
  PreviewWindow* EnsurePreview();
  void OpenProjectDialog();
  void SaveProjectDialog();

  bool activated_ = false;
  PreviewWindow* preview_ = nullptr;
  QPointer<TEdit> last_text_field_;
  QString project_path_;
  lcd::Project project_;  // as opened: tables the pages do not show are kept
  // How the pages' texts are read for the chosen ROM, with the plan of user
  // characters when asked; the pages' settings point into it.
  std::unique_ptr<lcd::RomReading> reading_;  // where the bank's
                                              // characters go
};

// The window's one instance, set while it exists.
extern TForm1* Form1;
