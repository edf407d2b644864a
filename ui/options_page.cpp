/*
 * Builds the page of output options and project file buttons, and carries its choices to and from
 * lcd::ProjectSettings. The widgets themselves hold the state: Settings() reads them into a
 * struct, SetSettings() puts a struct back into them with their signals blocked. A change by hand
 * leaves as SettingsChanged, and a click on a button as a request signal, so the work on previews
 * and files is left to whoever listens. A grid of numbered rows stands at the left; its cells live
 * in a model that can be filled before the view is attached to it on first show.
 */
#include "ui/options_page.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "codes/format.h"
#include "display/rom_profile.h"
#include "project/routines.h"
#include "ui/widgets.h"

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet9");
  // Both counts include the fixed cells: four columns beside the fixed one, and 256 rows under the
  // fixed one. Five columns of 64 pixels take 320, more than the view's 253, so the grid scrolls
  // sideways.
  constexpr int kColumns = 5, kRows = 257, kColumnWidth = 64, kRowHeight = 16;
  StringGrid1Cells = new StringGrid(kColumns, kRows, this);
  StringGrid1 = Make<QTableView>(this, "StringGrid1");  // its cells once the page shows
  StringGrid1->setGeometry(8, 13, 253, 241);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // By pixel, since a step of a whole 64-pixel column would be a jump in so narrow a view.
  StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The fixed row and column are the view's headers, which stay in place.
  QHeaderView* fixed_row = StringGrid1->horizontalHeader();
  QHeaderView* fixed_column = StringGrid1->verticalHeader();
  fixed_row->setSectionResizeMode(QHeaderView::Fixed);
  fixed_row->setDefaultSectionSize(kColumnWidth);
  fixed_row->setFixedHeight(kRowHeight);
  fixed_column->setSectionResizeMode(QHeaderView::Fixed);
  fixed_column->setDefaultSectionSize(kRowHeight);
  // A style may set a minimum section height above 16 pixels, so it is lowered to let the rows be
  // that small.
  fixed_column->setMinimumSectionSize(kRowHeight);
  fixed_column->setFixedWidth(kColumnWidth);
  fixed_row->setHighlightSections(false);
  fixed_column->setHighlightSections(false);
  // The corner cell of the fixed row and column shows its text over the
  // view's corner button.
  auto* corner = new QLabel(StringGrid1);
  corner->setObjectName("StringGrid1Corner");
  corner->setIndent(4);
  // Clicks go through the label to the corner button under it.
  corner->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The label is a child of the view itself, not of its viewport, so its place counts from the
  // outer edge and has to step over the frame.
  const int frame = StringGrid1->frameWidth();
  corner->setGeometry(frame, frame, kColumnWidth, kRowHeight);
  connect(StringGrid1Cells, &StringGrid::CornerChanged, corner, &QLabel::setText);

  // Right of the grid, top to bottom: the preview, the options of every
  // page's output, the module's ROM, and the project file.
  PreviewButton = MakeButton(this, "PreviewButton", "Индикатор (F2)", {280, 13, 130, 25});
  PreviewButton->setToolTip("Что покажет индикатор: строки страниц и символы пользователя");
  BigFontsButton = MakeButton(this, "BigFontsButton", "Большие символы…", {418, 13, 130, 25});
  BigFontsButton->setToolTip(
      "Большие цифры и буквы из нескольких знакомест: шрифт, его символы пользователя");
  UserCharactersBox = Make<QCheckBox>(this, "UserCharactersBox");
  UserCharactersBox->setText("Символы пользователя ⓪ ① … ⑦ в тексте (коды 0–7)");
  UserCharactersBox->setGeometry(280, 44, 320, 20);
  UserCharactersBox->setToolTip(
      "Символы ⓪ ① ② ③ ④ ⑤ ⑥ ⑦ в строках пишутся кодами 0–7 символов пользователя");
  FormatLabel = MakeLabel(this, "FormatLabel", "Формат таблиц:", 280, 74, 90, 13);
  FormatBox = Make<TComboBox>(this, "FormatBox");
  FormatBox->setGeometry(370, 68, 110, 24);
  // An item's text is also its key: FormatName() returns it and SetFormatName() looks it up, so
  // the names go in exactly as the library spells them, not translated. The length is passed
  // along, so a name need not end in a zero.
  for (const lcd::OutputFormat& format : lcd::OutputFormats()) {
    FormatBox->addItem(
        QString::fromUtf8(format.name.data(), static_cast<qsizetype>(format.name.size())));
    // count() - 1 is the item just added; its description becomes that item's own tooltip in the
    // open list.
    FormatBox->setItemData(FormatBox->count() - 1,
                           QString::fromUtf8(format.description.data(),
                                             static_cast<qsizetype>(format.description.size())),
                           Qt::ToolTipRole);
  }
  FormatBox->setToolTip("Для какого ассемблера или компилятора пишутся таблицы всех страниц");
  ProgmemBox = Make<QCheckBox>(this, "ProgmemBox");
  ProgmemBox->setText("PROGMEM");
  ProgmemBox->setGeometry(490, 70, 100, 20);
  ProgmemBox->setToolTip("Для формата c: таблицы остаются во флеш-памяти AVR");
  RoutinesBox = Make<QCheckBox>(this, "RoutinesBox");
  RoutinesBox->setText("Подпрограммы");
  // Shares the line of the ROM box, which ends at 370 + 130 = 500, hence the start at 508.
  RoutinesBox->setGeometry(508, 98, 110, 20);
  RoutinesBox->setToolTip(
      "Для форматов c, arduino, avr, gas (avr) и pic: build пишет после таблиц подпрограммы, "
      "которые их показывают (routines в проекте)");
  RomLabel = MakeLabel(this, "RomLabel", "ПЗУ индикатора:", 280, 102, 90, 13);
  RomBox = Make<TComboBox>(this, "RomBox");
  RomBox->setGeometry(370, 96, 130, 24);
  // As with the formats, the text is the key that RomName() and SetRomName() use.
  for (const std::string_view name : lcd::RomProfileNameList()) {
    RomBox->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  RomBox->setToolTip("Знакогенератор модуля: кириллический, европейский A02 или японский A00");
  FoldCaseBox = Make<QCheckBox>(this, "FoldCaseBox");
  FoldCaseBox->setText("Заглавные вместо строчных, которых нет в ПЗУ");
  FoldCaseBox->setGeometry(280, 122, 322, 20);
  PlanBox = Make<QCheckBox>(this, "PlanBox");
  PlanBox->setText("Недостающие буквы — в символы пользователя");
  PlanBox->setGeometry(280, 142, 322, 20);
  PlanBox->setToolTip("Буквы, которых нет в ПЗУ, рисуются в свободных символах пользователя");
  RomSymbolsBox = Make<QCheckBox>(this, "RomSymbolsBox");
  RomSymbolsBox->setText("Все символы ПЗУ");
  RomSymbolsBox->setGeometry(280, 162, 322, 20);
  RomSymbolsBox->setToolTip(
      "« » „ “ ” № и другие символы ПЗУ; І Ј Ѕ Һ как латинские, ’ как апостроф; с символами "
      "пользователя — буквы Ґ Є Ї Ў Ђ Љ Ә Қ Ң Ө Ү и другие, которых нет ни в одном ПЗУ");
  // Three buttons of 104 with gaps of 5 run from 280 to 602, the same right edge as the 322-wide
  // boxes above and the status below.
  OpenButton = MakeButton(this, "OpenButton", "Открыть…", {280, 188, 104, 25});
  SaveButton = MakeButton(this, "SaveButton", "Сохранить", {389, 188, 104, 25});
  SaveAsButton = MakeButton(this, "SaveAsButton", "Сохранить как…", {498, 188, 104, 25});
  OpenButton->setToolTip(
      "Открыть файл проекта (TOML): строки страниц, символы пользователя и опции (Ctrl+O)");
  SaveButton->setToolTip(
      "Записать строки страниц, символы пользователя и опции в файл проекта "
      "(Ctrl+S)");
  SaveAsButton->setToolTip("Записать проект в другой файл (Ctrl+Shift+S)");
  ProjectStatus = Make<QLabel>(this, "ProjectStatus");
  ProjectStatus->setGeometry(280, 218, 322, 40);
  ProjectStatus->setWordWrap(true);
  ProjectStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ProjectStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SetTabOrder({StringGrid1, PreviewButton, BigFontsButton, UserCharactersBox, FormatBox, ProgmemBox,
               RoutinesBox, RomBox, FoldCaseBox, PlanBox, RomSymbolsBox, OpenButton, SaveButton,
               SaveAsButton});

  // Connected only after the combo boxes are filled: the first item added to an empty box changes
  // its index from -1 to 0, which would otherwise already announce a change of settings.
  connect(PreviewButton, &QPushButton::clicked, this, &OptionsPage::PreviewRequested);
  connect(BigFontsButton, &QPushButton::clicked, this, &OptionsPage::BigFontsRequested);
  connect(UserCharactersBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  // Slots run in the order of connection, so the routines box is up to date before listeners hear
  // SettingsChanged.
  connect(FormatBox, &QComboBox::currentIndexChanged, this, &OptionsPage::ShowRoutinesBox);
  connect(FormatBox, &QComboBox::currentIndexChanged, this, &OptionsPage::SettingsChanged);
  connect(ProgmemBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  connect(RoutinesBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  connect(RomBox, &QComboBox::currentIndexChanged, this, &OptionsPage::SettingsChanged);
  connect(FoldCaseBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  connect(PlanBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  connect(RomSymbolsBox, &QCheckBox::toggled, this, &OptionsPage::SettingsChanged);
  connect(OpenButton, &QPushButton::clicked, this, &OptionsPage::OpenRequested);
  connect(SaveButton, &QPushButton::clicked, this, &OptionsPage::SaveRequested);
  connect(SaveAsButton, &QPushButton::clicked, this, &OptionsPage::SaveAsRequested);
}

bool OptionsPage::UserCharacters() const {
  return UserCharactersBox->isChecked();
}

// Called by itself, a setter like this still raises SettingsChanged, but only if the tick really
// flips; SetSettings() is the silent way.
void OptionsPage::SetUserCharacters(bool on) {
  UserCharactersBox->setChecked(on);
}

std::string OptionsPage::FormatName() const {
  return FormatBox->currentText().toStdString();
}

// In a box that is not editable, a name missing from the list leaves the current choice as it was.
void OptionsPage::SetFormatName(const std::string& name) {
  FormatBox->setCurrentText(QString::fromStdString(name));
}

bool OptionsPage::Progmem() const {
  return ProgmemBox->isChecked();
}

void OptionsPage::SetProgmem(bool on) {
  ProgmemBox->setChecked(on);
}

bool OptionsPage::Routines() const {
  return RoutinesBox->isChecked();
}

// Refreshes the enabled state itself, because a tick is not wired to ShowRoutinesBox() and because
// SetSettings() blocks the format box's signal that would otherwise do it.
void OptionsPage::SetRoutines(bool on) {
  RoutinesBox->setChecked(on);
  ShowRoutinesBox();
}

// Depends on both the format and the tick. For a format without routines, a ticked box gives false
// || true and stays enabled, an unticked one false || false and is greyed.
void OptionsPage::ShowRoutinesBox() {
  // Ticked in a project of a format without routines, it stays to be taken
  // off.
  RoutinesBox->setEnabled(lcd::HasRoutines(FormatName()) || RoutinesBox->isChecked());
}

std::string OptionsPage::RomName() const {
  return RomBox->currentText().toStdString();
}

void OptionsPage::SetRomName(const std::string& name) {
  RomBox->setCurrentText(QString::fromStdString(name));
}

bool OptionsPage::FoldCase() const {
  return FoldCaseBox->isChecked();
}

void OptionsPage::SetFoldCase(bool on) {
  FoldCaseBox->setChecked(on);
}

bool OptionsPage::Plan() const {
  return PlanBox->isChecked();
}

void OptionsPage::SetPlan(bool on) {
  PlanBox->setChecked(on);
}

bool OptionsPage::RomSymbols() const {
  return RomSymbolsBox->isChecked();
}

void OptionsPage::SetRomSymbols(bool on) {
  RomSymbolsBox->setChecked(on);
}

// Takes a copy and overwrites just the fields this page shows, so whatever else the caller's
// settings hold comes back unchanged.
lcd::ProjectSettings OptionsPage::Settings(lcd::ProjectSettings settings) const {
  settings.format = FormatName();
  settings.progmem = Progmem();
  settings.routines = Routines();
  settings.userCharacters = UserCharacters();
  settings.rom = RomName();
  settings.foldCase = FoldCase();
  settings.plan = Plan();
  settings.romSymbols = RomSymbols();
  return settings;
}

// The blockers last until the function returns, so loading a project does not look like an edit by
// the user: no SettingsChanged is sent, and a caller that needs to react must do so itself.
void OptionsPage::SetSettings(const lcd::ProjectSettings& settings) {
  const QSignalBlocker blockers[] = {QSignalBlocker(FormatBox),   QSignalBlocker(ProgmemBox),
                                     QSignalBlocker(RoutinesBox), QSignalBlocker(UserCharactersBox),
                                     QSignalBlocker(RomBox),      QSignalBlocker(FoldCaseBox),
                                     QSignalBlocker(PlanBox),     QSignalBlocker(RomSymbolsBox)};
  // The format goes before the routines, since SetRoutines() reads the chosen format to decide
  // whether its box is enabled.
  SetFormatName(settings.format);
  SetProgmem(settings.progmem);
  SetRoutines(settings.routines);
  SetUserCharacters(settings.userCharacters);
  SetRomName(settings.rom);
  SetFoldCase(settings.foldCase);
  SetPlan(settings.plan);
  SetRomSymbols(settings.romSymbols);
}

// Sets the colour on each call, so a plain message after an error turns black again.
void OptionsPage::ShowProjectStatus(const QString& text, bool error) {
  QPalette palette = ProjectStatus->palette();
  palette.setColor(QPalette::WindowText, error ? QColor(0xC0, 0, 0) : QColor(Qt::black));
  ProjectStatus->setPalette(palette);
  // As much as the two lines hold; all of it in the tooltip.
  const QFontMetrics metrics(ProjectStatus->font());
  // Two lines of the 322-pixel label less 8 give 636 pixels of text. The cut falls in the middle,
  // which keeps both ends readable, such as the start of a message and the file name at its end.
  ProjectStatus->setText(metrics.elidedText(text, Qt::ElideMiddle, 2 * ProjectStatus->width() - 8));
  ProjectStatus->setToolTip(text);
}

// Runs at each showing of the page, but the check attaches the model only once; setting it again
// would lose the selection.
void OptionsPage::showEvent(QShowEvent* event) {
  // A view of 256 rows takes its time to set up: not before the first
  // frame of the window, which shows another page.
  if (StringGrid1->model() != StringGrid1Cells) StringGrid1->setModel(StringGrid1Cells);
  QWidget::showEvent(event);
}

// The text goes to the model's cell 0, 0 and reaches the corner label through CornerChanged.
void OptionsPage::ShowGridCorner() {
  StringGrid1Cells->SetCell(0, 0, "DEC");
}

// SetCell takes the column first, then the row. Row 0 is the fixed one, so number n stands in row
// n + 1: 0 in row 1, 255 in row 256, the last of the 257.
void OptionsPage::NumberGridRows() {
  for (int n = 0; n <= 255; ++n) StringGrid1Cells->SetCell(0, n + 1, QString::number(n));
}
