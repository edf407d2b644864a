#include "ui/widgets.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <limits>
#include <memory>
#include <utility>

#include "codes/text_encoding.h"

TShape::TShape(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(const QColor& colour) {
  if (colour == brush_) return;
  brush_ = colour;
  update();  // cells changed by one operation repaint together
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), brush_);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShape::contextMenuEvent(QContextMenuEvent* event) {
  emit ContextPopup();
  event->accept();
}

StringGrid::StringGrid(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows)) {}

QString StringGrid::Cell(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return {};
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return;
  cells_[static_cast<std::size_t>(row * columns_ + column)] = text;
  if (row == 0 && column == 0) {
    emit CornerChanged(text);
  } else if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
  } else if (column == 0) {
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  } else {
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at, {Qt::DisplayRole});
  }
}

int StringGrid::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_ - 1;
}

int StringGrid::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_ - 1;
}

QVariant StringGrid::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return Cell(index.column() + 1, index.row() + 1);
}

QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? Cell(section + 1, 0) : Cell(0, section + 1);
}

QFont PixelFont(const QString& family, int pixels, QFont::StyleHint hint) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setStyleHint(hint);
  return font;
}

void PlaceLabel(QLabel* label, int left, int top, int design_width, int design_height) {
  label->setGeometry(left, top, design_width, design_height);
  const QSize text = label->sizeHint();
  const int width = label->wordWrap() ? design_width : std::max(text.width(), 1);
  const int height = label->wordWrap() ? label->heightForWidth(width) : text.height();
  const int x = label->alignment() & Qt::AlignRight ? left + design_width - width : left;
  label->setGeometry(x, top, width, std::max(height, design_height));
}

int CharacterCount(const QString& text) {
  return static_cast<int>(lcd::CharacterCount(text.toStdString()));
}

namespace {

// The first count characters of text (code points; a decomposed letter is
// composed first).
QString FirstCharacters(const QString& text, int count) {
  if (count <= 0) return {};
  const std::string utf8 = lcd::ToNfc(text.toStdString());
  std::size_t end = 0;
  int seen = 0;
  lcd::ForEachCodePoint(utf8, [&](char32_t, std::string_view bytes) {
    if (seen++ < count) end = static_cast<std::size_t>(bytes.data() - utf8.data()) + bytes.size();
  });
  return QString::fromStdString(utf8.substr(0, end));
}

}  // namespace

void LimitCharacters(QLineEdit* field, int limit) {
  // The widget's own limit counts UTF-16 units; this one counts characters.
  field->setMaxLength(std::numeric_limits<int>::max());
  // The text before the latest change and after it.
  struct History {
    QString previous, current;
  };
  auto history = std::make_shared<History>(History{field->text(), field->text()});
  QObject::connect(field, &QLineEdit::textChanged, field, [history](const QString& text) {
    history->previous = std::exchange(history->current, text);
  });
  // Like a typed key that does not fit, a paste that does not fit keeps
  // only what fits; the rest of the text stays as it was.
  QObject::connect(field, &QLineEdit::textEdited, field, [field, limit, history](QString text) {
    if (CharacterCount(text) <= limit) return;
    const QString before = history->current == text ? history->previous : history->current;
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix]) {
      ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
           before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix]) {
      ++suffix;
    }
    const QString head = text.left(prefix), tail = text.right(suffix);
    const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
    const QString fitted = FirstCharacters(inserted, limit - CharacterCount(head + tail));
    field->setText(head + fitted + tail);
    field->setCursorPosition(static_cast<int>(head.size() + fitted.size()));
  });
}
