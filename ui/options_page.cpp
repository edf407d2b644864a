#include "ui/options_page.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "ui/widgets.h"

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet9");
  constexpr int kColumns = 5, kRows = 257, kColumnWidth = 64, kRowHeight = 16;
  StringGrid1Cells = new StringGrid(kColumns, kRows, this);
  StringGrid1 = Make<QTableView>(this, "StringGrid1");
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

  PreviewButton = MakeButton(this, "PreviewButton", "Индикатор (F2)", {280, 13, 130, 25});
  PreviewButton->setToolTip("Что покажет индикатор: строки страниц и символы пользователя");
  UserCharactersBox = Make<QCheckBox>(this, "UserCharactersBox");
  UserCharactersBox->setText("Символы пользователя ⓪ ① … ⑦ в тексте (коды 0–7)");
  UserCharactersBox->setGeometry(280, 48, 320, 20);
  UserCharactersBox->setToolTip(
      "Символы ⓪ ① ② ③ ④ ⑤ ⑥ ⑦ в строках пишутся кодами 0–7 символов пользователя");
  connect(PreviewButton, &QPushButton::clicked, this, &OptionsPage::PreviewRequested);
  connect(UserCharactersBox, &QCheckBox::toggled, this, &OptionsPage::UserCharactersChanged);
}

bool OptionsPage::UserCharacters() const {
  return UserCharactersBox->isChecked();
}

void OptionsPage::ShowGridCorner() {
  StringGrid1Cells->SetCell(0, 0, "DEC");
}

void OptionsPage::NumberGridRows() {
  for (int n = 0; n <= 255; ++n) StringGrid1Cells->SetCell(0, n + 1, QString::number(n));
}
