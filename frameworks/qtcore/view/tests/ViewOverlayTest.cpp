// The tool overlays, the navigator's region and the frame drawn into a picture.
#include "ViewTestSupport.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtView/ZRCoreImageBuilder.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRQtView/ZRCoreViewCropLayer.h>
#include <ZRQtView/ZRCoreViewOverlayMaskBug.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace {

using viewtest::FakeProvider;
using viewtest::Ref;

TEST(ViewOverlay, RoundBrushFollowsThePointerAndRecordsOnlyWhilePainting) {
  Ref<ZRCoreViewOverlayRoundBrush> brush(new ZRCoreViewOverlayRoundBrush());
  int handled = 0;
  brush->setMouseHandler([&](QMouseEvent*) { ++handled; });
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_TRUE(brush->mouseEvent(&move));
  EXPECT_EQ(handled, 1);
  EXPECT_FLOAT_EQ(brush->center().x, 30.0f);
  EXPECT_FLOAT_EQ(brush->center().y, 40.0f);
  // Radii: negative counts as 0, the outer never inside the inner.
  const std::vector<std::tuple<float, float, float, float>> radii = {
      {10, 20, 10, 20}, {20, 10, 20, 20}, {-5, 8, 0, 8}, {5, std::nanf(""), 5, 5}};
  for (const auto& [inner, outer, wantInner, wantOuter] : radii) {
    brush->setRadii(inner, outer);
    EXPECT_FLOAT_EQ(brush->innerRadius(), wantInner) << inner << " " << outer;
    EXPECT_FLOAT_EQ(brush->outerRadius(), wantOuter) << inner << " " << outer;
  }
  StrokeElement element;
  element.position = ZRPointF{100, 200};
  element.innerRadius = 10;
  element.outerRadius = 20;
  EXPECT_FALSE(brush->recordPoint(element));  // not painting
  brush->setPainting(true);
  EXPECT_TRUE(brush->recordPoint(element));
  element.position.x = 110;
  EXPECT_TRUE(brush->recordPoint(element));
  ZRCoreFilterBrushMaskParams params;
  params.opacity = 0.5f;
  const ZRCoreStackStroke stroke = brush->recordedStroke(params);
  ASSERT_EQ(stroke.elements().size(), 2);
  EXPECT_FLOAT_EQ(stroke.elements()[1].position.x, 110.0f);
  EXPECT_FLOAT_EQ(stroke.params().opacity, 0.5f);
  // A new stroke starts empty; ending one keeps what it recorded.
  brush->setPainting(false);
  EXPECT_EQ(brush->recordedPointCount(), 2);
  brush->setPainting(true);
  EXPECT_EQ(brush->recordedPointCount(), 0);
  // Modes other than the three are refused; the clone preview draws under the outline.
  brush->setDrawingMode(7);
  EXPECT_EQ(brush->drawingMode(), ZRCoreViewOverlayRoundBrush::kPaintIn);
  brush->setDrawingMode(ZRCoreViewOverlayRoundBrush::kClone);
  QImage clone(100, 100, QImage::Format_RGB32);
  clone.fill(Qt::red);
  brush->setCloneImage(clone);
  brush->setCloneOpacity(2.0f);
  EXPECT_FLOAT_EQ(brush->cloneOpacity(), 1.0f);
  brush->setRadii(10, 15);
  QImage canvas(100, 100, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter painter(&canvas);
  brush->draw(painter);
  painter.end();
  EXPECT_EQ(canvas.pixel(30, 40), qRgb(255, 0, 0));  // the clone under the centre
  EXPECT_EQ(canvas.pixel(80, 80), qRgb(0, 0, 0));    // nothing far away
}

// The clone preview shows, under the brush, the part of the photo the stroke will copy
// there: the photo at the brush plus the offset once the offset is fixed, the chosen source
// point before that, whatever scale the photo's image was rendered at. (Without a view
// controller the view's pixels are the photo's.)
TEST(ViewOverlay, ClonePreviewShowsThePhotoWhereTheSourceIs) {
  // A photo of 200 x 100: red left of x = 100, blue right of it, a green band below y = 80.
  const auto photo = [](float scale) {
    QImage image(int(200 * scale), int(100 * scale), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, y >= 80 * scale ? qRgb(0, 255, 0) : x < 100 * scale ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
  };
  struct Case {
    const char* name;
    float scale;
    ZRPointF offset, source;
    QRgb underTheBrush;
  };
  const Case cases[] = {
      {"no source: the photo under the brush", 1.0f, {0, 0}, {0, 0}, qRgb(255, 0, 0)},
      {"a source chosen, no offset yet: the source", 1.0f, {0, 0}, {150, 40}, qRgb(0, 0, 255)},
      {"the offset fixed: brush plus offset", 1.0f, {120, 0}, {150, 40}, qRgb(0, 0, 255)},
      {"the offset downwards", 1.0f, {0, 50}, {150, 40}, qRgb(0, 255, 0)},
      {"rendered at half size", 0.5f, {120, 0}, {150, 40}, qRgb(0, 0, 255)},
      {"rendered at a quarter, down", 0.25f, {10, 50}, {0, 0}, qRgb(0, 255, 0)},
  };
  for (const Case& c : cases) {
    Ref<ZRCoreViewOverlayRoundBrush> brush(new ZRCoreViewOverlayRoundBrush());
    brush->setDrawingMode(ZRCoreViewOverlayRoundBrush::kClone);
    brush->setRadii(8, 8);
    brush->setCenter(ZRPointF{40, 40});
    brush->setCloneImage(photo(c.scale), c.scale);
    brush->setCloneOffset(c.offset);
    brush->setCloneSource(c.source);
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    brush->draw(painter);
    painter.end();
    EXPECT_EQ(canvas.pixel(40, 40), c.underTheBrush) << c.name;
    EXPECT_EQ(canvas.pixel(41, 38), c.underTheBrush) << c.name;
    EXPECT_EQ(canvas.pixel(150, 40), qRgb(0, 0, 0)) << c.name << ": nothing away from the brush";
  }
}

class GripperSpy : public ZRCoreCropLayerDelegate {
 public:
  void CropOverlayGripperChanged(int32_t gripper) override { grippers.push_back(gripper); }
  std::vector<int32_t> grippers;
};

TEST(ViewOverlay, CropLayerFindsItsHandlesAndTellsTheDelegateOfChanges) {
  Ref<ZRCoreViewCropLayer> crop(new ZRCoreViewCropLayer());
  crop->setFrame(ZRRectF{0, 0, 400, 300});
  crop->setCropRect(ZRRectF{100, 50, 200, 150});
  struct Case {
    ZRPointF at;
    int32_t gripper;
  };
  const Case cases[] = {
      {{100, 50}, ZRCoreViewCropLayer::kGripperTopLeft},    {{300, 50}, ZRCoreViewCropLayer::kGripperTopRight},
      {{305, 205}, ZRCoreViewCropLayer::kGripperBottomRight}, {{94, 198}, ZRCoreViewCropLayer::kGripperBottomLeft},
      {{200, 52}, ZRCoreViewCropLayer::kGripperTop},         {{298, 125}, ZRCoreViewCropLayer::kGripperRight},
      {{200, 200}, ZRCoreViewCropLayer::kGripperBottom},     {{100, 125}, ZRCoreViewCropLayer::kGripperLeft},
      {{150, 100}, ZRCoreViewCropLayer::kGripperInside},     {{20, 20}, ZRCoreViewCropLayer::kGripperNone},
      {{100, 43}, ZRCoreViewCropLayer::kGripperTopLeft},     {{100, 30}, ZRCoreViewCropLayer::kGripperNone},
  };
  for (const Case& c : cases) EXPECT_EQ(crop->gripperAt(c.at), c.gripper) << c.at.x << "," << c.at.y;

  GripperSpy spy;
  crop->setDelegate(&spy);
  int handled = 0;
  crop->setMouseHandler([&](QMouseEvent*) { ++handled; });
  for (const QPointF& at : {QPointF(150, 100), QPointF(160, 110), QPointF(100, 50), QPointF(20, 20)}) {
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    crop->mouseEvent(&move);
  }
  // Moving inside the rectangle again is no change.
  EXPECT_EQ(spy.grippers, (std::vector<int32_t>{ZRCoreViewCropLayer::kGripperInside,
                                                ZRCoreViewCropLayer::kGripperTopLeft,
                                                ZRCoreViewCropLayer::kGripperNone}));
  EXPECT_EQ(handled, 4);
  // Drawing shades only what is cut away.
  QImage canvas(400, 300, QImage::Format_RGB32);
  canvas.fill(qRgb(200, 200, 200));
  QPainter painter(&canvas);
  crop->draw(painter);
  painter.end();
  EXPECT_LT(qRed(canvas.pixel(20, 20)), 150);
  EXPECT_EQ(canvas.pixel(150, 80), qRgb(200, 200, 200));
}

TEST(ViewOverlay, NavigatorMarksTheMainViewsRegionOnItsPicture) {
  Ref<FakeProvider> provider(new FakeProvider(ZRRectF{0, 0, 4000, 3000}));
  Ref<ZRCoreViewController> main(new ZRCoreViewController());
  Ref<ZRCoreViewControllerNav> nav(new ZRCoreViewControllerNav());
  QObject::connect(main.get(), &ZRCoreViewController::roiChangedRI, nav.get(), &ZRCoreViewControllerNav::onROIChangedRI);
  nav->setViewSize(QSize(200, 150));  // fit 0.05: the picture fills it
  nav->setDataProvider(provider, true);
  main->setViewSize(QSize(800, 600));
  main->setDataProvider(provider, true);
  main->setMagnification(1.0f);
  main->setViewCenterRI(ZRPointF{0.25f, 0.75f});
  const ZRRectF marked = nav->markedRectInView();
  // The main view shows (600, 1950, 800, 600) of 4000 x 3000: 1/20 of it here.
  EXPECT_NEAR(marked.x, 30.0f, 0.1f);
  EXPECT_NEAR(marked.y, 97.5f, 0.1f);
  EXPECT_NEAR(marked.width, 40.0f, 0.1f);
  EXPECT_NEAR(marked.height, 30.0f, 0.1f);
  // At fit with background around the picture, the mark stays on the picture.
  main->setMagnification(0.1f);
  const ZRRectF whole = nav->markedRectInView();
  EXPECT_NEAR(whole.x, 0.0f, 0.1f);
  EXPECT_NEAR(whole.width, 200.0f, 0.1f);
  viewtest::waitForRenders(main);
  viewtest::waitForRenders(nav);
}

TEST(ViewOverlay, FrameDrawnIntoAPictureCoversOnlyItsBand) {
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  ZRCoreImage* plain = nullptr;
  ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, 40, 30}, grey, plain));
  ZRCoreImage* framed = nullptr;
  EXPECT_EQ(ZRCoreImageBuilder::frameRect(plain, {5, 5, 20, 10}, Qt::white, 0, framed), kZRBadArgumentErr);
  EXPECT_EQ(ZRCoreImageBuilder::frameRect(nullptr, {5, 5, 20, 10}, Qt::white, 2, framed), kZRBadArgumentErr);
  ASSERT_EQ(0, ZRCoreImageBuilder::frameRect(plain, {5, 5, 20, 10}, Qt::white, 2, framed));
  ZRCoreContext context;
  __ZRImage* pixels = nullptr;
  ASSERT_EQ(0, context.render(framed, {0, 0, 40, 30}, pixels));
  std::vector<float> rgb(40 * 30 * 3);
  zreffects::FloatView view{rgb.data(), {0, 0, 40, 30}, 3, 40 * 3};
  ASSERT_EQ(0, zreffects::readPixels(pixels, view));
  auto red = [&](int x, int y) { return rgb[(size_t(y) * 40 + x) * 3]; };
  struct Case {
    int x, y;
    bool frame;
  };
  const Case cases[] = {{5, 5, true},  {6, 6, true},   {7, 7, false}, {24, 14, true}, {23, 10, true},
                        {22, 10, false}, {4, 5, false}, {25, 5, false}, {15, 5, true}, {15, 15, false}};
  for (const Case& c : cases) EXPECT_NEAR(red(c.x, c.y), c.frame ? 1.0f : 0.5f, 1e-3f) << c.x << "," << c.y;
  ZRImageRelease(pixels);
  framed->Release();
  plain->Release();
}

}  // namespace

namespace {

// A bundle that takes a mask.
class MaskableBundle : public ZRCoreStackBundle {
 public:
  bool supportsMask() const override { return true; }
};

// A round bug at a centre (relative) with radii (fractions of the width and height).
// Over a view, the crop rectangle is the photo's: a picture of 360 x 240 shown at 100 %
// in the middle of an 800 x 600 view has its crop frame and handles where the picture
// lies, not at the view's corner, at fit and zoomed in alike.
TEST(ViewOverlay, CropLayerDrawsAndFindsItsHandlesWhereThePhotoLies) {
  Ref<FakeProvider> provider(new FakeProvider(ZRRectF{0, 0, 360, 240}));
  Ref<ZRCoreViewController> controller(new ZRCoreViewController());
  controller->setViewSize(QSize(800, 600));
  controller->setDataProvider(provider, true);
  Ref<ZRCoreViewCropLayer> crop(new ZRCoreViewCropLayer());
  controller->addToolLayer(crop);
  crop->setFrame(ZRRectF{0, 0, 800, 600});
  struct Case {
    const char* what;
    float mag;
    ZRRectF world;
  };
  const Case cases[] = {
      {"the whole photo at 100 %", 1.0f, {0, 0, 360, 240}},
      {"a part of it at 100 %", 1.0f, {40, 20, 200, 100}},
      {"the whole photo at 200 %", 2.0f, {0, 0, 360, 240}},
  };
  for (const Case& c : cases) {
    controller->setMagnification(c.mag);
    crop->setCropRect(c.world);
    const ZRRectF photo = controller->photoRectInView();
    const float mag = controller->screenMag();
    const ZRRectF want{photo.x + c.world.x * mag, photo.y + c.world.y * mag, c.world.width * mag, c.world.height * mag};
    const ZRRectF shown = crop->cropInView();
    EXPECT_NEAR(want.x, shown.x, 0.5f) << c.what;
    EXPECT_NEAR(want.y, shown.y, 0.5f) << c.what;
    EXPECT_NEAR(want.width, shown.width, 0.5f) << c.what;
    EXPECT_NEAR(want.height, shown.height, 0.5f) << c.what;
    EXPECT_EQ(ZRCoreViewCropLayer::kGripperTopLeft, crop->gripperAt(ZRPointF{want.x, want.y})) << c.what;
    EXPECT_EQ(ZRCoreViewCropLayer::kGripperRight,
              crop->gripperAt(ZRPointF{want.x + want.width, want.y + want.height / 2})) << c.what;
    EXPECT_EQ(ZRCoreViewCropLayer::kGripperNone, crop->gripperAt(ZRPointF{c.world.x + 2, c.world.y + 2})) << c.what;
    // Drawn: the frame's white edge runs along the photo's crop, the view's corner is shaded.
    QImage canvas(800, 600, QImage::Format_RGB32);
    canvas.fill(qRgb(100, 100, 100));
    {
      QPainter painter(&canvas);
      crop->draw(painter);
    }
    const QPoint edge(int(want.x + want.width / 3 + 5), int(std::lround(want.y)));
    EXPECT_GT(qGray(canvas.pixel(edge)), 200) << c.what << ": no frame at " << edge.x() << "," << edge.y();
    EXPECT_LT(qGray(canvas.pixel(3, 3)), 100) << c.what << ": the corner is not shaded";
  }
  viewtest::waitForRenders(controller);
}

__ZRPreviewBugModel* roundBug(ZRPointF centre, float horizontal, float vertical) {
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  ZRPreviewBugModelSetBugShape(model, kZRPreviewBugShapeRound);
  ZRPreviewBugModelSetBugCenterRI(model, centre);
  ZRPreviewBugModelSetHorzRadiusPercent(model, horizontal);
  ZRPreviewBugModelSetVertExtentPercent(model, vertical);
  ZRPreviewBugModelSetRotationAngle(model, 0.0f);
  return model;
}

class MaskBugs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A picture of 1000 x 500 at 100 % in a view of the same size: world = view pixels.
    provider.reset(new FakeProvider(ZRRectF{0, 0, 1000, 500}));
    controller.reset(new ZRCoreViewController());
    controller->setViewSize(QSize(1000, 500));
    controller->setDataProvider(provider, true);
    overlay.reset(new ZRCoreViewOverlayMaskBug());
    controller->addToolLayer(overlay);
    bundle.reset(new MaskableBundle());
    overlay->setTargetBundle(bundle);
  }
  void TearDown() override {
    ZRCoreViewOverlayMaskBug::setMaximumMaskBugsAllowed(6);
    viewtest::waitForRenders(controller);
  }
  Ref<FakeProvider> provider;
  Ref<ZRCoreViewController> controller;
  Ref<ZRCoreViewOverlayMaskBug> overlay;
  Ref<MaskableBundle> bundle;
};

TEST_F(MaskBugs, HitTestFindsTheBugPartUnderAPoint) {
  __ZRPreviewBugModel* round = roundBug(ZRPointF{0.3f, 0.5f}, 0.1f, 0.2f);  // centre (300, 250), a 100, b 100
  __ZRPreviewBugModel* linear = ZRPreviewBugModelCreate();
  ZRPreviewBugModelSetBugCenterRI(linear, ZRPointF{0.7f, 0.5f});  // a line across y 250
  ZRPreviewBugModelSetRotationAngle(linear, 0.0f);
  ZRPreviewBugModelSetVertTopExtentPercent(linear, 0.2f);       // bar at y 150
  ZRPreviewBugModelSetVertBotExtentPercent(linear, 0.1f);       // bar at y 300
  ASSERT_EQ(0, bundle->addBugModel(round));
  ASSERT_EQ(0, bundle->addBugModel(linear));
  bundle->setSelectedBug(round);
  struct Case {
    ZRPointF at;
    __ZRPreviewBugModel* bug;
    ZRPreviewBugPart part;
  };
  const Case cases[] = {
      {{300, 250}, round, kZRPreviewBugPartCenterMark},  {{400, 250}, round, kZRPreviewBugPartGripRight},
      {{200, 252}, round, kZRPreviewBugPartGripLeft},    {{300, 150}, round, kZRPreviewBugPartGripTop},
      {{300, 350}, round, kZRPreviewBugPartGripBottom},  {{370.7f, 320.7f}, round, kZRPreviewBugPartRing},
      {{330, 260}, round, kZRPreviewBugPartBody},        {{700, 250}, linear, kZRPreviewBugPartCenterMark},
      {{900, 252}, linear, kZRPreviewBugPartBody},       {{800, 150}, linear, kZRPreviewBugPartSizeBarTop},
      {{650, 304}, linear, kZRPreviewBugPartSizeBarBottom}, {{900, 200}, nullptr, 0},
      {{50, 50}, nullptr, 0},
  };
  for (const Case& c : cases) {
    const ZRBugHitRec hit = overlay->hitTest(c.at);
    EXPECT_EQ(hit.bugModel, c.bug) << c.at.x << "," << c.at.y;
    if (c.bug) {
      EXPECT_EQ(hit.part, c.part) << c.at.x << "," << c.at.y;
    }
  }
  ZRPreviewBugModelRelease(round);
  ZRPreviewBugModelRelease(linear);
}

TEST_F(MaskBugs, ABarHitCarriesTheDirectionOfItsLine) {
  __ZRPreviewBugModel* linear = ZRPreviewBugModelCreate();
  ZRPreviewBugModelSetBugCenterRI(linear, ZRPointF{0.5f, 0.5f});  // centre (500, 250)
  ZRPreviewBugModelSetVertTopExtentPercent(linear, 0.2f);        // bar 100 from the line
  ZRPreviewBugModelSetVertBotExtentPercent(linear, 0.2f);
  ASSERT_EQ(0, bundle->addBugModel(linear));
  struct Case {
    float degrees;
    int32_t angle;
  };
  // The top bar lies 100 above the line in the bug's frame: (100 sin a, -100 cos a) from
  // the centre on the picture.
  for (const Case& c : {Case{0, 0}, Case{30, 30}, Case{135, 135}, Case{-90, 270}, Case{405, 45}}) {
    const float radians = c.degrees * float(M_PI) / 180.0f;
    ZRPreviewBugModelSetRotationAngle(linear, radians);
    const ZRPointF top{500 + 100 * std::sin(radians), 250 - 100 * std::cos(radians)};
    const ZRBugHitRec hit = overlay->hitTest(top);
    ASSERT_EQ(hit.bugModel, linear) << c.degrees;
    EXPECT_EQ(hit.part, kZRPreviewBugPartSizeBarTop) << c.degrees;
    EXPECT_EQ(hit.angle, c.angle) << c.degrees;
  }
  EXPECT_EQ(overlay->hitTest(ZRPointF{500, 250}).angle, 0) << "the centre mark has no direction";
  ZRPreviewBugModelRelease(linear);
}

TEST_F(MaskBugs, DragsReshapeTheBugAndWriteItIntoItsMask) {
  __ZRPreviewBugModel* round = roundBug(ZRPointF{0.3f, 0.5f}, 0.1f, 0.2f);
  ASSERT_EQ(0, bundle->addBugModel(round));
  ZRPreviewBugModelRelease(round);
  // Move by the body, widen by the right grip.
  ZRPointF to{350, 270};
  ASSERT_EQ(0, overlay->drag(to, ZRPointF{330, 260}, overlay->hitTest(ZRPointF{330, 260})));
  EXPECT_NEAR(ZRPreviewBugModelGetBugCenterRI(round).x, 0.32f, 1e-5f);
  EXPECT_NEAR(ZRPreviewBugModelGetBugCenterRI(round).y, 0.52f, 1e-5f);
  to = ZRPointF{470, 262};
  const ZRBugHitRec grip = overlay->hitTest(ZRPointF{420, 262});
  EXPECT_EQ(grip.part, kZRPreviewBugPartGripRight);
  ASSERT_EQ(0, overlay->drag(to, ZRPointF{420, 262}, grip));
  EXPECT_NEAR(ZRPreviewBugModelGetHorzRadiusPercent(round), 0.15f, 1e-5f);
  // What the mask keeps reads back as the same bug, also from a copy of the mask.
  ZRCoreStackMaskGroup* copied = nullptr;
  ASSERT_EQ(0, bundle->maskGroup()->createCopy(copied));
  Ref<MaskableBundle> other(new MaskableBundle());
  other->setMaskGroup(copied);
  copied->Release();
  ASSERT_EQ(other->bugCount(), 1);
  EXPECT_TRUE(ZRPreviewBugModelEqual(other->bugModelAtIndex(0), round));
  // A hit on nothing, or on a bug the target no longer holds, is refused.
  EXPECT_EQ(overlay->drag(to, to, ZRBugHitRec()), kZRBadArgumentErr);
  ZRBugHitRec stale = grip;
  ASSERT_EQ(0, bundle->deleteBugModel(round));
  EXPECT_EQ(bundle->bugCount(), 0);
  EXPECT_EQ(overlay->drag(to, ZRPointF{420, 262}, stale), kZRBadArgumentErr);
}

// The selected bug's rotation handle (inside a round bug's right grip, along a linear bug's
// line) turns the bug to face the pointer; a round bug's feather handle, on its feather's
// ring up and to the right, sets the feather to how far in from the ring it is let go. A
// bug that is not selected has neither handle: the same points hit what lies there.
TEST_F(MaskBugs, TheRotationAndFeatherHandlesTurnAndFeatherTheSelectedBug) {
  const float gap = ZRCoreViewOverlayMaskBug::kRotationHandleGap;
  const float along = ZRCoreViewOverlayMaskBug::kRotationHandleAlongLine;
  struct Case {
    const char* name;
    bool linear;
    ZRPointF handle;  // where the handle stands on the unturned bug
    ZRPointF to;      // where it is let go
    ZRPreviewBugPart part;
    float rotation;   // the rotation then, radians (clockwise on the picture)
    float feather;    // the feather then
  };
  // Round: centre (500, 250), radii 100, feather 0.4 (its ring at 60 from the centre).
  const float ring = 60 * float(M_SQRT1_2);
  const Case cases[] = {
      {"round turned a quarter down", false, {600 - gap, 250}, {500, 400}, kZRPreviewBugPartRotationHandle,
       float(M_PI) / 2, 0.4f},
      {"round turned up and back", false, {600 - gap, 250}, {400, 150}, kZRPreviewBugPartRotationHandle,
       -3 * float(M_PI) / 4, 0.4f},
      {"linear turned an eighth", true, {500 + along, 250}, {600, 350}, kZRPreviewBugPartRotationHandle,
       float(M_PI) / 4, 0.4f},
      {"feather widened to the centre", false, {500 + ring, 250 - ring}, {500, 250}, kZRPreviewBugPartFeatherHandle,
       0, 1.0f},
      {"feather let go half way", false, {500 + ring, 250 - ring}, {535.36f, 214.64f},
       kZRPreviewBugPartFeatherHandle, 0, 0.5f},
      {"feather taken out past the ring", false, {500 + ring, 250 - ring}, {620, 130}, kZRPreviewBugPartFeatherHandle,
       0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __ZRPreviewBugModel* bug = c.linear ? ZRPreviewBugModelCreate() : roundBug(ZRPointF{0.5f, 0.5f}, 0.1f, 0.2f);
    if (c.linear) {
      ZRPreviewBugModelSetBugCenterRI(bug, ZRPointF{0.5f, 0.5f});
      ZRPreviewBugModelSetRotationAngle(bug, 0.0f);
    }
    ZRPreviewBugModelSetFeatherAmountPercent(bug, 0.4f);
    ASSERT_EQ(0, bundle->addBugModel(bug));
    bundle->setSelectedBug(nullptr);
    EXPECT_NE(overlay->hitTest(c.handle).part, c.part) << "a bug not selected has no handles";
    bundle->setSelectedBug(bug);
    const ZRBugHitRec hit = overlay->hitTest(c.handle);
    ASSERT_EQ(hit.bugModel, bug);
    ASSERT_EQ(hit.part, c.part);
    ZRPointF to = c.to;
    ASSERT_EQ(0, overlay->drag(to, c.handle, hit));
    EXPECT_NEAR(ZRPreviewBugModelGetRotationAngle(bug), c.rotation, 1e-3f);
    EXPECT_NEAR(ZRPreviewBugModelGetFeatherAmountPercent(bug), c.feather, 1e-3f);
    // The mask keeps the new shape.
    ZRCoreStackMaskGroup* copied = nullptr;
    ASSERT_EQ(0, bundle->maskGroup()->createCopy(copied));
    Ref<MaskableBundle> other(new MaskableBundle());
    other->setMaskGroup(copied);
    copied->Release();
    ASSERT_EQ(other->bugCount(), 1);
    EXPECT_TRUE(ZRPreviewBugModelEqual(other->bugModelAtIndex(0), bug));
    ASSERT_EQ(0, bundle->deleteBugModel(bug));
    ZRPreviewBugModelRelease(bug);
  }
}

}  // namespace
