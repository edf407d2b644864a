// The options page ("ОПЦИИ"): the grid of the codes 0 to 255.
#pragma once

#include <QWidget>

class QCheckBox;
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

 signals:
  void PreviewRequested();
  void UserCharactersChanged(bool on);

 private:
  // Right of the grid.
  QPushButton* PreviewButton;
  QCheckBox* UserCharactersBox;

  QTableView* StringGrid1;
  StringGrid* StringGrid1Cells;
};
