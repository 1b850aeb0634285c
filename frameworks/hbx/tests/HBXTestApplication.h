// The Qt application object that widget and event-loop tests need, made once per test
// process on first use (offscreen: the test environment sets QT_QPA_PLATFORM).
#pragma once

#include <QApplication>

inline QApplication& HBXTestApplication() {
  static int argc = 1;
  static char name[] = "hbx_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}
