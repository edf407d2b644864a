// The array page ("Массив 256 байт").
#include "tests/ui_fixture.h"

class ArrayPageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void emptyArrayText() {
    auto* edit7 = Find<QLineEdit>("Edit7");
    edit7->clear();
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: 0");
    Click("Button4");
    QCOMPARE(Base(edit7), kYellow);
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2")),
             (QStringList{";Таблица бегущей строки из 256 байт для LCD-индикатора",
                          "TBL_RUNSTR:", "   DB 032,032,032,032,032,032,032,032   ;"}));
  }

  void megabytePasteIsConvertedWhole() {
    QString text;
    while (text.size() < (1 << 20)) text += "Бегущая строка 1234567 ";
    auto* edit7 = Find<QLineEdit>("Edit7");
    QApplication::clipboard()->setText(text);
    edit7->selectAll();
    edit7->paste();
    QCOMPARE(edit7->text().size(), text.size());
    QCOMPARE(Find<QLabel>("Label5")->text(), "Всего символов: " + QString::number(text.size()));
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2")).size(), 2 + text.size() / 8 + 1);
    QCOMPARE(Base(edit7), kYellow);
  }
};

LCDTABLES_UI_TEST(ArrayPageTest);

#include "ui_array_page_test.moc"
