// The develop stage on camera raw photos: small colour-filter-array DNG files opened on the
// raw engine's road with their development data, rendered from the engine's linear camera
// RGB. A grey the camera saw under its as-shot light must come out neutral whatever the
// camera's balance and black level; the relative white balance, exposure and tone keys act
// on it as on any photo, and the kelvin ones start from the light the camera balanced for.
#include "RenderTestSupport.h"

#include "LumexTestDng.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include "ZRTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace rendertest;
using lumextest::DngCamera;
using lumextest::kDngHeight;
using lumextest::kDngWidth;

// The largest difference between the channels of a grey, in working-space samples.
constexpr float kNeutralSpread = 0.002f;
constexpr uint16_t kPatchLevel = 20000;  // of 65535, above the black level

const std::string& Folder() {
  static const std::string folder = zrtest::MakeTempFolder("raw-develop");
  return folder;
}

// The engine knows one camera, "Acme Snapper 5"; its files are named once per process.
void NameCameraFiles() {
  static const bool named = [] {
    EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    const std::string cameras = Folder() + "/cameras.xml";
    const std::string spec = Folder() + "/camera_spec.jsn";
    EXPECT_TRUE(lumextest::WriteCameraFiles(Folder(), "Acme Snapper 5", ""));
    zrtest::Owned<CFURLRef> camerasUrl(zrtest::FileURL(cameras));
    zrtest::Owned<CFURLRef> specUrl(zrtest::FileURL(spec));
    ZRImageFormatSetRawConfigFiles(camerasUrl, specUrl);
    return true;
  }();
  (void)named;
}

// A raw photo opened for the develop stage: its document and the development data.
struct RawPhoto {
  __ZRDoc* doc = nullptr;
  CImageDocRawData* rawData = nullptr;  // lent by the document
  ~RawPhoto() {
    if (doc) ZRDocRelease(doc);
  }
};

void Open(const std::string& name, const DngCamera& camera, RawPhoto& photo) {
  NameCameraFiles();
  const std::string path = Folder() + "/" + name;
  ASSERT_TRUE(lumextest::WriteCFADng(path, camera));
  zrtest::Owned<CFURLRef> file(zrtest::FileURL(path));
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoadGPUData(options, true);
  const int32_t result = ZRImageFormatCreateDocFromFile(file, nullptr, options, &photo.doc);
  ZRImageFormatOptionsRelease(options);
  ASSERT_EQ(0, result);
  ASSERT_EQ(0, ZRDocGetRawData(photo.doc, &photo.rawData));
  ASSERT_NE(nullptr, photo.rawData);
}

// The develop stage's output over the frame at `magnification`; input 0 is a coloured
// stand-in, so any of its colour in the result would show the raw road was not taken.
std::vector<float> Develop(const RawPhoto& photo, ZRCoreFilter* filter, float magnification, ZRRect& frame) {
  frame = ZRRect{0, 0, static_cast<int32_t>(kDngWidth * magnification), static_cast<int32_t>(kDngHeight * magnification)};
  const float standIn[4] = {0.9f, 0.1f, 0.3f, 1.0f};
  Ref<ZRCoreImage> input;
  EXPECT_EQ(0, ZRCoreImage::createWithColor(frame, standIn, input.out()));
  static_cast<ZRCoreFilterRAWBase*>(filter)->setRawDataRef(photo.rawData);
  return readPixels(render(apply(filter, input, magnification), frame));
}

// The mean RGB over the inside of the neutral patch (the frame's lower half) and the
// largest channel spread of any pixel there.
struct Patch {
  float mean[3] = {0, 0, 0};
  float spread = 0;
};

Patch MeasurePatch(const std::vector<float>& pixels, ZRRect frame) {
  Patch patch;
  int count = 0;
  const int margin = std::max(1, frame.width / 16);
  for (int y = frame.height / 2 + margin; y < frame.height - margin; ++y)
    for (int x = margin; x < frame.width - margin; ++x) {
      const float* p = pixels.data() + (static_cast<size_t>(y) * frame.width + x) * 3;
      patch.spread = std::max(patch.spread, std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
      for (int c = 0; c < 3; ++c) patch.mean[c] += p[c];
      ++count;
    }
  for (float& each : patch.mean) each /= static_cast<float>(std::max(count, 1));
  return patch;
}

TEST(RawDevelop, AGreyUnderTheAsShotLightRendersNeutralForEveryBalanceAndBlackLevel) {
  struct Case {
    float neutral[3];
    uint16_t black;
    float magnification;
  } cases[] = {{{1.0f, 1.0f, 1.0f}, 0, 1.0f},
               {{0.5f, 1.0f, 0.7f}, 1024, 1.0f},
               {{0.8f, 1.0f, 0.4f}, 4000, 1.0f},
               {{0.5f, 1.0f, 0.7f}, 1024, 0.5f},
               {{0.6f, 1.0f, 0.9f}, 512, 0.25f}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    DngCamera camera;
    std::copy(c.neutral, c.neutral + 3, camera.asShotNeutral);
    camera.blackLevel = c.black;
    camera.neutralPatchLevel = kPatchLevel;
    RawPhoto photo;
    Open("neutral" + std::to_string(index++) + ".dng", camera, photo);
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    ZRRect frame{};
    const std::vector<float> pixels = Develop(photo, develop, c.magnification, frame);
    ASSERT_EQ(static_cast<size_t>(frame.width) * frame.height * 3, pixels.size());
    const Patch patch = MeasurePatch(pixels, frame);
    EXPECT_LT(patch.spread, kNeutralSpread);
    // The grey keeps its level: black removed, white at 1, and the smallest multiplier
    // taken as 1, so the channel the camera saw brightest keeps its value.
    const double level = kPatchLevel * double{*std::max_element(c.neutral, c.neutral + 3)} / (65535.0 - c.black);
    EXPECT_NEAR(std::pow(level, 1 / 2.2), patch.mean[1], 0.01);
    // The upper left is the camera's strong red, which stays red.
    const float* red = pixels.data() + (static_cast<size_t>(frame.height / 4) * frame.width + frame.width / 4) * 3;
    EXPECT_GT(red[0], 2 * red[1]);
  }
}

TEST(RawDevelop, WhiteBalanceExposureAndToneKeysActOnTheRawRendering) {
  DngCamera camera;
  const float neutral[3] = {0.5f, 1.0f, 0.7f};
  std::copy(neutral, neutral + 3, camera.asShotNeutral);
  camera.blackLevel = 1024;
  camera.neutralPatchLevel = kPatchLevel;
  RawPhoto photo;
  Open("keys.dng", camera, photo);
  ZRRect frame{};
  Ref<ZRCoreFilter> asShot = makeFilter("ZRCoreFilterRAWDecodeStage2");
  const Patch base = MeasurePatch(Develop(photo, asShot, 1.0f, frame), frame);
  struct Case {
    const char* key;
    float value;
    std::function<void(const Patch&)> check;
  } cases[] = {
      // A stop more light is 2^(1 / 2.2) on working-space samples.
      {ZRPARAM_ToneEnhancerExposure, 1.0f,
       [&](const Patch& p) {
         for (int c = 0; c < 3; ++c) EXPECT_NEAR(base.mean[c] * std::pow(2.0f, 1 / 2.2f), p.mean[c], 0.01f) << c;
       }},
      {ZRPARAM_ColorEnhancerTemp, 1.0f, [&](const Patch& p) { EXPECT_GT(p.mean[0] - p.mean[2], 0.02f); }},
      {ZRPARAM_ColorEnhancerTemp, -1.0f, [&](const Patch& p) { EXPECT_LT(p.mean[0] - p.mean[2], -0.02f); }},
      {ZRPARAM_ColorEnhancerTint, 1.0f, [&](const Patch& p) { EXPECT_LT(p.mean[1], std::min(p.mean[0], p.mean[2]) - 0.01f); }},
      {ZRPARAM_ToneEnhancerContrast, 0.5f, [&](const Patch& p) { EXPECT_GT(std::abs(p.mean[1] - base.mean[1]), 0.005f); }},
      {ZRPARAM_ToneEnhancerBlacks, -1.0f, [&](const Patch& p) { EXPECT_LT(p.mean[1], base.mean[1] - 0.005f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    CFStringRef key = CFStringCreateWithCString(nullptr, c.key, kCFStringEncodingUTF8);
    develop->setParamFloat(key, c.value);
    CFRelease(key);
    c.check(MeasurePatch(Develop(photo, develop, 1.0f, frame), frame));
  }
}

// A camera that sees XYZ itself (its colour matrix is the identity) shot under a light of
// known chromaticity: its as-shot neutral is the light's XYZ.
struct Light {
  const char* name;
  double x, y, kelvin, tintMin, tintMax;
};

DngCamera CameraUnder(const Light& light) {
  DngCamera camera;
  camera.asShotNeutral[0] = static_cast<float>(light.x / light.y);
  camera.asShotNeutral[1] = 1.0f;
  camera.asShotNeutral[2] = static_cast<float>((1 - light.x - light.y) / light.y);
  camera.blackLevel = 512;
  camera.neutralPatchLevel = kPatchLevel;
  return camera;
}

Patch DevelopAtKelvin(const RawPhoto& photo, float kelvin, float tint, ZRRect& frame) {
  Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
  develop->setParamBool(CFSTR(ZRPARAM_RAWDecodeUseKelvinKey), true);
  develop->setParamFloat(CFSTR(ZRPARAM_RAWDecodeTempKelvinKey), kelvin);
  develop->setParamFloat(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey), tint);
  return MeasurePatch(Develop(photo, develop, 1.0f, frame), frame);
}

TEST(RawDevelop, TheAsShotKelvinValuesAreTheLightTheCameraBalancedForAndRenderAsShot) {
  // Published temperatures; the tints are the lights' distances from the black body
  // (daylight a little greener, E a little more magenta).
  const Light lights[] = {{"A", 0.44757, 0.40745, 2856, -1, 1},
                          {"D50", 0.34567, 0.35850, 5003, 8.5, 11},
                          {"D65", 0.31271, 0.32902, 6504, 8.5, 11},
                          {"E", 1.0 / 3, 1.0 / 3, 5455, -14.5, -11.5}};
  int index = 0;
  for (const Light& light : lights) {
    SCOPED_TRACE(light.name);
    RawPhoto photo;
    Open("light" + std::to_string(index++) + ".dng", CameraUnder(light), photo);
    Ref<ZRCoreFilter> asShot = makeFilter("ZRCoreFilterRAWDecodeStage2");
    auto* raw = static_cast<ZRCoreFilterRAWBase*>(asShot.get());
    raw->setRawDataRef(photo.rawData);
    // The file's numbers are 32-bit floats: 0.3 mired covers them and the isotherms.
    EXPECT_NEAR(1e6 / light.kelvin, 1e6 / raw->asShotKelvin(), 0.3) << raw->asShotKelvin();
    EXPECT_GE(raw->asShotTint(), light.tintMin);
    EXPECT_LE(raw->asShotTint(), light.tintMax);
    // The relative pair (0, 0) is the as-shot pair in kelvin units.
    raw->convertToKelvin();
    EXPECT_FLOAT_EQ(raw->asShotKelvin(), asShot->paramFloat(CFSTR(ZRPARAM_RAWDecodeTempKelvinKey)));
    EXPECT_FLOAT_EQ(raw->asShotTint(), asShot->paramFloat(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey)));

    ZRRect frame{};
    const Patch base = MeasurePatch(Develop(photo, asShot, 1.0f, frame), frame);
    ASSERT_LT(base.spread, kNeutralSpread);
    // The kelvin fields at the as-shot values render as shot.
    const Patch atAsShot = DevelopAtKelvin(photo, raw->asShotKelvin(), raw->asShotTint(), frame);
    EXPECT_LT(atAsShot.spread, kNeutralSpread);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(base.mean[c], atAsShot.mean[c], 1e-4f) << c;
    // The kelvin fields at the light's own values are as shot too, within the tolerances.
    const Patch atLight = DevelopAtKelvin(photo, static_cast<float>(light.kelvin),
                                          0.5f * static_cast<float>(light.tintMin + light.tintMax), frame);
    EXPECT_LT(atLight.spread, 0.01f);
    // Asking for a warmer light than the one shot in (lower kelvin) turns the grey blue,
    // a cooler one turns it yellow.
    const Patch warmer = DevelopAtKelvin(photo, raw->asShotKelvin() * 0.8f, raw->asShotTint(), frame);
    EXPECT_LT(warmer.mean[0] - warmer.mean[2], -0.01f);
    const Patch cooler = DevelopAtKelvin(photo, raw->asShotKelvin() * 1.25f, raw->asShotTint(), frame);
    EXPECT_GT(cooler.mean[0] - cooler.mean[2], 0.01f);
  }
}

TEST(RawDevelop, APhotoWithoutRawDataKeepsTheDefaultAsShotValues) {
  RawPhoto photo;
  Open("tungsten.dng", CameraUnder({"A", 0.44757, 0.40745, 2856, 0, 0}), photo);
  Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
  auto* raw = static_cast<ZRCoreFilterRAWBase*>(develop.get());
  EXPECT_EQ(ZRCoreFilterRAWBase::kTempKelvinDef, raw->asShotKelvin());
  EXPECT_EQ(ZRCoreFilterRAWBase::kTintKelvinDef, raw->asShotTint());
  raw->setRawDataRef(photo.rawData);
  EXPECT_LT(raw->asShotKelvin(), 3000);
  // The same filter given a photo that is not raw forgets the camera's light.
  raw->setRawDataRef(nullptr);
  EXPECT_EQ(ZRCoreFilterRAWBase::kTempKelvinDef, raw->asShotKelvin());
  EXPECT_EQ(ZRCoreFilterRAWBase::kTintKelvinDef, raw->asShotTint());
}

}  // namespace
