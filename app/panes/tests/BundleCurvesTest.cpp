// Curves of the curve-driven bundles: default lines, archives that keep every channel,
// tables built from the curves and handed to the filters, and the Lens Flare's rays and
// positions.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleVintage.h"
#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterParamInfo.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <vector>

namespace {

using bundletest::MakeBundle;
using Table = std::vector<float>;  // 256 × (r, g, b)

Table tableOf(const QByteArray& bytes) {
  Table table(static_cast<size_t>(bytes.size()) / sizeof(float));
  std::memcpy(table.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
  return table;
}

// A curve that lifts the middle: slots at x 0, 0.5, 1 with values 0, 0.75, 1 (the curve's
// y grows down, so the stored y is 1 - value).
ZRBezierCurve* liftedCurve() {
  ZRBezierCurve* curve = ZRCoreStackBundleCurvesData::createDefaultCurve();
  std::vector<ZRPointF> points;
  curve->getControlPoints(points);
  points[5] = {0.5f, 0.25f};
  curve->setControlPoints(points);
  curve->calculateCurve();
  return curve;
}

TEST(BundleCurves, NewAndResetCurvesAreStraightLinesOnChannelZero) {
  auto vintage = MakeBundle<ZRCoreStackBundleVintage>("group_effects", "bundle_vintage");
  ASSERT_TRUE(vintage.get());
  auto check = [&](const char* when) {
    EXPECT_EQ(0, vintage->selectedChannel()) << when;
    float table[256];
    for (int type = 0; type < 4; ++type) {
      ZRCoreStackBundleCurvesData::getCurveData(vintage->getCurve(type), table);
      for (int i = 0; i < 256; i += 51) EXPECT_NEAR(i / 255.0f, table[i], 1e-3f) << when << " channel " << type;
    }
    bundletest::CF<CFMutableDictionaryRef> info(bundletest::Archive(vintage.get()));
    int32_t channel = -1;
    CFNumberGetValue((CFNumberRef)CFDictionaryGetValue(info.get(), CFSTR("curves_channel")), kCFNumberSInt32Type,
                     &channel);
    EXPECT_EQ(0, channel) << when;
  };
  check("new");
  ZRBezierCurve* lifted = liftedCurve();
  vintage->setCurve(kZRBezierCurveGreen, lifted);
  lifted->Release();
  vintage->setSelectedChannel(kZRBezierCurveGreen);
  ASSERT_EQ(0, vintage->reset());
  check("reset");
  // Types outside the four are ignored and answered with null.
  vintage->setCurve(7, nullptr);
  EXPECT_EQ(nullptr, vintage->getCurve(7));
  EXPECT_EQ(nullptr, vintage->getCurve(-1));
}

TEST(BundleCurves, ArchivesKeepEveryChannelAndTheSelection) {
  auto source = MakeBundle<ZRCoreStackBundleCrossProcess>("group_effects", "bundle_cross_process");
  auto target = MakeBundle<ZRCoreStackBundleCrossProcess>("group_effects", "bundle_cross_process");
  ASSERT_TRUE(source.get() && target.get());
  ZRBezierCurve* lifted = liftedCurve();
  source->setCurve(kZRBezierCurveBlue, lifted);
  lifted->Release();
  source->setSelectedChannel(kZRBezierCurveBlue);
  EXPECT_FALSE(*source.get() == *target.get());
  bundletest::CF<CFMutableDictionaryRef> info(bundletest::Archive(source.get()));
  ASSERT_EQ(0, target->reloadInfo(info.get()));
  EXPECT_EQ(kZRBezierCurveBlue, target->selectedChannel());
  EXPECT_TRUE(ZRCoreStackBundleCurvesData::areCurvesEqual(source->getCurve(kZRBezierCurveBlue),
                                                          target->getCurve(kZRBezierCurveBlue)));
  EXPECT_TRUE(*source.get() == *target.get());
  // Undo pushes the restored curves to the filter: its table lifts the blue middle.
  const Table table = tableOf(target->stackItemAtIndex(0)->filter()->curveTable(1));
  ASSERT_EQ(256u * 3, table.size());
  EXPECT_NEAR(0.75f, table[128 * 3 + 2], 0.02f);
  EXPECT_NEAR(128 / 255.0f, table[128 * 3 + 0], 1e-3f);

  // An archive without some channel keeps that channel as it is.
  CFMutableDictionaryRef partial = CFDictionaryCreateMutableCopy(nullptr, 0, info.get());
  CFDictionaryRemoveValue(partial, CFSTR("curves_blue_channel"));
  auto third = MakeBundle<ZRCoreStackBundleCrossProcess>("group_effects", "bundle_cross_process");
  ZRBezierCurve* kept = liftedCurve();
  third->setCurve(kZRBezierCurveBlue, kept);
  ASSERT_EQ(0, third->reloadInfo(partial));
  EXPECT_EQ(kept, third->getCurve(kZRBezierCurveBlue));
  kept->Release();
  CFRelease(partial);
}

TEST(BundleCurves, CombinedTablesApplyTheCompositeFirst) {
  ZRBezierCurve* identity = ZRCoreStackBundleCurvesData::createDefaultCurve();
  ZRBezierCurve* red = liftedCurve();
  float redAlone[256];
  ZRCoreStackBundleCurvesData::getCurveData(red, redAlone);
  ZRBezierCurve* const curves[4] = {red, identity, identity, identity};
  float combined[256][3];
  ZRCoreStackBundleCurvesData::getCombinedCurvesData(curves, combined);
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(redAlone[i], combined[i][0], 1e-4f) << i;
    EXPECT_NEAR(i / 255.0f, combined[i][1], 1e-3f) << i;
    EXPECT_NEAR(i / 255.0f, combined[i][2], 1e-3f) << i;
  }
  // A lifted composite under an identity red: red follows the composite.
  ZRBezierCurve* const lifted[4] = {identity, identity, identity, red};
  ZRCoreStackBundleCurvesData::getCombinedCurvesData(lifted, combined);
  EXPECT_NEAR(redAlone[128], combined[128][0], 1e-3f);
  identity->Release();
  red->Release();
}

TEST(BundleCurves, ToneEnhancerTablesGoToTheFilter) {
  auto curves = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_develop", "bundle_curves");
  ASSERT_TRUE(curves.get());
  ZRBezierCurve* lifted = liftedCurve();
  // While dragging the green curve: set 2 carries it in green only; set 1 the composite.
  curves->updateCurves(kZRBezierCurveGreen, lifted);
  const Table set1 = tableOf(curves->filter()->curveTable(1));
  const Table set2 = tableOf(curves->filter()->curveTable(2));
  ASSERT_EQ(768u, set1.size());
  ASSERT_EQ(768u, set2.size());
  EXPECT_NEAR(128 / 255.0f, set1[128 * 3 + 1], 1e-3f);
  EXPECT_NEAR(0.75f, set2[128 * 3 + 1], 0.02f);
  EXPECT_NEAR(128 / 255.0f, set2[128 * 3 + 0], 1e-3f);
  // The stored curve is the pane's business: dragging changed nothing stored.
  EXPECT_TRUE(ZRCoreStackBundleCurvesData::areCurvesEqual(
      curves->getCurve(kZRBezierCurveComposite), curves->getCurve(kZRBezierCurveGreen)));
  lifted->Release();
}

TEST(BundleCurves, LensFlareRaysReadBackTheCountThatWasWritten) {
  auto flare = MakeBundle<ZRCoreStackBundleLensFlare>("group_effects", "bundle_lens_flare");
  ASSERT_TRUE(flare.get());
  EXPECT_FLOAT_EQ(5.0f, flare->rayUnit());  // 0 .. 500
  flare->setRayCount(7);
  EXPECT_FLOAT_EQ(35.0f, flare->lensFlareStackItem()->paramFloat(CFSTR(ZRPARAM_LensFlareAmount1)));
  EXPECT_EQ(7, flare->getRayCount());
  for (int32_t rays = 0; rays <= 100; ++rays) {
    flare->setRayCount(rays);
    EXPECT_EQ(rays, flare->getRayCount());
  }
  // A new bundle starts with no cross-process look.
  EXPECT_FLOAT_EQ(0.0f, flare->crossProcessStackItem()->paramFloat(CFSTR(ZRPARAM_CrossProcessAmount)));
}

// A range whose hundredth is no exact float: n × unit ÷ unit may fall just below n, which
// truncation would read as n − 1.
TEST(BundleCurves, RayAndScaleStepsOfInexactUnitsStillReadBack) {
  int truncatedWrong = 0;
  for (double maximum : {3.0, 7.0, 0.7, 123.4, 500.0 / 3.0}) {
    const float unit = static_cast<float>(maximum / 100.0);
    for (int32_t n = 0; n <= 100; ++n) {
      const float stored = static_cast<float>(n) * unit;
      if (static_cast<int32_t>(stored / unit) != n) ++truncatedWrong;
      EXPECT_EQ(n, pcbundle::roundedSteps(stored, unit)) << maximum << " " << n;
    }
  }
  // The cases do hold counts that truncation reads one short.
  EXPECT_GT(truncatedWrong, 0);
}

TEST(BundleCurves, LensFlarePositionsTurnWithThePhoto) {
  const struct {
    int kind;
    int32_t result;
    ZRVec2F sun, camera;
  } cases[] = {
      {kZRCoreRotateKindClockwise, 0, {0.7f, 0.2f}, {0.4f, 0.9f}},
      {kZRCoreRotateKindCounterClockwise, 0, {0.3f, 0.8f}, {0.6f, 0.1f}},
      {kZRCoreRotateKindHalfTurn, 0, {0.8f, 0.7f}, {0.1f, 0.4f}},
      {1, 1005, {0.2f, 0.3f}, {0.9f, 0.6f}},
      {kZRCoreRotateKindNone, 1005, {0.2f, 0.3f}, {0.9f, 0.6f}},
  };
  for (const auto& c : cases) {
    auto flare = MakeBundle<ZRCoreStackBundleLensFlare>("group_effects", "bundle_lens_flare");
    ASSERT_TRUE(flare.get());
    flare->setLightSrcCenterPoint(0.2f, 0.3f);
    flare->setCameraCenterPoint(0.9f, 0.6f);
    ZRCoreRotateParams turn;
    turn.kind = c.kind;
    EXPECT_EQ(c.result, flare->rotate(turn)) << c.kind;
    const ZRVec2F sun = flare->lensFlareStackItem()->paramZRVec2F(CFSTR(ZRPARAM_LensFlareSunPosition));
    const ZRVec2F camera = flare->lensFlareStackItem()->paramZRVec2F(CFSTR(ZRPARAM_LensFlareCameraPosition));
    EXPECT_NEAR(c.sun.x, sun.x, 1e-6f) << c.kind;
    EXPECT_NEAR(c.sun.y, sun.y, 1e-6f) << c.kind;
    EXPECT_NEAR(c.camera.x, camera.x, 1e-6f) << c.kind;
    EXPECT_NEAR(c.camera.y, camera.y, 1e-6f) << c.kind;
  }
}

}  // namespace
