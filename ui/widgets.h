// The window's controls: the glyph cell, the options grid's cells, text
// fields and areas that never lose what the user typed, buttons that Return
// presses, the character list; and the helpers that make controls with their
// names, fonts, sizes and limits.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "codes/listing.h"

namespace lcd {
class Workspace;
}

class QAction;
class QLabel;
class QMenu;

// A rectangle with a one-pixel black border in its fill colour. A right click
// (a context-menu request) asks for it to be toggled; a left click does
// nothing.
class TShape : public QWidget {
  Q_OBJECT

 public:
  explicit TShape(QWidget* parent = nullptr);

  QColor BrushColor() const { return brush_; }
  void SetBrushColor(const QColor& colour);

 signals:
  void ContextPopup();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QColor brush_ = Qt::white;
};

// The cells of a string grid as (column, row); row 0 and column 0 are the
// fixed ones, which the view shows as its headers.
class StringGrid : public QAbstractTableModel {
  Q_OBJECT

 public:
  StringGrid(int columns, int rows, QObject* parent = nullptr);

  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void CornerChanged(const QString& text);

 private:
  int columns_;
  int rows_;
  std::vector<QString> cells_;
};

// A multi-line text area whose paste takes plain text only: a clipboard that
// is empty, or holds only a picture or only HTML, pastes nothing (the
// toolkit's own paste crashes on an empty clipboard).
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

// A single-line edit that can take at most a number of characters, counted
// as the listings count them (not in UTF-16 units). A paste, a drop or typed
// text that does not fit keeps the part that fits, as one undoable step; the
// program's own setText is not limited.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // The most characters the user can put in; -1 for no limit.
  void SetCharacterLimit(int limit);
  int CharacterLimit() const { return limit_; }

  // Puts text over the selection, or at the cursor, as far as the limit
  // lets it: one undo step.
  void InsertFitting(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // How many characters fit in place of the selection.
  int Room() const;
  // Ends the undo step that typing is building.
  void EndUndoStep();

  int limit_ = -1;
  QString previous_, current_;  // the text before the latest change and after it
};

// The action of a line edit's standard context menu whose untranslated text
// is text ("&Paste"), or null.
QAction* LineEditMenuAction(const QMenu& menu, const char* text);

// A push button that Return and Enter press when it has the focus, as Space
// does.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// An editable list whose popup is as wide as its widest entry, whose edit
// part shows a chosen entry from its first character, and which the wheel
// changes only when it has the keyboard focus.
class TComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TComboBox(QWidget* parent = nullptr);

  void showPopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

// A font asked for by pixel size and the first of families the system has
// (metric twins after the design's own), with a style hint so that the
// system substitutes a good match where it has none of them.
QFont PixelFont(const QStringList& families, int pixels, QFont::StyleHint hint);
QFont CourierNew(int pixels);  // or Liberation Mono, the same widths

// Puts a label at left, top at the size of its text; a right-aligned label
// keeps its right edge instead.
void PlaceLabel(QLabel* label, int left, int top, int design_width, int design_height);

// The number of characters of a field's text, as the listings count them.
int CharacterCount(const QString& text);

// The first count characters of text (code points; a decomposed letter is
// composed first).
QString FirstCharacters(const QString& text, int count);

// Children are made with their names, which are also their objectNames.
template <class W>
W* Make(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height, Qt::Alignment alignment = Qt::AlignLeft);
TButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
// Fields and text areas start empty: start-up gives them their texts.
TEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, const QFont& font);
TMemo* MakeMemo(QWidget* parent, const char* name, QRect geometry, const QFont& font,
                bool vertical_scroll_bar);

// Tab goes from each widget to the next.
void SetTabOrder(std::initializer_list<QWidget*> order);

// A listing (lines each ended by "\n") as the whole content of a text area,
// in one call: wrapped at the area's edge, or, for the formats whose lines
// a wrap would make hard to read, unwrapped with a horizontal scroll bar.
void ShowListing(QPlainTextEdit* memo, const std::string& listing, bool wrap = true);
// Whether the workspace's listings wrap: the program's own (db) do.
bool WrapsListings(const lcd::Workspace& workspace);

// The field background of a status: the style's own base colour, yellow or red.
void SetFieldStatus(QLineEdit* field, lcd::FieldStatus status);

// A number and the word it counts, in the form Russian gives it after that
// number: 1 символ, 2 символа, 5 символов, 21 символ.
QString Counted(long long n, const QString& one, const QString& few, const QString& many);

// A counter label: prefix and the number of characters of text.
void ShowCharacterCount(QLabel* counter, const QString& prefix, const QString& text);

// Loads the toolkit's own Russian texts (context menus, dialogs) into the
// application; false when the translation is not installed.
bool InstallToolkitTranslation();
