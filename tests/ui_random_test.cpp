// Ten thousand random events on the window, as a careless user and a
// misbehaving clipboard give them: clicks of every button anywhere, the
// wheel, typed Latin, Cyrillic, emoji and control characters, pastes of an
// empty, a huge, a picture-only and an HTML-only clipboard, undo, select
// all, Tab, Return, page switches, slider and list keys.
//
// It fails on a crash, on a hang (a watchdog ends it), on a field that holds
// more characters than its limit, on a dialog the window opens past its
// Dialogs, and on a window that shows other texts, another glyph or another
// modified mark than its workspace holds. The seed is fixed, so that a
// failing run fails again; LCDTABLES_SEED gives another (for soak runs),
// and the run prints it. A seed replays: every draw comes from it (RND's
// too), and menus that run their own event loop are closed from the event
// sequence, not by a timer. A second test runs the first events twice and
// compares what each event did.
//
// It cannot touch the machine: the window's file choosers and questions
// are the test's own (they name files in a temporary folder only), HOME and
// the working directory are in that folder, and at the end the real HOME,
// the build tree and the temporary folder's parent must be as they were.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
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
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#include "project/workspace.h"
#include "ui/dialogs.h"
#include "ui/generator_page.h"
#include "ui/preview_window.h"
#include "ui/tform1.h"
#include "ui/widgets.h"

namespace {

// The seed of every run that LCDTABLES_SEED does not change.
constexpr std::uint64_t kSeed = 20250117;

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
// down; entries named in skip_names and the paths in skip_paths are left
// out.
QStringList Snapshot(const QString& root, int depth, const QStringList& skip_names,
                     const QStringList& skip_paths) {
  QStringList entries;
  QDir dir(root);
  for (const QFileInfo& info : dir.entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (skip_names.contains(info.fileName())) continue;
    if (skip_paths.contains(info.absoluteFilePath()) ||
        skip_paths.contains(info.canonicalFilePath())) {
      continue;
    }
    entries << QString("%1 %2 %3")
                   .arg(info.filePath())
                   .arg(info.isDir() ? -1 : info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
    if (info.isDir() && !info.isSymLink() && depth > 1) {
      entries << Snapshot(info.filePath(), depth - 1, skip_names, skip_paths);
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
                              QMessageBox::Yes, QMessageBox::SaveAll, QMessageBox::Apply}) {
      if (buttons.testFlag(button)) offered << button;
    }
    if (offered.isEmpty()) return QMessageBox::Cancel;
    return offered[static_cast<qsizetype>(random_() % static_cast<std::size_t>(offered.size()))];
  }
  void Tell(QWidget*, QMessageBox::Icon, const QString&, const QString&) override {}
  bool AskPins(QWidget*, const QString&, TrafficPins&) override { return random_() % 2 == 0; }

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

// Closes every popup; a modal dialog, which the window should only open
// through its Dialogs, is closed and noted.
void ClosePopups(QStringList& stray_dialogs) {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  if (QWidget* dialog = QApplication::activeModalWidget()) {
    stray_dialogs
        << QString("%1 \"%2\"").arg(dialog->metaObject()->className(), dialog->windowTitle());
    dialog->close();
  }
}

// Where the window and its workspace differ: the pages' texts, the cells'
// glyph and the title's modified mark; empty when they agree.
QString Disagreement(const TForm1& form) {
  const lcd::Workspace& work = form.Work();
  const auto text = [&](const char* name) {
    return form.findChild<QLineEdit*>(name)->text().toStdString();
  };
  const struct {
    lcd::TableKind kind;
    std::vector<std::string> shown;
  } pages[] = {{lcd::TableKind::TwoLine, {text("Edit1"), text("Edit3")}},
               {lcd::TableKind::RunningLine, {text("Edit5"), text("Edit6")}},
               {lcd::TableKind::Array, {text("Edit7")}}};
  for (const auto& page : pages) {
    if (work.Page(page.kind).texts != page.shown) {
      return QString("the %1 page shows other texts than the workspace holds")
          .arg(QString::fromUtf8(lcd::TableKindName(page.kind).data()));
    }
  }
  if (work.Page(lcd::TableKind::Glyph).glyph != form.TabSheet7->CellGlyph()) {
    return "the cells show another glyph than the workspace holds";
  }
  if (form.isWindowModified() != work.Modified()) {
    return QString("the title says %1, the workspace %2")
        .arg(form.isWindowModified() ? "modified" : "saved")
        .arg(work.Modified() ? "modified" : "saved");
  }
  return {};
}

// The window's state as one hash: every field's and text area's text, the
// cells, the bank, and the project files in folder.
QString Digest(const TForm1& form, const QString& folder) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const auto* edit : form.findChildren<QLineEdit*>()) hash.addData(edit->text().toUtf8());
  for (const auto* memo : form.findChildren<QPlainTextEdit*>()) {
    hash.addData(memo->toPlainText().toUtf8());
  }
  const lcd::Glyph glyph = form.TabSheet7->CellGlyph();
  for (int n = 1; n <= lcd::kGlyphCells; ++n) {
    hash.addData(QByteArrayView(glyph.Cell(n) == lcd::CellColour::White ? "w" : "b"));
  }
  for (const lcd::Glyph& slot : form.Work().UserBank()) {
    for (int n = 1; n <= lcd::kGlyphCells; ++n) {
      hash.addData(QByteArrayView(slot.Cell(n) == lcd::CellColour::White ? "w" : "b"));
    }
  }
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
    QFile file(info.filePath());
    hash.addData(info.fileName().toUtf8());
    if (file.open(QIODevice::ReadOnly)) hash.addData(file.readAll());
  }
  return QString::fromLatin1(hash.result().toHex());
}

// What a run did: one line an event (what it was, on which control, and
// the control with the focus after it), the state it ended in, and the
// first fault, if any.
struct Run {
  QStringList trace;
  QString end;
  QString fault;
};

QString NameOf(const QObject* object) {
  if (object == nullptr) return "-";
  return object->objectName().isEmpty() ? QString(object->metaObject()->className())
                                        : object->objectName();
}

// count random events from seed on a new window whose file choosers name
// files in folder.
Run RandomEvents(std::uint64_t seed, int count, const QString& folder) {
  Run run;
  std::mt19937_64 random(seed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  QApplication::clipboard()->clear();
  QStringList stray_dialogs;

  FolderDialogs dialogs(folder, random);
  TForm1 form;
  form.SetDialogs(&dialogs);
  std::uint64_t fills = seed;
  form.TabSheet7->SetSeedClock([&fills] { return ++fills; });
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    run.fault = "the window was never shown";
    return run;
  }
  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  const struct {
    const char* name;
    int limit;
  } limited[] = {{"Edit1", 8}, {"Edit3", 8}, {"Edit5", 40}, {"Edit6", 40}};

  const QStringList typed = {"a", "Z", "7",  " ",      ";",      "\\", "'",  "ж",   "Ё",
                             "Щ", "😀", "中", "\u0306", "\u202E", "\t", "\r", "\x01"};
  for (int event = 0; event < count; ++event) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) focus = &form;
    QString did;
    // A menu that runs its own event loop (a scroll bar's, a spin box's)
    // is closed from inside it, at its loop's first turn, as a user's next
    // click elsewhere would close it.
    QMetaObject::invokeMethod(
        qApp, [&stray_dialogs] { ClosePopups(stray_dialogs); }, Qt::QueuedConnection);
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
        did = QString("click %1 on %2").arg(int(button)).arg(NameOf(target));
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
        const int delta = pick(2) == 0 ? 120 : -120;
        did = QString("wheel %1 on %2").arg(delta).arg(NameOf(target));
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        break;
      }
      case 3:
      case 4: {  // typing
        const QString text =
            typed[static_cast<qsizetype>(pick(static_cast<std::size_t>(typed.size())))];
        did = QString("type U+%1").arg(text.front().unicode(), 4, 16, QChar('0'));
        QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, text, Qt::NoModifier);
        break;
      }
      case 5: {  // a paste of some clipboard
        auto* data = new QMimeData;
        const std::size_t kind = pick(6);
        switch (kind) {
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
        did = QString("paste %1").arg(kind);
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
        did = QString("key %1 %2").arg(key).arg(modifiers.toInt());
        QTest::keyClick(focus, key, modifiers);
        break;
      }
      case 7: {
        const Qt::Key key = pick(3) == 0 ? Qt::Key_Backtab : Qt::Key_Tab;
        did = QString("key %1").arg(key);
        QTest::keyClick(focus, key);
        break;
      }
      case 8: {
        const Qt::Key key = pick(2) == 0 ? Qt::Key_Return : Qt::Key_Space;
        did = QString("key %1").arg(key);
        QTest::keyClick(focus, key);
        break;
      }
      case 9:
        if (pick(8) == 0) {  // the preview: F2 opens it, or it is closed
          if (form.Preview() != nullptr && form.Preview()->isVisible() && pick(2) == 0) {
            did = "close the preview";
            form.Preview()->close();
          } else {
            did = "F2";
            QTest::keyClick(focus, Qt::Key_F2);
          }
        } else {
          const int page = static_cast<int>(pick(6));
          did = QString("page %1").arg(page);
          pages->setCurrentIndex(page);
        }
        break;
      case 10: {  // slider and list keys
        const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,  Qt::Key_Down,
                                Qt::Key_PageUp, Qt::Key_Home,  Qt::Key_End, Qt::Key_F4};
        const Qt::Key key = keys[pick(8)];
        did = QString("key %1").arg(key);
        QTest::keyClick(focus, key);
        break;
      }
      default: {  // a button pressed by its name
        const QList<QAbstractButton*> buttons =
            pages->currentWidget()->findChildren<QAbstractButton*>();
        if (!buttons.isEmpty()) {
          QAbstractButton* button =
              buttons[static_cast<qsizetype>(pick(static_cast<std::size_t>(buttons.size())))];
          did = "press " + NameOf(button);
          button->click();
        }
      }
    }
    ClosePopups(stray_dialogs);
    if (event % 16 == 0) QApplication::processEvents();
    run.trace
        << QString("%1 %2, focus %3").arg(event).arg(did, NameOf(QApplication::focusWidget()));

    const QString at = QString("event %1 (%2), seed %3: ").arg(event).arg(did).arg(seed);
    for (const auto& field : limited) {
      const auto* edit = form.findChild<QLineEdit*>(field.name);
      const int characters = CharacterCount(edit->text());
      if (characters > field.limit) {
        run.fault = at + QString("%1 holds %2 characters, at most %3")
                             .arg(field.name)
                             .arg(characters)
                             .arg(field.limit);
        return run;
      }
    }
    if (!stray_dialogs.isEmpty()) {
      run.fault = at + "a dialog past the window's Dialogs: " + stray_dialogs.join(", ");
      return run;
    }
    if (event % 100 == 99 || event + 1 == count) {
      if (const QString disagreement = Disagreement(form); !disagreement.isEmpty()) {
        run.fault = at + disagreement;
        return run;
      }
    }
    // Keep the huge pastes from piling up in the text areas.
    if (event % 500 == 499) {
      for (auto* memo : form.findChildren<QPlainTextEdit*>()) memo->clear();
      form.findChild<QLineEdit*>("Edit7")->clear();
    }
    g_progress.store(event + 1);
  }
  run.end = Digest(form, folder);
  if (form.Preview() != nullptr) run.end += ", the preview opened";
  return run;
}

}  // namespace

class RandomEventTest : public QObject {
  Q_OBJECT

  QString parent_, work_, real_home_, build_tree_;
  QStringList home_before_, build_before_, parent_before_;
  QStringList skip_paths_;
  const QStringList skip_names_ = {"Testing", ".cache"};
  int folders_ = 0;

  // A new folder for a run's project files.
  QString NewFolder() {
    const QString folder = work_ + QString("/run%1").arg(++folders_);
    QDir().mkpath(folder);
    return folder;
  }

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
    // The temporary folder, where other tests come and go, and the build
    // tree (checked apart) may lie inside HOME.
    skip_paths_ = {QDir(QDir::tempPath()).absolutePath(), QDir(QDir::tempPath()).canonicalPath(),
                   build_tree_};
    home_before_ = Snapshot(real_home_, 2, skip_names_, skip_paths_);
    build_before_ = Snapshot(build_tree_, 3, skip_names_, {});
    parent_before_ = Snapshot(parent_, 1, {"work"}, {});
    qputenv("HOME", (work_ + "/home").toUtf8());
    QVERIFY(QDir::setCurrent(work_));

    // The offscreen platform says so on every popup: no news here.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (text.startsWith("This plugin does not support")) return;
          std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
    g_seed = qEnvironmentVariableIsSet("LCDTABLES_SEED")
                 ? qEnvironmentVariable("LCDTABLES_SEED").toULongLong()
                 : kSeed;
    std::printf("random events, seed %llu (LCDTABLES_SEED=N runs another)\n",
                static_cast<unsigned long long>(g_seed));
    std::fflush(stdout);
    StartWatchdog();
  }

  void randomEvents() {
    constexpr int kEvents = 10000;
    const Run run = RandomEvents(g_seed, kEvents, NewFolder());
    QVERIFY2(run.fault.isEmpty(), qPrintable(run.fault));
    std::printf("random events: %d events, seed %llu, ended in %s\n", kEvents,
                static_cast<unsigned long long>(g_seed), qPrintable(run.end));
  }

  // The same seed twice: the same events on the same controls, and the same
  // end.
  void aSeedReplays() {
    constexpr int kEvents = 1500;
    const Run first = RandomEvents(g_seed, kEvents, NewFolder());
    const Run second = RandomEvents(g_seed, kEvents, NewFolder());
    QVERIFY2(first.fault.isEmpty(), qPrintable(first.fault));
    QVERIFY2(second.fault.isEmpty(), qPrintable(second.fault));
    for (qsizetype i = 0; i < std::min(first.trace.size(), second.trace.size()); ++i) {
      QVERIFY2(first.trace[i] == second.trace[i],
               qPrintable(first.trace[i] + "\nthen\n" + second.trace[i]));
    }
    QCOMPARE(first.trace.size(), second.trace.size());
    QCOMPARE(first.end, second.end);
  }

  void cleanupTestCase() {
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    qputenv("HOME", real_home_.toUtf8());
    QCOMPARE(Snapshot(real_home_, 2, skip_names_, skip_paths_), home_before_);
    QCOMPARE(Snapshot(build_tree_, 3, skip_names_, {}), build_before_);
    QCOMPARE(Snapshot(parent_, 1, {"work"}, {}), parent_before_);
    QVERIFY(QDir(parent_).removeRecursively());
  }
};

QTEST_MAIN(RandomEventTest)
#include "ui_random_test.moc"
