// "Индикатор": the display as it will show the pages' texts, and the eight
// user characters those texts may use.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "codes/text_encoding.h"
#include "display/bank.h"
#include "display/preview.h"

namespace lcd {
class Workspace;
}

class Dialogs;
class QComboBox;
class RecordingPanel;
class TEdit;
class QImage;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // What the display shows comes from the window's workspace: the pages'
  // texts, the ROM, the bank and the plan. Refresh draws it anew.
  void SetWorkspace(const lcd::Workspace* workspace);
  // The file chooser and the message boxes ("Открыть запись…").
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  void Refresh();
  // A project was opened: the display starts at its size, and the note of
  // the last one goes.
  void StartFromProject();

  // The user's eight characters (not the planned ones), and what the tiles
  // show: the plan's, or the chosen screen's; on a 40 × 4 a second row of
  // tiles shows the lower rows' controller's (E2), and the copy is of both.
  const lcd::CharacterBank& Bank() const;
  const lcd::CharacterBank& TilesBank() const { return tiles_banks_[0]; }
  const lcd::ControllerBanks& TilesBanks() const { return tiles_banks_; }

  // The texts the display shows.
  // A page's texts; after the pages in the list, one of the project's
  // screens, with its own user characters, its rows edited here; a big
  // font (the project's, then the built-in ones) showing a text typed here;
  // a bar (the project's, then one as wide and one as high as the display)
  // at a level chosen here. Fonts and bars show with their own user
  // characters. Last, a recording of a firmware's traffic opened here, at
  // the moment chosen on its slider.
  enum class Source { TwoLines, RunningLine, Array, Screen, BigFont, Bar, Recording };
  void SetSource(Source source);
  Source CurrentSource() const;
  void SetScreen(int index);
  int CurrentScreen() const;  // -1 for a page's texts
  // The nth big font or bar of the list (the project's first).
  void SetPicture(Source source, int n);
  // The size the pages, fonts and bars are drawn at: the project's at the
  // start, then the one chosen. A screen is drawn at its own, which the
  // size box shows while it is drawn.
  void SetDisplaySize(lcd::DisplaySize size);
  lcd::DisplaySize CurrentSize() const;  // the size drawn

  // The page being edited, whose text the display shows unless the user
  // chose one here.
  void FollowPage(Source source);
  // Beside window on its screen where it fits, else over it; always on the
  // screen.
  void PlaceBeside(const QRect& window);
  // "Открыть запись…": a recording chosen in the file chooser, read into a
  // module of the size shown and shown; what was shown before stays when
  // it cannot be read.
  void OpenRecording();
  RecordingPanel* Recording() const { return recording_; }
  // A word on what was just done, under the bank.
  void Note(const QString& text);

  // The picture shown and the characters without a display code.
  const lcd::Bitmap& Picture() const { return picture_; }
  QString UnmappedCharacters() const;

 signals:
  void StoreRequested(int slot);                // the generator's glyph into slot
  void LoadRequested(int slot);                 // what slot shows into the generator's cells
  void InsertRequested(const QString& symbol);  // ⓪ … ⑦ into the last text field
  void UndoStoreRequested();                    // ctrl+z: the slot before the last ↓
  void ScreenRowsEdited(int screen, const std::vector<std::string>& rows);
  // A table of glyph rows pasted: its glyphs into the slots from 0.
  void BankPasted(const std::vector<lcd::Glyph>& glyphs);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Render();
  void StartStop();
  void CopyBankListing();
  void PasteBankTable();
  void ShowSlot(int controller, int slot);
  bool TwoControllers() const;  // the size drawn has E1 and E2
  void KeepOnScreen();
  // An entry of the list after the pages: the project's screen, font or
  // bar index, or, for a built-in one, its name.
  struct Entry {
    Source source;
    int index;
    std::string builtin;
  };
  const Entry* CurrentEntry() const;
  void ListSources();  // the project's screens, the fonts and the bars in the list of texts
  void ShowScreenRows();
  // A big font's text or a bar's level as the module shows it, and its user characters.
  lcd::CellPicture PictureCells(const Entry& entry, lcd::CharacterBank& bank);
  void ShowSize(lcd::DisplaySize size);  // in the size box, as the program
  void FollowWorkspace();                // the recording read again for another ROM

  QComboBox* source_;
  QComboBox* size_;
  QComboBox* scheme_;
  QPushButton* run_;
  QLabel* display_;
  QLabel* unmapped_;
  QLabel* note_;
  QWidget* screen_rows_;
  std::array<TEdit*, 4> row_fields_{};
  TEdit* big_text_;
  QSpinBox* level_;
  std::vector<Entry> entries_;
  lcd::ControllerBanks tiles_banks_{};  // what the tiles show
  std::array<std::array<QLabel*, lcd::kUserCharacters>, 2> tiles_{};
  std::array<QLabel*, 2> controllers_{};  // "E1", "E2"
  QTimer* timer_;
  RecordingPanel* recording_;

  const lcd::Workspace* workspace_ = nullptr;
  Dialogs* dialogs_;
  int offset_ = 0;
  bool source_chosen_ = false;
  lcd::DisplaySize page_size_;  // what pages, fonts and bars are drawn at
  lcd::Bitmap picture_;
  QStringList unmapped_characters_;
};

// A bitmap as a picture for the screen.
QImage ToImage(const lcd::Bitmap& bitmap);
