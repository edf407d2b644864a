/*
 * Draws a simulated character display and the tiles of its user characters from a workspace that
 * is read here but not changed. The list of texts picks what is drawn: ListSources keeps its
 * entries in step with the project, and Render turns the choice into a picture, the banks for the
 * tiles and a text of problems. The size box is shared state, because CurrentSize parses its text;
 * Render therefore puts the right size there with ShowSize before calling what depends on it.
 * Edits, pastes and stores leave as signals, and Refresh draws the outcome. Until SetWorkspace is
 * called, Render draws nothing.
 */
#include "ui/preview_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <QKeyEvent>

#include "codes/listing.h"
#include "display/art.h"
#include "display/rom.h"
#include "glyph/glyph_table.h"
#include "project/bar.h"
#include "project/bigfont.h"
#include "project/preview.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "ui/dialogs.h"
#include "ui/messages.h"
#include "ui/recording_panel.h"
#include "ui/widgets.h"

namespace {

// The list of texts: the three pages, then the project's screens.
constexpr int kPageSources = 3;

// The display's shift command moves the running line this often.
constexpr int kShiftMilliseconds = 250;

// Gives both the face of a slot's insert button and the text that InsertRequested carries, so what
// is pressed is what is inserted. The 1 is the length in code points, as c is a lone character
// without a terminator.
QString Symbol(int slot) {
  const char32_t c = lcd::UserCharacterSymbol(slot);
  return QString::fromUcs4(&c, 1);
}

// What the display cannot show of a preview, a line each.
QString ProblemsText(const lcd::Preview& preview) {
  // Problems come first, then flags with their reasons, then notes. With none of them the joined
  // text is empty, which clears the label it is set on.
  QStringList lines;
  for (const lcd::PreviewProblem& problem : preview.problems) {
    lines << Sentence(Words(lcd::MessageOf(problem)));
  }
  for (const lcd::Flag& flag : preview.flags) {
    lines << Sentence(Words(flag.what)) + ": " + Words(flag.reason);
  }
  for (const lcd::Message& note : preview.notes) lines << Sentence(Words(note));
  return lines.join("\n");
}

}  // namespace

// Copies pixel by pixel into a 32-bit image. The OR fills the top byte, so a pixel of 0x123456 is
// stored as 0xFF123456, the opaque form of QRgb.
QImage ToImage(const lcd::Bitmap& bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.width; ++x) line[x] = 0xFF000000u | bitmap.At(x, y);
  }
  return image;
}

// The lists are filled before their signals are connected, so the first items and the starting
// size do not set off the handlers below. The child widgets are parented to the window, which
// deletes them with itself.
PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(&SystemDialogs()) {
  setObjectName("PreviewWindow");
  setWindowTitle("Индикатор");

  source_ = new QComboBox(this);
  source_->setObjectName("PreviewSource");
  source_->addItems({"2 строки", "Бегущая строка", "Массив 256 байт"});
  size_ = new QComboBox(this);
  size_->setObjectName("PreviewSize");
  // The item's text is the sole record of a size in the box: CurrentSize parses it back, and
  // ShowSize and SetDisplaySize find the item by the same DisplaySizeName.
  for (const lcd::DisplaySize size : lcd::kDisplaySizes) {
    size_->addItem(QString::fromStdString(lcd::DisplaySizeName(size)));
  }
  size_->setCurrentText("16x2");
  scheme_ = new QComboBox(this);
  scheme_->setObjectName("PreviewScheme");
  scheme_->addItems({"жёлто-зелёный", "сине-белый"});
  run_ = new TButton(this);
  run_->setText("Пуск");
  run_->setObjectName("PreviewRun");
  run_->setToolTip("Сдвиг бегущей строки, как его делает команда сдвига индикатора");
  timer_ = new QTimer(this);
  timer_->setInterval(kShiftMilliseconds);
  auto* open_recording = new TButton(this);
  open_recording->setText("Открыть запись…");
  open_recording->setObjectName("PreviewOpenRecording");
  open_recording->setToolTip(
      "Обмен прошивки с индикатором по времени: поток операций или дамп VCD его выводов");
  recording_ = new RecordingPanel(this);
  recording_->hide();

  display_ = new QLabel(this);
  display_->setObjectName("PreviewDisplay");
  display_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  unmapped_ = new QLabel(this);
  unmapped_->setObjectName("PreviewUnmapped");
  unmapped_->setWordWrap(true);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("Текст:", this));
  controls->addWidget(source_);
  controls->addWidget(new QLabel("Размер:", this));
  controls->addWidget(size_);
  controls->addWidget(new QLabel("Цвет:", this));
  controls->addWidget(scheme_);
  controls->addWidget(run_);
  controls->addStretch();

  // The eight user characters: for each slot, buttons above its tile.
  auto* bank = new QGridLayout;
  for (int slot = 0; slot < lcd::kUserCharacters; ++slot) {
    const struct {
      const char* text;
      const char* name;
      const char* tip;
    } buttons[] = {
        {"↓", "Store", "Запомнить символ со страницы «Знакогенератор» в ячейке"},
        {"↑", "Load", "Загрузить символ ячейки в «Знакогенератор»"},
        {"", "Insert", "Вставить символ в последнее поле ввода текста"},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    for (const auto& b : buttons) {
      auto* button = new TButton(this);
      // An entry without a text of its own takes the slot's symbol as its face.
      button->setText(b.text[0] != '\0' ? QString(b.text) : Symbol(slot));
      button->setObjectName(QString("Preview%1%2").arg(b.name).arg(slot));
      button->setToolTip(b.tip);
      button->setFixedWidth(26);
      row->addWidget(button);
      // The string_view makes this a comparison of characters; two plain char pointers would be
      // compared by address. The handlers capture slot by value because the loop variable is gone
      // by the time a button is clicked.
      if (b.name == std::string_view("Store")) {
        connect(button, &QPushButton::clicked, this, [this, slot] { emit StoreRequested(slot); });
      } else if (b.name == std::string_view("Load")) {
        connect(button, &QPushButton::clicked, this, [this, slot] { emit LoadRequested(slot); });
      } else {
        // The note is set before the signal and on both paths, so an earlier warning goes once
        // user characters are on. The symbol is inserted even when they are off; the warning only
        // explains how it will be treated.
        connect(button, &QPushButton::clicked, this, [this, slot] {
          Note(workspace_->Settings().userCharacters
                   ? QString()
                   : "Символы пользователя в тексте выключены (страница «ОПЦИИ»): "
                     "без них ⓪ … ⑦ — символы без кода");
          emit InsertRequested(Symbol(slot));
        });
      }
    }
    // Column 0 of the grid is kept for the E1 and E2 labels, hence slot + 1. Row 0 holds the
    // buttons, rows 1 and 2 the tiles of the two controllers.
    bank->addLayout(row, 0, slot + 1);
    // A tile a controller: a 40 × 4's lower rows have a bank of their own.
    for (std::size_t controller = 0; controller < tiles_.size(); ++controller) {
      auto* tile = new QLabel(this);
      tile->setObjectName(controller == 0 ? QString("PreviewTile%1").arg(slot)
                                          : QString("PreviewE2Tile%1").arg(slot));
      tile->setAlignment(Qt::AlignCenter);
      bank->addWidget(tile, 1 + static_cast<int>(controller), slot + 1);
      tiles_[controller][static_cast<std::size_t>(slot)] = tile;
    }
  }
  for (std::size_t controller = 0; controller < controllers_.size(); ++controller) {
    controllers_[controller] = new QLabel(controller == 0 ? "E1" : "E2", this);
    controllers_[controller]->setObjectName(controller == 0 ? "PreviewE1" : "PreviewE2");
    controllers_[controller]->setToolTip(
        controller == 0 ? "Символы пользователя контроллера E1 (строки 1 и 2)"
                        : "Символы пользователя контроллера E2 (строки 3 и 4)");
    bank->addWidget(controllers_[controller], 1 + static_cast<int>(controller), 0);
  }
  auto* copy = new TButton(this);
  copy->setText("Копировать TBL_CGRAM");
  copy->setObjectName("PreviewCopyBank");
  copy->setToolTip("Таблица восьми символов пользователя в буфер обмена");

  auto* paste = new TButton(this);
  paste->setText("Вставить таблицу");
  paste->setObjectName("PreviewPasteBank");
  paste->setToolTip(
      "Символы пользователя из таблицы в буфере обмена (DB, .db, .byte, DT, массив C), "
      "с символа 0");

  note_ = new QLabel(this);
  note_->setObjectName("PreviewNote");
  // A screen's rows, to edit where the display shows them.
  screen_rows_ = new QWidget(this);
  auto* rows = new QVBoxLayout(screen_rows_);
  rows->setContentsMargins(0, 0, 0, 0);
  for (std::size_t row = 0; row < row_fields_.size(); ++row) {
    row_fields_[row] = new TEdit(screen_rows_);
    row_fields_[row]->setObjectName(QString("PreviewRow%1").arg(row + 1));
    row_fields_[row]->setFont(CourierNew(15));
    rows->addWidget(row_fields_[row]);
    // textEdited fires for the user's typing but not for setText, so filling the fields in
    // ShowScreenRows does not come back as an edit of the project.
    connect(row_fields_[row], &QLineEdit::textEdited, this, [this] {
      const int screen = CurrentScreen();
      if (screen < 0) return;
      // The whole screen is sent, not just the row typed in. isHidden tells a row the display
      // lacks from one that is merely out of sight with the window. Of the blank rows at the end,
      // those beyond the project's count are dropped: with two rows in the project, "A" and three
      // blanks give "A" and one blank, while "A", blank, "B", blank gives three rows.
      std::vector<std::string> texts;
      for (TEdit* field : row_fields_) {
        if (!field->isHidden()) texts.push_back(field->text().toStdString());
      }
      // No blank rows at the end that the project did not have.
      const std::size_t had =
          workspace_->Current().screens[static_cast<std::size_t>(screen)].rows.size();
      while (texts.size() > had && texts.back().empty()) texts.pop_back();
      emit ScreenRowsEdited(screen, texts);
    });
  }
  screen_rows_->hide();
  // A big font's text, a bar's level.
  big_text_ = new TEdit(this);
  big_text_->setObjectName("PreviewBigText");
  big_text_->setFont(CourierNew(15));
  big_text_->setText("12:34");
  big_text_->setToolTip("Текст, который показывают большие символы");
  big_text_->hide();
  level_ = new QSpinBox(this);
  level_->setObjectName("PreviewLevel");
  level_->setPrefix("Уровень: ");
  level_->hide();
  connect(big_text_, &QLineEdit::textEdited, this, &PreviewWindow::Render);
  // valueChanged also fires when the program changes the value, which is why PictureCells blocks
  // it while setting the maximum.
  connect(level_, &QSpinBox::valueChanged, this, &PreviewWindow::Render);

  auto* layout = new QVBoxLayout(this);
  // The window is as large as what it shows, at every size of the display.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(controls);
  layout->addWidget(display_);
  layout->addWidget(recording_);
  layout->addWidget(screen_rows_);
  layout->addWidget(big_text_);
  layout->addWidget(level_, 0, Qt::AlignLeft);
  layout->addWidget(unmapped_);
  layout->addWidget(new QLabel("Символы пользователя (коды 0–7):", this));
  // The tiles keep their places on a wide display.
  auto* tiles = new QHBoxLayout;
  tiles->addLayout(bank);
  tiles->addStretch();
  layout->addLayout(tiles);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(copy);
  bottom->addWidget(paste);
  bottom->addWidget(open_recording);
  bottom->addWidget(note_, 1);
  layout->addLayout(bottom);

  // A new text starts unshifted. The editors and the recording are brought up to date before
  // Render reads them, and KeepOnScreen comes last because the window's size follows what it
  // shows.
  connect(source_, &QComboBox::currentIndexChanged, this, [this] {
    offset_ = 0;
    ShowScreenRows();
    FollowWorkspace();
    Render();
    KeepOnScreen();
  });
  // A text chosen here stays; else it follows the page being edited.
  connect(source_, &QComboBox::activated, this, [this] { source_chosen_ = true; });
  // A size chosen for a recording leaves page_size_ alone, so the pages return at their own size.
  // If the recording cannot be read again, Render puts the box back to the size the recording
  // still has.
  connect(size_, &QComboBox::currentIndexChanged, this, [this] {
    if (CurrentSource() != Source::Recording) {
      page_size_ = CurrentSize();
    } else {
      // The module it is played into, emulate's --size; as it was when it cannot be.
      recording_->ReadAgain(*dialogs_, *workspace_, CurrentSize());
    }
    Render();
    KeepOnScreen();
  });
  connect(scheme_, &QComboBox::currentIndexChanged, this, &PreviewWindow::Render);
  connect(run_, &QPushButton::clicked, this, &PreviewWindow::StartStop);
  // The shift counts from 0 to kDisplayLineLength - 1 and wraps to 0, as the running line comes
  // round to its start.
  connect(timer_, &QTimer::timeout, this, [this] {
    offset_ = (offset_ + 1) % lcd::kDisplayLineLength;
    Render();
  });
  connect(open_recording, &QPushButton::clicked, this, &PreviewWindow::OpenRecording);
  connect(recording_, &RecordingPanel::TimeChanged, this, &PreviewWindow::Render);
  connect(copy, &QPushButton::clicked, this, &PreviewWindow::CopyBankListing);
  connect(paste, &QPushButton::clicked, this, &PreviewWindow::PasteBankTable);
}

// source_chosen_ is set by the combo box's activated signal, which comes from the user alone, and
// by OpenRecording. Moving the list from the program, as here, leaves it as it was, so the display
// keeps following the pages.
void PreviewWindow::FollowPage(Source source) {
  if (!source_chosen_) SetSource(source);
}

void PreviewWindow::Note(const QString& text) {
  note_->setText(text);
}

// Works on the frame, so the title bar stays reachable too. Right and bottom are corrected first,
// left and top last, which lets the top left corner win when the window is too large. On a screen
// from 0 to 1919, a frame 2000 wide is first moved to left -80, then to 0; one 600 wide at 1800
// ends at 1320.
void PreviewWindow::KeepOnScreen() {
  adjustSize();
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  const QRect room = shown->availableGeometry();
  QRect frame = frameGeometry();
  frame.moveRight(std::min(frame.right(), room.right()));
  frame.moveBottom(std::min(frame.bottom(), room.bottom()));
  frame.moveLeft(std::max(frame.left(), room.left()));
  frame.moveTop(std::max(frame.top(), room.top()));
  move(frame.topLeft());
}

// With a width of 500 on a screen from 0 to 1919: beside a window from 100 to 1099 it goes to
// 1107; beside one from 900 to 1899 the right side fails and it goes to 392; beside one from 300
// to 1899 the left side would be -208, so it lies over the window at 1400, right edges together.
// Without a screen a huge room stands in, and KeepOnScreen then leaves the position alone.
void PreviewWindow::PlaceBeside(const QRect& window) {
  adjustSize();
  const QScreen* shown = screen();
  const QRect room = shown != nullptr ? shown->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  const QSize size = frameGeometry().size();
  // Right of the window where it fits, else left of it, else over it.
  QPoint at(window.right() + 8, window.top());
  if (at.x() + size.width() - 1 > room.right()) at.setX(window.left() - 8 - size.width());
  if (at.x() < room.left()) at.setX(window.right() - size.width() + 1);
  move(at);
  KeepOnScreen();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
  // StartStop toggles, so the check is what keeps hiding the window from starting a timer that was
  // at rest.
  if (timer_->isActive()) StartStop();  // nobody watches it run
  QWidget::hideEvent(event);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  // ctrl+z, where no control of the window takes it, takes back the last ↓.
  if (event->matches(QKeySequence::Undo)) {
    emit UndoStoreRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The pointer is kept, not owned, so the workspace must outlive its use here. It must not be null:
// StartFromProject reads its settings at once.
void PreviewWindow::SetWorkspace(const lcd::Workspace* workspace) {
  workspace_ = workspace;
  StartFromProject();
}

void PreviewWindow::StartFromProject() {
  // Set before Refresh, because Render copies page_size_ into the size box. A size name that does
  // not parse falls back to the default DisplaySize.
  page_size_ = lcd::ParseDisplaySize(workspace_->Settings().size).value_or(lcd::DisplaySize{});
  Note({});
  Refresh();
  KeepOnScreen();
}

// The blocker keeps the size box's handler out of this. Otherwise showing a 20x4 screen would
// store 20x4 as page_size_, the pages would later be drawn at it, and Render would be entered
// again from within itself.
void PreviewWindow::ShowSize(lcd::DisplaySize size) {
  const QSignalBlocker blocker(size_);
  size_->setCurrentText(QString::fromStdString(lcd::DisplaySizeName(size)));
}

// The order matters. The entries hold indexes into the project's screens, fonts and bars, so they
// are listed anew before anything looks one up; then the recording is brought up to date, and
// Render draws last.
void PreviewWindow::Refresh() {
  if (workspace_ == nullptr) return;
  ListSources();
  FollowWorkspace();
  Render();
}

void PreviewWindow::OpenRecording() {
  // Open gets the size shown as the module to play into. When it returns false nothing here has
  // changed yet, so the earlier text stays.
  if (workspace_ == nullptr || !recording_->Open(*dialogs_, *workspace_, CurrentSize())) return;
  source_chosen_ = true;
  // The recording has an entry to select only after it is listed. ShowScreenRows and Render are
  // called outright because a second recording of the same name may leave the list's index as it
  // was, and then no change signal comes.
  ListSources();
  SetPicture(Source::Recording, 0);
  ShowScreenRows();
  Render();
  KeepOnScreen();
}

void PreviewWindow::FollowWorkspace() {
  // Reads again only when a recording is shown and was not read with the workspace as it now is.
  // It passes the recording's own size, since the size box may still hold that of the text shown
  // before.
  if (CurrentSource() == Source::Recording && !recording_->ReadWith(*workspace_)) {
    recording_->ReadAgain(*dialogs_, *workspace_, recording_->Size());
  }
}

// Builds names and entries side by side: entries[i] belongs to list item kPageSources + i, so
// whatever is added to one must be added to the other in the same place. The project's fonts and
// bars go before the built-in ones, the order SetPicture counts in. Index -1 marks a built-in
// entry, found by its name instead.
void PreviewWindow::ListSources() {
  QStringList names;
  std::vector<Entry> entries;
  const lcd::Project& project = workspace_->Current();
  for (std::size_t i = 0; i < project.screens.size(); ++i) {
    names << "Экран " + QString::fromStdString(project.screens[i].name);
    entries.push_back({Source::Screen, static_cast<int>(i), {}});
  }
  for (std::size_t i = 0; i < project.bigfonts.size(); ++i) {
    names << "Большие символы " + QString::fromStdString(project.bigfonts[i].name);
    entries.push_back({Source::BigFont, static_cast<int>(i), {}});
  }
  for (const std::string_view name : lcd::BuiltinBigFontNames()) {
    names << "Большие символы " +
                 QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                 " (встроенный)";
    entries.push_back({Source::BigFont, -1, std::string(name)});
  }
  for (std::size_t i = 0; i < project.bars.size(); ++i) {
    names << "Шкала " + QString::fromStdString(project.bars[i].name);
    entries.push_back({Source::Bar, static_cast<int>(i), {}});
  }
  names << "Шкала по ширине индикатора"
        << "Шкала по высоте индикатора";
  entries.push_back({Source::Bar, -1, "horizontal"});
  entries.push_back({Source::Bar, -1, "vertical"});
  if (recording_->HasRecording()) {
    names << "Запись " + recording_->FileName();
    entries.push_back({Source::Recording, 0, {}});
  }
  // Replaced even when the names turn out equal and the list is left alone below.
  entries_ = std::move(entries);
  QStringList listed;
  for (int i = kPageSources; i < source_->count(); ++i) listed << source_->itemText(i);
  if (listed == names) return;
  const QString chosen = source_->currentText();
  // Taking items out and putting them back would otherwise fire the change handler midway, with
  // list and entries out of step.
  const QSignalBlocker blocker(source_);
  while (source_->count() > kPageSources) source_->removeItem(kPageSources);
  source_->addItems(names);
  // The choice is found again by its text, since its index may have moved; of two equal names the
  // first is taken. If it is gone, the first page is shown. The handler is blocked, so
  // ShowScreenRows is called by hand, and the drawing is left to the caller.
  const int again = source_->findText(chosen);
  source_->setCurrentIndex(again >= 0 ? again : 0);
  ShowScreenRows();
}

const PreviewWindow::Entry* PreviewWindow::CurrentEntry() const {
  // Item 4 is entry 1; a page, or no selection at all, gives a negative index and null. The
  // pointer returned is good until ListSources next replaces the entries.
  const int index = source_->currentIndex() - kPageSources;
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

// Sets which editors are visible and fills the row fields, but draws nothing. The size box is
// disabled for a screen because its size comes from the project: its own if it names one, else the
// project's.
void PreviewWindow::ShowScreenRows() {
  const int screen = CurrentScreen();
  screen_rows_->setVisible(screen >= 0);
  big_text_->setVisible(CurrentSource() == Source::BigFont);
  level_->setVisible(CurrentSource() == Source::Bar);
  recording_->setVisible(CurrentSource() == Source::Recording);
  size_->setEnabled(screen < 0);
  if (screen < 0) return;
  const lcd::ScreenSource& source = workspace_->Current().screens[static_cast<std::size_t>(screen)];
  const std::string& size_name = source.size.empty() ? workspace_->Settings().size : source.size;
  const lcd::DisplaySize size = lcd::ParseDisplaySize(size_name).value_or(lcd::DisplaySize{});
  for (std::size_t row = 0; row < row_fields_.size(); ++row) {
    TEdit* field = row_fields_[row];
    const bool shown = static_cast<int>(row) < size.rows;
    field->setVisible(shown);
    field->SetCharacterLimit(size.columns);
    const QString text =
        row < source.rows.size() ? QString::fromStdString(source.rows[row]) : QString();
    // setText would put the cursor at the end and drop the field's undo history, so a field that
    // already holds the text is left alone.
    if (field->text() != text) field->setText(text);
  }
}

int PreviewWindow::CurrentScreen() const {
  const Entry* entry = CurrentEntry();
  return entry != nullptr && entry->source == Source::Screen ? entry->index : -1;
}

void PreviewWindow::SetScreen(int index) {
  SetPicture(Source::Screen, index);
}

void PreviewWindow::SetPicture(Source source, int n) {
  // n is counted down only at entries of the wanted source, since && skips the rest. With a
  // screen, two fonts and a bar listed, font 1 passes entry 1 (n goes from 1 to 0) and stops at
  // entry 2, which is list item 5. If there is no such entry the choice stays.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].source == source && n-- == 0) {
      source_->setCurrentIndex(kPageSources + static_cast<int>(i));
      return;
    }
  }
}

const lcd::CharacterBank& PreviewWindow::Bank() const {
  return workspace_->UserBank();
}

void PreviewWindow::SetSource(Source source) {
  // The enum value is used as the list index, which holds for the three pages alone; the other
  // sources go through SetPicture. The enum, the items added in the constructor and kPages in
  // Render must keep the same order.
  source_->setCurrentIndex(static_cast<int>(source));
}

PreviewWindow::Source PreviewWindow::CurrentSource() const {
  if (const Entry* entry = CurrentEntry()) return entry->source;
  // The clamp turns an empty selection, index -1, into the first page, and keeps the value within
  // kPages for Render.
  return static_cast<Source>(std::clamp(source_->currentIndex(), 0, kPageSources - 1));
}

void PreviewWindow::SetDisplaySize(lcd::DisplaySize size) {
  if (CurrentScreen() >= 0) {
    page_size_ = size;  // for when the screen is left
    return;
  }
  // Changing the box runs its handler, which stores page_size_ or, for a recording, plays it again
  // at the new size.
  size_->setCurrentText(QString::fromStdString(lcd::DisplaySizeName(size)));
}

lcd::DisplaySize PreviewWindow::CurrentSize() const {
  return lcd::ParseDisplaySize(size_->currentText().toStdString()).value_or(lcd::DisplaySize{});
}

QString PreviewWindow::UnmappedCharacters() const {
  return unmapped_characters_.join(' ');
}

// Four cases: a screen, a recording, a font or bar, and a page. Whichever is taken leaves
// picture_, tiles_banks_ and the unmapped text set for the drawing at the end, so a new case must
// set them too or the last text's would remain.
void PreviewWindow::Render() {
  if (workspace_ == nullptr) return;
  const auto scheme =
      scheme_->currentIndex() == 1 ? lcd::ColourScheme::Blue : lcd::ColourScheme::Green;
  run_->setEnabled(CurrentSource() == Source::RunningLine);
  // Leaving the running line stops its timer, which would otherwise go on redrawing a text that
  // does not shift.
  if (CurrentSource() != Source::RunningLine && timer_->isActive()) StartStop();
  if (const int screen = CurrentScreen(); screen >= 0) {
    // The screen as the build plans it, with its own user characters.
    const lcd::Preview preview = lcd::PreviewScreen(workspace_->Current(), workspace_->Reading(),
                                                    static_cast<std::size_t>(screen));
    ShowSize(preview.size);
    picture_ = lcd::RenderCells(preview.cells, preview.size, scheme);
    tiles_banks_ = preview.banks;
    unmapped_characters_.clear();
    unmapped_->setText(ProblemsText(preview));
  } else if (CurrentSource() == Source::Recording) {
    // The module at the slider's moment, with its controllers' user characters.
    ShowSize(recording_->Size());
    picture_ = lcd::RenderCells(recording_->Cells(), recording_->Size(), scheme);
    tiles_banks_ = recording_->Banks();
    unmapped_characters_.clear();
    unmapped_->clear();
  } else if (const Entry* entry = CurrentEntry()) {
    ShowSize(page_size_);
    lcd::CharacterBank bank{};
    // PictureCells fills bank and writes the problems label itself. It reads CurrentSize, so
    // ShowSize has to come first.
    picture_ = lcd::RenderCells(PictureCells(*entry, bank), CurrentSize(), scheme);
    tiles_banks_ = {bank, bank};  // loaded into both controllers of a 40 × 4
    unmapped_characters_.clear();
  } else {
    ShowSize(page_size_);
    const lcd::DisplaySize size = page_size_;
    static constexpr lcd::TableKind kPages[] = {lcd::TableKind::TwoLine,
                                                lcd::TableKind::RunningLine, lcd::TableKind::Array};
    const lcd::Workspace::Shown shown =
        workspace_->Preview(kPages[static_cast<int>(CurrentSource())], size, offset_);
    picture_ = lcd::RenderCells(shown.cells, size, scheme);
    tiles_banks_ = {workspace_->ShownBank(), workspace_->ShownBank()};
    QStringList unmapped;
    // A character that would break a listing is named by its code, padded to four hex digits: 0xAD
    // would read U+00AD. The others are shown as themselves.
    for (const char32_t c : shown.unmapped) {
      unmapped << (lcd::BreaksListing(c)
                       ? QString("U+%1").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper()
                       : QString::fromUcs4(&c, 1));
    }
    unmapped_characters_ = unmapped;
    unmapped_->setText(unmapped.isEmpty()
                           ? QString()
                           : "Нет кода у символов (показаны кодом 255): " + unmapped.join(' '));
  }
  display_->setPixmap(QPixmap::fromImage(ToImage(picture_)));
  // Asked after the size box has been set, as the answer depends on CurrentSize. With one
  // controller the second row of tiles is hidden and not drawn, and the E1 label goes as well,
  // there being nothing to tell apart.
  const bool two = TwoControllers();
  for (std::size_t controller = 0; controller < tiles_.size(); ++controller) {
    const bool shown = controller == 0 || two;
    controllers_[controller]->setVisible(two);
    for (int slot = 0; slot < lcd::kUserCharacters; ++slot) {
      tiles_[controller][static_cast<std::size_t>(slot)]->setVisible(shown);
      if (shown) ShowSlot(static_cast<int>(controller), slot);
    }
  }
}

bool PreviewWindow::TwoControllers() const {
  for (const std::vector<lcd::RowRun>& row : lcd::RowRuns(CurrentSize())) {
    for (const lcd::RowRun& run : row) {
      if (run.controller > 0) return true;
    }
  }
  return false;
}

lcd::CellPicture PreviewWindow::PictureCells(const Entry& entry, lcd::CharacterBank& bank) {
  const lcd::Project& project = workspace_->Current();
  const lcd::RomGlyphs& rom = workspace_->Reading().Profile().Glyphs();
  lcd::Preview preview;
  if (entry.source == Source::BigFont) {
    lcd::BigFont font;
    int limit = lcd::kUserCharacters;
    // A project's font brings its own limit of slots; a built-in one may use them all. The
    // built-in name came from BuiltinBigFontNames, so the lookup is dereferenced without a check.
    if (entry.index >= 0) {
      const lcd::BigFontSource& source = project.bigfonts[static_cast<std::size_t>(entry.index)];
      font = lcd::BigFontOf(source);
      limit = source.slotLimit;
    } else {
      font = *lcd::BuiltinBigFont(entry.builtin);
    }
    preview = lcd::PreviewBigText(font, limit, big_text_->text().toStdString(), CurrentSize(), rom);
  } else {
    const lcd::DisplaySize size = CurrentSize();
    // The built-in bars take their length from the display: on a 16x2 the horizontal one is 16
    // wide and 1 high, and the vertical one gets height 2. A project's bar replaces these values
    // whole.
    lcd::BarSource bar{"", entry.builtin == "vertical", size.columns, 1};
    if (entry.index >= 0) bar = project.bars[static_cast<std::size_t>(entry.index)];
    if (entry.builtin == "vertical") bar.height = size.rows;
    const lcd::BarKind kind = bar.vertical ? lcd::BarKind::Vertical : lcd::BarKind::Horizontal;
    preview = lcd::PreviewBar(kind, bar.width, bar.height, level_->value(), size, rom);
    // levels counts level 0 as well, so 81 levels give a maximum of 80. Lowering the maximum can
    // change the value, and without the blocker that would call Render from within Render.
    const QSignalBlocker blocker(level_);
    level_->setMaximum(preview.levels - 1);
  }
  bank = preview.banks[0];
  unmapped_->setText(ProblemsText(preview));
  return preview.cells;
}

// The timer and the button's text change together here, so the two cannot disagree. Callers that
// mean to stop must first check that the timer runs.
void PreviewWindow::StartStop() {
  if (timer_->isActive()) {
    timer_->stop();
    run_->setText("Пуск");
  } else {
    timer_->start();
    run_->setText("Стоп");
  }
}

void PreviewWindow::CopyBankListing() {
  const std::string_view format = lcd::FormatFor(workspace_->Format(), lcd::TableKind::Cgram).name;
  const QString named =
      " (формат " + QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())) + ")";
  // A screen's two controllers hold banks of their own; the pages, big
  // fonts and bars load one bank into both, which the build writes once.
  if (!TwoControllers() || CurrentScreen() < 0) {
    QApplication::clipboard()->setText(
        QString::fromStdString(workspace_->WriteBank(tiles_banks_[0], "").text));
    Note("Таблица символов пользователя скопирована" + named);
    return;
  }
  const std::string both = workspace_->WriteBank(tiles_banks_[0], "_E1").text + "\n" +
                           workspace_->WriteBank(tiles_banks_[1], "_E2").text;
  QApplication::clipboard()->setText(QString::fromStdString(both));
  Note("Таблицы символов пользователя контроллеров E1 и E2 скопированы" + named);
}

void PreviewWindow::PasteBankTable() {
  auto imported = lcd::ImportGlyphs(QApplication::clipboard()->text().toStdString());
  if (auto* failure = std::get_if<lcd::ImportFailure>(&imported)) {
    Note("Таблица не вставлена: " + Words(lcd::MessageOf(*failure)));
    return;
  }
  const auto& glyphs = std::get<std::vector<lcd::Glyph>>(imported);
  // A table that is too long is refused whole, not cut to eight. This also bounds the comparison
  // below, which reads as many slots of the bank as there are glyphs.
  if (glyphs.size() > lcd::kUserCharacters) {
    Note("Таблица не вставлена: в ней " +
         Counted(static_cast<long long>(glyphs.size()), "символ", "символа", "символов") +
         ", а символов пользователя восемь");
    return;
  }
  // The window does not write the slots itself. It compares the bank right after the signal, so
  // the receiver must have stored the glyphs by the time emit returns: for three glyphs, slots 0
  // to 2 are checked. Slots that already held the same glyphs count as inserted.
  emit BankPasted(glyphs);
  // The user may have kept the slots drawn.
  const bool taken = std::equal(glyphs.begin(), glyphs.end(), Bank().begin());
  Note(taken ? QString("Вставлено символов пользователя: %1").arg(glyphs.size())
             : QString("Таблица не вставлена"));
}

void PreviewWindow::ShowSlot(int controller, int slot) {
  // The glyph alone, on a one-character display.
  const auto scheme =
      scheme_->currentIndex() == 1 ? lcd::ColourScheme::Blue : lcd::ColourScheme::Green;
  const auto c = static_cast<std::size_t>(controller);
  // The slot number serves as the character code, since codes 0 to 7 show the user characters; the
  // glyph thus comes from the controller's bank, which Render must have set before. The colours
  // are chosen as in Render, so the tiles match the display.
  const lcd::Bitmap tile =
      lcd::RenderDisplay({{static_cast<lcd::LcdCode>(slot)}}, {1, 1}, scheme, tiles_banks_[c],
                         lcd::CyrillicRom(), {.pitch = 4, .margin = 1});
  tiles_[c][static_cast<std::size_t>(slot)]->setPixmap(QPixmap::fromImage(ToImage(tile)));
}
