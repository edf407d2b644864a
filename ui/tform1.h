// The main window: six pages in a page control, and the start-up that fills
// them when the window is first shown.
#pragma once

#include <QWidget>

class QTabWidget;
class ArrayPage;
class GeneratorPage;
class OptionsPage;
class RunningLinePage;
class TwoLinePage;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormActivate();  // start-up: start texts, the character list, the grid

  QTabWidget* PageControl1;
  TwoLinePage* TabSheet1;
  RunningLinePage* TabSheet5;
  ArrayPage* TabSheet6;
  GeneratorPage* TabSheet7;
  QWidget* TabSheet8;
  OptionsPage* TabSheet9;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool activated_ = false;
};

// The window's one instance, set while it exists.
extern TForm1* Form1;
