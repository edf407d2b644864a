// The running-line page ("Бегущая строка").
#include "tests/ui_fixture.h"

class RunningLinePageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void redStaysUntilTheNextConversion() {
    auto* edit5 = Find<QLineEdit>("Edit5");
    auto* edit6 = Find<QLineEdit>("Edit6");
    Click("Button2");
    QCOMPARE(Base(edit5), NormalBase(edit5));
    QCOMPARE(Base(edit6), NormalBase(edit6));

    edit5->setFocus();
    edit5->end(false);
    QTest::keyClick(edit5, Qt::Key_Backspace);
    QTest::keyClicks(edit5, "'");
    Click("Button2");
    QCOMPARE(Base(edit5), kRed);
    QCOMPARE(Base(edit6), NormalBase(edit6));
    QTest::keyClick(edit5, Qt::Key_Backspace);
    QTest::keyClicks(edit5, "!");
    QCOMPARE(Base(edit5), kRed);
    Click("Button2");
    QCOMPARE(Base(edit5), NormalBase(edit5));
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo1"))[0], ";Таблица бегущей строки для LCD-индикатора");
  }
};

LCDTABLES_UI_TEST(RunningLinePageTest);

#include "ui_running_line_page_test.moc"
