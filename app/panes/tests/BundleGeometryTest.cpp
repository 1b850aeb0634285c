// The geometry bundles: the crop rectangle follows turns of the photo through the turn's
// 4 × 4 matrix, the crop's extent is computed again after a change, undo reports the
// crop change to the controller, the transform's scale steps read back what was written,
// quarter turns swap the perspective amounts, and points of the photo map through each
// bundle's geometry and back onto themselves.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleTransform.h"

#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QMatrix4x4>

#include <cmath>

namespace {

using bundletest::MakeBundle;
using bundletest::Ref;

constexpr float kWidth = 200, kHeight = 100;

// Turns of a kWidth × kHeight photo as the controller hands them to the bundles.
QMatrix4x4 quarterTurns(int quarters) {
  switch (quarters & 3) {
    case 1:  // clockwise: (x, y) -> (H - y, x)
      return QMatrix4x4(0, -1, 0, kHeight, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    case 2:  // (x, y) -> (W - x, H - y)
      return QMatrix4x4(-1, 0, 0, kWidth, 0, -1, 0, kHeight, 0, 0, 1, 0, 0, 0, 0, 1);
    case 3:  // counter-clockwise: (x, y) -> (y, W - x)
      return QMatrix4x4(0, 1, 0, 0, -1, 0, 0, kWidth, 0, 0, 1, 0, 0, 0, 0, 1);
    default:
      return QMatrix4x4();
  }
}

void expectRect(ZRRectF expected, ZRRectF actual, const char* what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-3) << what;
  EXPECT_NEAR(expected.width, actual.width, 1e-3) << what;
  EXPECT_NEAR(expected.height, actual.height, 1e-3) << what;
}

TEST(BundleGeometry, CropRectangleFollowsTheTurnMatrix) {
  const ZRRectF crop = {10, 20, 30, 40};
  // A straightening turn of 30° about the photo's centre of a crop around it: the
  // bounding box of the turned corners.
  const ZRRectF centred = {80, 30, 40, 40};
  QMatrix4x4 straighten;
  straighten.translate(kWidth / 2, kHeight / 2);
  straighten.rotate(30, 0, 0, 1);
  straighten.translate(-kWidth / 2, -kHeight / 2);
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (float x : {centred.x, centred.x + centred.width}) {
    for (float y : {centred.y, centred.y + centred.height}) {
      const QPointF p = straighten.map(QPointF(x, y));
      minX = std::min(minX, float(p.x())), maxX = std::max(maxX, float(p.x()));
      minY = std::min(minY, float(p.y())), maxY = std::max(maxY, float(p.y()));
    }
  }
  const struct {
    const char* name;
    int kind;
    QMatrix4x4 matrix;
    ZRRectF start, expected;
  } cases[] = {
      {"0", kZRCoreRotateKindNone, quarterTurns(0), crop, crop},
      {"90", kZRCoreRotateKindClockwise, quarterTurns(1), crop, {40, 10, 40, 30}},
      {"180", kZRCoreRotateKindClockwise, quarterTurns(2), crop, {160, 40, 30, 40}},
      {"270", kZRCoreRotateKindCounterClockwise, quarterTurns(3), crop, {20, 160, 40, 30}},
      {"30 straightening", kZRCoreRotateKindNone, straighten, centred, {minX, minY, maxX - minX, maxY - minY}},
  };
  for (const auto& c : cases) {
    auto bundle = MakeBundle<ZRCoreStackBundleCrop>("group_develop", "bundle_crop");
    ASSERT_TRUE(bundle.get());
    ZRCoreStackCropInfo info;
    info.enabled = true;
    info.angle = 7.5f;
    info.rect = c.start;
    bundle->setCropInfo(info);
    ZRCoreRotateParams turn;
    turn.kind = c.kind;
    turn.matrix = c.matrix;
    ASSERT_EQ(0, bundle->rotate(turn)) << c.name;
    const ZRCoreStackCropInfo after = bundle->cropInfo();
    expectRect(c.expected, after.rect, c.name);
    EXPECT_FLOAT_EQ(7.5f, after.angle) << c.name;
    EXPECT_TRUE(after.enabled) << c.name;
  }
}

TEST(BundleGeometry, CropExtentIsComputedAgainAfterATurnAndUndoReportsTheChange) {
  auto bundle = MakeBundle<ZRCoreStackBundleCrop>("group_develop", "bundle_crop");
  ASSERT_TRUE(bundle.get());
  auto ctrlr = bundletest::CtrlrWithBundle(bundle.get());
  ctrlr->setOrigImageRectAt100({0, 0, kWidth, kHeight});
  // No crop: the whole photo.
  expectRect({0, 0, kWidth, kHeight}, bundle->extentRectAt100(), "uncropped");
  bundle->setCropInfo({true, 0.0f, {10, 20, 30, 40}});
  expectRect({0, 0, 30, 40}, bundle->extentRectAt100(), "cropped");
  ZRCoreRotateParams turn;
  turn.kind = kZRCoreRotateKindClockwise;
  turn.matrix = quarterTurns(1);
  const int resetsBefore = ctrlr->resets;
  ASSERT_EQ(0, bundle->rotate(turn));
  EXPECT_GT(ctrlr->resets, resetsBefore);
  expectRect({0, 0, 40, 30}, bundle->extentRectAt100(), "after a quarter turn");

  // Undo of a crop change: the controller hears the old and new rectangles and angles.
  bundletest::CF<CFMutableDictionaryRef> before(bundletest::Archive(bundle.get()));
  bundle->setCropInfo({true, 4.0f, {5, 5, 50, 20}});
  ASSERT_EQ(0, bundle->reloadInfo(before.get()));
  ASSERT_EQ(1, ctrlr->crops.size());
  expectRect({5, 5, 50, 20}, ctrlr->crops[0].rectBefore, "before");
  expectRect({40, 10, 40, 30}, ctrlr->crops[0].rectAfter, "after");
  EXPECT_FLOAT_EQ(4.0f, ctrlr->crops[0].angleBefore);
  EXPECT_FLOAT_EQ(0.0f, ctrlr->crops[0].angleAfter);
  EXPECT_TRUE(bundle->isDocChangeBundle());
}

TEST(BundleGeometry, TransformScaleStepsReadBackWhatWasWritten) {
  auto bundle = MakeBundle<ZRCoreStackBundleTransform>("group_develop", "bundle_transform");
  ASSERT_TRUE(bundle.get());
  // "BilinearScale" runs from 1 to 2: one step is (2 - 1) / 100.
  EXPECT_FLOAT_EQ(0.01f, bundle->scaleUnit());
  for (int32_t steps = 0; steps <= 100; ++steps) {
    bundle->setScale(steps);
    EXPECT_NEAR(1.0f + steps * 0.01f, bundle->bilinearScaleTransform()->paramFloat(CFSTR(ZRPARAM_BilinearScale)), 1e-6f);
    EXPECT_EQ(steps, bundle->getScale());
  }
  bundle->resetScale();
  EXPECT_EQ(0, bundle->getScale());
}

TEST(BundleGeometry, QuarterTurnsSwapPerspectiveAndOtherKindsAreRefused) {
  const struct {
    int kind;
    int32_t result;
    float horizontal, vertical;
  } cases[] = {
      {kZRCoreRotateKindCounterClockwise, 0, 0.2f, 0.05f},
      {kZRCoreRotateKindClockwise, 0, -0.2f, -0.05f},
      {kZRCoreRotateKindNone, 1005, -0.05f, 0.2f},
      {1, 1005, -0.05f, 0.2f},
  };
  for (const auto& c : cases) {
    auto bundle = MakeBundle<ZRCoreStackBundleTransform>("group_develop", "bundle_transform");
    ASSERT_TRUE(bundle.get());
    ZRCoreStackItem* perspective = bundle->perspectiveTransform();
    perspective->setParamFloat(CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount), 0.2f);
    perspective->setParamFloat(CFSTR(ZRPARAM_PerspectiveTransformHorizontalAmount), -0.05f);
    ZRCoreRotateParams turn;
    turn.kind = c.kind;
    EXPECT_EQ(c.result, bundle->rotate(turn)) << c.kind;
    EXPECT_FLOAT_EQ(c.horizontal, perspective->paramFloat(CFSTR(ZRPARAM_PerspectiveTransformHorizontalAmount))) << c.kind;
    EXPECT_FLOAT_EQ(c.vertical, perspective->paramFloat(CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount))) << c.kind;
  }
}

// Points of the photo go through the bundle's geometry and back onto themselves; a crop
// alone moves them by its corner.
TEST(BundleGeometry, PointsMapThroughTheGeometryAndBack) {
  const float white[4] = {1, 1, 1, 1};
  Ref<ZRCoreImage> photo;
  ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, int32_t(kWidth), int32_t(kHeight)}, white, photo.out()));

  auto crop = MakeBundle<ZRCoreStackBundleCrop>("group_develop", "bundle_crop");
  auto straightCrop = MakeBundle<ZRCoreStackBundleCrop>("group_develop", "bundle_crop");
  auto transform = MakeBundle<ZRCoreStackBundleTransform>("group_develop", "bundle_transform");
  ASSERT_TRUE(crop.get() && straightCrop.get() && transform.get());
  crop->setCropInfo({true, 0.0f, {30, 20, 100, 50}});
  straightCrop->setCropInfo({true, 10.0f, {40, 30, 120, 60}});
  transform->perspectiveTransform()->setParamFloat(CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount), 0.3f);
  transform->rotationTransform()->setParamFloat(CFSTR(ZRPARAM_RotationAngle), -6.0f);
  transform->setScale(20);

  // With perspective and straightening off and no enlargement, the transform moves
  // nothing: the affine step works on the photo itself.
  auto still = MakeBundle<ZRCoreStackBundleTransform>("group_develop", "bundle_transform");
  still->perspectiveTransform()->setParamFloat(CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount), 0.3f);
  still->perspectiveTransform()->setEnabled(false);
  still->rotationTransform()->setParamFloat(CFSTR(ZRPARAM_RotationAngle), -6.0f);
  still->rotationTransform()->setEnabled(false);

  ZRCoreStackCreateImageParams params;
  struct Case {
    const char* name;
    IZRCoreStackBundleTranform* bundle;
  } cases[] = {{"crop", crop.get()},
               {"straightened crop", straightCrop.get()},
               {"transform", transform.get()},
               {"transform with its items off", still.get()}};
  for (const Case& c : cases) {
    Ref<ZRCoreImage> mapped;
    ASSERT_EQ(0, c.bundle->createTransformedImage(params, photo.get(), mapped.out())) << c.name;
    for (float x = 70; x <= 120; x += 10) {
      for (float y = 40; y <= 60; y += 5) {
        const ZRPointF there = ZRCoreImage::mapPoint(mapped.get(), photo.get(), {x, y}, true);
        const ZRPointF back = ZRCoreImage::mapPoint(mapped.get(), photo.get(), there, false);
        EXPECT_NEAR(x, back.x, 1e-2) << c.name << " at " << x << ", " << y;
        EXPECT_NEAR(y, back.y, 1e-2) << c.name << " at " << x << ", " << y;
        if (c.bundle == crop.get()) {
          EXPECT_NEAR(x - 30, there.x, 1e-3);
          EXPECT_NEAR(y - 20, there.y, 1e-3);
        } else if (c.bundle == still.get()) {
          EXPECT_NEAR(x, there.x, 1e-3);
          EXPECT_NEAR(y, there.y, 1e-3);
        } else {
          // The others really move the points.
          EXPECT_GT(std::hypot(there.x - x, there.y - y), 0.01) << c.name;
        }
      }
    }
  }
}

}  // namespace
