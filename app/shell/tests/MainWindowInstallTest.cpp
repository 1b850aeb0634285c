// The main window installs itself as the application window while it exists: the code
// below it finds it as the dialogs' parent, its host object as the modules' host, the module
// window and the document manager's window, and finds none once it is gone. A second window made while
// the first lives takes over; when it goes, none is installed until one installs itself.
// The file operations reach the modules, and the photo builders the browse module's cache
// parameters, through what the window installs, and through nothing once it is gone.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLAppWindow.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLFileOpService.h"
#include "KLMainWindow.h"
#include "KLPhotoCacheParamsSource.h"
#include "KLModuleWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MainWindowInstall, TheWindowIsInstalledWhileItExists) {
  apptest::App();
  ASSERT_EQ(nullptr, KLAppWindow::installed());
  KLDocMgr* docs = &apptest::services().docMgr();
  KLDocWindow* ownWindow = docs->window();
  docs->setWindow(nullptr);
  {
    KLMainWindow window{apptest::context()};
    EXPECT_EQ(static_cast<KLAppWindow*>(&window), KLAppWindow::installed());
    EXPECT_EQ(static_cast<QWidget*>(&window), KLAppWindow::dialogParent());
    EXPECT_EQ(window.host(), KLAppWindow::installedHost());
    // The modules' host is an object of its own: what a module needs of the window besides
    // the host interface it reaches through the host's window.
    HBXHost* host = window.host();
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(nullptr, dynamic_cast<QWidget*>(host)) << "the host is not the window";
    EXPECT_EQ(static_cast<QWidget*>(&window), host->hostWindow());
    EXPECT_EQ(static_cast<KLModuleWindow*>(&window), dynamic_cast<KLModuleWindow*>(host->hostWindow()));
    EXPECT_EQ(static_cast<KLDocWindow*>(&window), dynamic_cast<KLDocWindow*>(host->hostWindow()));
    EXPECT_EQ(static_cast<KLModuleWindow*>(&window), KLModuleWindow::installedModuleWindow());
    EXPECT_EQ(static_cast<KLDocWindow*>(&window), docs->window());
    EXPECT_NE(nullptr, apptest::services().fileOps().modules());
    EXPECT_NE(nullptr, KLPhotoCacheParamsSource::installed());

    auto second = std::make_unique<KLMainWindow>(apptest::context());
    EXPECT_EQ(static_cast<QWidget*>(second.get()), KLAppWindow::dialogParent());
    second.reset();
    EXPECT_EQ(nullptr, KLAppWindow::installed()) << "the newer window took over and went";
    KLAppWindow::install(&window);
  }
  EXPECT_EQ(nullptr, KLAppWindow::installed());
  EXPECT_EQ(nullptr, KLAppWindow::dialogParent());
  EXPECT_EQ(nullptr, KLModuleWindow::installedModuleWindow());
  EXPECT_EQ(nullptr, docs->window());
  EXPECT_EQ(nullptr, apptest::services().fileOps().modules());
  EXPECT_EQ(nullptr, KLPhotoCacheParamsSource::installed());
  docs->setWindow(ownWindow);
}

}  // namespace
