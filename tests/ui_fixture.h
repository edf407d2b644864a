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
#include <vector>

#include "display/preview.h"
#include "display/rom.h"
#include "display/rom_profile.h"
#include "glyph/glyph_table.h"
#include "project/bigfont.h"
#include "project/screens.h"
#include "project/workspace.h"
#include "ui/bigfont_window.h"
#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/options_page.h"
#include "ui/preview_window.h"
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

// The window's dialogs as the test answers them: files and answers given
// beforehand, every message kept.
class TestDialogs : public Dialogs {
 public:
  QStringList files;                           // the file choosers' answers, in turn
  QList<QMessageBox::StandardButton> answers;  // the questions' answers, in turn
  QStringList questions, messages;             // what the window asked and told

  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString& text,
                                  QMessageBox::StandardButtons,
                                  QMessageBox::StandardButton) override {
    questions << text;
    return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
  }
  void Tell(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
    messages << text;
  }
};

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
