// The settings bridge renders a photo's settings into the pictures the preview service
// keeps: the colours it hands back, taken out of the render's working space by Little CMS,
// are the photo's own for settings that change nothing, whatever the document the service
// hands in says of its profile.
#include "AppServicesForTests.h"
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"
#include "KLPhotoSettingsBridge.h"
#include "KLPresetProcessor.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace edittest;

using Rgb = std::array<int, 3>;

// A picture of one colour, 8 bits a sample.
__ZRImage* Solid(int32_t width, int32_t height, Rgb colour) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  const float values[3] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f};
  EXPECT_EQ(0, ZRImageFillColor(image, values, 0, 2));
  return image;
}

// The colour in the middle of the picture, in the picture's depth scaled to 0 .. 1.
std::array<double, 3> Middle(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect one{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, 1, 1};
  std::array<double, 3> out{};
  if (ZRImageGetDepth(image) == 8) {
    uint8_t samples[3] = {};
    EXPECT_EQ(0, ZRImageRead2(image, one, 0, 2, samples, 3, 0));
    for (int i = 0; i < 3; ++i) out[i] = samples[i] / 255.0;
  } else {
    uint16_t samples[3] = {};
    EXPECT_EQ(0, ZRImageRead2(image, one, 0, 2, samples, 6, 0));
    for (int i = 0; i < 3; ++i) out[i] = samples[i] / 65535.0;
  }
  return out;
}

std::vector<uint8_t> IccOf(__ZRColorProfile* profile) {
  CFDataRef data = ZRColorProfileIsValid(profile) ? ZRColorProfileGetICCData(profile) : nullptr;
  if (data == nullptr) return {};
  std::vector<uint8_t> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
  CFRelease(data);
  return bytes;
}

// A colour (0 .. 1) from the profile's space into sRGB (0 .. 255), by Little CMS's own sRGB.
Rgb ToSRGB(const std::vector<uint8_t>& icc, std::array<double, 3> colour) {
  cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  cmsHPROFILE to = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      from != nullptr && to != nullptr ? cmsCreateTransform(from, TYPE_RGB_DBL, to, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)
                                       : nullptr;
  double in[3] = {colour[0], colour[1], colour[2]};
  double out[3] = {-1, -1, -1};
  if (transform != nullptr) cmsDoTransform(transform, in, out, 1);
  if (transform != nullptr) cmsDeleteTransform(transform);
  if (from != nullptr) cmsCloseProfile(from);
  if (to != nullptr) cmsCloseProfile(to);
  Rgb result{};
  for (int i = 0; i < 3; ++i) result[i] = int(std::lround(std::clamp(out[i], 0.0, 1.0) * 255.0));
  return result;
}

std::string Text(Rgb c) { return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")"; }

class photo_settings_bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    static const bool profiles = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      return true;
    }();
    (void)profiles;
  }
};

TEST_F(photo_settings_bridge, ARenderOfSettingsThatChangeNothingKeepsThePhotosColours) {
  ServiceScope service;
  service->installPresetProcessor(new KLPresetProcessor());
  // Settings that change nothing: whatever the render does to the colours is its own.
  Ref<PCStackCtrlr> stack = NewStack(48, 32);
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  Ref<ZRNDPresetWrapper> settings(RecordOf(archive.get()));
  const Rgb colour{70, 140, 200};
  struct Case {
    const char* name;
    // The profile the document names for its pictures: 0 none (a document made from a
    // picture carries an empty one), else a standard profile's code.
    ZRColorProfileStandardProfile profile;
  } cases[] = {
      {"a document made from a picture, which names no profile: sRGB values", kZRColorProfileNone},
      {"a document of the photo's sRGB profile", kZRColorProfileSRGB},
      {"a document of a wide profile, whose numbers stand for other colours", kZRColorProfileAdobeRGB1998},
  };
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ASSERT_NE(nullptr, srgb);
  const std::vector<uint8_t> srgbIcc = IccOf(srgb);
  ZRColorProfileRelease(srgb);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __ZRImage* picture = Solid(48, 32, colour);
    __ZRDoc* doc = ZRDocCreate();
    ASSERT_NE(nullptr, doc);
    ZRDocSetBounds(doc, ZRRect{0, 0, 48, 32});
    ZRDocSetImageMode2(doc, kZRColorSpaceRGB, 8);
    ZRDocSetIntermediatePreview(doc, picture);
    std::vector<uint8_t> ownIcc = srgbIcc;
    if (c.profile != kZRColorProfileNone) {
      __ZRColorProfile* own = ZRColorProfileCreateStandard(c.profile);
      ASSERT_NE(nullptr, own);
      ownIcc = IccOf(own);
      ZRDocSetColorProfile(doc, own);
      ZRColorProfileRelease(own);
    }
    ASSERT_FALSE(ownIcc.empty());
    const Rgb expected = ToSRGB(ownIcc, {colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0});

    auto* bridge = new KLPhotoSettingsBridge(KLServiceAsk(apptest::context(), &KLAppContext::photoSettingsAddRef));
    __ZRDoc* rendered = nullptr;
    ASSERT_EQ(0, bridge->applySettings(doc, settings.get(), 1, nullptr, rendered));
    bridge->Release();
    ASSERT_NE(nullptr, rendered);
    __ZRImage* out = ZRDocGetCompositeOrFirstLayerImage(rendered);
    ASSERT_NE(nullptr, out);
    const std::vector<uint8_t> renderIcc = IccOf(ZRDocGetColorProfile(rendered));
    ASSERT_FALSE(renderIcc.empty()) << "the render names the space it is in";
    const Rgb shown = ToSRGB(renderIcc, Middle(out));
    for (int i = 0; i < 3; ++i)
      EXPECT_LE(std::abs(shown[i] - expected[i]), 3) << "the photo is " << Text(expected) << " in sRGB, the render " << Text(shown);
    ZRDocRelease(rendered);
    ZRDocRelease(doc);
    ZRImageRelease(picture);
  }
}

}  // namespace
