// The print dialog's preview in the monitor's colours: a page's photo goes from its own
// profile to the monitor's as the views show it, a module's photo without a profile as
// sRGB, and each comes out as Little CMS converts the same colour.
#include "AppTestSupport.h"
#include "IccProfileBytes.h"
#include "KLPrintPage.h"
#include "KLSettings.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <QSize>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<uint8_t> IccOf(__ZRColorProfile* profile) {
  CFDataRef data = ZRColorProfileGetICCData(profile);
  std::vector<uint8_t> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
  CFRelease(data);
  return bytes;
}

// Little CMS's 8-bit monitor values of an 8-bit colour.
std::vector<int> Expected(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, const uint8_t (&rgb)[3]) {
  cmsHPROFILE source = cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
  cmsHPROFILE destination = cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size()));
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, TYPE_RGB_8, destination, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  uint8_t out[3] = {0, 0, 0};
  cmsDoTransform(transform, rgb, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(source);
  cmsCloseProfile(destination);
  return {out[0], out[1], out[2]};
}

// A module's photo of one colour, with the profile it hands over (null: none).
class ColorModule : public HBXPluginInterface {
 public:
  ColorModule(const uint8_t (&rgb)[3], __ZRColorProfile* profile) : mProfile(profile) {
    std::copy(rgb, rgb + 3, mRGB);
  }
  int32_t info(HBXPluginInfo& info) override {
    info.pluginID = QStringLiteral("com.mavrelsoftware.test.printcolor");
    return 0;
  }
  ZRSize canvasSize() override { return ZRSize{300, 200}; }
  ZRVec2F pixelDensity() override { return ZRVec2F{300, 300}; }
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    *profile = mProfile;
    if (mProfile != nullptr) ZRColorProfileRetain(mProfile);
    // 16 bits, as the editing modules composite.
    const int32_t result =
        ZRImageCreateWithParams2(ZRRect{0, 0, 300, 200}, 16, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, image);
    const float rgba[4] = {mRGB[0] / 255.0f, mRGB[1] / 255.0f, mRGB[2] / 255.0f, 1};
    if (result == 0) ZRImageFillColor(*image, rgba, 0, 3);
    size = canvasSize();
    return result;
  }

 private:
  uint8_t mRGB[3];
  __ZRColorProfile* mProfile;  // borrowed
};

class PrintPreviewColor : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    CFDataRef data = CFDataCreate(nullptr, mMonitor.data(), static_cast<CFIndex>(mMonitor.size()));
    ASSERT_EQ(0, ZRColorProfileSetMonitorICCProfile(data));
    CFRelease(data);
  }
  void TearDown() override { KLSettings::destroySharedInstance(); }

  std::vector<uint8_t> mMonitor = zrtest::DisplayP3ProfileBytes();
};

}  // namespace

// An sRGB green from a module without a profile and the same numbers in Adobe RGB: each
// previewed as Little CMS shows its colour on the P3 monitor (and so not as its numbers).
TEST_F(PrintPreviewColor, ThePreviewIsInTheMonitorsColours) {
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  __ZRColorProfile* adobe = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998);
  ASSERT_TRUE(srgb != nullptr && adobe != nullptr);
  const uint8_t green[3] = {40, 170, 61};
  struct Case {
    const char* name;
    __ZRColorProfile* profile;  // handed over by the module
    __ZRColorProfile* meant;    // what its numbers are in
  };
  for (const Case& c : {Case{"without a profile", nullptr, srgb}, Case{"Adobe RGB", adobe, adobe}}) {
    ColorModule module(green, c.profile);
    auto* page = new KLPrintPage(KLAppContext());
    page->setImageSource(&module);
    __ZRImage* out = nullptr;
    ZRRect rect{0, 0, 0, 0};
    ASSERT_EQ(0, page->preview(QSize(150, 150), &out, &rect, nullptr)) << c.name;
    ASSERT_NE(nullptr, out) << c.name;
    // Read as the dialog shows it: in 8 bits.
    __ZRImage* eight = nullptr;
    if (ZRImageGetDepth(out) == 8) eight = ZRImageRetain(out);
    else ASSERT_EQ(0, ZRImageConvertToDepth(out, 8, &eight)) << c.name;
    uint8_t pixel[4] = {0, 0, 0, 0};
    const int32_t planes = ZRImageGetNumPlanes(eight);
    ASSERT_EQ(0, ZRImageRead2(eight, ZRRect{rect.width / 2, rect.height / 2, 1, 1}, 0, planes - 1, pixel, planes, 0));
    ZRImageRelease(eight);
    const std::vector<int> wanted = Expected(IccOf(c.meant), mMonitor, green);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(wanted[channel], pixel[channel], 1) << c.name << " channel " << channel;
    ZRImageRelease(out);
    page->Release();
  }
  ZRColorProfileRelease(srgb);
  ZRColorProfileRelease(adobe);
}
