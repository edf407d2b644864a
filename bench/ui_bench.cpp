// The window's costs against bare Qt doing the least the same job needs:
// starting up against a window with an empty six-page tab control, and the
// array page's conversion of a text of 255 characters against only putting
// its output into the same kind of text area.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_ratio.h"
#include "bench/goals.h"
#include "bench/texts.h"
#include "codes/listing.h"
#include "ui/text_pages.h"
#include "ui/tform1.h"

namespace {

void BM_TForm1StartUp(benchmark::State& state) {
  for (auto _ : state) {
    TForm1 form;
    form.show();  // start-up initialisation runs here
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.findChild<QLineEdit*>("Edit1")->text());
  }
}
BENCHMARK(BM_TForm1StartUp)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

void BM_BareSixPageWindow(benchmark::State& state) {
  for (auto _ : state) {
    QWidget window;
    window.resize(633, 308);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(8, 8, 617, 292);
    for (int i = 0; i < 6; ++i) tabs->addTab(new QWidget(tabs), QString("Page %1").arg(i));
    tabs->setCurrentIndex(3);
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(tabs->count());
  }
}
BENCHMARK(BM_BareSixPageWindow)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

// The array page's button on a text of 255 characters, the most the table
// holds, against only putting its listing into the same kind of text area.
double ArrayPageAgainstTextArea() {
  const QString text = QString::fromStdString(lcd::bench::MixedText(255));
  const std::string listing = lcd::MakeArray256Table(text.toStdString()).lines.Text();
  const QString output = QString::fromStdString(listing.substr(0, listing.size() - 1));
  TForm1 form;
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet6);
  form.findChild<QLineEdit*>("Edit7")->setText(text);
  QApplication::processEvents();
  TForm1 bare;  // the same kind of text area: same font, size and wrapping
  bare.show();
  bare.PageControl1->setCurrentWidget(bare.TabSheet6);
  QApplication::processEvents();
  auto* memo = bare.findChild<QPlainTextEdit*>("Memo2");
  constexpr int kTimes = 50;
  const lcd::bench::Pair pair = lcd::bench::Interleaved(
      [&] {
        for (int i = 0; i < kTimes; ++i) {
          form.TabSheet6->Button4Click();
          QApplication::processEvents();
        }
      },
      [&] {
        for (int i = 0; i < kTimes; ++i) {
          memo->setPlainText(output);
          QApplication::processEvents();
        }
      });
  if (form.findChild<QPlainTextEdit*>("Memo2")->toPlainText() != output) {
    std::fprintf(stderr, "ui_bench: the array page shows another listing\n");
    std::exit(1);
  }
  std::printf("array page's button on 255 characters: %.2f ms, its listing set: %.2f ms\n",
              pair.measured * 1e3 / kTimes, pair.baseline * 1e3 / kTimes);
  return pair.Ratio();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_TForm1StartUp", "BM_BareSixPageWindow", 3.0);
  lcd::bench::Check("array page's button (255 characters) / its listing set", 1.5,
                    ArrayPageAgainstTextArea);
  benchmark::Shutdown();
}
