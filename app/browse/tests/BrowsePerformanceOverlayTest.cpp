// The developers' performance overlay on its own: it is laid over the central widget the
// module has when it is shown, not the one it had when the overlay was made; its buttons
// reach the module and the log; it survives its central widget going first.
#include "AppTestSupport.h"

#include "BRPerformanceOverlay.h"

#include <ZRTestSupport.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

int labelsOver(const QWidget& widget) { return widget.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(); }

TEST(browse_performance_overlay, ShownBeforeTheCentralWidgetExistsTheNextShowLaysItOverIt) {
  apptest::App();
  QWidget* central = nullptr;
  int clears = 0;
  BRPerformanceOverlay::Module module;
  module.centralWidget = [&] { return central; };
  module.clearRamCache = [&] { ++clears; };
  BRPerformanceOverlay overlay(std::move(module));

  // No central widget yet: the flag follows, nothing is made.
  overlay.configurePerformancePane(true);
  EXPECT_TRUE(overlay.isPerformancePaneShown());
  EXPECT_EQ(nullptr, overlay.performanceOverlay());

  QWidget widget;
  central = &widget;
  overlay.configurePerformancePane(true);
  QLabel* label = overlay.performanceOverlay();
  ASSERT_NE(nullptr, label);
  EXPECT_EQ(&widget, label->parentWidget());
  EXPECT_EQ(1, labelsOver(widget));

  auto* nuke = label->findChild<QPushButton*>(QStringLiteral("nukeRamCache"));
  auto* log = label->findChild<QPushButton*>(QStringLiteral("logPerformance"));
  ASSERT_NE(nullptr, nuke);
  ASSERT_NE(nullptr, log);
  nuke->click();
  EXPECT_EQ(1, clears);
  {
    zrtest::LogCapture capture;
    overlay.setPerformanceData(QStringLiteral("<span>Cache Size: 7<br/>Queue Size: 1<br/></span>"));
    EXPECT_EQ(QStringLiteral("<span>Cache Size: 7<br/>Queue Size: 1<br/></span>"), label->text());
    log->click();
    EXPECT_EQ(1, capture.count("********** Browse Performance **********\nCache Size: 7\nQueue Size: 1\n"));
  }

  overlay.configurePerformancePane(false);
  EXPECT_FALSE(overlay.isPerformancePaneShown());
  EXPECT_EQ(nullptr, overlay.performanceOverlay());
  EXPECT_EQ(0, labelsOver(widget));
}

TEST(browse_performance_overlay, ACentralWidgetGoneFirstTakesTheOverlayWithItAndTheNextShowMakesANewOne) {
  apptest::App();
  auto widget = std::make_unique<QWidget>();
  QWidget* central = widget.get();
  BRPerformanceOverlay::Module module;
  module.centralWidget = [&] { return central; };
  module.clearRamCache = [] {};
  BRPerformanceOverlay overlay(std::move(module));
  overlay.configurePerformancePane(true);
  ASSERT_NE(nullptr, overlay.performanceOverlay());

  widget.reset();
  central = nullptr;
  EXPECT_EQ(nullptr, overlay.performanceOverlay());
  overlay.setPerformanceData(QStringLiteral("x"));  // nothing to set, nothing breaks
  overlay.onLogPerformance();

  QWidget next;
  central = &next;
  overlay.configurePerformancePane(true);
  ASSERT_NE(nullptr, overlay.performanceOverlay());
  EXPECT_EQ(&next, overlay.performanceOverlay()->parentWidget());
  overlay.configurePerformancePane(false);
  EXPECT_EQ(0, labelsOver(next));
}

}  // namespace
