// "Подпрограммы" on the options page: the project's routines, opened and
// saved with it, for the build; the pages' listings write none.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "project/project_file.h"
#include "project/workspace.h"
#include "tests/test_dialogs.h"
#include "ui/tform1.h"

namespace {

// %1 stands above the first [[table]] because a TOML key below a header would belong to that
// table, not to the project. An empty replacement leaves a blank line, so the key is absent.
constexpr const char* kProject = R"(format = "c"
%1
[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Привет !", "Мир !!!!"]

[[screen]]
name = "MAIN"
rows = ["Привет!"]
)";

}  // namespace

// Qt Test runs every slot on one object: init() gives each test a fresh form, while dialogs_ and
// dir_ carry over from test to test.
class RoutinesBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  TestDialogs dialogs_;
  QTemporaryDir dir_;

  QCheckBox* Box() { return form_->findChild<QCheckBox*>("RoutinesBox"); }
  // Each call overwrites the same p.toml. The file closes on return, so its bytes are on disk
  // before a form opens it.
  QString Write(const QString& routines) {
    const QString path = dir_.filePath("p.toml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the project");
    file.write(QString(kProject).arg(routines).toUtf8());
    return path;
  }
  // Parses the file itself, independently of the form's state. Failures use qFatal because
  // QVERIFY's bare return can't compile in a function that returns a value.
  static lcd::Project Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the project");
    auto parsed = lcd::ParseProject(file.readAll().toStdString());
    if (!std::holds_alternative<lcd::Project>(parsed)) qFatal("the saved project does not parse");
    return std::get<lcd::Project>(parsed);
  }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->SetDialogs(&dialogs_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(Box() != nullptr);
  }
  // Members are destroyed in reverse order, dialogs_ before form_; resetting here ends the form
  // while the dialogs it was given still exist.
  void cleanup() { form_.reset(); }

  void opensWithTheProject() {
    QVERIFY(form_->OpenProject(Write("routines = true")));
    QVERIFY(Box()->isChecked());
    // Reopening in the same form proves that a missing key clears a tick left by the previous
    // project.
    QVERIFY(form_->OpenProject(Write("")));
    QVERIFY(!Box()->isChecked());
  }

  void savedIntoTheProjectTheBuildWritesThem() {
    const QString path = Write("");
    QVERIFY(form_->OpenProject(path));
    Box()->setChecked(true);
    QVERIFY(form_->windowTitle().contains('*'));
    QVERIFY(form_->SaveProject(path));
    const lcd::Project saved = Read(path);
    QVERIFY(saved.routines);
    // The routine takes its name from the screen: MAIN gives MAIN_show.
    const std::string built = lcd::Workspace(saved).Build("p.toml").text;
    QVERIFY(built.find("void MAIN_show(void) {") != std::string::npos);
    // And off again.
    Box()->setChecked(false);
    QVERIFY(form_->SaveProject(path));
    QVERIFY(!Read(path).routines);
    QVERIFY(dialogs_.messages.isEmpty());
  }

  void onlyTheFormatsWithRoutinesOfferThem() {
    auto* format = form_->findChild<QComboBox*>("FormatBox");
    const struct {
      const char* format;
      bool offered;
    } cases[] = {{"c", true},   {"arduino", true}, {"avr", true},  {"gas", true},
                 {"pic", true}, {"db", false},     {"nasm", false}};
    for (const auto& c : cases) {
      format->setCurrentText(c.format);
      // A non-editable combo box ignores text it doesn't list; without this check the box would be
      // judged under the previous format.
      QCOMPARE(format->currentText(), QString(c.format));
      QVERIFY2(Box()->isEnabled() == c.offered, c.format);
    }
    // A project of nasm with routines on shows the box to be taken off.
    const QString path = Write("routines = true");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll().replace("format = \"c\"", "format = \"nasm\"");
    // Truncating also moves the position back to 0, so the changed text replaces the old from the
    // start.
    file.resize(0);
    file.write(text);
    file.close();
    QVERIFY(form_->OpenProject(path));
    QCOMPARE(format->currentText(), QString("nasm"));
    QVERIFY(Box()->isChecked() && Box()->isEnabled());
  }

  void theListingsShowNoRoutines() {
    QVERIFY(form_->OpenProject(Write("routines = true")));
    QTest::mouseClick(form_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const QString listing = form_->findChild<QPlainTextEdit*>("Memo3")->toPlainText();
    // Two texts of 8 characters make 16 bytes. Finding the table first shows the listing was
    // produced, so the absences checked next mean something.
    QVERIFY(listing.contains("const uint8_t GREETING[16] = {"));
    QVERIFY2(!listing.contains("lcd_command") && !listing.contains("GREETING_at"),
             qPrintable(listing));
  }
};

// Q_OBJECT in a .cpp needs its moc output included at the end, after the class is defined.
QTEST_MAIN(RoutinesBoxTest)
#include "routines_ui_test.moc"
