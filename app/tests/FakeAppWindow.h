// A window to install as the application's window in tests: a plain widget, no host, never
// launched.
#pragma once

#include "KLAppWindow.h"

#include <QWidget>

namespace apptest {

class FakeAppWindow : public KLAppWindow {
 public:
  QWidget* widget() override { return &mWidget; }
  HBXHost* host() override { return nullptr; }
  void bringToFront() override {}
  bool launchFinished() const override { return false; }

 private:
  QWidget mWidget;
};

}  // namespace apptest
