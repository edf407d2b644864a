#include "ui/bigfont_window.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include "display/preview.h"
#include "project/workspace.h"
#include "ui/preview_window.h"
#include "ui/widgets.h"

BigCanvas::BigCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName("BigCanvas");
}

void BigCanvas::Show(const lcd::BigChar& character, int height) {
  character_ = character;
  height_ = height;
  updateGeometry();
  update();
}

QSize BigCanvas::sizeHint() const {
  // Five dots and a gap a cell across, eight and a gap down.
  return {character_.width * 6 * kDot, height_ * 9 * kDot};
}

QPoint BigCanvas::DotAt(QPoint at) const {
  const int cell_x = at.x() / (6 * kDot), cell_y = at.y() / (9 * kDot);
  const int dot_x = at.x() % (6 * kDot) / kDot, dot_y = at.y() % (9 * kDot) / kDot;
  if (dot_x >= lcd::kGlyphColumns || dot_y >= lcd::kGlyphRows || cell_x >= character_.width ||
      cell_y >= height_) {
    return {-1, -1};
  }
  return {cell_x * lcd::kGlyphColumns + dot_x, cell_y * lcd::kGlyphRows + dot_y};
}

void BigCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  for (int cell_y = 0; cell_y < height_; ++cell_y) {
    for (int cell_x = 0; cell_x < character_.width; ++cell_x) {
      const lcd::Glyph& cell =
          character_.cells[static_cast<std::size_t>(cell_y * character_.width + cell_x)];
      for (int row = 0; row < lcd::kGlyphRows; ++row) {
        for (int column = 0; column < lcd::kGlyphColumns; ++column) {
          const QRect dot((cell_x * 6 + column) * kDot, (cell_y * 9 + row) * kDot, kDot, kDot);
          const bool on = cell.At(row, column) == lcd::CellColour::Black;
          painter.fillRect(dot, on ? Qt::black : Qt::white);
          painter.setPen(Qt::gray);
          painter.drawRect(dot.adjusted(0, 0, -1, -1));
        }
      }
    }
  }
}

void BigCanvas::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint dot = DotAt(event->pos());
  if (dot.x() >= 0) emit DotToggled(dot.x(), dot.y());
  event->accept();
}

namespace {

// The list of fonts: the project's, then the built-in ones as patterns.
constexpr const char* kBuiltinSuffix = " (встроенный)";

}  // namespace

BigFontWindow::BigFontWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("BigFontWindow");
  setWindowTitle("Большие символы");
  fonts_ = new QComboBox(this);
  fonts_->setObjectName("BigFonts");
  characters_ = new QComboBox(this);
  characters_->setObjectName("BigCharacters");
  slots_ = new QSpinBox(this);
  slots_->setObjectName("BigSlots");
  slots_->setRange(1, lcd::kUserCharacters);
  slots_->setValue(lcd::kUserCharacters);
  slots_->setToolTip("Сколько символов пользователя может занять шрифт");
  canvas_ = new BigCanvas(this);
  glyphs_ = new QLabel(this);
  glyphs_->setObjectName("BigGlyphs");
  sample_ = new QLabel(this);
  sample_->setObjectName("BigSample");
  wrong_ = new QLabel(this);
  wrong_->setObjectName("BigWrong");
  wrong_->setWordWrap(true);
  to_bank_ = new TButton(this);
  to_bank_->setObjectName("BigToBank");
  to_bank_->setText("В символы пользователя");
  to_bank_->setToolTip("Выбранные символы шрифта — в символы пользователя, с символа 0");
  to_project_ = new TButton(this);
  to_project_->setObjectName("BigToProject");
  to_project_->setText("Добавить в проект");
  to_project_->setToolTip("Встроенный шрифт — в проект, под своим именем: его таблицы пишет build");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Шрифт:", this));
  top->addWidget(fonts_);
  top->addWidget(new QLabel("Символ:", this));
  top->addWidget(characters_);
  top->addWidget(new QLabel("Символов пользователя:", this));
  top->addWidget(slots_);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(to_bank_);
  buttons->addWidget(to_project_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(new QLabel("Изменять правой кнопкой мыши:", this));
  layout->addWidget(canvas_, 0, Qt::AlignLeft);
  layout->addWidget(new QLabel("Символы пользователя шрифта:", this));
  layout->addWidget(glyphs_);
  layout->addWidget(new QLabel("Шрифт на индикаторе:", this));
  layout->addWidget(sample_);
  layout->addWidget(wrong_);
  layout->addLayout(buttons);

  connect(fonts_, &QComboBox::currentIndexChanged, this, &BigFontWindow::ChooseFont);
  connect(characters_, &QComboBox::currentIndexChanged, this, &BigFontWindow::ChooseCharacter);
  connect(slots_, &QSpinBox::valueChanged, this, &BigFontWindow::SlotsChanged);
  connect(canvas_, &BigCanvas::DotToggled, this, &BigFontWindow::ToggleDot);
  connect(to_bank_, &QPushButton::clicked, this, [this] { emit BankRequested(fit_.glyphs); });
  connect(to_project_, &QPushButton::clicked, this, &BigFontWindow::IntoProject);
}

void BigFontWindow::showEvent(QShowEvent* event) {
  Refresh();
  QWidget::showEvent(event);
}

void BigFontWindow::keyPressEvent(QKeyEvent* event) {
  // As in the preview: ctrl+z takes back the last step into the bank.
  if (event->matches(QKeySequence::Undo)) {
    emit UndoStoreRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BigFontWindow::IntoProject() {
  const lcd::BigFontSource source = Source();
  if (ProjectIndex() >= 0) {
    shown_ = source;
    emit FontEdited(ProjectIndex(), source);
  } else {
    select_ = source.name;
    emit FontAdded(source);
  }
}

void BigFontWindow::SlotsChanged() {
  if (ProjectIndex() >= 0) IntoProject();
  ShowFit();
}

void BigFontWindow::SetWorkspace(const lcd::Workspace* workspace) {
  workspace_ = workspace;
  Refresh();
}

void BigFontWindow::Refresh() {
  if (workspace_ == nullptr || !isVisible()) return;
  QStringList names;
  for (const lcd::BigFontSource& font : workspace_->Current().bigfonts) {
    names << QString::fromStdString(font.name);
  }
  for (const std::string_view name : lcd::BuiltinBigFontNames()) {
    names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + kBuiltinSuffix;
  }
  QStringList listed;
  for (int i = 0; i < fonts_->count(); ++i) listed << fonts_->itemText(i);
  if (listed != names || !select_.empty()) {
    const QString chosen =
        select_.empty() ? fonts_->currentText() : QString::fromStdString(select_);
    const int character = characters_->currentIndex();
    select_.clear();
    const QSignalBlocker blocker(fonts_);
    fonts_->clear();
    fonts_->addItems(names);
    fonts_->setCurrentIndex(std::max(0, fonts_->findText(chosen)));
    ChooseFont(fonts_->currentIndex());
    if (character > 0 && character < characters_->count()) characters_->setCurrentIndex(character);
  } else if (const int index = ProjectIndex();
             index >= 0 &&
             workspace_->Current().bigfonts[static_cast<std::size_t>(index)] != shown_) {
    // Another project with a font of the same name, or the file reopened.
    const int character = characters_->currentIndex();
    ChooseFont(index);
    if (character > 0 && character < characters_->count()) characters_->setCurrentIndex(character);
  } else {
    ShowFit();  // the ROM may be another
  }
}

int BigFontWindow::ProjectIndex() const {
  const int index = fonts_->currentIndex();
  return index < static_cast<int>(workspace_->Current().bigfonts.size()) ? index : -1;
}

void BigFontWindow::ChooseFont(int index) {
  if (index < 0) return;
  const auto& project = workspace_->Current().bigfonts;
  const QSignalBlocker slots_blocker(slots_);
  if (index < static_cast<int>(project.size())) {
    shown_ = project[static_cast<std::size_t>(index)];
    font_ = lcd::BigFontOf(shown_);
    slots_->setValue(shown_.slotLimit);
  } else {
    const auto names = lcd::BuiltinBigFontNames();
    font_ = *lcd::BuiltinBigFont(names[static_cast<std::size_t>(index) - project.size()]);
    shown_ = {};
  }
  to_project_->setEnabled(index >= static_cast<int>(project.size()));
  const QSignalBlocker blocker(characters_);
  characters_->clear();
  for (const lcd::BigChar& big : font_.chars)
    characters_->addItem(QString::fromStdString(big.name));
  characters_->setCurrentIndex(0);
  ChooseCharacter(0);
}

void BigFontWindow::ChooseCharacter(int index) {
  if (index < 0 || index >= static_cast<int>(font_.chars.size())) return;
  canvas_->Show(font_.chars[static_cast<std::size_t>(index)], font_.height);
  ShowFit();
}

void BigFontWindow::ToggleDot(int x, int y) {
  const int index = characters_->currentIndex();
  if (index < 0) return;
  lcd::BigChar& big = font_.chars[static_cast<std::size_t>(index)];
  lcd::Glyph& cell = big.cells[static_cast<std::size_t>((y / lcd::kGlyphRows) * big.width +
                                                        x / lcd::kGlyphColumns)];
  const int n = (y % lcd::kGlyphRows) * lcd::kGlyphColumns + x % lcd::kGlyphColumns + 1;
  cell = lcd::ToggleCell(cell, n);
  canvas_->Show(big, font_.height);
  IntoProject();
  ShowFit();
}

void BigFontWindow::ShowFit() {
  if (workspace_ == nullptr || font_.chars.empty()) return;
  fit_ = lcd::FitBigFont(font_, workspace_->Reading().Profile().Glyphs(), slots_->value());
  // The chosen glyphs as the module draws them, side by side.
  const lcd::CharacterBank bank = lcd::BankFrom(fit_.glyphs);
  std::vector<lcd::LcdCode> codes;
  for (std::size_t slot = 0; slot < fit_.glyphs.size() && slot < bank.size(); ++slot) {
    codes.push_back(static_cast<lcd::LcdCode>(slot));
  }
  const int shown = std::max<int>(1, static_cast<int>(codes.size()));
  glyphs_->setPixmap(QPixmap::fromImage(
      ToImage(lcd::RenderDisplay({codes}, {shown, 1}, lcd::ColourScheme::Green, bank,
                                 workspace_->Reading().Profile().Glyphs()))));
  // The font's characters as the module shows them, as many as fit on a
  // line of 40.
  std::string all;
  int columns = 0;
  for (const lcd::BigChar& big : font_.chars) {
    if (columns + big.width > 40) break;
    all += big.name;
    columns += big.width;
  }
  sample_->setPixmap(QPixmap::fromImage(ToImage(lcd::RenderDisplay(
      lcd::BigText(font_, fit_, all), {std::max(1, columns), font_.height},
      lcd::ColourScheme::Green, bank, workspace_->Reading().Profile().Glyphs()))));
  QStringList wrong;
  for (std::size_t c = 0; c < font_.chars.size(); ++c) {
    if (fit_.wrong[c] > 0) {
      wrong << QString("«%1»: %2")
                   .arg(QString::fromStdString(font_.chars[c].name))
                   .arg(fit_.wrong[c]);
    }
  }
  wrong_->setText(QString("Символов пользователя: %1. ").arg(fit_.glyphs.size()) +
                  (wrong.isEmpty() ? QString("Все символы нарисованы точно.")
                                   : "Неверных точек: " + QString::number(fit_.Wrong()) + " (" +
                                         wrong.join(", ") + ")"));
}

lcd::BigFontSource BigFontWindow::Source() const {
  lcd::BigFontSource source;
  const int index = ProjectIndex();
  if (index >= 0) {
    source = workspace_->Current().bigfonts[static_cast<std::size_t>(index)];
  } else {
    // A new font under a name the project does not have.
    std::string name = "BIGFONT";
    for (int n = 2;
         std::any_of(workspace_->Current().bigfonts.begin(), workspace_->Current().bigfonts.end(),
                     [&](const lcd::BigFontSource& f) { return f.name == name; });
         ++n) {
      name = "BIGFONT" + std::to_string(n);
    }
    source.name = name;
  }
  source.chars = lcd::BigFontText(font_);
  source.slotLimit = slots_->value();
  return source;
}
