// Runs one of the window's test classes: ui_tests CLASS [Qt Test options],
// or every class in turn without one. The exit status is the number of
// test functions that failed, as Qt Test gives it; 2 for a class it does
// not know.
#include <QTest>
#include <cstdio>
#include <cstring>

#include "tests/ui_fixture.h"
#include "ui/application.h"

std::vector<UiTestClass>& UiTestClasses() {
  static std::vector<UiTestClass> classes;
  return classes;
}

int main(int argc, char** argv) {
  Application application(argc, argv);  // the window's, which catches what slots throw
  QApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QTEST_SET_MAIN_SOURCE_PATH
  if (argc > 1 && argv[1][0] != '-') {
    for (const UiTestClass& test : UiTestClasses()) {
      if (std::strcmp(test.name, argv[1]) != 0) continue;
      const std::unique_ptr<QObject> object = test.make();
      return QTest::qExec(object.get(), argc - 1, argv + 1);
    }
    std::fprintf(stderr, "ui_tests: no test class %s; the classes are:\n", argv[1]);
    for (const UiTestClass& test : UiTestClasses()) std::fprintf(stderr, "  %s\n", test.name);
    return 2;
  }
  int failed = 0;
  for (const UiTestClass& test : UiTestClasses()) {
    const std::unique_ptr<QObject> object = test.make();
    failed += QTest::qExec(object.get(), argc, argv);
  }
  return failed;
}
