// A recording of a firmware's traffic in the preview: its file read into a
// module of the preview's size, a slider over its time with the moment
// beside it and steps to the changes before and after it, and the
// firmware's mistakes up to that moment.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "display/preview.h"
#include "module/recording.h"
#include "ui/recording_pins.h"

namespace lcd {
class Workspace;
}

class Dialogs;
class MistakesModel;
class QLabel;
class QListView;
class QPushButton;
class QSlider;

class RecordingPanel : public QWidget {
  Q_OBJECT

 public:
  explicit RecordingPanel(QWidget* parent = nullptr);
  ~RecordingPanel() override;

  // Asks for a file (and for a dump, its pins) and reads it into a module of
  // size with the workspace's ROM. False when nothing was read: the user
  // cancelled, or was told why, and what was read before stays.
  bool Open(Dialogs& dialogs, const lcd::Workspace& workspace, lcd::DisplaySize size);
  // Reads the file again, into a module of size or for another ROM; false,
  // told, and the recording as it was when it cannot be.
  bool ReadAgain(Dialogs& dialogs, const lcd::Workspace& workspace, lcd::DisplaySize size);
  bool HasRecording() const { return recording_.has_value(); }
  // Whether it was read, or last tried, with the workspace's ROM.
  bool ReadWith(const lcd::Workspace& workspace) const;
  QString FileName() const;
  lcd::DisplaySize Size() const { return size_; }

  // The moment shown, from 0 to the end of the recording, where it starts.
  lcd::Picoseconds Time() const { return time_; }
  void SetTime(lcd::Picoseconds time);
  // What the module shows then, and its controllers' user characters.
  lcd::CellPicture Cells() const;
  lcd::ControllerBanks Banks() const;

 signals:
  void TimeChanged();

 private:
  bool Read(Dialogs& dialogs, const lcd::Workspace& workspace, const QString& path, bool dump,
            lcd::DisplaySize size);
  void ShowTime();  // the slider, the moment and the mistakes up to it
  void Step(bool later);

  QSlider* slider_;
  QLabel* moment_;
  QPushButton* earlier_;
  QPushButton* later_;
  QLabel* count_;
  QListView* mistakes_;
  std::unique_ptr<MistakesModel> model_;

  std::optional<lcd::Recording> recording_;
  QString path_;
  bool dump_ = false;
  TrafficPins pins_;  // the last answer, for the session
  QString folder_;
  std::string rom_;        // the ROM it was read with
  std::string tried_rom_;  // and the one it was last read or tried with
  lcd::DisplaySize size_;
  lcd::Picoseconds unit_ = lcd::kNanosecond;  // of the slider's steps
  lcd::Picoseconds time_ = 0;
};
