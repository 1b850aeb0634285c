// The context lends the process's services as they are when asked, not as they were when
// the context was made: a context handed over at start-up must answer the window installed
// later and the publish controller a run puts in place, and nothing once they are gone.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FakeAppWindow.h"
#include "KLAppContext.h"
#include "KLAppWindow.h"
#include "YSCtrlr.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using apptest::FakeAppWindow;

TEST(AppContext, AnswersTheWindowInstalledWhenAsked) {
  apptest::App();
  const KLAppContext context = apptest::context();
  const KLAppContext copy = context;
  KLAppWindow* before = KLAppWindow::installed();
  FakeAppWindow window;
  KLAppWindow::install(&window);
  EXPECT_EQ(context.window(), &window);
  EXPECT_EQ(context.dialogParent(), window.widget());
  EXPECT_EQ(copy.window(), &window);
  KLAppWindow::uninstall(&window);
  EXPECT_EQ(context.window(), nullptr);
  EXPECT_EQ(context.dialogParent(), nullptr);
  if (before != nullptr) KLAppWindow::install(before);
}

TEST(AppContext, AnswersThePublishControllerInPlaceWhenAsked) {
  apptest::App();
  const KLAppContext context = apptest::context();
  YSCtrlr* process = &context.publisher();
  YSCtrlr own{YSServices{apptest::context()}};
  YSCtrlr::setSharedInstance(&own);
  EXPECT_EQ(&context.publisher(), &own);
  YSCtrlr::setSharedInstance(nullptr);
  EXPECT_EQ(&context.publisher(), process);
  EXPECT_NE(process, &own);
}

}  // namespace
