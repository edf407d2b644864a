// A recording of a million operations in the preview: a move of its slider
// redraws the module at the new moment (against the goal of well under the
// 100 ms a user notices), and opening it, which plays it once and keeps
// what the module showed, against playing it once alone.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "module/recording.h"
#include "project/workspace.h"
#include "ui/dialogs.h"
#include "ui/preview_window.h"
#include "ui/tform1.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOperations = 1'000'000;

// A firmware's log as it refreshes a 16x2: each operation a line and a wait
// after it, a reading a character at a time, the cursor moved now and then.
void WriteStream(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  std::string text = "cmd 0x38\nwait 40us\ncmd 0x0E\nwait 40us\ncmd 0x01\nwait 2ms\n";
  int operations = 3;
  for (int screen = 0; operations < kOperations; ++screen) {
    char line[32];
    std::snprintf(line, sizeof line, "Temp %2d.%d C %3d%%", screen % 40, screen % 10, screen % 100);
    text += screen % 2 ? "cmd 0xC0\nwait 40us\n" : "cmd 0x80\nwait 40us\n";
    ++operations;
    for (const char* c = line; *c != '\0' && operations < kOperations; ++c, ++operations) {
      text += "data 0x";
      text += "0123456789ABCDEF"[(*c >> 4) & 0xF];
      text += "0123456789ABCDEF"[*c & 0xF];
      text += "\nwait 40us\n";
    }
    if (screen % 10 == 0 && operations < kOperations) {
      text += "cmd 0x14\nwait 40us\n";
      ++operations;
    }
    if (text.size() > (1 << 20)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

// The file chooser answers the recording; nothing else is asked.
class Chooser : public Dialogs {
 public:
  explicit Chooser(QString path) : path_(std::move(path)) {}
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return path_;
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, const QString&,
                                  QMessageBox::StandardButtons,
                                  QMessageBox::StandardButton) override {
    return QMessageBox::Cancel;
  }
  void Tell(QWidget*, QMessageBox::Icon, const QString&, const QString& text) override {
    std::fprintf(stderr, "told: %s\n", qPrintable(text));
    failed = true;
  }
  bool AskPins(QWidget*, const QString&, TrafficPins&) override { return false; }
  bool failed = false;

 private:
  QString path_;
};

// Playing the file once into a module, as emulate does.
double PlayOnce(const fs::path& path, const lcd::Workspace& workspace) {
  return lcd::bench::Seconds([&] {
    std::ifstream in(path, std::ios::binary);
    lcd::Module module(std::get<lcd::ModuleGeometry>(lcd::GeometryOf({16, 2})),
                       workspace.Reading().Profile().Glyphs());
    lcd::PlayTraffic(in, module, {}, workspace.Text());
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-recording-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "log.txt";
  WriteStream(path);
  std::printf("a stream of %d operations, %.1f MiB\n", kOperations,
              static_cast<double>(fs::file_size(path)) / (1 << 20));

  Chooser chooser(QString::fromStdString(path.string()));
  TForm1 form;
  form.SetDialogs(&chooser);
  form.show();
  form.ShowPreview();
  PreviewWindow* preview = form.Preview();
  QApplication::processEvents();
  auto* open = preview->findChild<QPushButton*>("PreviewOpenRecording");
  auto* slider = preview->findChild<QSlider*>("PreviewTime");

  // Opening against playing once, in turn.
  const lcd::bench::Pair opening =
      lcd::bench::Interleaved([&] { open->click(); }, [&] { PlayOnce(path, form.Work()); }, 5);
  if (chooser.failed || preview->CurrentSource() != PreviewWindow::Source::Recording) {
    std::printf("the recording did not open\n");
    return 1;
  }
  std::printf("opening it: %.3f s; playing it once: %.3f s\n", opening.measured, opening.baseline);
  // Opening keeps what the module shows after each operation that changes
  // it: a picture of the glass in both phases of the blinking, diffed.
  lcd::bench::Report("opening a recording of 1,000,000 operations / playing it once",
                     opening.Ratio(), 10);

  // Moves of the slider to moments spread over the recording (a fixed
  // seed), each until the window has painted the new picture.
  std::mt19937 random(23);
  std::uniform_int_distribution<int> moment(0, slider->maximum());
  std::vector<double> moves;
  for (int i = 0; i < 201; ++i) {
    const int value = moment(random);
    moves.push_back(lcd::bench::Seconds([&] {
      slider->setValue(value);
      preview->repaint();
    }));
  }
  std::printf("a slider move: median %.2f ms, slowest %.2f ms of %zu\n",
              1e3 * lcd::bench::Median(moves), 1e3 * *std::max_element(moves.begin(), moves.end()),
              moves.size());
  lcd::bench::Report("a slider move's redraw on a recording of 1,000,000 operations, slowest",
                     1e3 * *std::max_element(moves.begin(), moves.end()), 20, "ms");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "peak memory of the window, the recording open (twice while it opened again): %.1f MiB\n",
      static_cast<double>(usage.ru_maxrss) / 1024);
  fs::remove_all(dir);
  return 0;
}
