#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTranslator>
#include <algorithm>
#include <limits>
#include <utility>

#include "codes/text_encoding.h"
#include "project/workspace.h"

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

QFont PixelFont(const QStringList& families, int pixels, QFont::StyleHint hint) {
  // The first family the system has, asked for alone: a family it lacks
  // would send the toolkit through the system's fallbacks for each size.
  static const QStringList installed = QFontDatabase::families();
  QString family = families.front();
  for (const QString& candidate : families) {
    if (installed.contains(candidate, Qt::CaseInsensitive)) {
      family = candidate;
      break;
    }
  }
  QFont font(family);
  font.setPixelSize(pixels);
  font.setStyleHint(hint);
  return font;
}

QFont CourierNew(int pixels) {
  return PixelFont({"Courier New", "Liberation Mono", "Cousine"}, pixels, QFont::TypeWriter);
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

bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  const QString text = source->text();
  if (!text.isEmpty()) insertPlainText(text);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // The widget's own limit counts UTF-16 units; this one counts characters.
  setMaxLength(std::numeric_limits<int>::max());
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { previous_ = std::exchange(current_, text); });
  // Whatever way in the events below do not cover (an input method, say):
  // a change that does not fit keeps what fits of what it inserted.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (limit_ < 0 || CharacterCount(text) <= limit_) return;
    const QString before = current_ == text ? previous_ : current_;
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
    const QString fitted = FirstCharacters(inserted, limit_ - CharacterCount(head + tail));
    setText(head + fitted + tail);
    setCursorPosition(static_cast<int>(head.size() + fitted.size()));
  });
}

void TEdit::SetCharacterLimit(int limit) {
  limit_ = limit;
}

int TEdit::Room() const {
  if (limit_ < 0) return std::numeric_limits<int>::max();
  QString rest = text();
  if (hasSelectedText()) rest.remove(selectionStart(), selectionLength());
  return std::max(0, limit_ - CharacterCount(rest));
}

void TEdit::EndUndoStep() {
  // The edit ends an undo step whenever its cursor moves: move it there and
  // back, the selection kept.
  if (text().isEmpty()) return;
  const int at = cursorPosition();
  const bool selected = hasSelectedText();
  const int start = selectionStart(), length = selectionLength();
  setCursorPosition(at > 0 ? at - 1 : at + 1);
  if (!selected) {
    setCursorPosition(at);
  } else if (at == start) {
    setSelection(start + length, -length);
  } else {
    setSelection(start, length);
  }
}

void TEdit::InsertFitting(const QString& text) {
  if (isReadOnly()) return;
  const QString fitted = limit_ < 0 ? text : FirstCharacters(text, Room());
  if (fitted.isEmpty() && !hasSelectedText()) return;
  // Like the edit's own paste: a step of its own, not part of what was typed.
  EndUndoStep();
  insert(fitted);
  EndUndoStep();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  if (limit_ >= 0 && event->matches(QKeySequence::Paste)) {
    InsertFitting(QApplication::clipboard()->text());
    event->accept();
    return;
  }
  const QString typed = event->text();
  const bool typing = !typed.isEmpty() && typed.front().isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  if (limit_ >= 0 && typing && CharacterCount(typed) > Room()) {
    InsertFitting(typed);  // like a key that does not fit: nothing, or what fits
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (limit_ >= 0) {
    if (auto* paste = LineEditMenuAction(*menu, "&Paste")) {
      paste->disconnect();
      connect(paste, &QAction::triggered, this,
              [this] { InsertFitting(QApplication::clipboard()->text()); });
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

void TEdit::dropEvent(QDropEvent* event) {
  if (limit_ < 0 || event->source() == this || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  InsertFitting(event->mimeData()->text());
  event->acceptProposedAction();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QApplication::clipboard();
  if (limit_ >= 0 && event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    InsertFitting(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

QAction* LineEditMenuAction(const QMenu& menu, const char* text) {
  const QString wanted = QCoreApplication::translate("QLineEdit", text);
  for (QAction* action : menu.actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) == wanted) return action;
  }
  return nullptr;
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (lineEdit() != nullptr) lineEdit()->setCursorPosition(0);
  });
}

void TComboBox::showPopup() {
  int widest = width();
  const QFontMetrics metrics(view()->font());
  for (int i = 0; i < count(); ++i) {
    widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  }
  const int margins = 4 * view()->frameWidth() + view()->verticalScrollBar()->sizeHint().width() +
                      2 * metrics.horizontalAdvance(QLatin1Char(' '));
  view()->setMinimumWidth(std::max(width(), widest + margins));
  QComboBox::showPopup();
}

void TComboBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();  // to the page, which scrolls nothing
    return;
  }
  QComboBox::wheelEvent(event);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height, Qt::Alignment alignment) {
  auto* label = Make<QLabel>(parent, name);
  label->setText(text);
  label->setAlignment(alignment | Qt::AlignTop);
  PlaceLabel(label, left, top, width, height);
  return label;
}

TButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = Make<TButton>(parent, name);
  button->setText(text);
  button->setGeometry(geometry);
  return button;
}

TEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
  auto* edit = Make<TEdit>(parent, name);
  edit->setFont(font);
  edit->setGeometry(geometry);
  return edit;
}

TMemo* MakeMemo(QWidget* parent, const char* name, QRect geometry, const QFont& font,
                bool vertical_scroll_bar) {
  auto* memo = Make<TMemo>(parent, name);
  memo->setFont(font);
  memo->setGeometry(geometry);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo->setVerticalScrollBarPolicy(vertical_scroll_bar ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);  // Tab moves on, as in every other field
  return memo;
}

void SetTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void ShowListing(QPlainTextEdit* memo, const std::string& text, bool wrap) {
  memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  memo->setPlainText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.empty() ? 0 : text.size() - 1)));
}

bool WrapsListings(const lcd::Workspace& workspace) {
  return workspace.Format().name == lcd::kDefaultFormat;
}

void SetFieldStatus(QLineEdit* field, lcd::FieldStatus status) {
  QColor base = QApplication::palette(field).color(QPalette::Base);
  if (status == lcd::FieldStatus::WrongLength) base = QColor(255, 255, 0);
  if (status == lcd::FieldStatus::Unmapped) base = QColor(255, 0, 0);
  // A field holding a megabyte takes long to repaint: only a new colour does.
  if (field->palette().color(QPalette::Base) == base) return;
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, base);
  field->setPalette(palette);
}

QString Counted(long long n, const QString& one, const QString& few, const QString& many) {
  const long long units = n % 10, tens = n % 100;
  const QString& word = units == 1 && tens != 11                               ? one
                        : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                               : many;
  return QString::number(n) + " " + word;
}

void ShowCharacterCount(QLabel* counter, const QString& prefix, const QString& text) {
  counter->setText(prefix + QString::number(CharacterCount(text)));
  counter->adjustSize();
}

bool InstallToolkitTranslation() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
