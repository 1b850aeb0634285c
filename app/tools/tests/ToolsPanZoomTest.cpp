// The view tools of the core view over a controller without a window: the pan-zoom tool's
// clicks, drags and Space, and the hand tool's drag.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLToolFactory.h"

#include <HBX/HBXCenteringToolCtrlr.h>
#include <HBX/HBXPanToolCtrlr.h>
#include <HBX/HBXPanZoomToolCtrlr.h>
#include <HBX/HBXZoomToolCtrlr.h>

#include "../../../frameworks/qtcore/view/tests/ViewTestSupport.h"

#include <TestKit/FakeDoc.h>

#include <ZRQtView/ZRCoreViewController.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A 4000 x 2000 photo in an 800 x 600 view: at fit (0.2) it fills the width and leaves
// bands above and below (y < 100 and y >= 500).
struct ViewFixture {
  // At fit the smaller ratio wins: 800 / 4000 = 0.2 against 600 / 2000 = 0.3, so the photo shows
  // as 800 x 400 with 100 pixels free above and below. The click positions in the tests rest on
  // these numbers; a change of view or photo size moves the bands.
  ViewFixture() : provider(new viewtest::FakeProvider(ZRRectF{0, 0, 4000, 2000})), controller(new ZRCoreViewController()) {
    apptest::App();
    controller->setViewSize(QSize(800, 600));
    controller->setDataProvider(provider, true);
    doc.setViewController(controller);
  }
  // Renders still running are waited for while the controller and its provider are alive, and the
  // document lets go of the controller before the members are destroyed.
  ~ViewFixture() {
    viewtest::waitForRenders(controller);
    doc.setViewController(nullptr);
  }
  // Follows Qt's convention: a move has no causing button but reports the left one as held, and a
  // release reports none held any more. The event goes straight to the tool, with no widget or
  // event loop between.
  void mouse(KLPanZoomToolCtrlr* tool, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    tool->handleMouseEvent(&event);
  }
  // With equal points no move is sent at all, so a pure click is a press and a release; otherwise
  // one move to the release point comes between them.
  void click(KLPanZoomToolCtrlr* tool, QPointF at, QPointF releaseAt) {
    mouse(tool, QEvent::MouseButtonPress, at);
    if (releaseAt != at) mouse(tool, QEvent::MouseMove, releaseAt);
    mouse(tool, QEvent::MouseButtonRelease, releaseAt);
  }
  // The repeat flag becomes QKeyEvent::isAutoRepeat(), which is how a held key differs from a
  // tapped one.
  void key(KLPanZoomToolCtrlr* tool, QEvent::Type type, bool repeat) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QString(), repeat);
    tool->handleKeyEvent(&event);
  }
  // The answer depends on the current zoom and scroll, so a point to be compared later must be
  // taken before the view changes.
  ZRPointF worldAt(QPointF at) { return controller->localToWorld(ZRPointF{float(at.x()), float(at.y())}); }

  // Members are destroyed in reverse order: the document first, then the controller, then the
  // provider that the controller draws from.
  viewtest::Ref<viewtest::FakeProvider> provider;
  viewtest::Ref<ZRCoreViewController> controller;
  FakeDoc doc;
};

TEST(hbx_tools_PanZoom, ClicksDragsAndSpaceMoveBetweenFitAndActualSize) {
  ViewFixture f;
  auto* tool = new KLPanZoomToolCtrlr();
  // The three null arguments leave the tool without a window; the document is the one object from
  // which it can reach the view.
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  EXPECT_FALSE(tool->SupportsPan());
  EXPECT_TRUE(tool->GetSupportsSmartObject());
  // The distance is a setting of the application, so the steps below are multiples of it. With 10,
  // the long drag goes 100 x 50 pixels and the short one 4.5 + 4.5 = 9, which is still below the
  // limit.
  const int drag = QApplication::startDragDistance();
  const QPointF onPhoto(200, 300);
  // Taken at fit, before the first step: view (200, 300) lies 200 pixels below the photo's top
  // edge, which gives photo point (1000, 1000) at 0.2.
  const ZRPointF underPointer = f.worldAt(onPhoto);

  // The steps form one sequence: each starts from the zoom and state the one before it left, so a
  // row can't be moved or dropped without checking those after it.
  struct Step {
    const char* name;
    std::function<void()> act;
    float mag;
    KLPanZoomToolCtrlr::PanZoomState state;
  } steps[] = {
      {"click beside the photo at fit", [&] { f.click(tool, {400, 50}, {400, 50}); }, 0, KLPanZoomToolCtrlr::kAtFit},
      {"click on the photo", [&] { f.click(tool, onPhoto, onPhoto); }, 1, KLPanZoomToolCtrlr::kAt100},
      {"click again", [&] { f.click(tool, onPhoto, onPhoto); }, 0, KLPanZoomToolCtrlr::kAtFit},
      {"click to 100 % again", [&] { f.click(tool, onPhoto, onPhoto); }, 1, KLPanZoomToolCtrlr::kAt100},
      {"a drag pans and its release does not zoom",
       [&] { f.click(tool, {400, 300}, {400 + 10.0 * drag, 300 + 5.0 * drag}); }, 1, KLPanZoomToolCtrlr::kOtherMag},
      {"a move shorter than the drag distance is a click",
       [&] { f.click(tool, {400, 300}, {400 + (drag - 1) / 2.0, 300 + (drag - 1) / 2.0}); }, 0,
       KLPanZoomToolCtrlr::kAtFit},
      {"Space tapped toggles once", [&] { f.key(tool, QEvent::KeyPress, false); f.key(tool, QEvent::KeyRelease, false); },
       1, KLPanZoomToolCtrlr::kAt100},
      {"Space tapped again", [&] { f.key(tool, QEvent::KeyPress, false); f.key(tool, QEvent::KeyRelease, false); }, 0,
       KLPanZoomToolCtrlr::kAtFit},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    // The controller reports fit as magnification 0, not as the 0.2 it comes to in this view.
    EXPECT_EQ(s.mag, f.controller->magnification());
    EXPECT_EQ(s.state, tool->zoomPanState());
    // The row is found by its name, so a renamed row needs the same change here. The tolerance of
    // 1 is in photo pixels.
    if (std::string(s.name) == "click on the photo") {
      // The clicked point of the photo stays under the pointer.
      const ZRPointF now = f.worldAt(onPhoto);
      EXPECT_NEAR(underPointer.x, now.x, 1.0);
      EXPECT_NEAR(underPointer.y, now.y, 1.0);
    }
  }

  // Held Space at fit shows 100 % until it is let go (auto-repeat presses and releases).
  f.key(tool, QEvent::KeyPress, false);
  // The press alone already zooms; the view does not wait for the release.
  EXPECT_EQ(1.0f, f.controller->magnification());
  // Qt reports a held key as pairs of release and press marked as auto-repeat. If the tool took
  // such a release for a real one, the view would fall back to fit in the middle of the hold.
  for (int i = 0; i < 3; ++i) {
    f.key(tool, QEvent::KeyRelease, true);
    f.key(tool, QEvent::KeyPress, true);
    EXPECT_EQ(1.0f, f.controller->magnification());
  }
  // The same final release left the view at 100 % after a tap; here the repeats before it have
  // made the press a hold, so it returns to fit.
  f.key(tool, QEvent::KeyRelease, false);
  EXPECT_EQ(0.0f, f.controller->magnification());
  tool->Release();
}

TEST(hbx_tools_PanZoom, DragAtActualSizeMovesThePictureWithThePointer) {
  ViewFixture f;
  auto* tool = new KLPanZoomToolCtrlr();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  // At 100 % the photo is larger than the view in both directions, which leaves room to pan.
  tool->ZoomToMag(1.0f);
  const ZRPointF grabbed = f.worldAt({400, 300});
  f.mouse(tool, QEvent::MouseButtonPress, {400, 300});
  f.mouse(tool, QEvent::MouseMove, {430, 310});
  // The second move would show a pan that adds the whole way from the press each time: 30 + 60 =
  // 90 pixels across instead of 60.
  f.mouse(tool, QEvent::MouseMove, {460, 330});
  const ZRPointF now = f.worldAt({460, 330});
  EXPECT_NEAR(grabbed.x, now.x, 0.5);
  EXPECT_NEAR(grabbed.y, now.y, 0.5);
  f.mouse(tool, QEvent::MouseButtonRelease, {460, 330});
  // Had the release counted as a click, the view would have gone from 100 % back to fit.
  EXPECT_EQ(1.0f, f.controller->magnification());

  // The hand tool does the same at any magnification.
  auto* hand = new KLPanToolCtrlr2();
  ASSERT_EQ(0, hand->Init(nullptr, nullptr, nullptr, &f.doc));
  // Measured anew, since the first drag has scrolled the view.
  const ZRPointF held = f.worldAt({300, 200});
  // The first point is sent as the press, the other two as moves.
  for (QPointF at : {QPointF(300, 200), QPointF(320, 260), QPointF(350, 290)}) {
    QMouseEvent event(at == QPointF(300, 200) ? QEvent::MouseButtonPress : QEvent::MouseMove, at, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    hand->handleMouseEvent(&event);
  }
  const ZRPointF moved = f.worldAt({350, 290});
  EXPECT_NEAR(held.x, moved.x, 0.5);
  EXPECT_NEAR(held.y, moved.y, 0.5);
  hand->Release();
  tool->Release();
}

}  // namespace

namespace {

TEST(hbx_tools_PanZoom, TheFactoryMakesTheViewToolsByTheirIdsBehindTheFrameworkInterfaces) {
  apptest::App();
  // Modules reach the view tools through the framework's interfaces, never their classes.
  const struct {
    HBXPreviewerToolName id;
    // Two ids share the pan interface; this value tells the core view's pan tool from the other
    // one.
    bool coreView;
    bool onSmartLayers;
    // The cast result turns into a bool: a null pointer, meaning the tool lacks the interface,
    // becomes false.
    std::function<bool(HBXToolCtrlrBase*)> hasInterface;
  } rows[] = {
      {kHBXPreviewerToolPanZoom, true, true, [](HBXToolCtrlrBase* t) { return dynamic_cast<HBXPanZoomToolCtrlr*>(t); }},
      {kHBXPreviewerToolPan2, true, true, [](HBXToolCtrlrBase* t) { return dynamic_cast<HBXPanToolCtrlr*>(t); }},
      {kHBXPreviewerToolPan, false, true, [](HBXToolCtrlrBase* t) { return dynamic_cast<HBXPanToolCtrlr*>(t); }},
      {kHBXPreviewerToolZoom, false, true, [](HBXToolCtrlrBase* t) { return dynamic_cast<HBXZoomToolCtrlr*>(t); }},
      {kHBXPreviewerToolCentering, false, false,
       [](HBXToolCtrlrBase* t) { return dynamic_cast<HBXCenteringToolCtrlr*>(t); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(toolNameToString(row.id).toStdString());
    // A row a test or module put in its place and took out again leaves the application's
    // own class behind.
    KLToolFactory::add(row.id, [](HBXPreviewerToolName, const KLToolServices&) { return nullptr; });
    // If the maker added above were still in place, create() would return its null pointer and the
    // assertion below would fail.
    KLToolFactory::add(row.id, {});
    HBXToolCtrlrBase* tool = KLToolFactory::create(row.id, KLToolServices(apptest::context()));
    ASSERT_NE(nullptr, tool);
    EXPECT_TRUE(row.hasInterface(tool));
    EXPECT_EQ(row.coreView, tool->IsCoreViewTool());
    EXPECT_FALSE(tool->HasModalState());
    EXPECT_EQ(row.onSmartLayers, tool->GetSupportsSmartObject());
    tool->Release();
  }
}

}  // namespace
