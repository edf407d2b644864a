// Ten thousand random events on the window, as a careless user and a
// misbehaving clipboard give them: clicks of every button anywhere, the
// wheel, typed Latin, Cyrillic, emoji and control characters, pastes of an
// empty, a huge, a picture-only and an HTML-only clipboard, undo, select
// all, Tab, Return, page switches, slider and list keys.
//
// It fails on a crash, on a hang (a watchdog ends it), or on a field that
// holds more characters than its limit, and prints the seed; the seed comes
// from LCDTABLES_SEED when set, so that a failing run can be repeated.
//
// It cannot touch the machine: the window's file choosers and questions
// are the test's own (they name files in a temporary folder only), HOME and
// the working directory are in that folder, and at the end the real HOME,
// the build tree and the temporary folder's parent must be as they were.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/preview_window.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

namespace {

std::atomic<long> g_progress{0};
std::uint64_t g_seed = 0;

// Ends the run when no event has finished for a long time.
void StartWatchdog() {
  std::thread([] {
    long last = -1;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(60));
      const long now = g_progress.load();
      if (now == last) {
        std::fprintf(stderr, "hang after event %ld, seed %llu\n", now,
                     static_cast<unsigned long long>(g_seed));
        std::_Exit(3);
      }
      last = now;
    }
  }).detach();
}

QString HugeText() {
  static const QString text = [] {
    QString t;
    while (t.size() < (1 << 20)) t += "Бегущая строка 😀 line\n";
    return t;
  }();
  return text;
}

// What a folder holds: every entry's path, size and time, depth levels
// down; the folders in skip are left out.
QStringList Snapshot(const QString& root, int depth, const QStringList& skip = {}) {
  QStringList entries;
  QDir dir(root);
  for (const QFileInfo& info : dir.entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (skip.contains(info.fileName())) continue;
    entries << QString("%1 %2 %3")
                   .arg(info.filePath())
                   .arg(info.isDir() ? -1 : info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
    if (info.isDir() && !info.isSymLink() && depth > 1) {
      entries << Snapshot(info.filePath(), depth - 1, skip);
    }
  }
  return entries;
}

// File choosers that name files in one folder only, and random answers.
class FolderDialogs : public Dialogs {
 public:
  FolderDialogs(QString folder, std::mt19937_64& random)
      : folder_(std::move(folder)), random_(random) {}
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return Pick();
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return Pick();
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString&,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton) override {
    QList<QMessageBox::StandardButton> offered;
    for (const auto button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel,
                              QMessageBox::Yes, QMessageBox::SaveAll}) {
      if (buttons.testFlag(button)) offered << button;
    }
    if (offered.isEmpty()) return QMessageBox::Cancel;
    return offered[static_cast<qsizetype>(random_() % static_cast<std::size_t>(offered.size()))];
  }
  void Tell(QWidget*, QMessageBox::Icon, const QString&, const QString&) override {}

 private:
  QString Pick() {
    switch (random_() % 4) {
      case 0:
        return {};  // cancelled
      case 1:
        return folder_ + "/missing/project.toml";
      default:
        return folder_ + QString("/project%1.toml").arg(random_() % 3);
    }
  }
  QString folder_;
  std::mt19937_64& random_;
};

}  // namespace

class RandomEventTest : public QObject {
  Q_OBJECT

  QString parent_, work_, real_home_, build_tree_;
  QStringList home_before_, build_before_, parent_before_;
  const QStringList skip_ = {"Testing", ".cache"};

 private slots:
  void initTestCase() {
    // A folder of the test's own, with a file beside the work folder that
    // must stay as it is.
    QByteArray pattern = QDir::tempPath().toUtf8() + "/lcdtables-random-XXXXXX";
    QVERIFY(mkdtemp(pattern.data()) != nullptr);
    parent_ = QString::fromUtf8(pattern);
    work_ = parent_ + "/work";
    QVERIFY(QDir().mkpath(work_ + "/home"));
    QFile sentinel(parent_ + "/sentinel.txt");
    QVERIFY(sentinel.open(QIODevice::WriteOnly));
    sentinel.write("stays\n");
    sentinel.close();
    real_home_ = qEnvironmentVariable("HOME");
    build_tree_ = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
    home_before_ = Snapshot(real_home_, 2, skip_);
    build_before_ = Snapshot(build_tree_, 3, skip_);
    parent_before_ = Snapshot(parent_, 1, {"work"});
    qputenv("HOME", (work_ + "/home").toUtf8());
    QVERIFY(QDir::setCurrent(work_));

    // The offscreen platform says so on every popup: no news here.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (text.startsWith("This plugin does not support")) return;
          std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
  }

  void randomEvents() {
    g_seed = qEnvironmentVariableIsSet("LCDTABLES_SEED")
                 ? qEnvironmentVariable("LCDTABLES_SEED").toULongLong()
                 : std::random_device{}();
    std::printf("random events, seed %llu (LCDTABLES_SEED=%llu repeats this run)\n",
                static_cast<unsigned long long>(g_seed), static_cast<unsigned long long>(g_seed));
    std::fflush(stdout);
    StartWatchdog();
    std::mt19937_64 random(g_seed);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    // A menu or list popup that runs its own event loop is closed from
    // inside it, as a user's next click elsewhere would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();  // a file dialog
    });
    closer.start(20);

    FolderDialogs dialogs(work_, random);
    TForm1 form;
    form.SetDialogs(&dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* pages = form.findChild<QTabWidget*>("PageControl1");
    const struct {
      const char* name;
      int limit;
    } limited[] = {{"Edit1", 8}, {"Edit3", 8}, {"Edit5", 40}, {"Edit6", 40}};

    const QStringList typed = {"a", "Z", "7",  " ",      ";",      "\\", "'",  "ж",   "Ё",
                               "Щ", "😀", "中", "\u0306", "\u202E", "\t", "\r", "\x01"};
    constexpr int kEvents = 10000;
    for (int event = 0; event < kEvents; ++event) {
      QWidget* focus = QApplication::focusWidget();
      if (focus == nullptr) focus = &form;
      switch (pick(12)) {
        case 0:
        case 1: {  // a click anywhere in the window or the preview, any button
          QWidget* window = &form;
          if (form.Preview() != nullptr && form.Preview()->isVisible() && pick(3) == 0) {
            window = form.Preview();
          }
          const QPoint at(static_cast<int>(pick(static_cast<std::size_t>(window->width()))),
                          static_cast<int>(pick(static_cast<std::size_t>(window->height()))));
          QWidget* target = window->childAt(at);
          if (target == nullptr) target = window;
          const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
          const Qt::MouseButton button = buttons[pick(3)];
          const QPoint local = target->mapFrom(window, at);
          QTest::mouseClick(target, button, Qt::NoModifier, local);
          if (button == Qt::RightButton) {
            QContextMenuEvent request(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
            QApplication::sendEvent(target, &request);
          }
          break;
        }
        case 2: {  // the wheel
          const QPoint at(static_cast<int>(pick(static_cast<std::size_t>(form.width()))),
                          static_cast<int>(pick(static_cast<std::size_t>(form.height()))));
          QWidget* target = form.childAt(at);
          if (target == nullptr) target = &form;
          const QPoint local = target->mapFrom(&form, at);
          QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(),
                            QPoint(0, pick(2) == 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
          QApplication::sendEvent(target, &wheel);
          break;
        }
        case 3:
        case 4: {  // typing
          const QString text =
              typed[static_cast<qsizetype>(pick(static_cast<std::size_t>(typed.size())))];
          QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, text, Qt::NoModifier);
          break;
        }
        case 5: {  // a paste of some clipboard
          auto* data = new QMimeData;
          switch (pick(6)) {
            case 0:
              break;  // empty
            case 1:
              if (pick(20) == 0) data->setText(HugeText());
              break;
            case 2: {
              QImage image(8, 8, QImage::Format_RGB32);
              image.fill(Qt::blue);
              data->setImageData(image);
              break;
            }
            case 3:
              data->setHtml("<i>курсив</i>");
              break;
            default:
              data->setText("Привет 😀 1234567890");
          }
          QApplication::clipboard()->setMimeData(data);
          if (pick(2) == 0) {
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
          } else {
            QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
          }
          break;
        }
        case 6: {  // undo, redo, select all, delete; now and then open or save
          const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
              {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier},
              {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_Delete, Qt::NoModifier},
              {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier},
              {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_Delete, Qt::NoModifier},
              {Qt::Key_O, Qt::ControlModifier},    {Qt::Key_S, Qt::ControlModifier}};
          const auto& [key, modifiers] = keys[pick(10)];
          QTest::keyClick(focus, key, modifiers);
          break;
        }
        case 7:
          QTest::keyClick(focus, pick(3) == 0 ? Qt::Key_Backtab : Qt::Key_Tab);
          break;
        case 8:
          QTest::keyClick(focus, pick(2) == 0 ? Qt::Key_Return : Qt::Key_Space);
          break;
        case 9:
          if (pick(8) == 0) {  // the preview: F2 opens it, or it is closed
            if (form.Preview() != nullptr && form.Preview()->isVisible() && pick(2) == 0) {
              form.Preview()->close();
            } else {
              QTest::keyClick(focus, Qt::Key_F2);
            }
          } else {
            pages->setCurrentIndex(static_cast<int>(pick(6)));
          }
          break;
        case 10: {  // slider and list keys
          const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,  Qt::Key_Down,
                                  Qt::Key_PageUp, Qt::Key_Home,  Qt::Key_End, Qt::Key_F4};
          QTest::keyClick(focus, keys[pick(8)]);
          break;
        }
        default: {  // a button pressed by its name
          const QList<QAbstractButton*> buttons =
              pages->currentWidget()->findChildren<QAbstractButton*>();
          if (!buttons.isEmpty()) {
            buttons[static_cast<qsizetype>(pick(static_cast<std::size_t>(buttons.size())))]
                ->click();
          }
        }
      }
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (event % 16 == 0) QApplication::processEvents();

      for (const auto& field : limited) {
        const auto* edit = form.findChild<QLineEdit*>(field.name);
        const int count = CharacterCount(edit->text());
        if (count > field.limit) {
          QFAIL(qPrintable(QString("event %1, seed %2: %3 holds %4 characters, at most %5")
                               .arg(event)
                               .arg(g_seed)
                               .arg(field.name)
                               .arg(count)
                               .arg(field.limit)));
        }
      }
      // Keep the huge pastes from piling up in the text areas.
      if (event % 500 == 499) {
        for (auto* memo : form.findChildren<QPlainTextEdit*>()) memo->clear();
        form.findChild<QLineEdit*>("Edit7")->clear();
      }
      g_progress.store(event + 1);
    }
    const lcd::Glyph glyph = form.TabSheet7->CellGlyph();
    for (int n = 1; n <= lcd::kGlyphCells; ++n) {
      QVERIFY(glyph.Cell(n) == lcd::CellColour::White || glyph.Cell(n) == lcd::CellColour::Black);
    }
    std::printf("random events: %d events, seed %llu, the preview %s\n", kEvents,
                static_cast<unsigned long long>(g_seed),
                form.Preview() != nullptr ? "opened" : "never opened");
  }

  void cleanupTestCase() {
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    qputenv("HOME", real_home_.toUtf8());
    QCOMPARE(Snapshot(real_home_, 2, skip_), home_before_);
    QCOMPARE(Snapshot(build_tree_, 3, skip_), build_before_);
    QCOMPARE(Snapshot(parent_, 1, {"work"}), parent_before_);
    QVERIFY(QDir(parent_).removeRecursively());
  }
};

QTEST_MAIN(RandomEventTest)
#include "ui_random_test.moc"
