// The big-font window ("Большие символы").
#include "tests/ui_fixture.h"

class BigFontWindowTest : public WindowTest {
  Q_OBJECT

 private slots:
  void theBigFontWindowEditsIntoTheProjectAndTheBank() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "b.toml", "format = \"db\"\n");
    QVERIFY(form_->OpenProject(path));
    form_->ShowBigFonts();
    BigFontWindow* window = form_->BigFonts();
    auto* fonts = window->findChild<QComboBox*>("BigFonts");
    QCOMPARE(fonts->itemText(0), "2x2 (встроенный)");
    QCOMPARE(window->Fit().Wrong(), 0);
    const std::vector<lcd::Glyph> builtin = window->Fit().glyphs;
    // A dot toggled with the right button: the built-in font becomes the
    // project's, and the project is modified.
    auto* canvas = window->findChild<BigCanvas*>("BigCanvas");
    const QPoint dot(BigCanvas::kDot / 2, BigCanvas::kDot / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, dot, canvas->mapToGlobal(dot));
    QApplication::sendEvent(canvas, &click);
    QCOMPARE(form_->Work().Current().bigfonts.size(), std::size_t{1});
    QCOMPARE(fonts->currentText(), "BIGFONT");
    QVERIFY(form_->isWindowModified());
    const lcd::BigFont edited = lcd::BigFontOf(form_->Work().Current().bigfonts[0]);
    QVERIFY(edited.chars[0].cells[0] != lcd::BuiltinBigFont("2x2")->chars[0].cells[0]);
    QVERIFY(window->Fit().glyphs != builtin || window->Fit().Wrong() > 0);

    // Into the bank: a drawn slot is written over only when the user says so,
    // and ctrl+z takes the whole step back.
    form_->TabSheet7->SetCellGlyph(lcd::GlyphFromRows({1, 2, 3, 4, 5, 6, 7, 8}));
    form_->ShowPreview();
    form_->Preview()->findChild<QPushButton*>("PreviewStore0")->click();
    const lcd::CharacterBank drawn = form_->Work().UserBank();
    window->findChild<QPushButton*>("BigToBank")->click();
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY2(dialogs_.questions[0].startsWith(
                 "Символ пользователя 0 уже нарисован. Перезаписать? (Ctrl+Z в этом окне или в "
                 "окне «Индикатор» вернёт его)"),
             qPrintable(dialogs_.questions[0]));
    QVERIFY(form_->Work().UserBank() == drawn);
    dialogs_.answers << QMessageBox::Yes;
    window->findChild<QPushButton*>("BigToBank")->click();
    for (std::size_t slot = 0; slot < window->Fit().glyphs.size(); ++slot) {
      QVERIFY(form_->Work().UserBank()[slot] == window->Fit().glyphs[slot]);
    }
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(form_->Work().UserBank() == drawn);

    QVERIFY(form_->SaveProject(path));
    QVERIFY(Read(path).startsWith("format = \"db\"\n"));
    QVERIFY(Read(path).contains("[[bigfont]]\nname = \"BIGFONT\""));
    QVERIFY(form_->OpenProject(path));
    QVERIFY(lcd::BigFontOf(form_->Work().Current().bigfonts[0]).chars == edited.chars);
  }
};

LCDTABLES_UI_TEST(BigFontWindowTest);

#include "ui_bigfont_window_test.moc"
