// The character generator page ("Знакогенератор"): the cells, their
// buttons and the list of built-in glyphs.
#include "tests/ui_fixture.h"

class GeneratorPageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void cellsSitOnTheGrid() {
    for (int n = 1; n <= 40; ++n) {
      const int row = (n - 1) / 5, column = (n - 1) % 5;
      auto* cell = Find<TShape>(QString("Shape%1").arg(n).toLatin1().constData());
      QCOMPARE(cell->geometry(), QRect(85 + 13 * column, 39 + 13 * row, 13, 14));
      QCOMPARE(cell->focusPolicy(), Qt::NoFocus);
    }
  }

  void rightClickToggles() {
    RightClick(1);
    QCOMPARE(WhiteCells(), 39);
    QTest::mouseClick(Find<TShape>("Shape2"), Qt::LeftButton);  // does nothing
    QCOMPARE(WhiteCells(), 39);
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4")),
             (QStringList{";таблица символов (коды для прошивки знакогенератора)",
                          "TBL_CHAR:", "   DB 16,00,00,00,00,00,00,00 ;символ пользователя"}));
    RightClick(1);
    QCOMPARE(WhiteCells(), 40);
  }

  void shiftsWithAndWithoutLoop() {
    RightClick(1);
    RightClick(22);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    for (int i = 0; i < 5; ++i) Click("Button13");
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);
    // Cell n is row (n - 1) / 5, column (n - 1) % 5: cell 1 is the top left,
    // 22 row 4, column 1. With the loop, each shift moves both black cells
    // one step, the one at the edge coming in on the other side.
    const struct {
      const char* button;
      QSet<int> black;
    } shifts[] = {{"Button11", {36, 17}},  // up
                  {"Button14", {6, 27}},   // down
                  {"Button13", {5, 21}},   // left
                  {"Button12", {2, 23}}};  // right
    for (const auto& [button, black] : shifts) {
      form_->TabSheet7->SetCellGlyph(drawn);
      Click(button);
      QSet<int> shown;
      const lcd::Glyph glyph = form_->TabSheet7->CellGlyph();
      for (int n = 1; n <= lcd::kGlyphCells; ++n) {
        if (glyph.Cell(n) == lcd::CellColour::Black) shown.insert(n);
      }
      QVERIFY2(shown == black, button);
    }
    Find<QCheckBox>("BtnLoop")->setChecked(false);
    form_->TabSheet7->SetCellGlyph(drawn);
    for (int i = 0; i < 5; ++i) Click("Button13");
    QCOMPARE(WhiteCells(), 40);
  }

  void setClearInvert() {
    Click("Button8");
    QCOMPARE(WhiteCells(), 0);
    Click("Button9");
    QCOMPARE(WhiteCells(), 40);
    RightClick(5);
    Click("Button10");
    QCOMPARE(WhiteCells(), 1);
  }

  void builtinGlyphsFromTheList() {
    auto* list = Find<QComboBox>("ComboBox1");
    Click("Button8");
    list->setCurrentIndex(0);
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 04,04,04,04,04,00,04,00 ;символ пользователя");
    // An entry whose character has no display code, and text that names no
    // entry, leave it.
    const lcd::Glyph exclamation = form_->TabSheet7->CellGlyph();
    list->setCurrentIndex(92 - 33);  // the backslash
    QCOMPARE(form_->TabSheet7->CellGlyph(), exclamation);
    list->setEditText("нет такого");
    QCOMPARE(form_->TabSheet7->CellGlyph(), exclamation);
    // Entries past the twenty-first draw the ROM's glyph of their character.
    list->setCurrentIndex(198 - 33);  // Ж
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 21,21,21,14,21,21,21,00 ;символ пользователя");
    // Typing an entry's text chooses it.
    list->setEditText("0 (48)");
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[2],
             "   DB 14,17,17,17,17,17,14,00 ;символ пользователя");
  }

  void theCharacterListDrawsLettersNoRomHas() {
    auto* list = Find<QComboBox>("ComboBox1");
    form_->TabSheet7->SetCellGlyph(lcd::Glyph{});
    list->setCurrentIndex(list->findText("Ї (175)"));
    QCOMPARE(form_->TabSheet7->CellGlyph(), lcd::Glyph{});  // no display code: nothing
    Find<QCheckBox>("RomSymbolsBox")->setChecked(true);
    list->setCurrentIndex(list->findText("Є (170)"));
    // As the program's drawn letters have it (cyrillic-letters-5x8.txt).
    QCOMPARE(lcd::RowsOf(form_->TabSheet7->CellGlyph()),
             (lcd::GlyphRows{0x0E, 0x11, 0x10, 0x1E, 0x10, 0x11, 0x0E, 0x00}));
  }

  void theListIsReadable() {
    auto* list = Find<QComboBox>("ComboBox1");
    list->showPopup();
    const QFontMetrics metrics(list->view()->font());
    QVERIFY(list->view()->width() >= metrics.horizontalAdvance("Ш (216)"));
    list->hidePopup();
    list->setCurrentIndex(150);
    QCOMPARE(list->lineEdit()->cursorPosition(), 0);
    // Completion keeps the case: я is not Я (223).
    list->setFocus();
    list->lineEdit()->clear();
    QTest::sendKeyEvent(QTest::Click, list->lineEdit(), Qt::Key_unknown, QString("я"),
                        Qt::NoModifier);
    QVERIFY(list->currentText().startsWith("я"));
    QVERIFY2(!list->currentText().contains("223"), qPrintable(list->currentText()));
    QCOMPARE(list->findText("я (223)", Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
  }

  void theWheelChangesTheListOnlyWithTheFocus() {
    auto* list = Find<QComboBox>("ComboBox1");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet7"));
    list->setCurrentIndex(0);  // the exclamation mark
    RightClick(40);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    Find<QPushButton>("Button5")->setFocus();
    const QPoint at(10, 10);
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Button5");
    list->setFocus();
    QWheelEvent again(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &again);
    QCOMPARE(list->currentIndex(), 1);
  }

  void randomFillFollowsTheSlider() {
    auto* slider = Find<QSlider>("TrackBar1");
    for (const int threshold : {10, 90}) {
      slider->setValue(threshold);
      int white = 0;
      for (int i = 0; i < 20; ++i) {
        Click("Button15");
        white += WhiteCells();
      }
      const double share = 100.0 * white / (20 * 40);
      if (threshold == 10) QVERIFY2(share < 25, qPrintable(QString::number(share)));
      if (threshold == 90) QVERIFY2(share > 75, qPrintable(QString::number(share)));
    }
    // Quick presses do not repeat a glyph.
    slider->setValue(50);
    QSet<QString> glyphs;
    for (int i = 0; i < 10; ++i) {
      Click("Button15");
      Click("Button5");
      glyphs.insert(Find<QPlainTextEdit>("Memo4")->toPlainText());
    }
    QCOMPARE(glyphs.size(), 10);
  }
};

LCDTABLES_UI_TEST(GeneratorPageTest);

#include "ui_generator_page_test.moc"
