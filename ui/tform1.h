// The main window: six pages, the text conversions and the character
// generator.
#pragma once

#include <QWidget>

#include "codes/listing.h"
#include "glyph/glyph.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableView;

class StringGrid;
class TShape;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, each also found by its objectName.
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet5;
  QWidget* TabSheet6;
  QWidget* TabSheet7;
  QWidget* TabSheet8;
  QWidget* TabSheet9;

  QLabel* Label1;
  QLabel* Label3;
  QLineEdit* Edit1;
  QLineEdit* Edit3;
  QPushButton* Button3;
  QPushButton* Button1;
  QLineEdit* Edit2;
  QLineEdit* Edit4;
  QPlainTextEdit* Memo3;

  QLineEdit* Edit5;
  QLabel* Label2;
  QLineEdit* Edit6;
  QLabel* Label4;
  QPushButton* Button2;
  QPlainTextEdit* Memo1;

  QLineEdit* Edit7;
  QPushButton* Button4;
  QLabel* Label5;
  QPlainTextEdit* Memo2;

  TShape* Shape[lcd::kGlyphCells];  // Shape1 … Shape40
  QLabel* Label6;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button10;
  QPushButton* Button11;
  QPushButton* Button13;
  QPushButton* Button12;
  QPushButton* Button14;
  QPushButton* Button7;
  QPushButton* Button6;
  QCheckBox* BtnLoop;
  QPushButton* Button15;
  QSlider* TrackBar1;
  QLabel* Label7;
  QLabel* Label8;
  QPushButton* Button5;
  QPlainTextEdit* Memo4;
  QComboBox* ComboBox1;

  QTableView* StringGrid1;
  // The grid's cells as (column, row), the fixed row and column included.
  StringGrid* StringGrid1Cells;

  // Handlers.
  void FormActivate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Edit5Change();
  void Edit6Change();
  void Edit7Change();
  void ShapeContextPopup(int n);  // n = 1 … 40
  void Button5Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Button11Click();
  void Button12Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void ComboBox1Change();

  // The glyph the cells show.
  lcd::Glyph CellGlyph() const;
  void SetCellGlyph(const lcd::Glyph& glyph);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildTwoLinePage();
  void BuildRunningLinePage();
  void BuildArrayPage();
  void BuildGeneratorPage();
  void BuildOptionsPage();
  void EditGlyph(lcd::Glyph (*operation)(lcd::Glyph));
  void ShiftGlyph(lcd::Glyph (*shift)(lcd::Glyph, bool));

  bool activated_ = false;
};

// The window's one instance, set while it exists.
extern TForm1* Form1;

// The field background of a status: the style's own base colour, yellow or red.
void SetFieldStatus(QLineEdit* field, lcd::FieldStatus status);
