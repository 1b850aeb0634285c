// The application object of the base utilities' tests: made by the first test that needs
// one (a queued call, a local server), kept for the rest of the process.
#pragma once

#include <QCoreApplication>

inline QCoreApplication* qtcoreTestApplication() {
  static int argc = 1;
  static char name[] = "qtcore_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                              : new QCoreApplication(argc, argv);
  return app;
}
