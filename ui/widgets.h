// Small widgets of the window: the glyph cell, the options grid's cells, and
// the helpers that give controls their fonts, sizes and limits.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;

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

// A font asked for by family and pixel size, with a style hint so that the
// system substitutes a good match where the family is missing.
QFont PixelFont(const QString& family, int pixels, QFont::StyleHint hint);

// Puts a label at left, top at the size of its text; a right-aligned label
// keeps its right edge instead.
void PlaceLabel(QLabel* label, int left, int top, int design_width, int design_height);

// Limits what the user types or pastes into field to limit characters, as
// the listings count them; the program's own texts are not limited.
void LimitCharacters(QLineEdit* field, int limit);

// The number of characters of a field's text, as the listings count them.
int CharacterCount(const QString& text);
