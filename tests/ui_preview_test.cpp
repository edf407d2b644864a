// The preview ("Индикатор"): what the display shows of the pages, the
// project's screens, big fonts and bars, and the bank of user characters.
#include "display/art.h"
#include "tests/ui_fixture.h"

class PreviewWindowTest : public WindowTest {
  Q_OBJECT

  // Every character the display shows that no glyph of the ROM draws is
  // one of the tiles': the user characters the picture uses.
  static bool TilesDrawWhatTheRomLacks(const PreviewWindow& preview, const lcd::RomGlyphs& rom) {
    std::vector<lcd::GlyphRows> known;
    for (int code = 16; code < 256; ++code)
      known.push_back(rom.Rows(static_cast<lcd::LcdCode>(code)));
    for (const lcd::Glyph& tile : preview.TilesBank()) known.push_back(lcd::RowsOf(tile));
    for (const auto& row : ShownCells(preview.Picture())) {
      for (const lcd::GlyphRows& cell : row) {
        if (std::find(known.begin(), known.end(), cell) == known.end()) return false;
      }
    }
    return true;
  }

 private slots:
  void f2OpensThePreviewBesideTheWindow() {
    QVERIFY(form_->Preview() == nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    PreviewWindow* preview = form_->Preview();
    QVERIFY(preview != nullptr);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), "Индикатор");
    QVERIFY(!preview->isModal());
    QVERIFY(preview->isWindow());
    // Beside the window where the screen has room, else over it: on the screen.
    const QRect screen = preview->screen()->availableGeometry();
    QVERIFY(screen.contains(preview->frameGeometry()));
    if (screen.width() > form_->frameGeometry().right() + preview->frameGeometry().width() + 8) {
      QVERIFY(preview->geometry().left() >= form_->geometry().right());
    }
    preview->close();
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet9"));
    Click("PreviewButton");
    QVERIFY(preview->isVisible());
  }

  void thePreviewFollowsTheTexts() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
    QCOMPARE(preview->CurrentSize(), (lcd::DisplaySize{16, 2}));
    const lcd::RomGlyphs& rom = lcd::CyrillicRom();
    // " ВВЕДИТЕ" and " ТЕКСТ !" on the Cyrillic ROM (its data sheet's codes).
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RowOf(rom, {0x20, 0x42, 0x42, 0x45, 0xE0, 0xA5, 0x54, 0x45}, 16),
                  RowOf(rom, {0x20, 0x54, 0x45, 0x4B, 0x43, 0x54, 0x20, 0x21}, 16)}));
    Find<QLineEdit>("Edit1")->setText("25°C");
    // ° has no code: the ROM's full block, FF.
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RowOf(rom, {0x32, 0x35, 0xFF, 0x43}, 16),
                  RowOf(rom, {0x20, 0x54, 0x45, 0x4B, 0x43, 0x54, 0x20, 0x21}, 16)}));
    QCOMPARE(preview->UnmappedCharacters(), "°");
    // The array text is one write into display memory from 00: on 8 × 2 the
    // second row shows 40-47, which 34 characters do not reach; on 20 × 4
    // 80 characters show on rows 1, 3, 2, 4.
    preview->SetSource(PreviewWindow::Source::Array);
    preview->SetDisplaySize({8, 2});
    QCOMPARE(ShownArt(preview->Picture()),
             Art({RowOf(rom, Ascii("01234567"), 8), RowOf(rom, {}, 8)}));
    const std::string eighty =
        "Row one............. row three.........."
        "Row two............. row four..........!";
    Find<QLineEdit>("Edit7")->setText(QString::fromStdString(eighty));
    preview->SetDisplaySize({20, 4});
    std::vector<std::vector<lcd::GlyphRows>> rows;
    for (const std::size_t at : {0u, 40u, 20u, 60u})
      rows.push_back(RowOf(rom, Ascii(eighty.substr(at, 20)), 20));
    QCOMPARE(ShownArt(preview->Picture()), Art(rows));
    // The running line moves while it runs.
    preview->SetSource(PreviewWindow::Source::RunningLine);
    const std::vector<std::uint32_t> still = preview->Picture().pixels;
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(preview->Picture().pixels != still, 2000);
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
  }

  void thePreviewFollowsThePageUnlessTheUserChose() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* pages = Find<QTabWidget>("PageControl1");
    pages->setCurrentWidget(form_->TabSheet6);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::Array);
    pages->setCurrentWidget(form_->TabSheet5);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::RunningLine);
    // The running line stops while the preview is closed.
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewRun"), Qt::LeftButton);
    preview->close();
    QCOMPARE(preview->findChild<QPushButton*>("PreviewRun")->text(), "Пуск");
    form_->ShowPreview();
    // Chosen by the user, the source stays.
    auto* source = preview->findChild<QComboBox*>("PreviewSource");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Up);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
    pages->setCurrentWidget(form_->TabSheet6);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::TwoLines);
  }

  void thePreviewStaysOnTheScreenAndFitsItsContent() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    const QRect screen = preview->screen()->availableGeometry();
    QVERIFY2(screen.contains(preview->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                       .arg(preview->x())
                                                                       .arg(preview->y())
                                                                       .arg(preview->width())
                                                                       .arg(preview->height())));
    const int narrow = preview->width();
    preview->SetDisplaySize({40, 4});
    QApplication::processEvents();
    QVERIFY(preview->width() > narrow);
    preview->SetDisplaySize({16, 2});
    QApplication::processEvents();
    QCOMPARE(preview->width(), narrow);  // back to its content's size
  }

  void theBankStoresLoadsAndInserts() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    const auto button = [&](const QString& name) { return preview->findChild<QPushButton*>(name); };
    RightClick(1);
    RightClick(7);
    const lcd::Glyph drawn = form_->TabSheet7->CellGlyph();
    QTest::mouseClick(button("PreviewStore2"), Qt::LeftButton);
    QCOMPARE(preview->Bank()[2], drawn);
    Click("Button9");
    QTest::mouseClick(button("PreviewLoad2"), Qt::LeftButton);
    QCOMPARE(form_->TabSheet7->CellGlyph(), drawn);

    QTest::mouseClick(button("PreviewCopyBank"), Qt::LeftButton);
    const QStringList listing = QApplication::clipboard()->text().split('\n');
    QCOMPARE(listing[1], "TBL_CGRAM:");
    QCOMPARE(listing[4], "   DB 16,08,00,00,00,00,00,00 ;символ пользователя 2");

    // ② goes to the text field last used, and with the option on it is code 2.
    auto* edit7 = Find<QLineEdit>("Edit7");
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSheet6"));
    edit7->setFocus();
    edit7->setText("Символ ");
    QTest::mouseClick(button("PreviewInsert2"), Qt::LeftButton);
    QCOMPARE(edit7->text(), "Символ ②");
    Find<QCheckBox>("UserCharactersBox")->setChecked(true);
    Click("Button4");
    QCOMPARE(Lines(Find<QPlainTextEdit>("Memo2"))[2],
             "   DB 067,184,188,179,111,187,032,02   ;Символ ②");
    QCOMPARE(Base(edit7), NormalBase(edit7));  // eight characters, every one with a code
    // A full field takes no more.
    auto* edit1 = Find<QLineEdit>("Edit1");
    edit1->setFocus();
    QTest::mouseClick(button("PreviewInsert0"), Qt::LeftButton);
    QCOMPARE(edit1->text(), " ВВЕДИТЕ");
  }

  void theBankCopiesWhatThePagesWrite() {
    form_->ShowPreview();
    Find<QComboBox>("FormatBox")->setCurrentText("avr");
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewCopyBank"), Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    QCOMPARE(copied[1], "TBL_CGRAM:");
    // Slot 0 holds the planned Д of " ВВЕДИТЕ", as its tile shows it.
    const lcd::GlyphRows de = lcd::CyrillicRom().Rows(224);
    QString rows;
    for (const auto row : de) {
      rows += (rows.isEmpty() ? "" : ",") + QString("0b%1").arg(row, 5, 2, QChar('0'));
    }
    QCOMPARE(copied[2], "    .db " + rows + "    ; символ пользователя 0");
  }

  void loadingATileLoadsWhatItShows() {
    form_->ShowPreview();
    Find<QComboBox>("RomBox")->setCurrentText("japanese-a00");
    Find<QCheckBox>("PlanBox")->setChecked(true);
    const lcd::Glyph before = form_->TabSheet7->CellGlyph();
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewLoad1"), Qt::LeftButton);
    QCOMPARE(lcd::RowsOf(form_->TabSheet7->CellGlyph()), lcd::CyrillicRom().Rows(165));  // И
    // ctrl+z on the page takes it back, and every other change of the cells.
    Find<QTabWidget>("PageControl1")->setCurrentWidget(form_->TabSheet7);
    RightClick(3);
    Click("Button13");
    Click("Button15");
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(Find<QPushButton>("Button5"), Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(lcd::RowsOf(form_->TabSheet7->CellGlyph()), lcd::CyrillicRom().Rows(165));
    QTest::keyClick(Find<QPushButton>("Button5"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->TabSheet7->CellGlyph(), before);
    // ctrl+z in the preview takes back the last ↓.
    RightClick(1);
    QTest::mouseClick(form_->Preview()->findChild<QPushButton*>("PreviewStore4"), Qt::LeftButton);
    QCOMPARE(form_->Work().UserBank()[4], form_->TabSheet7->CellGlyph());
    form_->Preview()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_->Preview()));
    QTest::keyClick(form_->Preview()->findChild<QPushButton*>("PreviewStore4"), Qt::Key_Z,
                    Qt::ControlModifier);
    QCOMPARE(form_->Work().UserBank()[4], lcd::Glyph{});
  }

  void theBanksButtonsGiveTheFocusBack() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    Find<QTabWidget>("PageControl1")->setCurrentWidget(form_->TabSheet6);
    auto* edit7 = Find<QLineEdit>("Edit7");
    edit7->setFocus();
    edit7->setText("a");
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewInsert1"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit7);
    QCOMPARE(edit7->text(), "a①");
    // The option is off: the preview says so.
    QVERIFY(preview->findChild<QLabel*>("PreviewNote")->text().contains("выключены"));
    QTest::mouseClick(preview->findChild<QPushButton*>("PreviewCopyBank"), Qt::LeftButton);
    QVERIFY(preview->findChild<QLabel*>("PreviewNote")->text().contains("скопирована"));
    // Return presses the preview's buttons too.
    auto* copy = preview->findChild<QPushButton*>("PreviewCopyBank");
    QSignalSpy clicked(copy, &QPushButton::clicked);
    QTest::keyClick(copy, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
  }

  // A table pasted over drawn slots asks first, naming them.
  void aPasteOverDrawnSlotsNamesThem() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    RightClick(1);
    preview->findChild<QPushButton*>("PreviewStore0")->click();
    preview->findChild<QPushButton*>("PreviewStore1")->click();
    QApplication::clipboard()->setText("DB 1,2,3,4,5,6,7,8\nDB 8,7,6,5,4,3,2,1\n");
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QCOMPARE(dialogs_.questions.size(), 1);
    QVERIFY2(dialogs_.questions[0].startsWith("Символы пользователя 0, 1 уже нарисованы. "
                                              "Перезаписать? (Ctrl+Z в этом окне или в окне "
                                              "«Индикатор» вернёт их)"),
             qPrintable(dialogs_.questions[0]));
    QCOMPARE(preview->findChild<QLabel*>("PreviewNote")->text(), "Таблица не вставлена");
    // Nine glyphs are one too many.
    QApplication::clipboard()->setText(QString("DB 0,0,0,0,0,0,0,0\n").repeated(9));
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QCOMPARE(preview->findChild<QLabel*>("PreviewNote")->text(),
             "Таблица не вставлена: в ней 9 символов, а символов пользователя восемь");
  }

  void aPastedTableFillsTheBank() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* note = preview->findChild<QLabel*>("PreviewNote");
    QApplication::clipboard()->setText("BOX:\n  .db $1F, 17, 17, 17, 17, 17, 31, 0 ; a box\n");
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QCOMPARE(form_->Work().UserBank()[0], lcd::GlyphFromRows({31, 17, 17, 17, 17, 17, 31, 0}));
    QVERIFY(note->text().contains("Вставлено символов пользователя: 1"));
    // Ctrl+Z takes it back; a table with an error changes nothing and says why.
    QTest::keyClick(preview, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Work().UserBank()[0], lcd::Glyph{});
    QApplication::clipboard()->setText("DB 1,2,3");
    preview->findChild<QPushButton*>("PreviewPasteBank")->click();
    QCOMPARE(note->text(), "Таблица не вставлена: строка 1: у последнего глифа 3 из 8 строк");
    QCOMPARE(form_->Work().UserBank()[0], lcd::Glyph{});
  }

  void thePreviewShowsAndEditsTheProjectsScreens() {
    QTemporaryDir dir;
    const QString path = WriteProject(dir, "s.toml", R"(rom = "japanese-a00"
[[screen]]
name = "MAIN"
rows = ["Пуск", "ok"]   # the first screen
[[screen]]
name = "STOP"
size = "8x2"
rows = ["Стоп"]
)");
    QVERIFY(form_->OpenProject(path));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* source = preview->findChild<QComboBox*>("PreviewSource");
    QCOMPARE(source->itemText(4), "Экран STOP");
    QCOMPARE(source->itemText(5), "Большие символы 2x2 (встроенный)");
    preview->SetScreen(1);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::Screen);
    // The Japanese ROM has C and o; т and п are user characters, drawn as
    // the Cyrillic ROM draws them (BF, BE). On 8 × 2, 204 × 84 pixels.
    const lcd::RomGlyphs& a00 = lcd::FindRomProfile("japanese-a00")->Glyphs();
    const lcd::RomGlyphs& cyrillic = lcd::CyrillicRom();
    std::vector<lcd::GlyphRows> stop = RowOf(a00, Ascii("C o"), 8);
    stop[1] = cyrillic.Rows(0xBF);
    stop[3] = cyrillic.Rows(0xBE);
    QCOMPARE(ShownArt(preview->Picture()), Art({stop, RowOf(a00, {}, 8)}));
    QCOMPARE(preview->Picture().width, 204);
    QCOMPARE(preview->Picture().height, 84);
    // Its rows are edited here, as many characters as the module has.
    auto* row2 = preview->findChild<QLineEdit*>("PreviewRow2");
    QVERIFY(!row2->isHidden());
    QVERIFY(preview->findChild<QLineEdit*>("PreviewRow3")->isHidden());
    row2->setFocus();
    for (const QChar c : QString("Пауза!!!!")) {
      QTest::sendKeyEvent(QTest::Click, row2, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(row2->text(), "Пауза!!!");
    QCOMPARE(form_->Work().Current().screens[1].rows,
             (std::vector<std::string>{"Стоп", "Пауза!!!"}));
    // П (A8) and з (B7) are user characters too; а, у and ! the ROM's.
    std::vector<lcd::GlyphRows> pause = RowOf(a00, Ascii(" ay a!!!"), 8);
    pause[0] = cyrillic.Rows(0xA8);
    pause[3] = cyrillic.Rows(0xB7);
    QCOMPARE(ShownArt(preview->Picture()), Art({stop, pause}));
    QVERIFY(form_->isWindowModified());
    QVERIFY(form_->SaveProject(path));
    QVERIFY(Read(path).contains("rows = [\"Пуск\", \"ok\"]   # the first screen"));
    QVERIFY(Read(path).contains("rows = [\"Стоп\", \"Пауза!!!\"]"));
  }

  // What a screen cannot show, and the look-alikes it takes, said in Russian
  // under the display: the screen and its controller, and why.
  void aScreenShortOfSlotsSaysSoInRussian() {
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "s.toml", R"(rom = "japanese-a00"
size = "40x4"
[[screen]]
name = "S0"
rows = ["Щёлк и Йод", "", "ЖЗИЛПФЦЧ", "щ ш"]
)")));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    preview->SetScreen(0);
    auto* note = preview->findChild<QLabel*>("PreviewUnmapped");
    QCOMPARE(note->text(),
             "Экран S0, контроллер E2: буквам «щ», «ш» не хватило символов пользователя (нужно "
             "10, мест 8)");
    QVERIFY(form_->OpenProject(WriteProject(dir, "t.toml", R"(rom = "japanese-a00"
fallback = "look-alike"
[[screen]]
name = "S1"
rows = ["Щёлк и Йод", "в ж з л п ф"]
)")));
    preview->SetScreen(0);
    QCOMPARE(note->text().split('\n'),
             (QStringList{"Экран S1: вместо «ё» написана «е» (не хватило символов пользователя)",
                          "Экран S1: вместо «к» написана «k» (не хватило символов пользователя)",
                          "Экран S1: вместо «в» написана «B» (не хватило символов пользователя)",
                          "Экран S1: вместо «п» написана «n» (не хватило символов пользователя)"}));
  }

  // The size box shows the size drawn: the project's at the start, a
  // screen's own while it is drawn; what does not fit is said under the
  // display.
  void theSizeBoxShowsTheSizeDrawn() {
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "p.toml", R"(size = "40x4"
[[screen]]
name = "SMALL"
size = "20x4"
rows = ["ok"]
[[bar]]
name = "WIDE"
width = 20
)")));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    auto* size = preview->findChild<QComboBox*>("PreviewSize");
    auto* note = preview->findChild<QLabel*>("PreviewUnmapped");
    // 40 characters of 6 dots, less the last gap, and 2 dots each side, at
    // 4 pixels a dot: 972 pixels.
    QCOMPARE(size->currentText(), "40x4");
    QCOMPARE(preview->Picture().width, 972);
    preview->SetScreen(0);
    QCOMPARE(size->currentText(), "20x4");
    QVERIFY(!size->isEnabled());
    QCOMPARE(preview->Picture().width, 492);
    preview->SetSource(PreviewWindow::Source::TwoLines);
    QCOMPARE(size->currentText(), "40x4");
    QVERIFY(size->isEnabled());
    // The project's bar of 20 cells on a 16 × 2.
    size->setCurrentText("16x2");
    preview->SetPicture(PreviewWindow::Source::Bar, 0);
    QCOMPARE(note->text(), "Шире дисплея: 20 знакомест из 16, остальное обрезано");
    preview->SetPicture(PreviewWindow::Source::Bar, 1);  // as wide as the display
    QCOMPARE(note->text(), "");
    // Another project starts at its own size, 16 × 2 when it has none.
    QVERIFY(form_->OpenProject(WriteProject(dir, "q.toml", "size = \"20x2\"\n")));
    QCOMPARE(size->currentText(), "20x2");
  }

  // A 40 × 4 has two controllers, each with its own user characters: a
  // second row of tiles shows E2's, and the copy has E1's table, then E2's.
  void aFortyByFourShowsAndCopiesBothBanks() {
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "p.toml", R"(rom = "japanese-a00"
size = "40x4"
[[screen]]
name = "BIG"
rows = ["Пуск", "", "Стоп", ""]
)")));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    const auto second = [&] {
      return !preview->findChild<QLabel*>("PreviewE2")->isHidden() &&
             !preview->findChild<QLabel*>("PreviewE2Tile0")->isHidden();
    };
    QVERIFY(second());  // the pages too, at the project's 40 × 4
    preview->SetScreen(0);
    QVERIFY(second());
    // The Japanese ROM lacks П and к (rows 1 and 2, E1), т and п (rows 3 and
    // 4, E2): each controller's user characters draw them as the Cyrillic
    // ROM does.
    const auto rows = [](std::initializer_list<lcd::LcdCode> codes) {
      QSet<QString> set;
      for (const lcd::LcdCode code : codes) set << Art({{lcd::CyrillicRom().Rows(code)}}).join('/');
      return set;
    };
    const auto drawn = [](const std::vector<lcd::Glyph>& glyphs) {
      QSet<QString> set;
      for (const lcd::Glyph& glyph : glyphs) {
        if (glyph != lcd::Glyph{}) set << Art({{lcd::RowsOf(glyph)}}).join('/');
      }
      return set;
    };
    const lcd::ControllerBanks& banks = preview->TilesBanks();
    QCOMPARE(drawn({banks[0].begin(), banks[0].end()}), rows({0xA8, 0xBA}));
    QCOMPARE(drawn({banks[1].begin(), banks[1].end()}), rows({0xBF, 0xBE}));
    // Copied: both tables, labelled so, each reading back as its bank.
    preview->findChild<QPushButton*>("PreviewCopyBank")->click();
    const QStringList tables = QApplication::clipboard()->text().split("\n\n");
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables[0].split('\n').value(1), "TBL_CGRAM_E1:");
    QCOMPARE(tables[1].split('\n').value(1), "TBL_CGRAM_E2:");
    for (int controller = 0; controller < 2; ++controller) {
      const auto glyphs = lcd::ImportGlyphs(tables[controller].toStdString());
      QVERIFY(std::holds_alternative<std::vector<lcd::Glyph>>(glyphs));
      QCOMPARE(drawn(std::get<std::vector<lcd::Glyph>>(glyphs)),
               controller == 0 ? rows({0xA8, 0xBA}) : rows({0xBF, 0xBE}));
    }
    QVERIFY(preview->findChild<QLabel*>("PreviewNote")->text().contains("E1 и E2"));
    // The pages load one bank into both controllers: the copy is the one
    // table the build writes.
    preview->SetSource(PreviewWindow::Source::TwoLines);
    QVERIFY(second());
    preview->findChild<QPushButton*>("PreviewCopyBank")->click();
    QCOMPARE(QApplication::clipboard()->text().split("\n\n").size(), 1);
    QCOMPARE(QApplication::clipboard()->text().split('\n').value(1), "TBL_CGRAM:");
    // One controller, one row of tiles and one table.
    preview->SetDisplaySize({20, 4});
    QVERIFY(!second());
    preview->findChild<QPushButton*>("PreviewCopyBank")->click();
    QCOMPARE(QApplication::clipboard()->text().split('\n').value(1), "TBL_CGRAM:");
  }

  // A big font's text shows the characters the font has; the others are
  // named under the display.
  void charactersABigFontLacksAreNamed() {
    QTemporaryDir dir;
    QVERIFY(form_->OpenProject(WriteProject(dir, "f.toml", R"([[bigfont]]
name = "ONE"
size = "1x1"
chars = '''
= 1
..#..
.##..
..#..
..#..
..#..
..#..
.###.
.....
'''
)")));
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    preview->SetPicture(PreviewWindow::Source::BigFont, 0);
    QCOMPARE(preview->findChild<QLineEdit*>("PreviewBigText")->text(), "12:34");
    QCOMPARE(preview->findChild<QLabel*>("PreviewUnmapped")->text(),
             "Нет в шрифте, не показаны: «2», «:», «3», «4»");
  }

  void thePreviewShowsBigFontsAndBars() {
    form_->ShowPreview();
    PreviewWindow* preview = form_->Preview();
    preview->SetDisplaySize({20, 4});
    const lcd::RomGlyphs& rom = lcd::CyrillicRom();
    // The built-in 2 x 4 digits, showing the text typed under the display.
    preview->SetPicture(PreviewWindow::Source::BigFont, 2);
    QCOMPARE(preview->CurrentSource(), PreviewWindow::Source::BigFont);
    auto* text = preview->findChild<QLineEdit*>("PreviewBigText");
    QVERIFY(!text->isHidden());
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, "-5.");
    // Each character as the font's own art draws it (the built-in fonts
    // are drawn exactly on every ROM), one after another from the top left.
    const lcd::BigFont font = *lcd::BuiltinBigFont("2x4");
    std::vector<std::vector<lcd::GlyphRows>> big(4, std::vector<lcd::GlyphRows>(20));
    int left = 0;
    for (const std::string name : {"-", "5", "."}) {
      const auto character = std::find_if(font.chars.begin(), font.chars.end(),
                                          [&](const lcd::BigChar& c) { return c.name == name; });
      QVERIFY(character != font.chars.end());
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < character->width; ++column) {
          big[static_cast<std::size_t>(row)][static_cast<std::size_t>(left + column)] = lcd::RowsOf(
              character->cells[static_cast<std::size_t>(row * character->width + column)]);
        }
      }
      left += character->width;
    }
    QCOMPARE(ShownArt(preview->Picture()), Art(big));
    QVERIFY(TilesDrawWhatTheRomLacks(*preview, rom));
    // A bar as wide as the display, at the level chosen: 37 of its 100 dot
    // columns from the left.
    preview->SetPicture(PreviewWindow::Source::Bar, 0);
    auto* level = preview->findChild<QSpinBox*>("PreviewLevel");
    QVERIFY(text->isHidden() && !level->isHidden());
    QCOMPARE(level->maximum(), 100);
    level->setValue(37);
    const lcd::GlyphRows full = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
    const lcd::GlyphRows two = {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
    std::vector<std::vector<lcd::GlyphRows>> bar(4, std::vector<lcd::GlyphRows>(20));
    std::fill_n(bar[0].begin(), 7, full);
    bar[0][7] = two;
    QCOMPARE(ShownArt(preview->Picture()), Art(bar));
    QVERIFY(TilesDrawWhatTheRomLacks(*preview, rom));
    // Showing them changes nothing of the work.
    QVERIFY(!form_->isWindowModified());
  }
};

LCDTABLES_UI_TEST(PreviewWindowTest);

#include "ui_preview_test.moc"
