// The print dialog's preview in the monitor's colours: a page's photo goes from its own
// profile to the monitor's as the views show it, a module's photo without a profile as the
// working space its print takes it in, through the print's own conversions, and each comes
// out as Little CMS converts the same colour.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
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

// Little CMS's 8-bit values of an 8-bit colour in another profile.
std::vector<int> Expected(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, const uint8_t (&rgb)[3],
                          int intent = INTENT_RELATIVE_COLORIMETRIC) {
  cmsHPROFILE source = cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
  cmsHPROFILE destination = cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size()));
  cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, destination, TYPE_RGB_8, intent, 0);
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

// A green from a module without a profile and the same numbers in Adobe RGB: each
// previewed as Little CMS shows its colour on the P3 monitor (and so not as its numbers).
// A module's picture without a profile is in the working space, as its print takes it.
TEST_F(PrintPreviewColor, ThePreviewIsInTheMonitorsColours) {
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  __ZRColorProfile* adobe = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998);
  ASSERT_TRUE(working != nullptr && adobe != nullptr);
  const uint8_t green[3] = {40, 170, 61};
  struct Case {
    const char* name;
    __ZRColorProfile* profile;  // handed over by the module
    __ZRColorProfile* meant;    // what its numbers are in
  };
  for (const Case& c : {Case{"without a profile", nullptr, working}, Case{"Adobe RGB", adobe, adobe}}) {
    ColorModule module(green, c.profile);
    auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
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
  ZRColorProfileRelease(working);
  ZRColorProfileRelease(adobe);
}

// A module's photo in ProPhoto RGB, with colours beyond sRGB and Adobe RGB, previewed as each
// colour handling of the print dialog prints it: into the chosen profile with its intent
// (or none: printer-managed), then into what the printer or file takes its numbers in.
// The preview shows on the P3 monitor what Little CMS makes of that chain, and a print
// preview that skipped a step (showing the photo's own colours, which the P3 monitor can
// show better than the print) is caught by the saturated colours.
TEST_F(PrintPreviewColor, TheProofShowsThePhotoAsEachColourHandlingPrintsIt) {
  __ZRColorProfile* prophoto = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  __ZRColorProfile* adobe = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998);
  ASSERT_TRUE(prophoto != nullptr && srgb != nullptr && adobe != nullptr);
  struct Case {
    const char* name;
    __ZRColorProfile* printer;  // the chosen profile
    KLPrintCMRenderingIntent intent;
    __ZRColorProfile* device;  // what the file takes its numbers in
  };
  const Case cases[] = {
      {"PDF, printer-managed", nullptr, kPrintCMRenderingIntentPrinterManaged, srgb},
      {"PDF, Adobe RGB relative", adobe, kPrintCMRenderingIntentRelativeColorimetric, srgb},
      {"printer, Adobe RGB perceptual", adobe, kPrintCMRenderingIntentPerceptual, nullptr},
      {"printer, sRGB relative", srgb, kPrintCMRenderingIntentRelativeColorimetric, nullptr},
  };
  const uint8_t colours[][3] = {{40, 170, 61}, {200, 30, 40}, {30, 60, 200}, {128, 128, 128}};
  for (const auto& colour : colours) {
    ColorModule module(colour, prophoto);
    auto* page = new KLPrintPage(KLPrintServices{apptest::context()});
    page->setImageSource(&module);
    __ZRImage* own = nullptr;
    __ZRColorProfile* named = nullptr;
    ZRRect rect{0, 0, 0, 0};
    ASSERT_EQ(0, page->previewInOwnColors(QSize(150, 150), &own, &rect, &named, nullptr));
    ASSERT_NE(nullptr, own);
    for (const Case& c : cases) {
      __ZRImage* shown = nullptr;
      ASSERT_EQ(0, page->proof(own, named, c.printer, c.intent, c.device, &shown)) << c.name;
      ASSERT_EQ(8, ZRImageGetDepth(shown)) << c.name;
      uint8_t pixel[4] = {0, 0, 0, 0};
      const int32_t planes = ZRImageGetNumPlanes(shown);
      ASSERT_EQ(0, ZRImageRead2(shown, ZRRect{rect.width / 2, rect.height / 2, 1, 1}, 0, planes - 1, pixel, planes, 0));
      ZRImageRelease(shown);
      // Little CMS's chain: the photo into the chosen profile with its intent, then into
      // the device's, then onto the monitor.
      std::vector<uint8_t> from = IccOf(prophoto);
      uint8_t step[3] = {colour[0], colour[1], colour[2]};
      for (__ZRColorProfile* next : {c.printer, c.device}) {
        if (next == nullptr) continue;
        const std::vector<uint8_t> to = IccOf(next);
        const int intent = next == c.printer && c.intent == kPrintCMRenderingIntentPerceptual ? INTENT_PERCEPTUAL
                                                                                              : INTENT_RELATIVE_COLORIMETRIC;
        const std::vector<int> converted = Expected(from, to, step, intent);
        for (int channel = 0; channel < 3; ++channel) step[channel] = static_cast<uint8_t>(converted[channel]);
        from = to;
      }
      const std::vector<int> wanted = Expected(from, mMonitor, step);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(wanted[channel], pixel[channel], 2) << c.name << " colour (" << int(colour[0]) << ", "
                                                        << int(colour[1]) << ", " << int(colour[2]) << ") channel " << channel;
    }
    ZRImageRelease(own);
    if (named != nullptr) ZRColorProfileRelease(named);
    page->Release();
  }
  ZRColorProfileRelease(prophoto);
  ZRColorProfileRelease(srgb);
  ZRColorProfileRelease(adobe);
}
