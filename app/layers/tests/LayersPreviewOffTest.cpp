// The "Preview Off" badge: where it sits over the preview in each display mode, and that
// it is never shown without a preview to float over.
#include "AppTestSupport.h"

#include "FakeAppServices.h"
#include "KLEmitter.h"
#include "KLPreviewOffOverlay.h"

#include <ZRImaging/ZRImagingTypes.h>
#include <ZRWidgets/MavrelMainWindow.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <gtest/gtest.h>

TEST(layers_overlay, PlacementFromThePreviewRectangle) {
  struct Case {
    QRect preview;
    QPoint centre, right;
  } const cases[] = {
      {QRect(100, 50, 1200, 800), QPoint(615, 690), QPoint(915, 690)},
      {QRect(100, 50, 1001, 800), QPoint(515, 690), QPoint(765, 690)},  // halves truncated
      {QRect(0, 0, 0, 0), QPoint(-85, -160), QPoint(-85, -160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preview.width());
    EXPECT_EQ(KLPreviewOffOverlay::calculateCenterBottomPos(c.preview, QSize(170, 60)), c.centre);
    EXPECT_EQ(KLPreviewOffOverlay::calculateRightBottomPos(c.preview, QSize(170, 60)), c.right);
  }
}

TEST(layers_overlay, FollowsTheDisplayModeOverThePreview) {
  apptest::App();
  MavrelMainWindow window;
  window.setGeometry(40, 30, 1400, 1000);
  auto* preview = new MavrelPreviewWidget(&window);
  preview->setGeometry(60, 50, 1200, 800);
  window.show();
  // The badge follows the hub it is handed, a stand-in here, not the process's.
  apptest::FakeAppServices fakes;
  KLEmitter& hub = fakes.emitter();
  KLPreviewOffOverlay overlay(hub, &window, preview, nullptr);
  EXPECT_EQ(overlay.size(), QSize(170, 60));
  EXPECT_EQ(overlay.text(), "Preview Off");
  const QRect global = overlay.previewWidgetGeometry();
  ASSERT_EQ(global.size(), QSize(1200, 800));
  ASSERT_EQ(global.topLeft(), preview->mapToGlobal(QPoint(0, 0)));

  struct Case {
    ZRPreviewDisplayMode mode;
    int dx;  // from the preview's left edge
  } const cases[] = {
      {kZRPreviewDisplaySingle, 515},           {kZRPreviewDisplaySplitBeforeAfterH, 815},
      {kZRPreviewDisplaySplitBeforeAfterV, 515}, {kZRPreviewDisplaySplitH, 815},
      {kZRPreviewDisplaySplitV, 515},
  };
  for (const Case& c : cases) {
    hub.emitDisplayModeChanged(c.mode);
    EXPECT_EQ(overlay.pos(), global.topLeft() + QPoint(c.dx, 640)) << c.mode;
  }
  // A mode the badge does not know leaves it where it was.
  hub.emitDisplayModeChanged(ZRFourCharCode("dXYZ"));
  EXPECT_EQ(overlay.pos(), global.topLeft() + QPoint(515, 640));

  overlay.setVisible(true);
  EXPECT_TRUE(overlay.isVisible());
  overlay.clearPreviewer();
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_TRUE(overlay.requestedVisible());
}

TEST(layers_overlay, WithoutAPreviewTheBadgeStaysHidden) {
  apptest::App();
  MavrelMainWindow window;
  window.show();
  apptest::FakeAppServices fakes;
  KLPreviewOffOverlay overlay(fakes.emitter(), &window, nullptr, nullptr);
  EXPECT_EQ(overlay.previewWidgetGeometry(), QRect(0, 0, 0, 0));
  EXPECT_EQ(overlay.previewWidgetSize(), QSize(-1, -1));
  const QPoint before = overlay.pos();
  overlay.updateDisplayMode(kZRPreviewDisplaySingle);
  overlay.setVisible(true);
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_TRUE(overlay.requestedVisible());
  EXPECT_EQ(overlay.pos(), before);  // not moved off the screen's corner
}
