// The preset processor: a photo rendered with settings for the settings service, from a
// picture or from raw data, without any view.
#include "AppTestSupport.h"
#include "EditCommandsTestSupport.h"
#include "KLPresetProcessor.h"
#include "KLRawEngine.h"
#include "LumexTestDng.h"
#include "PCRenderImage.h"

#include <ZRQtNd/ZRNDApplyParams.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace edittest;

// A grey picture of the size and depth.
__ZRImage* Grey(int32_t width, int32_t height, int32_t depth, float level) {
  // The caller owns the image and must release it. If creation fails, the expectation reports it
  // and the pointer stays null.
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  // The three channels get the same level, so a test can judge the brightness from the first plane
  // alone.
  const float grey[3] = {level, level, level};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  return image;
}

// The mean of the first plane, 0 .. 1.
double Mean(__ZRImage* image) {
  // Samples are divided by the largest value of their depth, so results from 8 and 16 bits can be
  // compared. A depth other than 8 is read as 16 bits.
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  const int32_t count = bounds.width * bounds.height;
  double sum = 0;
  if (depth == 8) {
    std::vector<uint8_t> samples(static_cast<size_t>(count));
    EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 0, samples.data(), bounds.width, 0));
    for (uint8_t v : samples) sum += v / 255.0;
  } else {
    std::vector<uint16_t> samples(static_cast<size_t>(count));
    // The row stride is given in bytes, so it is twice the width for 16-bit samples.
    EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 0, samples.data(), bounds.width * 2, 0));
    for (uint16_t v : samples) sum += v / 65535.0;
  }
  // An image without pixels gives 0 instead of a division by zero.
  return count > 0 ? sum / count : 0;
}

// +1: a preset record whose settings brighten by `exposure` stops.
ZRNDPresetWrapper* Brighter(float exposure) {
  // The settings are made on a real stack and archived, so the record carries the same kind of
  // archive that the processor has to read. The stack and the archive are let go on return, and
  // the caller owns the record.
  Ref<PCStackCtrlr> stack = NewStack(32, 24);
  stack->colorToneBundle()->setExposure(exposure);
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  return RecordOf(archive.get());
}

class preset_processor : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // SetUp runs before each test, but a static local is initialised once, so the colour profiles
    // are set up a single time for the whole program.
    static const bool profiles = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      return true;
    }();
    (void)profiles;
    // The default preset brightens by one stop. Tests that need other settings replace it on the
    // request.
    mPreset.reset(Brighter(1.0f));
  }

  // +1: a request for the picture (retained by the request).
  ZRNDApplyParams* Request(__ZRImage* picture, ZRRect rect, int32_t depth) {
    auto* params = new ZRNDApplyParams();
    params->setPreset(mPreset.get());
    // Without a picture the source is left unset, which is how the tests ask for a request that
    // has a rectangle or raw data alone.
    if (picture) params->setSourceImage(picture);
    params->setImageRect(rect);
    params->setDepth(depth);
    params->setThreadCount(2);
    return params;
  }

  KLPresetProcessor mProcessor;
  Ref<ZRNDPresetWrapper> mPreset;
};

// The codes also fix the order of the checks. With neither picture nor rectangle the answer is
// 1072, the code for the rectangle, and 1006 for the picture appears once a rectangle is given.
// Missing settings give 1005.
TEST_F(preset_processor, RequestsThatCannotRenderFailBeforeAnyStack) {
  __ZRImage* grey = Grey(32, 24, 16, 0.3f);
  Ref<ZRNDPresetWrapper> empty(new ZRNDPresetWrapper());
  struct Case {
    const char* name;
    bool request, archive, picture;
    ZRRect rect;
    int32_t code;
  } cases[] = {
      {"no request", false, true, true, {0, 0, 32, 24}, 1005},
      {"a preset without archive", true, false, true, {0, 0, 32, 24}, 1005},
      {"a picture without a rectangle", true, true, true, {0, 0, 0, 0}, 1072},
      {"neither raw data nor a rectangle", true, true, false, {0, 0, 0, 0}, 1072},
      {"a rectangle without a picture", true, true, false, {0, 0, 32, 24}, 1006},
      {"a picture and its rectangle", true, true, true, {0, 0, 32, 24}, 0},
  };
  for (const Case& c : cases) {
    // The first case passes a null request to the processor, so the preset can be replaced below
    // only when a request exists.
    Ref<ZRNDApplyParams> params(c.request ? Request(c.picture ? grey : nullptr, c.rect, 16) : nullptr);
    if (params.get() && !c.archive) params->setPreset(empty.get());
    __ZRImage* out = nullptr;
    EXPECT_EQ(c.code, mProcessor.apply(params.get(), out)) << c.name;
    // An image comes back exactly when the call succeeds; after a failure the pointer must still
    // be null and there is nothing to release.
    EXPECT_EQ(c.code == 0, out != nullptr) << c.name;
    if (out) ZRImageRelease(out);
  }
  ZRImageRelease(grey);
}

TEST_F(preset_processor, SixteenBitsBecomeEightOnlyWhenAsked) {
  struct Case {
    int32_t source, asked, result;
  } cases[] = {{16, 8, 8}, {16, 16, 16}, {8, 16, 8}, {8, 8, 8}};
  // The depth can go down but not up: 16 bits asked as 8 give 8, while 8 bits asked as 16 stay at
  // 8. The size is that of the requested rectangle in each case.
  for (const Case& c : cases) {
    __ZRImage* grey = Grey(32, 24, c.source, 0.3f);
    Ref<ZRNDApplyParams> params(Request(grey, ZRRect{0, 0, 32, 24}, c.asked));
    __ZRImage* out = nullptr;
    ASSERT_EQ(0, mProcessor.apply(params.get(), out)) << c.source << " " << c.asked;
    EXPECT_EQ(c.result, ZRImageGetDepth(out)) << c.source << " " << c.asked;
    const ZRRect bounds = ZRImageGetBounds(out);
    EXPECT_EQ(32, bounds.width);
    EXPECT_EQ(24, bounds.height);
    ZRImageRelease(out);
    ZRImageRelease(grey);
  }
}

TEST_F(preset_processor, TheSettingsServiceRendersThroughIt) {
  ServiceScope service;
  service->installPresetProcessor(new KLPresetProcessor());
  __ZRImage* grey = Grey(32, 24, 16, 0.25f);
  struct Case {
    float exposure;
    bool brighter;
  } cases[] = {{1.0f, true}, {0.0f, false}, {-1.0f, false}};
  double plain = -1;
  // The service is given the processor once and renders several requests with it. Each request
  // gets its own preset in place of the fixture's default.
  for (const Case& c : cases) {
    Ref<ZRNDPresetWrapper> preset(Brighter(c.exposure));
    Ref<ZRNDApplyParams> params(Request(grey, ZRRect{0, 0, 32, 24}, 16));
    params->setPreset(preset.get());
    __ZRImage* out = nullptr;
    ASSERT_EQ(0, service->applySync(params.get(), out)) << c.exposure;
    const double mean = Mean(out);
    ZRImageRelease(out);
    // The render with exposure 0 is kept as the plain one, and the check further down makes sure
    // that it was not black.
    if (c.exposure == 0.0f) plain = mean;
    // One stop doubles the light, so the mean must rise clearly above the 0.25 of the picture; 0.3
    // leaves room for the tone and colour steps in between.
    if (c.brighter) {
      EXPECT_GT(mean, 0.3) << "one stop up from a quarter";
    }
  }
  // The photo's own settings come first and the preset on top: a base of -1 under a
  // preset of +1 is darker than the preset alone.
  Ref<ZRNDPresetWrapper> base(Brighter(-1.0f));
  Ref<ZRNDApplyParams> params(Request(grey, ZRRect{0, 0, 32, 24}, 16));
  Ref<ZRNDPresetWrapper> up(Brighter(1.0f));
  params->setPreset(up.get());
  __ZRImage* alone = nullptr;
  ASSERT_EQ(0, service->applySync(params.get(), alone));
  // Both renders use the same request, and the base is added after the first one, so it is the
  // only difference between the two images.
  params->setBasePreset(base.get());
  __ZRImage* layered = nullptr;
  ASSERT_EQ(0, service->applySync(params.get(), layered));
  EXPECT_GE(Mean(alone), Mean(layered));
  EXPECT_GT(plain, 0.0);
  ZRImageRelease(alone);
  ZRImageRelease(layered);
  ZRImageRelease(grey);
}

TEST_F(preset_processor, RawDataWithoutARectangleRendersItsWholeFrame) {
  QTemporaryDir folder;
  ASSERT_TRUE(lumextest::WriteCameraFiles(folder.path().toStdString(), "Acme Snapper 5", ""));
  // The raw engine is started on the folder that has just received the camera files, before the
  // raw file is opened.
  ASSERT_EQ(0, KLInitializeRawEngine(folder.path()));
  const QString dng = folder.filePath(QStringLiteral("frame.dng"));
  ASSERT_TRUE(lumextest::WriteCFADng(dng.toStdString()));
  CF<CFStringRef> text(pcbundle::createCFString(dng));
  CF<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, text.get(), kCFURLPOSIXPathStyle, false));
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoadGPUData(options, true);
  __ZRDoc* doc = nullptr;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url.get(), nullptr, options, &doc));
  ZRImageFormatOptionsRelease(options);
  CImageDocRawData* raw = nullptr;
  // The raw data is reached through the document and is not released here. The document is
  // therefore kept until the end, after the last render that uses the data.
  ASSERT_EQ(0, ZRDocGetRawData(doc, &raw));
  ASSERT_NE(nullptr, raw);

  // The request names no rectangle: the raw frame's is taken (else 1072), and the render
  // comes out at the scale of the picture the development runs over.
  // A document read for development holds the raw data alone; its picture is developed
  // the way the photo builder develops it.
  __ZRImage* picture = nullptr;
  ASSERT_EQ(0, ZRImageFormatBuildRawProxyFromData(raw, 1, nullptr, nullptr, &picture));
  const ZRRect pictureBounds = ZRImageGetBounds(picture);
  // The two passes differ in where the picture comes from: given with the request, or developed
  // from the raw data by the processor. Both leave the rectangle empty.
  for (bool withPicture : {true, false}) {
    SCOPED_TRACE(withPicture ? "with the photo's picture" : "picture developed from the raw data");
    Ref<ZRNDApplyParams> params(Request(nullptr, ZRRect{0, 0, 0, 0}, 16));
    params->setRawData(raw);
    if (withPicture) params->setMapPixels(picture);
    PCRenderImage* render = nullptr;
    ASSERT_EQ(0, mProcessor.createRenderImage(params.get(), render));
    __ZRImage* out = nullptr;
    ASSERT_EQ(0, render->createPixels(out));
    // The render object can go as soon as the pixels are made, since the image is released
    // separately.
    render->Release();
    const ZRRect bounds = ZRImageGetBounds(out);
    EXPECT_GT(bounds.width, 0);
    // Multiplying crosswise compares the two aspect ratios in whole numbers, without the rounding
    // of a division.
    EXPECT_EQ(lumextest::kDngWidth * bounds.height, lumextest::kDngHeight * bounds.width) << "the frame's shape";
    // The exact size is known when the picture was handed in. Otherwise the shape alone is
    // checked.
    if (withPicture) {
      EXPECT_EQ(pictureBounds.width, bounds.width);
      EXPECT_EQ(pictureBounds.height, bounds.height);
    }
    ZRImageRelease(out);
  }
  // Without raw data the missing rectangle is not made up.
  Ref<ZRNDApplyParams> plain(Request(picture, ZRRect{0, 0, 0, 0}, 16));
  PCRenderImage* render = nullptr;
  EXPECT_EQ(1072, mProcessor.createRenderImage(plain.get(), render));
  EXPECT_EQ(nullptr, render);
  ZRImageRelease(picture);
  ZRDocRelease(doc);
}

}  // namespace
