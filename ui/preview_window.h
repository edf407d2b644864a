// "Индикатор": the display as it will show the pages' texts, and the eight
// user characters those texts may use.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "codes/text_encoding.h"
#include "display/bank.h"
#include "display/preview.h"

class QComboBox;
class QImage;
class QLabel;
class QPushButton;
class QTimer;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // What the pages hold, as they change.
  void SetTwoLines(const QString& first, const QString& second);
  void SetRunningLine(const QString& first, const QString& second);
  void SetArrayText(const QString& text);
  void SetTextOptions(const lcd::TextOptions& options);
  // The module's ROM and, when planning, the bank with the planned slots:
  // what the display shows. Both outlive their use here.
  void SetRom(const lcd::RomGlyphs* glyphs, const lcd::CharacterBank* planned);

  // The user's eight characters (not the planned ones).
  const lcd::CharacterBank& Bank() const { return bank_; }
  void SetSlot(int slot, const lcd::Glyph& glyph);

  // The texts the display shows.
  enum class Source { TwoLines, RunningLine, Array };
  void SetSource(Source source);
  Source CurrentSource() const;
  void SetDisplaySize(lcd::DisplaySize size);
  lcd::DisplaySize CurrentSize() const;

  // The picture shown and the characters without a display code.
  const lcd::Bitmap& Picture() const { return picture_; }
  QString UnmappedCharacters() const;

 signals:
  void StoreRequested(int slot);                // the generator's glyph into slot
  void LoadRequested(int slot);                 // slot into the generator's cells
  void InsertRequested(const QString& symbol);  // ⓪ … ⑦ into the last text field
  void BankChanged();                           // a slot was stored

 private:
  void Render();
  void StartStop();
  void CopyBankListing();
  void ShowSlot(int slot);
  // The codes of a text, with the characters that have none noted.
  std::vector<lcd::LcdCode> Codes(const QString& text, QStringList& unmapped) const;

  QComboBox* source_;
  QComboBox* size_;
  QComboBox* scheme_;
  QPushButton* run_;
  QLabel* display_;
  QLabel* unmapped_;
  std::array<QLabel*, lcd::kUserCharacters> tiles_{};
  QTimer* timer_;

  QString two_lines_[2];
  QString running_line_[2];
  QString array_text_;
  lcd::TextOptions options_;
  lcd::CharacterBank bank_{};
  const lcd::RomGlyphs* rom_ = nullptr;          // null: the Cyrillic ROM
  const lcd::CharacterBank* planned_ = nullptr;  // null: the user's bank
  const lcd::CharacterBank& ShownBank() const { return planned_ != nullptr ? *planned_ : bank_; }
  int offset_ = 0;
  lcd::Bitmap picture_;
  QStringList unmapped_characters_;
};

// A bitmap as a picture for the screen.
QImage ToImage(const lcd::Bitmap& bitmap);
