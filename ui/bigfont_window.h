// "Большие символы": a big font edited cell by cell and dot by dot (the
// right mouse button toggles a dot, as on the character generator page),
// the user characters the program chooses for it on the module's ROM and
// the dots they draw wrong; the result goes into the bank. Every edit goes
// into the project at once, so that none lives only here: editing a
// built-in font adds it to the project first.
#pragma once

#include <QWidget>
#include <optional>

#include "project/bigfont.h"
#include "project/project_file.h"

namespace lcd {
class Workspace;
}

class QComboBox;
class QLabel;
class QSpinBox;
class TButton;

// The dots of one big character, drawn large: the right button toggles one.
class BigCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit BigCanvas(QWidget* parent = nullptr);
  void Show(const lcd::BigChar& character, int height);
  QSize sizeHint() const override;
  // The dot at (x, y) of the whole character, in dots.
  static constexpr int kDot = 9;

 signals:
  void DotToggled(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPoint DotAt(QPoint at) const;
  lcd::BigChar character_;
  int height_ = 1;
};

class BigFontWindow : public QWidget {
  Q_OBJECT

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  explicit BigFontWindow(QWidget* parent = nullptr);

  void SetWorkspace(const lcd::Workspace* workspace);
  void Refresh();  // the project's fonts and ROM may have changed (shown windows only)

  // The font being edited, and which of the list it is.
  const lcd::BigFont& Font() const { return font_; }
  void ChooseFont(int index);
  void ChooseCharacter(int index);
  void ToggleDot(int x, int y);  // of the character shown
  const lcd::FontFit& Fit() const { return fit_; }

 signals:
  // An edit of the project's font, or a built-in one added to the project.
  void FontEdited(int project_index, const lcd::BigFontSource& font);
  void FontAdded(const lcd::BigFontSource& font);
  // The chosen user characters into the bank's slots, from slot 0.
  void BankRequested(const std::vector<lcd::Glyph>& glyphs);
  void UndoStoreRequested();  // ctrl+z: the bank as it was before

 private:
  void ShowFit();
  void SlotsChanged();
  void IntoProject();  // the font as edited, into the project
  lcd::BigFontSource Source() const;
  int ProjectIndex() const;  // the project's font being edited, or -1 for a built-in one

  const lcd::Workspace* workspace_ = nullptr;
  QComboBox* fonts_;
  QComboBox* characters_;
  QSpinBox* slots_;
  BigCanvas* canvas_;
  QLabel* glyphs_;
  QLabel* sample_;
  QLabel* wrong_;
  TButton* to_bank_;
  TButton* to_project_;
  lcd::BigFont font_;
  lcd::BigFontSource shown_;  // the project's font as font_ was made from it
  std::string select_;        // the font to choose once the project lists it
  lcd::FontFit fit_;
};
