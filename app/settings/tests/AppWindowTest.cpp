// The installed application window: one at a time, a later install replaces it, and a
// window that goes only takes itself out (a test window destroyed after a newer one was
// installed must not leave the newer one without a window).
#include "AppTestSupport.h"
#include "FakeAppWindow.h"
#include "KLAppWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using apptest::FakeAppWindow;

struct Step {
  const char* what;
  int install;    // index of the window to install, -1 none
  int uninstall;  // index of the window to uninstall, -1 none
  int expected;   // index of the window installed afterwards, -1 none
};

TEST(AppWindow, InstallReplacesAndUninstallTakesOutOnlyItself) {
  apptest::App();
  FakeAppWindow windows[2];
  const Step steps[] = {
      {"nothing installed at first", -1, -1, -1},
      {"the first is installed", 0, -1, 0},
      {"the second replaces it", 1, -1, 1},
      {"the first going leaves the second", -1, 0, 1},
      {"the second going leaves none", -1, 1, -1},
      {"uninstalling with none installed", -1, 1, -1},
      {"installing again", 0, -1, 0},
  };
  KLAppWindow::uninstall(KLAppWindow::installed());
  for (const Step& step : steps) {
    if (step.install >= 0) KLAppWindow::install(&windows[step.install]);
    if (step.uninstall >= 0) KLAppWindow::uninstall(&windows[step.uninstall]);
    KLAppWindow* expected = step.expected >= 0 ? &windows[step.expected] : nullptr;
    EXPECT_EQ(expected, KLAppWindow::installed()) << step.what;
    EXPECT_EQ(expected != nullptr ? expected->widget() : nullptr, KLAppWindow::dialogParent()) << step.what;
    EXPECT_EQ(nullptr, KLAppWindow::installedHost()) << step.what;
  }
  // Installing none clears the one installed.
  KLAppWindow::install(nullptr);
  EXPECT_EQ(nullptr, KLAppWindow::installed());
  EXPECT_EQ(nullptr, KLAppWindow::dialogParent());
  EXPECT_EQ(nullptr, KLAppWindow::widgetOf(nullptr));
  EXPECT_EQ(windows[1].widget(), KLAppWindow::widgetOf(&windows[1]));
}

}  // namespace
