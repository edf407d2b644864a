// What the window's tests share: a fresh window for each test function,
// shown, with file choosers and questions the test answers itself; controls
// found by name, typed into, clicked and right-clicked as a user does.
// Each page and window has a test class of its own, registered with
// LCDTABLES_UI_TEST; ui_tests runs the class its first argument names.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <string_view>
#include <vector>

#include "display/preview.h"
#include "display/rom.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "tests/test_dialogs.h"
#include "ui/bigfont_window.h"
#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
#include "ui/recording_panel.h"
#include "ui/recording_pins.h"
#include "ui/text_pages.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

inline const QColor kYellow(255, 255, 0);
inline const QColor kRed(255, 0, 0);

inline QColor Base(const QWidget* field) {
  return field->palette().color(QPalette::Base);
}

inline QColor NormalBase(const QWidget* field) {
  return QApplication::palette(field).color(QPalette::Base);
}

inline QStringList Lines(const QPlainTextEdit* memo) {
  return memo->toPlainText().split('\n');
}

// The codes of an ASCII text, which every module's ROM has at its own
// codes from 0x20 to 0x7D (the data sheet's tables).
inline std::vector<lcd::LcdCode> Ascii(std::string_view text) {
  return {text.begin(), text.end()};
}

// The glyphs a display row shows for codes on rom, the blank after them to
// columns.
inline std::vector<lcd::GlyphRows> RowOf(const lcd::RomGlyphs& rom,
                                         const std::vector<lcd::LcdCode>& codes, int columns) {
  std::vector<lcd::GlyphRows> row;
  for (int column = 0; column < columns; ++column) {
    const auto at = static_cast<std::size_t>(column);
    row.push_back(rom.Rows(at < codes.size() ? codes[at] : lcd::LcdCode{0x20}));
  }
  return row;
}

// Glyph rows as text: a line a dot row, "#" a dot on and "." off, a blank
// between characters and an empty line between rows of the display.
inline QStringList Art(const std::vector<std::vector<lcd::GlyphRows>>& display) {
  QStringList lines;
  for (const auto& row : display) {
    if (!lines.isEmpty()) lines << "";
    for (int y = 0; y < lcd::kGlyphRows; ++y) {
      QStringList cells;
      for (const lcd::GlyphRows& glyph : row) {
        QString cell;
        for (int x = 0; x < lcd::kGlyphColumns; ++x) {
          cell += (glyph[static_cast<std::size_t>(y)] >> (4 - x)) & 1 ? '#' : '.';
        }
        cells << cell;
      }
      lines << cells.join(' ');
    }
  }
  return lines;
}

// What the preview's picture shows, read back from its pixels: 4 pixels a
// dot, a margin of 2 dots, each character 5 × 8 dots with a dot's gap
// after it and under it, a dot on in the yellow-green scheme's dark
// green 1E2A0A.
inline std::vector<std::vector<lcd::GlyphRows>> ShownCells(const lcd::Bitmap& picture) {
  constexpr int kPitch = 4, kMargin = 2;
  constexpr std::uint32_t kOn = 0x1E2A0A;
  const int columns = (picture.width / kPitch - 2 * kMargin + 1) / 6;
  const int rows = (picture.height / kPitch - 2 * kMargin + 1) / 9;
  std::vector<std::vector<lcd::GlyphRows>> display(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      lcd::GlyphRows glyph{};
      for (int y = 0; y < lcd::kGlyphRows; ++y) {
        for (int x = 0; x < lcd::kGlyphColumns; ++x) {
          const bool on = picture.At((kMargin + column * 6 + x) * kPitch,
                                     (kMargin + row * 9 + y) * kPitch) == kOn;
          if (on) glyph[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x10 >> x);
        }
      }
      display[static_cast<std::size_t>(row)].push_back(glyph);
    }
  }
  return display;
}
inline QStringList ShownArt(const lcd::Bitmap& picture) {
  return Art(ShownCells(picture));
}

class WindowTest : public QObject {
  Q_OBJECT

 protected:
  std::unique_ptr<TForm1> form_;
  TestDialogs dialogs_;

  template <class W>
  W* Find(const char* name) {
    W* widget = form_->findChild<W*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  int WhiteCells() {
    int white = 0;
    for (int n = 1; n <= 40; ++n) {
      white += Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData())->BrushColor() ==
               QColor(Qt::white);
    }
    return white;
  }

  void RightClick(int n) {
    auto* cell = Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            cell->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(cell, &event);
  }

  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

  // Writes a project file into the test's folder.
  QString WriteProject(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(name));
    file.write(text);
    return file.fileName();
  }

  // Reads a file whole.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private slots:
  void init() {
    dialogs_ = TestDialogs();
    form_ = std::make_unique<TForm1>();
    form_->SetDialogs(&dialogs_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }
};

// The test classes ui_tests knows, by name.
struct UiTestClass {
  const char* name;
  std::unique_ptr<QObject> (*make)();
};
std::vector<UiTestClass>& UiTestClasses();
inline bool RegisterUiTest(const char* name, std::unique_ptr<QObject> (*make)()) {
  UiTestClasses().push_back({name, make});
  return true;
}

#define LCDTABLES_UI_TEST(Class)                          \
  [[maybe_unused]] static const bool kRegistered##Class = \
      RegisterUiTest(#Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); })
