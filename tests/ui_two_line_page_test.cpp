// The two-line page ("2 строки"): texts to codes and back.
#include "tests/ui_fixture.h"

class TwoLinePageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void twoLineConversionRightAfterStart() {
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")),
             (QStringList{";Таблица для LCD-индикатора",
                          "TBL_STR2:", "   DB 032,066,066,069,224,165,084,069   ; ВВЕДИТЕ",
                          "   DB 032,084,069,075,067,084,032,033   ; ТЕКСТ !"}));
    QCOMPARE(Find<QLineEdit>("Edit2")->text(), "32,66,66,69,224,165,84,69,");
    QCOMPARE(Find<QLineEdit>("Edit4")->text(), "32,84,69,75,67,84,32,33,");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), NormalBase(Find<QLineEdit>("Edit2")));
    QCOMPARE(Base(Find<QLineEdit>("Edit4")), NormalBase(Find<QLineEdit>("Edit4")));

    // Pressing again replaces the listing, it does not add to it.
    Click("Button1");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")).size(), 4);
  }

  void wrongLengthColoursTheCodeField() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    edit1->setFocus();
    edit1->end(false);
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QCOMPARE(edit1->text(), " ВВЕДИТ");
    Click("Button1");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
    QCOMPARE(Base(edit1), NormalBase(edit1));
    QCOMPARE(Base(Find<QLineEdit>("Edit4")), NormalBase(edit1));
  }

  void returnOnButton1Converts() {
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet1"));
    auto* edit3 = Find<QLineEdit>("Edit3");
    edit3->setFocus();
    QTest::keyClick(edit3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Button1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo3")).size(), 4);
  }

  void decodingBack() {
    auto* edit2 = Find<QLineEdit>("Edit2");
    auto* edit4 = Find<QLineEdit>("Edit4");
    edit2->setText("72,101,108,108,111,32,33,33,");
    edit4->setText("   DB 032,084,069,075,300   ;x");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "Hello !!");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕК?");  // the Cyrillic letters stay
    QCOMPARE(Base(edit2), NormalBase(edit2));
    QCOMPARE(Base(edit4), kRed);
    edit4->setText("72,101");
    Click("Button3");
    QCOMPARE(Base(edit4), kYellow);
  }

  void decodingBlankCodesLeavesTheTexts() {
    Click("Button3");  // right after start: both code fields hold a blank
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕКСТ !");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
  }

  void decodingIsOneUndoStep() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    Find<QLineEdit>("Edit2")->setText("72,101,108,108,111,32,33,33,");
    Click("Button3");
    QCOMPARE(edit1->text(), "Hello !!");
    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), " ВВЕДИТЕ");
  }

  void decodingKeepsTheLettersTheCodesCameFrom() {
    Click("Button1");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), " ВВЕДИТЕ");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " ТЕКСТ !");
    // Where nothing is to keep, each code gives the character that maps to it.
    Find<QLineEdit>("Edit3")->clear();
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit3")->text(), " TEKCT !");
  }

  void decodingKeepsToTheFieldsLimit() {
    Find<QLineEdit>("Edit2")->setText("49,50,51,52,53,54,55,56,57,48,");
    Click("Button3");
    QCOMPARE(Find<QLineEdit>("Edit1")->text(), "12345678");
    QCOMPARE(Base(Find<QLineEdit>("Edit2")), kYellow);
  }

  void aPasteCutToTheLimitIsUndoable() {
    auto* edit1 = Find<QLineEdit>("Edit1");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet1"));
    edit1->clear();
    edit1->setFocus();
    QTest::keyClicks(edit1, "ABC");
    QApplication::clipboard()->setText(QString("Привет, мир! ").repeated(25).left(320));
    QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABCПриве");
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABC");
    // The context menu's paste does the same.
    QMenu* menu = nullptr;
    QTimer::singleShot(0, [&] { menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              edit1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit1, &request);
    QTRY_VERIFY(menu != nullptr);
    QAction* paste = LineEditMenuAction(*menu, "&Paste");
    QVERIFY(paste != nullptr);
    paste->trigger();
    menu->close();
    QCOMPARE(edit1->text(), "ABCПриве");
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), "ABC");
  }

  void listingsOfOtherFormatsAreNotWrapped() {
    auto* memo3 = Find<QPlainTextEdit>("Memo3");
    Click("Button1");
    QCOMPARE(memo3->lineWrapMode(), QPlainTextEdit::WidgetWidth);  // db wraps
    Find<QComboBox>("FormatBox")->setCurrentText("c");
    Click("Button1");
    QCOMPARE(memo3->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo3->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(memo3->toPlainText().endsWith("};"));
  }
};

LCDTABLES_UI_TEST(TwoLinePageTest);

#include "ui_two_line_page_test.moc"
