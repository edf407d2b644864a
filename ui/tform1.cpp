#include "ui/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <limits>

#include "codes/decode.h"
#include "glyph/glyph_table.h"
#include "ui/widgets.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kTwoLineLength = 8;
constexpr int kRunningLineLength = 40;

const char* const kEdit5Start = "Введите исходный текст, из 40 символов !";
const char* const kEdit7Start = "01234567890QWERTYUIASDFGHJKZXCVBNM";

QFont CourierNew(int pixels) {
  return PixelFont("Courier New", pixels, QFont::TypeWriter);
}

// Children are made with their names, which are also their objectNames.
template <class W>
W* Make(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = Make<QLabel>(parent, name);
  label->setText(text);
  label->setAlignment(alignment | Qt::AlignTop);
  PlaceLabel(label, left, top, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = Make<QPushButton>(parent, name);
  button->setText(text);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& design_text, QRect geometry,
                    const QFont& font) {
  auto* edit = Make<QLineEdit>(parent, name);
  edit->setFont(font);
  edit->setGeometry(geometry);
  edit->setText(design_text);
  return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect geometry, const QFont& font,
                         bool vertical_scroll_bar) {
  auto* memo = Make<QPlainTextEdit>(parent, name);
  memo->setFont(font);
  memo->setGeometry(geometry);
  memo->setPlainText(QString::fromLatin1(name));
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo->setVerticalScrollBarPolicy(vertical_scroll_bar ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);  // Tab moves on, as in every other field
  return memo;
}

// A listing's lines as the whole content of a text area, in one call.
void ShowListing(QPlainTextEdit* memo, const lcd::ListingText& listing) {
  const std::string& text = listing.Text();
  memo->setPlainText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.empty() ? 0 : text.size() - 1)));
}

std::string Utf8(const QLineEdit* edit) {
  return edit->text().toStdString();
}

void SetTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// The list's items are 16 pixels high.
class ItemHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
  }
};

}  // namespace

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

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("Прога для создания кодовых таблиц индикатора");
  QFont font("MS Sans Serif");
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  // The window is 641 × 335 with its frame; the tab control fills the
  // client area but for a margin of 8 pixels.
  move(307, 132);
  resize(8 + 617 + 8, 8 + 292 + 8);

  PageControl1 = Make<QTabWidget>(this, "PageControl1");
  PageControl1->setGeometry(8, 8, 617, 292);
  const std::array<std::pair<QWidget**, const char*>, 6> pages = {{
      {&TabSheet1, "TabSheet1"},
      {&TabSheet5, "TabSheet5"},
      {&TabSheet6, "TabSheet6"},
      {&TabSheet7, "TabSheet7"},
      {&TabSheet8, "TabSheet8"},
      {&TabSheet9, "TabSheet9"},
  }};
  const std::array<QString, 6> captions = {"2 строки",       "Бегущая строка", "Массив 256 байт",
                                           "Знакогенератор", "TabSheet8",      "ОПЦИИ"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    *pages[i].first = Make<QWidget>(PageControl1, pages[i].second);
    PageControl1->addTab(*pages[i].first, captions[i]);
  }
  BuildTwoLinePage();
  BuildRunningLinePage();
  BuildArrayPage();
  BuildGeneratorPage();
  BuildOptionsPage();
  PageControl1->setCurrentWidget(TabSheet7);
  Form1 = this;
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildTwoLinePage() {
  QWidget* page = TabSheet1;
  Label1 = MakeLabel(page, "Label1",
                     "Пребразование строки символов в последовательность кодов и обратно", 46, 12,
                     375, 13, Qt::AlignHCenter);
  Label3 = MakeLabel(page, "Label3", "последовательность кодов (dec)", 174, 33, 166, 13,
                     Qt::AlignHCenter);
  Edit1 = MakeEdit(page, "Edit1", "XXXXXXXX", {14, 49, 89, 26}, CourierNew(16));
  Edit3 = MakeEdit(page, "Edit3", "XXXXXXXX", {14, 80, 89, 26}, CourierNew(16));
  LimitCharacters(Edit1, kTwoLineLength);
  LimitCharacters(Edit3, kTwoLineLength);
  Button3 = MakeButton(page, "Button3", "<<", {110, 49, 25, 57});
  Button1 = MakeButton(page, "Button1", ">>", {142, 49, 25, 57});
  Button3->setCursor(Qt::PointingHandCursor);
  Button1->setCursor(Qt::PointingHandCursor);
  Edit2 = MakeEdit(page, "Edit2", "Edit2", {174, 49, 433, 26}, CourierNew(16));
  Edit4 = MakeEdit(page, "Edit4", "Edit2", {174, 80, 433, 26}, CourierNew(16));
  for (QLineEdit* code_field : {Edit2, Edit4}) {
    QPalette palette = code_field->palette();
    palette.setColor(QPalette::Text, Qt::black);
    code_field->setPalette(palette);
  }
  Memo3 = MakeMemo(page, "Memo3", {13, 117, 592, 131}, CourierNew(16), false);
  SetTabOrder({Edit1, Edit2, Button1, Button3, Edit3, Edit4, Memo3});

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

void TForm1::BuildRunningLinePage() {
  QWidget* page = TabSheet5;
  Edit5 = MakeEdit(page, "Edit5", "Edit5", {20, 12, 450, 26}, CourierNew(16));
  Edit6 = MakeEdit(page, "Edit6", "Edit6", {20, 44, 450, 26}, CourierNew(16));
  LimitCharacters(Edit5, kRunningLineLength);
  LimitCharacters(Edit6, kRunningLineLength);
  Label2 = MakeLabel(page, "Label2", "Символов: 40", 484, 12, 32, 13);
  Label4 = MakeLabel(page, "Label4", "Символов: 40", 484, 44, 32, 13);
  Button2 = MakeButton(page, "Button2", "\\/  Конвертировать", {194, 76, 121, 25});
  Memo1 = MakeMemo(page, "Memo1", {14, 111, 578, 137}, CourierNew(15), true);
  SetTabOrder({Edit5, Edit6, Button2, Memo1});

  connect(Edit5, &QLineEdit::textChanged, this, &TForm1::Edit5Change);
  connect(Edit6, &QLineEdit::textChanged, this, &TForm1::Edit6Change);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::BuildArrayPage() {
  QWidget* page = TabSheet6;
  Edit7 = MakeEdit(page, "Edit7", "Edit7", {13, 13, 579, 25}, CourierNew(15));
  Edit7->setMaxLength(std::numeric_limits<int>::max());  // no limit: a pasted megabyte fits
  Button4 = MakeButton(page, "Button4", "\\/ Конвертировать", {182, 46, 137, 26});
  Label5 = MakeLabel(page, "Label5", "Всего символов: 26", 338, 52, 101, 13);
  Memo2 = MakeMemo(page, "Memo2", {13, 85, 579, 163}, CourierNew(15), true);
  SetTabOrder({Edit7, Memo2, Button4});

  connect(Edit7, &QLineEdit::textChanged, this, &TForm1::Edit7Change);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
}

void TForm1::BuildGeneratorPage() {
  QWidget* page = TabSheet7;
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const int row = (n - 1) / lcd::kGlyphColumns, column = (n - 1) % lcd::kGlyphColumns;
    TShape* cell = Make<TShape>(page, QString("Shape%1").arg(n).toLatin1().constData());
    cell->setGeometry(85 + 13 * column, 39 + 13 * row, 13, 14);
    connect(cell, &TShape::ContextPopup, this, [this, n] { ShapeContextPopup(n); });
    Shape[n - 1] = cell;
  }
  Label6 = Make<QLabel>(page, "Label6");
  Label6->setText("Изменять правой кнопкой мыши !!!");
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette maroon = Label6->palette();
  maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  Label6->setPalette(maroon);
  PlaceLabel(Label6, 72, 8, 93, 26);

  Button8 = MakeButton(page, "Button8", "Set All", {8, 40, 65, 18});
  Button9 = MakeButton(page, "Button9", "Clear All", {8, 62, 64, 19});
  Button10 = MakeButton(page, "Button10", "Invert", {8, 85, 64, 20});
  Button11 = MakeButton(page, "Button11", "/\\", {32, 112, 17, 17});
  Button13 = MakeButton(page, "Button13", "<", {16, 128, 17, 17});
  Button12 = MakeButton(page, "Button12", ">", {48, 128, 17, 17});
  Button14 = MakeButton(page, "Button14", "\\/", {32, 144, 17, 17});
  Button7 = MakeButton(page, "Button7", "ТОН", {80, 152, 33, 17});
  Button6 = MakeButton(page, "Button6", "ФОН", {120, 152, 33, 17});
  BtnLoop = Make<QCheckBox>(page, "BtnLoop");
  BtnLoop->setText("заLOOPить");
  BtnLoop->setGeometry(0, 168, 81, 17);
  BtnLoop->setChecked(true);
  BtnLoop->setToolTip("Используется при прокрутке кнопками <, >, /\\, \\/");
  Button15 = MakeButton(page, "Button15", "RND", {80, 200, 73, 17});
  TrackBar1 = Make<QSlider>(page, "TrackBar1");
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setGeometry(80, 224, 73, 33);
  TrackBar1->setRange(10, 90);
  TrackBar1->setValue(10);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setPageStep(2);
  Label7 = MakeLabel(page, "Label7", "Темнее", 40, 232, 39, 13, Qt::AlignRight);
  Label8 = MakeLabel(page, "Label8", "Светлее", 152, 232, 42, 13);
  Button5 = MakeButton(page, "Button5", ">>", {157, 80, 28, 25});
  Memo4 = MakeMemo(page, "Memo4", {192, 39, 407, 105}, font(), false);
  ComboBox1 = Make<QComboBox>(page, "ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setFont(PixelFont("Courier New", 13, QFont::TypeWriter));
  ComboBox1->setItemDelegate(new ItemHeight(ComboBox1));
  ComboBox1->setGeometry(192, 160, 73, 24);
  ComboBox1->setEditText("выбор");
  SetTabOrder({Button5, Button6, Button7, Memo4, Button8, Button9, Button10, Button11, Button12,
               Button13, Button14, BtnLoop, Button15, TrackBar1, ComboBox1});

  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
  connect(Button11, &QPushButton::clicked, this, &TForm1::Button11Click);
  connect(Button12, &QPushButton::clicked, this, &TForm1::Button12Click);
  connect(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
  connect(Button14, &QPushButton::clicked, this, &TForm1::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TForm1::Button15Click);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
  connect(ComboBox1, &QComboBox::editTextChanged, this, &TForm1::ComboBox1Change);
}

void TForm1::BuildOptionsPage() {
  constexpr int kColumns = 5, kRows = 257, kColumnWidth = 64, kRowHeight = 16;
  StringGrid1Cells = new StringGrid(kColumns, kRows, this);
  StringGrid1 = Make<QTableView>(TabSheet9, "StringGrid1");
  StringGrid1->setModel(StringGrid1Cells);
  StringGrid1->setGeometry(8, 13, 253, 241);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The fixed row and column are the view's headers, which stay in place.
  QHeaderView* fixed_row = StringGrid1->horizontalHeader();
  QHeaderView* fixed_column = StringGrid1->verticalHeader();
  fixed_row->setSectionResizeMode(QHeaderView::Fixed);
  fixed_row->setDefaultSectionSize(kColumnWidth);
  fixed_row->setFixedHeight(kRowHeight);
  fixed_column->setSectionResizeMode(QHeaderView::Fixed);
  fixed_column->setDefaultSectionSize(kRowHeight);
  fixed_column->setMinimumSectionSize(kRowHeight);
  fixed_column->setFixedWidth(kColumnWidth);
  fixed_row->setHighlightSections(false);
  fixed_column->setHighlightSections(false);
  // The corner cell of the fixed row and column shows its text over the
  // view's corner button.
  auto* corner = new QLabel(StringGrid1);
  corner->setObjectName("StringGrid1Corner");
  corner->setIndent(4);
  corner->setAttribute(Qt::WA_TransparentForMouseEvents);
  const int frame = StringGrid1->frameWidth();
  corner->setGeometry(frame, frame, kColumnWidth, kRowHeight);
  connect(StringGrid1Cells, &StringGrid::CornerChanged, corner, &QLabel::setText);
}

bool TForm1::event(QEvent* event) {
  // Under an X server without a window manager activation may never come;
  // showing the window starts it up all the same (see showEvent).
  if (event->type() == QEvent::WindowActivate && !activated_) FormActivate();
  return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!activated_) FormActivate();
  QWidget::showEvent(event);
}

void TForm1::FormActivate() {
  activated_ = true;
  StringGrid1Cells->SetCell(0, 0, "DEC");
  Label2->setText("Символов: ");
  Label4->setText("Символов: ");
  Edit1->setText(" ВВЕДИТЕ");
  Edit3->setText(" ТЕКСТ !");
  Edit5->setText(kEdit5Start);
  Edit6->setText(kEdit5Start);
  Edit2->setText(" ");
  Edit4->setText(" ");
  Edit7->setText(kEdit7Start);
  for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4}) memo->clear();

  // Filling the list must neither choose an entry nor lose "выбор".
  const QString choose = ComboBox1->currentText();
  {
    const QSignalBlocker blocker(ComboBox1);
    QStringList items;
    for (int n = 33; n <= 255; ++n) items << QString::fromStdString(lcd::CharListItem(n));
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(choose);
  }
  for (int n = 0; n <= 255; ++n) StringGrid1Cells->SetCell(0, n + 1, QString::number(n));
}

void TForm1::Edit5Change() {
  Label2->setText("Символов: " + QString::number(CharacterCount(Edit5->text())));
  Label2->adjustSize();
}

void TForm1::Edit6Change() {
  Label4->setText("Символов: " + QString::number(CharacterCount(Edit6->text())));
  Label4->adjustSize();
}

void TForm1::Edit7Change() {
  Label5->setText("Всего символов: " + QString::number(CharacterCount(Edit7->text())));
  Label5->adjustSize();
}

// Each conversion resets its fields' backgrounds and then colours them by the
// new statuses; as nothing is painted in between, each field is given its
// final colour once.

void TForm1::Button1Click() {
  Edit2->clear();
  Edit4->clear();
  const lcd::TableListing listing = lcd::MakeTwoLineTable(Utf8(Edit1), Utf8(Edit3));
  ShowListing(Memo3, listing.lines);
  Edit2->setText(QString::fromStdString(listing.codeLists[0]));
  Edit4->setText(QString::fromStdString(listing.codeLists[1]));
  SetFieldStatus(Edit2, listing.statuses[0]);
  SetFieldStatus(Edit4, listing.statuses[1]);
}

void TForm1::Button3Click() {
  for (auto [codes, text] : {std::pair{Edit2, Edit1}, std::pair{Edit4, Edit3}}) {
    const lcd::DecodedText decoded = lcd::CodesToText(Utf8(codes), kTwoLineLength);
    text->setText(QString::fromStdString(decoded.text));
    SetFieldStatus(codes, decoded.status);
  }
}

void TForm1::Button2Click() {
  const lcd::TableListing listing = lcd::MakeRunningLineTable(Utf8(Edit5), Utf8(Edit6));
  ShowListing(Memo1, listing.lines);
  SetFieldStatus(Edit5, listing.statuses[0]);
  SetFieldStatus(Edit6, listing.statuses[1]);
}

void TForm1::Button4Click() {
  const lcd::TableListing listing = lcd::MakeArray256Table(Utf8(Edit7));
  ShowListing(Memo2, listing.lines);
  SetFieldStatus(Edit7, listing.statuses[0]);
}

lcd::Glyph TForm1::CellGlyph() const {
  lcd::Glyph glyph;
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const bool white = Shape[n - 1]->BrushColor() == QColor(Qt::white);
    glyph.SetCell(n, white ? lcd::CellColour::White : lcd::CellColour::Black);
  }
  return glyph;
}

void TForm1::SetCellGlyph(const lcd::Glyph& glyph) {
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    const bool white = glyph.Cell(n) == lcd::CellColour::White;
    Shape[n - 1]->SetBrushColor(white ? Qt::white : Qt::black);
  }
}

void TForm1::EditGlyph(lcd::Glyph (*operation)(lcd::Glyph)) {
  SetCellGlyph(operation(CellGlyph()));
}

void TForm1::ShiftGlyph(lcd::Glyph (*shift)(lcd::Glyph, bool)) {
  SetCellGlyph(shift(CellGlyph(), BtnLoop->isChecked()));
}

void TForm1::ShapeContextPopup(int n) {
  SetCellGlyph(lcd::ToggleCell(CellGlyph(), n));
}
void TForm1::Button8Click() {
  EditGlyph(lcd::SetAll);
}
void TForm1::Button9Click() {
  EditGlyph(lcd::ClearAll);
}
void TForm1::Button10Click() {
  EditGlyph(lcd::Invert);
}
void TForm1::Button11Click() {
  ShiftGlyph(lcd::ShiftUp);
}
void TForm1::Button14Click() {
  ShiftGlyph(lcd::ShiftDown);
}
void TForm1::Button13Click() {
  ShiftGlyph(lcd::ShiftLeft);
}
void TForm1::Button12Click() {
  ShiftGlyph(lcd::ShiftRight);
}
void TForm1::Button15Click() {
  SetCellGlyph(lcd::RandomFill(TrackBar1->value()));
}

void TForm1::Button5Click() {
  ShowListing(Memo4, lcd::MakeGlyphTable(CellGlyph()));
}

void TForm1::ComboBox1Change() {
  // The entry whose text the edit part shows; none when it matches no entry.
  const int index = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
  SetCellGlyph(lcd::LoadBuiltinGlyph(CellGlyph(), index));
}
