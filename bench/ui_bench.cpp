// The window's costs against bare Qt doing the least the same job needs:
// starting up against a window with an empty six-page tab control, and the
// array conversion of a megabyte against only putting its output into the
// same kind of text area.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "bench/bench_ratio.h"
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

QString MegabyteText() {
  const QString piece = "Бегущая строка: Temperature 25 C; ";
  const qsizetype piece_bytes = piece.toUtf8().size();
  return piece.repeated((1 << 20) / piece_bytes);
}

void BM_Button4ClickMegabyte(benchmark::State& state) {
  TForm1 form;
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet6);
  form.findChild<QLineEdit*>("Edit7")->setText(MegabyteText());
  // The first press also repaints the field, whose colour turns yellow; the
  // presses measured are the ones after it.
  form.TabSheet6->Button4Click();
  QApplication::processEvents();
  for (auto _ : state) {
    form.TabSheet6->Button4Click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_Button4ClickMegabyte)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

void BM_SetPlainTextOfTheListing(benchmark::State& state) {
  const std::string listing = lcd::MakeArray256Table(MegabyteText().toStdString()).lines.Text();
  const QString output = QString::fromStdString(listing.substr(0, listing.size() - 1));
  TForm1 form;  // the same kind of text area: same font, size and wrapping
  form.show();
  form.PageControl1->setCurrentWidget(form.TabSheet6);
  QApplication::processEvents();
  for (auto _ : state) {
    form.findChild<QPlainTextEdit*>("Memo2")->setPlainText(output);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SetPlainTextOfTheListing)->Unit(benchmark::kMillisecond)->Apply(lcd::bench::Repeated);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_TForm1StartUp", "BM_BareSixPageWindow", 3.0);
  reporter.PrintRatio("BM_Button4ClickMegabyte", "BM_SetPlainTextOfTheListing", 1.5);
  benchmark::Shutdown();
}
