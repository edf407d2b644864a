#include "ui/recording_panel.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "glyph/glyph_table.h"
#include "project/workspace.h"
#include "ui/dialogs.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace {

const QString kRecordingFilter =
    "Записи обмена с индикатором (*.txt *.log *.vcd);;Дампы VCD (*.vcd);;Все файлы (*)";

std::filesystem::path PathOf(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Why path cannot be read as a recording: a folder, a pipe or a device is
// none (reading a pipe would wait for a writer).
std::optional<QString> Unreadable(const QString& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathOf(path), error)) {
    return QString(std::filesystem::exists(PathOf(path), error) ? "Это не обычный файл."
                                                                : "Такого файла нет.");
  }
  return std::nullopt;
}

// A dump begins with its header's keywords ($date, $timescale …); a stream
// with operations and comments.
bool IsDump(const QString& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  char c = 0;
  while (in.get(c)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '$';
  }
  return false;
}

// A moment, to the nanosecond: "37,500 мкс" under a millisecond, else
// "12,000037 мс".
QString MomentWords(lcd::Picoseconds time) {
  const long long ns = static_cast<long long>(time / lcd::kNanosecond);
  if (time < lcd::kMillisecond) {
    return QString("%1,%2 мкс").arg(ns / 1000).arg(ns % 1000, 3, 10, QChar('0'));
  }
  return QString("%1,%2 мс").arg(ns / 1'000'000).arg(ns % 1'000'000, 6, 10, QChar('0'));
}

// The busy cursor while a recording is read, whatever ends the reading.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The recording's mistakes, as many as came up to the moment shown, each
// worded when the view shows it; rom names the ROM it was read with.
class MistakesModel : public QAbstractListModel {
 public:
  void Show(const lcd::Recording* recording, std::size_t count, std::string rom) {
    if (recording != recording_ || rom != rom_) {
      beginResetModel();
      recording_ = recording;
      rom_ = std::move(rom);
      shown_ = static_cast<int>(count);
      endResetModel();
      return;
    }
    const int rows = static_cast<int>(count);
    if (rows > shown_) {
      beginInsertRows({}, shown_, rows - 1);
      shown_ = rows;
      endInsertRows();
    } else if (rows < shown_) {
      beginRemoveRows({}, rows, shown_ - 1);
      shown_ = rows;
      endRemoveRows();
    }
  }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || recording_ == nullptr || index.row() >= shown_) return {};
    const lcd::Event& event = recording_->Log().Events()[static_cast<std::size_t>(index.row())];
    QString when = MomentWords(event.time);
    if (recording_->Controllers() > 1) when += event.controller == 0 ? "  E1" : "  E2";
    return when + "  " +
           Sentence(Words(lcd::EventMessage(event, recording_->Geometry().size, rom_)));
  }

 private:
  const lcd::Recording* recording_ = nullptr;
  std::string rom_;
  int shown_ = 0;
};

RecordingPanel::RecordingPanel(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<MistakesModel>()) {
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("PreviewTime");
  slider_->setToolTip("Момент записи, который показывает индикатор");
  moment_ = new QLabel(this);
  moment_->setObjectName("PreviewMoment");
  earlier_ = new TButton(this);
  earlier_->setObjectName("PreviewEarlier");
  earlier_->setText("◀");
  earlier_->setToolTip("К предыдущему изменению того, что показывает индикатор");
  later_ = new TButton(this);
  later_->setObjectName("PreviewLater");
  later_->setText("▶");
  later_->setToolTip("К следующему изменению того, что показывает индикатор");
  for (QPushButton* button : {earlier_, later_}) button->setFixedWidth(26);
  count_ = new QLabel(this);
  count_->setObjectName("PreviewMistakeCount");
  mistakes_ = new QListView(this);
  mistakes_->setObjectName("PreviewMistakes");
  mistakes_->setModel(model_.get());
  mistakes_->setUniformItemSizes(true);
  mistakes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mistakes_->setFixedHeight(mistakes_->fontMetrics().height() * 7);

  auto* time = new QHBoxLayout;
  time->addWidget(earlier_);
  time->addWidget(slider_, 1);
  time->addWidget(later_);
  time->addWidget(moment_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(time);
  layout->addWidget(count_);
  layout->addWidget(mistakes_);

  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (!recording_) return;
    time_ = std::min(value * unit_, recording_->End());
    ShowTime();
    emit TimeChanged();
  });
  connect(earlier_, &QPushButton::clicked, this, [this] { Step(false); });
  connect(later_, &QPushButton::clicked, this, [this] { Step(true); });
}

RecordingPanel::~RecordingPanel() = default;

QString RecordingPanel::FileName() const {
  return QFileInfo(path_).fileName();
}

bool RecordingPanel::ReadWith(const lcd::Workspace& workspace) const {
  return tried_rom_ == workspace.Reading().Profile().Name();
}

bool RecordingPanel::Open(Dialogs& dialogs, const lcd::Workspace& workspace,
                          lcd::DisplaySize size) {
  const QString path = dialogs.OpenFileName(this, "Открыть запись", folder_, kRecordingFilter);
  if (path.isEmpty()) return false;
  folder_ = QFileInfo(path).path();
  const bool dump = !Unreadable(path) && IsDump(path);
  if (dump) {
    TrafficPins pins = pins_;
    if (!dialogs.AskPins(this, QFileInfo(path).fileName(), pins)) return false;
    pins_ = pins;
  }
  return Read(dialogs, workspace, path, dump, size);
}

bool RecordingPanel::ReadAgain(Dialogs& dialogs, const lcd::Workspace& workspace,
                               lcd::DisplaySize size) {
  return recording_ && Read(dialogs, workspace, path_, dump_, size);
}

bool RecordingPanel::Read(Dialogs& dialogs, const lcd::Workspace& workspace, const QString& path,
                          bool dump, lcd::DisplaySize size) {
  const auto refuse = [&](const QString& why) {
    dialogs.Tell(window(), QMessageBox::Critical, "Запись",
                 "Запись «" + QFileInfo(path).fileName() + "» не прочитана.\n\n" + why);
    return false;
  };
  const std::string rom(workspace.Reading().Profile().Name());
  if (path == path_) tried_rom_ = rom;  // told once
  if (const auto why = Unreadable(path)) return refuse(*why);
  lcd::ModuleGeometry geometry = std::get<lcd::ModuleGeometry>(lcd::GeometryOf(size));
  lcd::TrafficSource source;
  if (dump) {
    auto named = SourceOf(pins_, geometry.Controllers());
    if (const auto* why = std::get_if<QString>(&named)) return refuse(*why);
    source = std::get<lcd::TrafficSource>(std::move(named));
  }
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return refuse("Файл не открывается для чтения.");
  auto read = [&] {
    const WaitCursor waiting;
    return lcd::Recording::Read(in, std::move(geometry), workspace.Reading().Profile().Glyphs(),
                                source, workspace.Text());
  }();
  if (const auto* error = std::get_if<lcd::TrafficError>(&read)) {
    return refuse(Sentence(Words(error->message)));  // it names the line or the time
  }
  const bool again = path == path_ && recording_;
  recording_ = std::get<lcd::Recording>(std::move(read));
  path_ = path;
  dump_ = dump;
  rom_ = tried_rom_ = rom;
  size_ = size;
  const lcd::Picoseconds end = recording_->End();
  unit_ = lcd::kNanosecond;
  while (end / unit_ > 1'000'000'000) unit_ *= 10;
  const int steps = static_cast<int>((end + unit_ - 1) / unit_);
  {
    const QSignalBlocker blocker(slider_);
    slider_->setRange(0, steps);
    slider_->setSingleStep(std::max(1, steps / 1000));
    slider_->setPageStep(std::max(1, steps / 20));
  }
  model_->Show(nullptr, 0, {});  // another recording's events
  SetTime(again ? time_ : end);  // the module after the traffic, as emulate draws it
  return true;
}

void RecordingPanel::SetTime(lcd::Picoseconds time) {
  if (!recording_) return;
  time_ = std::clamp<lcd::Picoseconds>(time, 0, recording_->End());
  {
    const QSignalBlocker blocker(slider_);
    slider_->setValue(static_cast<int>((time_ + unit_ - 1) / unit_));
  }
  ShowTime();
  emit TimeChanged();
}

void RecordingPanel::Step(bool later) {
  if (!recording_) return;
  if (later) {
    if (const auto next = recording_->NextChange(time_)) SetTime(*next);
    return;
  }
  // The change before the one shown.
  const auto shown = recording_->PreviousChange(time_ + 1);
  const auto before = shown ? recording_->PreviousChange(*shown) : std::nullopt;
  SetTime(before.value_or(0));
}

void RecordingPanel::ShowTime() {
  const lcd::Recording& recording = *recording_;
  moment_->setText(MomentWords(time_) + " из " + MomentWords(recording.End()));
  const std::size_t count = recording.EventsUntil(time_);
  model_->Show(&recording, count, rom_);
  mistakes_->scrollToBottom();  // the last one before the moment
  QString counted = count == 0 ? QString("Ошибок прошивки к этому моменту нет")
                               : QString("Ошибок прошивки к этому моменту: %1").arg(count);
  if (recording.Log().Dropped() > 0 && count == recording.Log().Events().size()) {
    counted += QString(" (и ещё %1 после них не перечислены)").arg(recording.Log().Dropped());
  }
  count_->setText(counted);
  earlier_->setEnabled(time_ > 0);
  later_->setEnabled(recording.NextChange(time_).has_value());
}

lcd::CellPicture RecordingPanel::Cells() const {
  return recording_ ? recording_->Cells(time_) : lcd::CellPicture{};
}

lcd::ControllerBanks RecordingPanel::Banks() const {
  lcd::ControllerBanks banks{};
  if (!recording_) return banks;
  for (int e = 0; e < recording_->Controllers() && e < 2; ++e) {
    const auto glyphs = recording_->UserCharacters(e, time_);
    for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
      banks[static_cast<std::size_t>(e)][slot] = lcd::GlyphFromRows(glyphs[slot]);
    }
  }
  if (recording_->Controllers() == 1) banks[1] = banks[0];
  return banks;
}
