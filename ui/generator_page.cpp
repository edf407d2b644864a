#include "ui/generator_page.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QSlider>
#include <QStyledItemDelegate>

#include <QKeyEvent>

#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "project/workspace.h"
#include "ui/widgets.h"

namespace {

// The list's items are 16 pixels high.
class ItemHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
  }
};

}  // namespace

GeneratorPage::GeneratorPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet7");
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const int row = (n - 1) / lcd::kGlyphColumns, column = (n - 1) % lcd::kGlyphColumns;
    TShape* cell = Make<TShape>(this, QString("Shape%1").arg(n).toLatin1().constData());
    cell->setGeometry(85 + 13 * column, 39 + 13 * row, 13, 14);
    connect(cell, &TShape::ContextPopup, this, [this, n] { ShapeContextPopup(n); });
    Shape[n - 1] = cell;
  }
  Label6 = Make<QLabel>(this, "Label6");
  Label6->setText("Изменять правой кнопкой мыши !!!");
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette maroon = Label6->palette();
  maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  Label6->setPalette(maroon);
  PlaceLabel(Label6, 72, 8, 93, 26);

  // The buttons that each call one operation of the glyph.
  const struct {
    TButton** button;
    const char* name;
    const char* text;
    QRect geometry;
    void (GeneratorPage::*click)();
  } buttons[] = {
      {&Button8, "Button8", "Set All", {8, 40, 65, 18}, &GeneratorPage::Button8Click},
      {&Button9, "Button9", "Clear All", {8, 62, 64, 19}, &GeneratorPage::Button9Click},
      {&Button10, "Button10", "Invert", {8, 85, 64, 20}, &GeneratorPage::Button10Click},
      {&Button11, "Button11", "/\\", {32, 112, 17, 17}, &GeneratorPage::Button11Click},
      {&Button13, "Button13", "<", {16, 128, 17, 17}, &GeneratorPage::Button13Click},
      {&Button12, "Button12", ">", {48, 128, 17, 17}, &GeneratorPage::Button12Click},
      {&Button14, "Button14", "\\/", {32, 144, 17, 17}, &GeneratorPage::Button14Click},
      {&Button7, "Button7", "ТОН", {80, 152, 33, 17}, nullptr},
      {&Button6, "Button6", "ФОН", {120, 152, 33, 17}, nullptr},
  };
  for (const auto& b : buttons) {
    *b.button = MakeButton(this, b.name, b.text, b.geometry);
    if (b.click != nullptr) connect(*b.button, &QPushButton::clicked, this, b.click);
  }
  BtnLoop = Make<QCheckBox>(this, "BtnLoop");
  BtnLoop->setText("заLOOPить");
  BtnLoop->setGeometry(0, 168, 81, 17);
  BtnLoop->setChecked(true);
  BtnLoop->setToolTip("Используется при прокрутке кнопками <, >, /\\, \\/");
  Button15 = MakeButton(this, "Button15", "RND", {80, 200, 73, 17});
  TrackBar1 = Make<QSlider>(this, "TrackBar1");
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setGeometry(80, 224, 73, 33);
  TrackBar1->setRange(10, 90);
  TrackBar1->setValue(10);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setPageStep(2);
  Label7 = MakeLabel(this, "Label7", "Темнее", 40, 232, 39, 13, Qt::AlignRight);
  Label8 = MakeLabel(this, "Label8", "Светлее", 152, 232, 42, 13);
  Button5 = MakeButton(this, "Button5", ">>", {157, 80, 28, 25});
  Memo4 = MakeMemo(this, "Memo4", {192, 39, 407, 105}, font(), false);
  ComboBox1 = Make<TComboBox>(this, "ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
  ComboBox1->setFont(CourierNew(13));
  ComboBox1->setItemDelegate(new ItemHeight(ComboBox1));
  ComboBox1->setGeometry(192, 160, 73, 24);
  ComboBox1->setEditText("выбор");
  SetTabOrder({Button5, Button6, Button7, Memo4, Button8, Button9, Button10, Button11, Button12,
               Button13, Button14, BtnLoop, Button15, TrackBar1, ComboBox1});

  connect(Button5, &QPushButton::clicked, this, &GeneratorPage::Button5Click);
  connect(Button15, &QPushButton::clicked, this, &GeneratorPage::Button15Click);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &GeneratorPage::ComboBox1Change);
  connect(ComboBox1, &QComboBox::editTextChanged, this, &GeneratorPage::ComboBox1Change);
}

void GeneratorPage::keyPressEvent(QKeyEvent* event) {
  // ctrl+z that no control of the page takes (the text area and the list
  // undo their own text) takes back the cells' last change.
  if (event->matches(QKeySequence::Undo)) {
    UndoCells();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GeneratorPage::ClearListing() {
  Memo4->clear();
}

void GeneratorPage::FillCharacterList() {
  // Filling the list must neither choose an entry nor lose "выбор".
  const QString choose = ComboBox1->currentText();
  const QSignalBlocker blocker(ComboBox1);
  QStringList items;
  for (int n = 33; n <= 255; ++n) items << QString::fromStdString(lcd::CharListItem(n));
  ComboBox1->addItems(items);
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(choose);
}

lcd::Glyph GeneratorPage::CellGlyph() const {
  lcd::Glyph glyph;
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const bool white = Shape[n - 1]->BrushColor() == QColor(Qt::white);
    glyph.SetCell(n, white ? lcd::CellColour::White : lcd::CellColour::Black);
  }
  return glyph;
}

void GeneratorPage::ShowCells(const lcd::Glyph& glyph) {
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const bool white = glyph.Cell(n) == lcd::CellColour::White;
    Shape[n - 1]->SetBrushColor(white ? Qt::white : Qt::black);
  }
  emit GlyphChanged();
}

void GeneratorPage::SetCellGlyph(const lcd::Glyph& glyph) {
  ShowCells(glyph);
}

void GeneratorPage::LoadCellGlyph(const lcd::Glyph& glyph) {
  const lcd::Glyph before = CellGlyph();
  if (before == glyph) return;
  undo_.push_back(before);
  ShowCells(glyph);
}

void GeneratorPage::UndoCells() {
  if (undo_.empty()) return;
  const lcd::Glyph glyph = undo_.back();
  undo_.pop_back();
  ShowCells(glyph);
}

void GeneratorPage::EditGlyph(lcd::Glyph (*operation)(lcd::Glyph)) {
  LoadCellGlyph(operation(CellGlyph()));
}

void GeneratorPage::ShiftGlyph(lcd::Glyph (*shift)(lcd::Glyph, bool)) {
  LoadCellGlyph(shift(CellGlyph(), BtnLoop->isChecked()));
}

void GeneratorPage::ShapeContextPopup(int n) {
  LoadCellGlyph(lcd::ToggleCell(CellGlyph(), n));
}
void GeneratorPage::Button8Click() {
  EditGlyph(lcd::SetAll);
}
void GeneratorPage::Button9Click() {
  EditGlyph(lcd::ClearAll);
}
void GeneratorPage::Button10Click() {
  EditGlyph(lcd::Invert);
}
void GeneratorPage::Button11Click() {
  ShiftGlyph(lcd::ShiftUp);
}
void GeneratorPage::Button14Click() {
  ShiftGlyph(lcd::ShiftDown);
}
void GeneratorPage::Button13Click() {
  ShiftGlyph(lcd::ShiftLeft);
}
void GeneratorPage::Button12Click() {
  ShiftGlyph(lcd::ShiftRight);
}
void GeneratorPage::Button15Click() {
  LoadCellGlyph(lcd::RandomFill(TrackBar1->value(), lcd::ClockSeededDraw(seed_clock_)));
}

void GeneratorPage::Button5Click() {
  ShowListing(Memo4, workspace_->WritePage(lcd::TableKind::Glyph).text, WrapsListings(*workspace_));
}

void GeneratorPage::ComboBox1Change() {
  // The entry whose text the edit part shows; none when it matches no entry.
  const int index =
      ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  const lcd::GlyphSources sources{workspace_->Settings().romSymbols, workspace_->Font()};
  if (const auto glyph = lcd::CharacterListGlyph(index, sources)) LoadCellGlyph(*glyph);
}
