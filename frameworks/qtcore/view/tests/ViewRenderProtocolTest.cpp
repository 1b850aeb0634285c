// The data-provider protocol: the stand-in first, then the refined picture; stale results
// dropped; what each mode asks of the provider and shows; pictures of a real stack.
#include "ViewTestSupport.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewRender.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <QSignalSpy>

#include <vector>

namespace {

using viewtest::FakeProvider;
using viewtest::Ref;
using viewtest::waitForRenders;

// What the after part showed, in the order it showed it.
struct Shown {
  float mag;
  bool standIn;
};

class ViewRenderProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    provider.reset(new FakeProvider(ZRRectF{0, 0, 4000, 3000}));
    controller.reset(new ZRCoreViewController());
    QObject::connect(controller.get(), &ZRCoreViewController::pictureChanged, [this](int part) {
      if (part == ZRCoreViewController::kAfterPart)
        shown.push_back(Shown{controller->shownMagnification(part), controller->shownIsStandIn(part)});
    });
    controller->setViewSize(QSize(800, 600));
  }
  void TearDown() override { waitForRenders(controller.get()); }

  Ref<FakeProvider> provider;
  Ref<ZRCoreViewController> controller;
  std::vector<Shown> shown;
};

TEST_F(ViewRenderProtocol, StandInIsAskedAndShownFirstThenTheRefinedPicture) {
  controller->setDataProvider(provider.get(), true);  // fit: 0.2
  ASSERT_TRUE(waitForRenders(controller.get()));
  ASSERT_EQ(provider->asked.size(), 2);
  EXPECT_FLOAT_EQ(provider->asked[0].mag, 0.2f / 8);
  EXPECT_FLOAT_EQ(provider->asked[1].mag, 0.2f);
  EXPECT_EQ(provider->asked[1].imageType, QStringLiteral(kZRCoreViewImageTypeFullStack));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].standIn);
  EXPECT_FLOAT_EQ(shown[0].mag, 0.2f / 8);
  EXPECT_FALSE(shown[1].standIn);
  EXPECT_FLOAT_EQ(shown[1].mag, 0.2f);
  // The refined picture covers the visible region at one picture pixel per view pixel.
  const ZRCoreViewLayer* layer = controller->pictureLayer(ZRCoreViewController::kAfterPart);
  EXPECT_EQ(layer->image().size(), QSize(800, 600));
  EXPECT_FLOAT_EQ(layer->imageTarget().width, 800.0f);
  // A pan at the same magnification asks no stand-in: the sharp picture stays meanwhile.
  controller->setMagnification(1.0f);
  ASSERT_TRUE(waitForRenders(controller.get()));
  provider->asked.clear();
  controller->panBy(50, 0);
  ASSERT_TRUE(waitForRenders(controller.get()));
  ASSERT_EQ(provider->asked.size(), 1);
  EXPECT_FLOAT_EQ(provider->asked[0].mag, 1.0f);
}

TEST_F(ViewRenderProtocol, ResultsOfAnOlderZoomAreDroppedNeverDrawnOverANewerOne) {
  controller->setDataProvider(provider.get(), true);
  ASSERT_TRUE(waitForRenders(controller.get()));
  shown.clear();
  const int droppedBefore = controller->droppedResultCount();
  // Zoom to 100 % and let its renders finish without delivering them: their results wait
  // in the main thread's queue.
  const uint64_t completed = ZRCoreViewRender::shared()->completedCount();
  controller->setMagnification(1.0f);
  const int asked = controller->pendingRenderCount();
  ASSERT_EQ(asked, 2);
  QElapsedTimer timer;
  timer.start();
  while (ZRCoreViewRender::shared()->completedCount() < completed + asked && timer.elapsed() < 20000)
    QThread::msleep(1);
  ASSERT_EQ(ZRCoreViewRender::shared()->completedCount(), completed + asked);
  // Then zoom again before they arrive.
  controller->setMagnification(0.5f);
  ASSERT_TRUE(waitForRenders(controller.get()));
  EXPECT_EQ(controller->droppedResultCount(), droppedBefore + asked);
  for (const Shown& s : shown) EXPECT_NE(s.mag, 1.0f) << "a picture of the older zoom was shown";
  ASSERT_FALSE(shown.empty());
  EXPECT_FLOAT_EQ(shown.back().mag, 0.5f);
  EXPECT_FALSE(shown.back().standIn);
  EXPECT_FLOAT_EQ(controller->shownMagnification(ZRCoreViewController::kAfterPart), 0.5f);
}

TEST_F(ViewRenderProtocol, UpdateRecordsChooseWhatIsRendered) {
  controller->setDataProvider(provider.get(), true);
  ASSERT_TRUE(waitForRenders(controller.get()));
  struct Case {
    const char* what;
    ZRCoreViewUpdateInfo info;
    std::vector<float> mags;  // asked, in order
  };
  Case cases[] = {
      {"new content: refined only, the shown picture stays", ZRCoreViewUpdateInfo(false, 0, true, 0), {0.2f}},
      {"a quick render during a gesture: the stand-in only", ZRCoreViewUpdateInfo(true, 0, true, 0), {0.2f / 8}},
      {"a deeper stand-in asked", ZRCoreViewUpdateInfo(false, -1, false, 2), {0.2f / 4, 0.2f}},
  };
  for (Case& c : cases) {
    provider->asked.clear();
    const qint64 before = controller->pictureLayer(0)->image().cacheKey();
    controller->update(&c.info);
    // Until a result arrives the shown picture stays.
    EXPECT_EQ(controller->pictureLayer(0)->image().cacheKey(), before) << c.what;
    ASSERT_TRUE(waitForRenders(controller.get()));
    ASSERT_EQ(provider->asked.size(), int(c.mags.size())) << c.what;
    for (size_t i = 0; i < c.mags.size(); ++i) EXPECT_FLOAT_EQ(provider->asked[int(i)].mag, c.mags[i]) << c.what;
  }
  // Nothing is asked while deactivated, and nothing is shown.
  controller->deactivate();
  provider->asked.clear();
  controller->update();
  EXPECT_TRUE(provider->asked.isEmpty());
  EXPECT_TRUE(controller->pictureLayer(0)->image().isNull());
  controller->activate();
  ASSERT_TRUE(waitForRenders(controller.get()));
  EXPECT_FALSE(controller->pictureLayer(0)->image().isNull());
}

TEST_F(ViewRenderProtocol, ModesAskTheirImageTypesAndComposeTheMask) {
  controller->setDataProvider(provider.get(), true);
  ASSERT_TRUE(waitForRenders(controller.get()));
  const QRgb picture = controller->pictureLayer(0)->image().pixel(10, 10);

  // Red overlay: the picture, and the mask (1 on the left half) tints that half red.
  provider->asked.clear();
  ASSERT_EQ(0, controller->setContentMode(kZRCoreViewContentRedMask));
  ASSERT_TRUE(waitForRenders(controller.get()));
  ASSERT_EQ(provider->asked.size(), 2);
  EXPECT_EQ(provider->asked[0].imageType, QStringLiteral(kZRCoreViewImageTypeFullStack));
  EXPECT_EQ(provider->asked[1].imageType, QStringLiteral(kZRCoreViewImageTypeGrayscaleMask));
  const QImage red = controller->pictureLayer(0)->image();
  const QRgb masked = red.pixel(10, 10), clear = red.pixel(790, 10);
  EXPECT_EQ(clear, picture);
  EXPECT_GT(qRed(masked), qRed(picture));
  EXPECT_NEAR(qGreen(masked), qGreen(picture) / 2, 1);
  EXPECT_NEAR(qBlue(masked), qBlue(picture) / 2, 1);

  // A provider without a mask: the picture alone.
  provider->hasMask = false;
  controller->update();
  ASSERT_TRUE(waitForRenders(controller.get()));
  EXPECT_EQ(controller->pictureLayer(0)->image().pixel(10, 10), picture);

  // Grey mask: only the mask is asked; without one nothing new is shown.
  provider->hasMask = true;
  provider->asked.clear();
  ASSERT_EQ(0, controller->setContentMode(kZRCoreViewContentGrayMask));
  ASSERT_TRUE(waitForRenders(controller.get()));
  ASSERT_FALSE(provider->asked.isEmpty());
  for (const auto& asked : provider->asked)
    EXPECT_EQ(asked.imageType, QStringLiteral(kZRCoreViewImageTypeGrayscaleMask));
  EXPECT_EQ(qRed(controller->pictureLayer(0)->image().pixel(10, 10)), 255);
  EXPECT_EQ(controller->setContentMode(ZRFourCharCode("nope")), kZRBadArgumentErr);

  // Split before and after: the before part asks the original picture and is drawn on the
  // left half only.
  ASSERT_EQ(0, controller->setContentMode(kZRCoreViewContentImage));
  provider->asked.clear();
  ASSERT_EQ(0, controller->setDisplayMode(kZRCoreViewDisplaySplitH));
  ASSERT_TRUE(waitForRenders(controller.get()));
  bool original = false;
  for (const auto& asked : provider->asked)
    original = original || asked.imageType == QStringLiteral(kZRCoreViewImageTypeOriginal);
  EXPECT_TRUE(original);
  const ZRCoreViewLayer* beforeLayer = controller->pictureLayer(ZRCoreViewController::kBeforePart);
  ASSERT_NE(beforeLayer, nullptr);
  EXPECT_FLOAT_EQ(beforeLayer->frame().width, 400.0f);
  EXPECT_EQ(beforeLayer->image().size(), QSize(400, 600));
  EXPECT_NE(beforeLayer->image().pixel(10, 10), controller->pictureLayer(0)->image().pixel(10, 10));
}

// A photo of `width` x `height` with a different colour in every pixel, as the stack's base.
__ZRImage* makePhoto(int32_t width, int32_t height) {
  __ZRImage* photo = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, width, height}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &photo));
  std::vector<float> pixels(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      float* p = &pixels[(size_t(y) * width + x) * 3];
      p[0] = float(x) / float(width);
      p[1] = float(y) / float(height);
      p[2] = float((x * 7 + y * 13) % 64) / 63.0f;
    }
  zreffects::FloatView view{pixels.data(), {0, 0, width, height}, 3, int64_t{width} * 3};
  EXPECT_EQ(0, zreffects::writePixels(photo, view));
  return photo;
}

TEST_F(ViewRenderProtocol, AStackAt100PercentShowsItsDisplayConvertedPixelsExactly) {
  __ZRImage* photo = makePhoto(700, 500);
  Ref<ZRCoreStackCtrlr> stack(new ZRCoreStackCtrlr());
  stack->setBaseImage(photo);
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 700, 500});
  stack->setThreadCount(4);
  controller->setDataProvider(stack, true);
  controller->setViewSize(QSize(300, 200));
  controller->setMagnification(1.0f);
  controller->setViewCenterRI(ZRPointF{0.3f, 0.6f});
  ASSERT_TRUE(waitForRenders(controller.get()));
  ASSERT_FALSE(controller->shownIsStandIn(0));

  // The same region rendered directly and converted for the display.
  const ZRRectF roi = controller->viewROI();
  const ZRRect rect{int32_t(roi.x), int32_t(roi.y), int32_t(roi.width), int32_t(roi.height)};
  ZRCoreStackCreateImageParams params;
  ZRCoreImage* graph = nullptr;
  ASSERT_EQ(0, stack->createImage(params, graph));
  ZRCoreContext context;
  __ZRImage* rendered = nullptr;
  ASSERT_EQ(0, context.render(graph, rect, rendered));
  QImage expected;
  ASSERT_EQ(0, ZRCoreViewRender::convertToDisplay(rendered, expected));
  const ZRCoreViewLayer* layer = controller->pictureLayer(0);
  ASSERT_EQ(layer->image().size(), expected.size());
  EXPECT_TRUE(layer->image() == expected);
  // Placed on whole view pixels, one picture pixel per view pixel, filling the view.
  EXPECT_EQ(layer->imageTarget().x, 0.0f);
  EXPECT_EQ(layer->imageTarget().y, 0.0f);
  EXPECT_EQ(layer->imageTarget().width, 300.0f);
  EXPECT_EQ(layer->imageTarget().height, 200.0f);
  // Above 100 % the full-size pixels are enlarged, not rendered larger.
  controller->setMagnification(2.0f);
  ASSERT_TRUE(waitForRenders(controller.get()));
  EXPECT_FLOAT_EQ(controller->shownMagnification(0), 1.0f);
  EXPECT_EQ(layer->image().size(), QSize(150, 100));
  EXPECT_FLOAT_EQ(layer->imageTarget().width, 300.0f);
  ZRImageRelease(rendered);
  graph->Release();
  controller->setDataProvider(nullptr, true);
  ZRImageRelease(photo);
}

TEST(ViewRenderDisplay, ConversionRefusesNothingAndMapsTheWorkingSpaceToTheDisplay) {
  QImage none;
  EXPECT_EQ(ZRCoreViewRender::convertToDisplay(nullptr, none), kZRBadArgumentErr);
  // Black, white and a neutral grey stay neutral; full-range primaries of the wide
  // working space are held at the display's range.
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 4, 1}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &image));
  std::vector<float> pixels = {0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 1, 0};
  zreffects::FloatView view{pixels.data(), {0, 0, 4, 1}, 3, 12};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
  QImage out;
  ASSERT_EQ(0, ZRCoreViewRender::convertToDisplay(image, out));
  EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(1, 0), qRgb(255, 255, 255));
  const QRgb grey = out.pixel(2, 0);
  EXPECT_EQ(qRed(grey), qGreen(grey));
  EXPECT_EQ(qGreen(grey), qBlue(grey));
  // Gamma 2.2 mid-grey is about 0.218 linear, sRGB ~ 128.
  EXPECT_NEAR(qRed(grey), 128, 4);
  const QRgb green = out.pixel(3, 0);
  EXPECT_EQ(qGreen(green), 255);
  EXPECT_EQ(qRed(green), 0);
  ZRImageRelease(image);
}

}  // namespace
