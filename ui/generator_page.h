// The character generator page ("Знакогенератор"): a 5 × 8 user character
// drawn on forty cells, its edit buttons, the built-in glyphs and its
// TBL_CHAR listing.
#pragma once

#include <QWidget>

#include <utility>
#include <vector>

#include "glyph/glyph.h"
#include "project/tables.h"

namespace lcd {
class Workspace;
}

class QCheckBox;
class QLabel;
class QSlider;
class TButton;
class TComboBox;
class TMemo;
class TShape;

// TabSheet7.
class GeneratorPage : public QWidget {
  Q_OBJECT

 public:
  explicit GeneratorPage(QWidget* parent = nullptr);

  void ShapeContextPopup(int n);  // toggle cell n (1 … 40): Shape1 … Shape40
  void Button5Click();            // the TBL_CHAR listing of the glyph into Memo4
  void Button8Click();            // Set All
  void Button9Click();            // Clear All
  void Button10Click();           // Invert
  void Button11Click();           // shift up, with wrap if BtnLoop is ticked
  void Button12Click();           // shift right, with wrap if BtnLoop is ticked
  void Button13Click();           // shift left, with wrap if BtnLoop is ticked
  void Button14Click();           // shift down, with wrap if BtnLoop is ticked
  void Button15Click();           // random fill, TrackBar1 the share of white cells
  void ComboBox1Change();         // the glyph of the entry the list shows

  // Start-up steps.
  void ClearListing();
  void FillCharacterList();  // the 223 entries, "выбор" kept in the edit part

  // Where the TBL_CHAR listing is written from: the window's workspace,
  // which hears of every change of the cells through GlyphChanged.
  void SetWorkspace(const lcd::Workspace* workspace) { workspace_ = workspace; }
  // Where RND's generator takes its seed from: the clock, unless a test
  // gives its own.
  void SetSeedClock(lcd::SeedClock clock) { seed_clock_ = std::move(clock); }

  // The glyph the cells show. SetCellGlyph sets it as the program does;
  // LoadCellGlyph as the user does, so that ctrl+z takes it back.
  lcd::Glyph CellGlyph() const;
  void SetCellGlyph(const lcd::Glyph& glyph);
  void LoadCellGlyph(const lcd::Glyph& glyph);
  // Takes back the last change of the cells, whatever made it (a click, a
  // button, the list, a glyph loaded from the bank).
  void UndoCells();

 signals:
  void GlyphChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void EditGlyph(lcd::Glyph (*operation)(lcd::Glyph));
  void ShiftGlyph(lcd::Glyph (*shift)(lcd::Glyph, bool));
  void ShowCells(const lcd::Glyph& glyph);

  const lcd::Workspace* workspace_ = nullptr;
  lcd::SeedClock seed_clock_ = lcd::HighResolutionSeed;
  std::vector<lcd::Glyph> undo_;    // the cells before each change, the latest last
  TShape* Shape[lcd::kGlyphCells];  // Shape1 … Shape40
  QLabel* Label6;
  TButton* Button8;
  TButton* Button9;
  TButton* Button10;
  TButton* Button11;
  TButton* Button13;
  TButton* Button12;
  TButton* Button14;
  TButton* Button7;
  TButton* Button6;
  QCheckBox* BtnLoop;
  TButton* Button15;
  QSlider* TrackBar1;
  QLabel* Label7;
  QLabel* Label8;
  TButton* Button5;
  TMemo* Memo4;
  TComboBox* ComboBox1;
};
