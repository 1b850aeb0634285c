// The view controller's arithmetic, without a view: fit, zoom stops, the point under the
// cursor, panning limits and the visible region.
#include "ViewTestSupport.h"

#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>

#include <QSignalSpy>

namespace {

using viewtest::FakeProvider;
using viewtest::Ref;

// A controller over a picture of `picture` pixels at 100 % in a view of `view` pixels.
struct Picture {
  Picture(QSize view, ZRRectF picture) : provider(new FakeProvider(picture)), controller(new ZRCoreViewController()) {
    controller->setViewSize(view);
    controller->setDataProvider(provider, true);
  }
  ~Picture() { viewtest::waitForRenders(controller); }
  Ref<FakeProvider> provider;
  Ref<ZRCoreViewController> controller;
};

void expectRect(ZRRectF actual, ZRRectF expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

TEST(ViewControllerGeometry, FitMagnificationFitsTheWholePictureAndNeverEnlarges) {
  struct Case {
    const char* what;
    QSize view;
    ZRRectF picture;
    ZRCoreViewDisplayMode mode;
    float fit;
  };
  const Case cases[] = {
      {"landscape", {800, 600}, {0, 0, 4000, 3000}, kZRCoreViewDisplaySingle, 0.2f},
      {"portrait: the height limits", {800, 600}, {0, 0, 3000, 4000}, kZRCoreViewDisplaySingle, 0.15f},
      {"panorama: the width limits", {800, 600}, {0, 0, 6000, 1000}, kZRCoreViewDisplaySingle, 800.0f / 6000.0f},
      {"smaller than the view: 100 %", {800, 600}, {0, 0, 400, 300}, kZRCoreViewDisplaySingle, 1.0f},
      {"exactly the view", {800, 600}, {0, 0, 800, 600}, kZRCoreViewDisplaySingle, 1.0f},
      {"picture not at the origin", {800, 600}, {100, 50, 1600, 1200}, kZRCoreViewDisplaySingle, 0.5f},
      {"side by side: half the width", {800, 600}, {0, 0, 4000, 3000}, kZRCoreViewDisplaySideBySideH, 0.1f},
      {"split: the whole view", {800, 600}, {0, 0, 4000, 3000}, kZRCoreViewDisplaySplitH, 0.2f},
      {"above and below: half the height", {800, 600}, {0, 0, 4000, 3000}, kZRCoreViewDisplaySideBySideV, 0.1f},
  };
  for (const Case& c : cases) {
    Picture setup(c.view, c.picture);
    ASSERT_EQ(0, setup.controller->setDisplayMode(c.mode));
    EXPECT_NEAR(setup.controller->calcFitMag(), c.fit, 1e-5) << c.what;
    // Magnification 0 shows at the fit magnification; the picture is inside its part,
    // touching it on at least one axis unless it is shown at 100 %.
    EXPECT_EQ(setup.controller->magnification(), 0.0f) << c.what;
    EXPECT_NEAR(setup.controller->screenMag(), c.fit, 1e-5) << c.what;
    const ZRRectF shown = setup.controller->photoRectInView();
    const QSize room = setup.controller->calcMaxViewSize();
    EXPECT_NEAR(shown.width, c.picture.width * c.fit, 1.0f) << c.what;
    EXPECT_LE(room.width(), c.view.width()) << c.what;
    EXPECT_LE(room.height(), c.view.height()) << c.what;
  }
}

TEST(ViewControllerGeometry, ZoomStopsStepFromAndPastEachEnd) {
  const ZRCoreViewZoomStopMgr* stops = ZRCoreViewZoomStopMgr::sharedInstance();
  struct Case {
    float from, in, out;
  };
  const Case cases[] = {
      {0.001f, 0.02f, 0.02f},        // below the lowest stop
      {0.02f, 0.03125f, 0.02f},      // at the lowest: out stays
      {0.1f, 0.125f, 0.0625f},       // between stops
      {0.25f, 1.0f / 3.0f, 0.125f},  // on a stop
      {0.2501f, 1.0f / 3.0f, 0.125f},  // a hair off a stop counts as the stop
      {0.3333f, 0.5f, 0.25f},        // a rounded third
      {1.0f, 2.0f, 2.0f / 3.0f},
      {4.0f, 4.0f, 3.0f},            // at the highest: in stays
      {9.0f, 4.0f, 4.0f},            // past the highest
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(stops->nextZoomInMag(c.from), c.in) << c.from;
    EXPECT_FLOAT_EQ(stops->nextZoomOutMag(c.from), c.out) << c.from;
  }
  const std::pair<ZRCoreViewMode, float> modes[] = {{kZRCoreViewModeFit, 0.0f}, {kZRCoreViewMode25, 0.25f},
                                                    {kZRCoreViewMode50, 0.5f},  {kZRCoreViewMode100, 1.0f},
                                                    {kZRCoreViewMode200, 2.0f}, {kZRCoreViewMode300, 3.0f},
                                                    {kZRCoreViewMode400, 4.0f}, {ZRCoreViewMode(99), 0.0f}};
  for (const auto& [mode, mag] : modes) EXPECT_FLOAT_EQ(stops->magForViewMode(mode), mag) << mode;
}

TEST(ViewControllerGeometry, ZoomingStepsFromFitAndStopsAtFit) {
  Picture setup({800, 600}, {0, 0, 4000, 3000});  // fit 0.2
  ZRCoreViewController* controller = setup.controller;
  controller->zoomIn();
  EXPECT_FLOAT_EQ(controller->magnification(), 0.25f);
  controller->zoomIn();
  EXPECT_FLOAT_EQ(controller->magnification(), 1.0f / 3.0f);
  controller->zoomOut();
  EXPECT_FLOAT_EQ(controller->magnification(), 0.25f);
  // The next stop down (0.125) lies below fit: fit it is, and zooming out stays there.
  controller->zoomOut();
  EXPECT_EQ(controller->magnification(), 0.0f);
  controller->zoomOut();
  EXPECT_EQ(controller->magnification(), 0.0f);
  // Out of range and nonsense magnifications.
  controller->setMagnification(100.0f);
  EXPECT_FLOAT_EQ(controller->magnification(), ZRCoreViewZoomStopMgr::kMaxMag);
  controller->setMagnification(-1.0f);
  EXPECT_FLOAT_EQ(controller->magnification(), ZRCoreViewZoomStopMgr::kMaxMag);
  controller->setMagnification(std::nanf(""));
  EXPECT_FLOAT_EQ(controller->magnification(), ZRCoreViewZoomStopMgr::kMaxMag);
  controller->zoomToFit();
  EXPECT_EQ(controller->magnification(), 0.0f);
  EXPECT_FLOAT_EQ(controller->viewCenterRI().x, 0.5f);
}

TEST(ViewControllerGeometry, ZoomKeepsThePointUnderTheCursor) {
  struct Case {
    float from, to;
    ZRPointF cursor;
  };
  const Case cases[] = {
      {0.0f, 1.0f, {400, 300}},  // from fit at the centre
      {0.0f, 1.0f, {250, 180}},  // from fit off-centre
      {0.5f, 2.0f, {700, 100}},
      {2.0f, 0.5f, {123, 456}},
      {1.0f, 4.0f, {1, 599}},
      {0.25f, 1.0f / 3.0f, {333, 222}},
  };
  for (const Case& c : cases) {
    Picture setup({800, 600}, {0, 0, 4000, 3000});
    ZRCoreViewController* controller = setup.controller;
    controller->setMagnification(c.from);
    const ZRPointF before = controller->localToWorld(c.cursor);
    controller->zoomToMag(c.to, c.cursor);
    EXPECT_FLOAT_EQ(controller->screenMag(), c.to == 0.0f ? controller->calcFitMag() : c.to);
    const ZRPointF after = controller->worldToLocal(before);
    // Within the half pixel the picture's placement on whole pixels may move it.
    EXPECT_NEAR(after.x, c.cursor.x, 0.75f) << c.from << " -> " << c.to;
    EXPECT_NEAR(after.y, c.cursor.y, 0.75f) << c.from << " -> " << c.to;
  }
  // A point on the background above a letterboxed panorama cannot stay where it is: the
  // picture's top edge stays on the view's instead of letting background in.
  Picture setup({800, 600}, {0, 0, 6000, 1000});
  setup.controller->zoomToMag(1.0f, ZRPointF{400, 10});
  expectRect(setup.controller->viewROI(), ZRRectF{2600, 0, 800, 600}, 0.5f, "edge");
}

TEST(ViewControllerGeometry, VisibleRegionAfterPanAndZoom) {
  // A picture of 4000 x 3000 in a view of 800 x 600; regions in full-size pixels.
  struct Case {
    const char* what;
    float mag;
    ZRPointF center;
    ZRPointF pan;  // view pixels, applied after the centre
    ZRRectF roi;
  };
  const Case cases[] = {
      {"fit", 0.0f, {0.5f, 0.5f}, {0, 0}, {0, 0, 4000, 3000}},
      {"fit ignores the centre", 0.0f, {0.1f, 0.9f}, {0, 0}, {0, 0, 4000, 3000}},
      {"100 % centred", 1.0f, {0.5f, 0.5f}, {0, 0}, {1600, 1200, 800, 600}},
      {"50 % centred", 0.5f, {0.5f, 0.5f}, {0, 0}, {1200, 900, 1600, 1200}},
      {"200 % centred", 2.0f, {0.5f, 0.5f}, {0, 0}, {1800, 1350, 400, 300}},
      {"100 % at a quarter", 1.0f, {0.25f, 0.25f}, {0, 0}, {600, 450, 800, 600}},
      {"100 % asked past the corner stays on it", 1.0f, {0.0f, 0.0f}, {0, 0}, {0, 0, 800, 600}},
      {"100 % dragged right by 100 shows what lay left", 1.0f, {0.5f, 0.5f}, {100, 0}, {1500, 1200, 800, 600}},
      {"200 % dragged up by 60 shows 30 further down", 2.0f, {0.5f, 0.5f}, {0, -60}, {1800, 1380, 400, 300}},
      {"a drag past the edge stops there", 1.0f, {0.5f, 0.5f}, {-100000, 100000}, {3200, 0, 800, 600}},
      {"smaller than the view: centred whatever asked", 0.1f, {0.9f, 0.1f}, {300, 300}, {-2000, -1500, 8000, 6000}},
  };
  for (const Case& c : cases) {
    Picture setup({800, 600}, {0, 0, 4000, 3000});
    ZRCoreViewController* controller = setup.controller;
    controller->setMagnification(c.mag);
    controller->setViewCenterRI(c.center);
    controller->panBy(c.pan.x, c.pan.y);
    expectRect(controller->viewROI(), c.roi, 0.5f, c.what);
    // The region in relative coordinates is the same region.
    const ZRRectF ri = controller->viewROIRI();
    expectRect(ri, ZRRectF{c.roi.x / 4000, c.roi.y / 3000, c.roi.width / 4000, c.roi.height / 3000}, 1e-3f, c.what);
    // Setting the region back changes nothing.
    controller->setViewROI(controller->viewROI());
    expectRect(controller->viewROI(), c.roi, 0.5f, c.what);
  }
}

TEST(ViewControllerGeometry, RegionFollowsPictureOriginAndViewSize) {
  Picture setup({800, 600}, {100, 50, 4000, 3000});
  ZRCoreViewController* controller = setup.controller;
  controller->setMagnification(1.0f);
  expectRect(controller->viewROI(), ZRRectF{1700, 1250, 800, 600}, 0.5f, "origin");
  EXPECT_FLOAT_EQ(controller->worldToRI(ZRPointF{2100, 1550}, 1.0f).x, 0.5f);
  EXPECT_FLOAT_EQ(controller->worldToRI(ZRPointF{1050, 775}, 0.5f).y, 0.5f);
  // The corner pixel of the view maps to the region's corner and back.
  const ZRPointF corner = controller->localToWorld(ZRPointF{0, 0});
  EXPECT_NEAR(corner.x, 1700, 0.5f);
  EXPECT_NEAR(controller->worldToLocal(corner).x, 0, 1e-3f);
  EXPECT_TRUE(controller->pointInPhotoRect(ZRPointF{10, 10}));
  // A larger view shows more around the same centre.
  QSignalSpy regions(controller, &ZRCoreViewController::roiChangedRI);
  controller->setViewSize(QSize(1000, 700));
  expectRect(controller->viewROI(), ZRRectF{1600, 1200, 1000, 700}, 0.5f, "resized");
  EXPECT_EQ(regions.count(), 1);
  // Outside the picture at fit.
  controller->setMagnification(0.1f);
  EXPECT_FALSE(controller->pointInPhotoRect(ZRPointF{5, 5}));
  EXPECT_TRUE(controller->pointInPhotoRect(ZRPointF{500, 350}));
  EXPECT_EQ(controller->calcMaxViewSize(), QSize(400, 300));
}

TEST(ViewControllerGeometry, BeforeAndAfterPartsMapTheirOwnPixels) {
  Picture setup({800, 600}, {0, 0, 4000, 3000});
  ZRCoreViewController* controller = setup.controller;
  controller->setMagnification(1.0f);
  // Side by side: each half shows the same region around the same centre.
  ASSERT_EQ(0, controller->setDisplayMode(kZRCoreViewDisplaySideBySideH));
  expectRect(controller->viewROI(), ZRRectF{1800, 1200, 400, 600}, 0.5f, "side by side");
  const ZRPointF left = controller->localToWorld(ZRPointF{100, 300});
  const ZRPointF right = controller->localToWorld(ZRPointF{500, 300});
  EXPECT_NEAR(left.x, right.x, 0.5f);
  // Split: one picture across the whole view, cut in two.
  ASSERT_EQ(0, controller->setDisplayMode(kZRCoreViewDisplaySplitH));
  expectRect(controller->viewROI(), ZRRectF{1600, 1200, 800, 600}, 0.5f, "split");
  EXPECT_NEAR(controller->localToWorld(ZRPointF{399, 0}).x + 1, controller->localToWorld(ZRPointF{400, 0}).x, 1e-3f);
  EXPECT_NE(controller->pictureLayer(ZRCoreViewController::kBeforePart), nullptr);
  ASSERT_EQ(0, controller->setDisplayMode(kZRCoreViewDisplaySingle));
  EXPECT_EQ(controller->pictureLayer(ZRCoreViewController::kBeforePart), nullptr);
  EXPECT_EQ(controller->setDisplayMode(ZRFourCharCode("what")), kZRBadArgumentErr);
  EXPECT_EQ(controller->displayMode(), kZRCoreViewDisplaySingle);
}

TEST(ViewControllerGeometry, NoPictureGivesNeutralAnswers) {
  Picture setup({800, 600}, {0, 0, 4000, 3000});
  ZRCoreViewController* controller = setup.controller;
  ASSERT_TRUE(viewtest::waitForRenders(controller));
  setup.provider->loaded = false;
  controller->update();
  EXPECT_TRUE(controller->pictureLayer(0)->image().isNull());
  EXPECT_FLOAT_EQ(controller->calcFitMag(), 1.0f);
  EXPECT_FALSE(controller->pointInPhotoRect(ZRPointF{400, 300}));
  controller->panBy(10, 10);
  EXPECT_FLOAT_EQ(controller->viewCenterRI().x, 0.5f);
  EXPECT_EQ(controller->pendingRenderCount(), 0);
  // No provider at all.
  Ref<ZRCoreViewController> bare(new ZRCoreViewController());
  bare->setViewSize(QSize(100, 100));
  bare->zoomIn();
  bare->panBy(5, 5);
  EXPECT_EQ(bare->photoRectInView().width, 0.0f);
}

}  // namespace
