// The options page ("ОПЦИИ"): the format, the ROM and its options, as
// every page writes by them.
#include "tests/ui_fixture.h"

class OptionsPageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void theFormatAppliesToEveryPage() {
    auto* format = Find<QComboBox>("FormatBox");
    QCOMPARE(format->currentText(), "db");
    format->setCurrentText("avr");
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "    .db 0x20,0x42,0x42,0x45,0xE0,0xA5,0x54,0x45    ;  ВВЕДИТЕ");
    Click("Button5");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo4"))[2].startsWith("    .db 0b00000,"));
    // Arduino writes glyphs; the text pages then write C arrays.
    format->setCurrentText("arduino");
    Click("Button2");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo1"))[1], "const uint8_t TBL_RUNSTR[80] = {");
    Click("Button5");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo4"))[1], "byte TBL_CHAR[8] = {");
    Find<QCheckBox>("ProgmemBox")->setChecked(true);
    format->setCurrentText("c");
    Click("Button4");
    QVERIFY(Lines(Find<QPlainTextEdit>("Memo2"))[1].endsWith("[40] PROGMEM = {"));
    format->setCurrentText("db");
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ");
  }

  void anotherRomWithPlannedUserCharacters() {
    form_->ShowPreview();
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Click("Button1");
    // Д and И are not on the Japanese ROM: without a plan, code 255.
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,255,255,084,069   ; ВВЕДИТЕ");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kRed);
    Find<QCheckBox>("PlanBox")->setChecked(true);
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,00,01,084,069   ; ВВЕДИТЕ");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), NormalBase(Find<QLineEdit>("Edit2")));
    // The preview draws with the Japanese ROM, and the planned characters
    // as the Cyrillic ROM draws Д (E0) and И (A5).
    const lcd::RomGlyphs& a00 = lcd::FindRomProfile("japanese-a00")->Glyphs();
    std::vector<lcd::GlyphRows> first = RowOf(a00, Ascii(" BBE  TE"), 16);
    first[4] = lcd::CyrillicRom().Rows(0xE0);
    first[5] = lcd::CyrillicRom().Rows(0xA5);
    QCOMPARE(ShownArt(form_->Preview()->Picture()),
             Art({first, RowOf(a00, Ascii(" TEKCT !"), 16)}));
    // A slot the user draws is the user's: the plan moves on.
    RightClick(1);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewStore0"), Qt::LeftButton);
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3"))[2],
             "   DB 032,066,066,069,01,02,084,069   ; ВВЕДИТЕ");
  }

  void aFullBankIsSaidWhereTheUserLooks() {
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    Click("Button2");  // the running line's start text lacks more than eight letters
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages[0].contains("не хватило свободных символов пользователя"),
             qPrintable(dialogs_.messages[0]));
    QCOMPARE(Find<QLineEdit>("Edit5")->toolTip(), dialogs_.messages[0]);
  }

  void theOptionsPageTabsInItsOrder() {
    const QStringList order = {
        "StringGrid1",   "PreviewButton", "BigFontsButton", "UserCharactersBox", "FormatBox",
        "ProgmemBox",    "RoutinesBox",   "RomBox",         "FoldCaseBox",       "PlanBox",
        "RomSymbolsBox", "OpenButton",    "SaveButton",     "SaveAsButton"};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
      QWidget* next = Find<QWidget>(order[i].toLatin1().constData())->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus) || next->objectName().startsWith("qt_") ||
             next->objectName().isEmpty()) {
        next = next->nextInFocusChain();
      }
      QCOMPARE(next->objectName(), order[i + 1]);
    }
  }
};

LCDTABLES_UI_TEST(OptionsPageTest);

#include "ui_options_page_test.moc"
