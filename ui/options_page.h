// The options page ("ОПЦИИ"): the grid of the codes 0 to 255 and, right of
// it, the preview, the options of every page's output and the project file.
#pragma once

#include <QWidget>
#include <string>

#include "project/project_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class StringGrid;

// TabSheet9.
class OptionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit OptionsPage(QWidget* parent = nullptr);

  // Start-up steps.
  void ShowGridCorner();  // "DEC" over the fixed column
  void NumberGridRows();  // 0 to 255 down the fixed column

  // The grid's cells as (column, row), the fixed row and column included.
  const StringGrid& Cells() const { return *StringGrid1Cells; }

  bool UserCharacters() const;
  void SetUserCharacters(bool on);
  // The output format's name, and PROGMEM for C.
  std::string FormatName() const;
  void SetFormatName(const std::string& name);
  bool Progmem() const;
  void SetProgmem(bool on);
  // The routines that show the tables, after them in the build.
  bool Routines() const;
  void SetRoutines(bool on);
  // The module's ROM, capitals for missing small letters, and the plan of
  // user characters for the letters the ROM lacks.
  std::string RomName() const;
  void SetRomName(const std::string& name);
  bool FoldCase() const;
  void SetFoldCase(bool on);
  bool Plan() const;
  void SetPlan(bool on);
  // The ROM's own symbols, other alphabets' letters.
  bool RomSymbols() const;
  void SetRomSymbols(bool on);

  // All of them in a project's settings; the settings the page does not
  // show stay as they are in settings.
  lcd::ProjectSettings Settings(lcd::ProjectSettings settings) const;
  void SetSettings(const lcd::ProjectSettings& settings);

  // Says how opening or saving the project went; an error in red.
  void ShowProjectStatus(const QString& text, bool error);

 protected:
  void showEvent(QShowEvent* event) override;

 signals:
  void PreviewRequested();
  void BigFontsRequested();
  void SettingsChanged();  // the format, PROGMEM, routines, user characters, the ROM, its options
  void OpenRequested();
  void SaveRequested();
  void SaveAsRequested();

 private:
  void ShowRoutinesBox();  // enabled for the formats that have routines

  // Right of the grid.
  QPushButton* PreviewButton;
  QPushButton* BigFontsButton;
  QCheckBox* UserCharactersBox;
  QLabel* FormatLabel;
  QComboBox* FormatBox;
  QCheckBox* ProgmemBox;
  QCheckBox* RoutinesBox;  // "Подпрограммы"
  QLabel* RomLabel;
  QComboBox* RomBox;
  QCheckBox* FoldCaseBox;
  QCheckBox* PlanBox;
  QCheckBox* RomSymbolsBox;
  QPushButton* OpenButton;
  QPushButton* SaveButton;
  QPushButton* SaveAsButton;
  QLabel* ProjectStatus;

  QTableView* StringGrid1;
  StringGrid* StringGrid1Cells;
};
