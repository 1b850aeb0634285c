// The views' display conversion: from a photo's profile to the monitor's, against Little
// CMS's own conversion of the same colours, made once per pair of profiles and made anew
// for a new monitor profile; the stand-ins for a missing profile and for profiles that
// cannot take part.
#include "ColorProfileTestSupport.h"
#include "ColorTransformTestSupport.h"

#include "ZRDisplayTransform.h"

#include "IccProfileBytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace profiletest;
using zrtest::AdobeRGBProfileBytes;
using zrtest::GreyProfileBytes;
using zrtest::SRGBProfileBytes;

namespace {

class DisplayTransformTest : public NoMonitorProfileTest {
 protected:
  static void setMonitor(const std::vector<uint8_t>& bytes) {
    CFHolder<CFDataRef> data(MakeData(bytes));
    ASSERT_EQ(0, ZRColorProfileSetMonitorICCProfile(data.get()));
  }
  static CoreHolder<LCMSColorProfile> profileOf(const std::vector<uint8_t>& bytes) {
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    CFHolder<CFDataRef> data(MakeData(bytes));
    EXPECT_EQ(0, ZRColorProfileSetICCData(profile.get(), data.get()));
    return profile;
  }
};

// Little CMS's conversion of float colours (three a pixel, or one for grey).
std::vector<double> Reference(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                              const std::vector<double>& in, bool grey = false) {
  cmsHPROFILE source = cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
  cmsHPROFILE destination = cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size()));
  cmsHTRANSFORM transform = cmsCreateTransform(source, grey ? TYPE_GRAY_DBL : TYPE_RGB_DBL, destination, TYPE_RGB_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, 0);
  const size_t count = in.size() / (grey ? 1 : 3);
  std::vector<double> out(count * 3);
  cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(count));
  cmsDeleteTransform(transform);
  cmsCloseProfile(source);
  cmsCloseProfile(destination);
  // The display's samples end at its range: colours outside its gamut are clipped.
  for (double& v : out) v = std::clamp(v, 0.0, 1.0);
  return out;
}

}  // namespace

// A profile that is a table converts through the interpolated grid, as the engine does.
TEST_F(DisplayTransformTest, ATableProfileConvertsAsTheEngineDoes) {
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  // Its A-to-B table takes the RGB numbers as Lab: a lookup, no matrix or curves.
  const std::vector<uint8_t> table = transformtest::TwoIntentRGBProfileBytes();
  setMonitor(srgb);
  CoreHolder<LCMSColorProfile> source = profileOf(table);
  const auto display = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(display);
  ASSERT_FALSE(display->isIdentity());
  std::vector<float> pixels = {0.396f, 0.659f, 0.282f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.1f, 0.2f, 0.8f, 1.0f};
  display->convertRGBA(pixels.data(), 3);
  const std::vector<double> wanted = Reference(table, srgb, {0.396, 0.659, 0.282, 0.5, 0.5, 0.5, 0.1, 0.2, 0.8});
  for (size_t i = 0; i < 3; ++i)
    for (size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(wanted[i * 3 + c], pixels[i * 4 + c], 1.0 / 255) << "pixel " << i << " sample " << c;
}

// Floats and bytes of an RGB profile come out as Little CMS makes them (floats within a
// display level: they go through an interpolated table), alpha untouched; out-of-range
// and NaN samples are held to the range first.
TEST_F(DisplayTransformTest, ConvertsFloatsAndBytesAsTheEngineDoes) {
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  setMonitor(srgb);
  CoreHolder<LCMSColorProfile> source = profileOf(adobe);
  const std::shared_ptr<const ZRDisplayTransform> display = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(display);
  EXPECT_FALSE(display->isIdentity());

  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> pixels = {0.396f, 0.659f, 0.282f, 0.25f, 0.9f, 0.1f, 0.05f, 1.0f, 1.5f, -0.2f, nan, 0.5f};
  display->convertRGBA(pixels.data(), 3);
  const std::vector<double> wanted = Reference(adobe, srgb, {0.396, 0.659, 0.282, 0.9, 0.1, 0.05, 1.0, 0.0, 0.0});
  for (size_t i = 0; i < 3; ++i) {
    for (size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(wanted[i * 3 + c], pixels[i * 4 + c], 1.0 / 255) << "pixel " << i << " sample " << c;
  }
  EXPECT_EQ(0.25f, pixels[3]);
  EXPECT_EQ(1.0f, pixels[7]);
  EXPECT_EQ(0.5f, pixels[11]);

  std::vector<uint8_t> bytes = {101, 168, 72, 7, 250, 20, 30, 200};
  display->convertRGBA8(bytes.data(), 2);
  const std::vector<double> wantedBytes =
      Reference(adobe, srgb, {101 / 255.0, 168 / 255.0, 72 / 255.0, 250 / 255.0, 20 / 255.0, 30 / 255.0});
  for (size_t i = 0; i < 2; ++i)
    for (size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(wantedBytes[i * 3 + c] * 255, bytes[i * 4 + c], 1.0) << "pixel " << i << " sample " << c;
  EXPECT_EQ(7, bytes[3]);
  EXPECT_EQ(200, bytes[7]);
}

// A long run of pixels is converted several at a time: every pixel, wherever it falls in
// the run (and with samples outside the range or NaN in any place), comes out as it does
// alone, and as the engine converts it; alpha is kept.
TEST_F(DisplayTransformTest, APixelInALongRunConvertsAsItDoesAlone) {
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  setMonitor(srgb);
  CoreHolder<LCMSColorProfile> source = profileOf(adobe);
  const std::shared_ptr<const ZRDisplayTransform> display = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(display);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Eleven pixels: two groups of four and a rest of three.
  const std::vector<float> samples = {0.396f, 0.659f, 0.282f, 0.0f,  1.5f,  -0.2f, nan,   0.5f,  0.0f,  1.0f,  0.0f,
                                      0.25f,  0.9f,   0.1f,   0.05f, 1.0f,  nan,   0.3f,  2.0f,  0.75f, 0.2f,  0.4f,
                                      0.6f,   0.1f,   1.0f,   1.0f,  1.0f,  0.9f,  0.0f,  0.0f,  0.0f,  0.2f,  0.5f,
                                      0.5f,   0.5f,   0.6f,   -1.0f, 0.01f, 1e30f, 0.7f,  0.33f, 0.66f, 0.99f, 0.8f};
  std::vector<float> run = samples;
  display->convertRGBA(run.data(), run.size() / 4);
  std::vector<double> held;
  for (size_t i = 0; i < samples.size(); ++i)
    if (i % 4 != 3) held.push_back(std::isnan(samples[i]) ? 0.0 : std::clamp(double(samples[i]), 0.0, 1.0));
  const std::vector<double> wanted = Reference(adobe, srgb, held);
  for (size_t i = 0; i < run.size() / 4; ++i) {
    std::vector<float> alone(samples.begin() + i * 4, samples.begin() + i * 4 + 4);
    display->convertRGBA(alone.data(), 1);
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(alone[c], run[i * 4 + c]) << "pixel " << i << " sample " << c;
    for (size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(wanted[i * 3 + c], run[i * 4 + c], 1.0 / 255) << "pixel " << i << " sample " << c;
    EXPECT_EQ(samples[i * 4 + 3], run[i * 4 + 3]) << "pixel " << i;
  }
}

// A grey profile's grey (the first sample) becomes the monitor's neutral RGB.
TEST_F(DisplayTransformTest, AGreySourceConvertsItsGrey) {
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> grey = GreyProfileBytes(1.8);
  setMonitor(srgb);
  CoreHolder<LCMSColorProfile> source = profileOf(grey);
  const auto display = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(display);
  std::vector<float> pixels = {0.5f, 0.5f, 0.5f, 1.0f, 0.2f, 0.2f, 0.2f, 1.0f};
  display->convertRGBA(pixels.data(), 2);
  const std::vector<double> wanted = Reference(grey, srgb, {0.5, 0.2}, true);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(wanted[i], pixels[i / 3 * 4 + i % 3], 1.0 / 255) << i;
  EXPECT_GT(pixels[0], 0.55f) << "gamma 1.8's middle grey is lighter than sRGB's";
}

// One conversion per pair, until the monitor changes; the monitor's own profile and a
// missing one (sRGB on an sRGB monitor) change nothing; a CMYK source shows as it is; a
// grey monitor profile gives way to sRGB.
TEST_F(DisplayTransformTest, PairsAndStandIns) {
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  CoreHolder<LCMSColorProfile> source = profileOf(adobe);
  CoreHolder<LCMSColorProfile> srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  ASSERT_TRUE(srgb.get());

  // No monitor profile set: sRGB stands in.
  const auto missing = ZRDisplayTransform::forProfile(nullptr);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isIdentity());
  const auto first = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), ZRDisplayTransform::forProfile(source.get()).get()) << "made once for the pair";
  EXPECT_NE(first->id(), missing->id());

  setMonitor(adobe);
  const auto again = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(again);
  EXPECT_NE(first->id(), again->id()) << "a new monitor makes a new conversion";
  EXPECT_TRUE(again->isIdentity()) << "the same bytes on both sides";
  EXPECT_FALSE(ZRDisplayTransform::forProfile(srgb.get())->isIdentity());

  CoreHolder<LCMSColorProfile> cmyk = profileOf(MakeCMYKProfile("Press"));
  const auto press = ZRDisplayTransform::forProfile(cmyk.get());
  ASSERT_TRUE(press);
  EXPECT_TRUE(press->isIdentity());

  setMonitor(GreyProfileBytes(2.2));
  const auto greyMonitor = ZRDisplayTransform::forProfile(source.get());
  ASSERT_TRUE(greyMonitor);
  std::vector<float> pixel = {0.396f, 0.659f, 0.282f, 1.0f};
  greyMonitor->convertRGBA(pixel.data(), 1);
  CFHolder<CFDataRef> srgbBytes(ZRColorProfileGetICCData(srgb.get()));
  const std::vector<double> wanted = Reference(adobe, Bytes(srgbBytes.get()), {0.396, 0.659, 0.282});
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(wanted[c], pixel[c], 1.0 / 255) << c;
}

// A conversion between two named profiles (a picture kept in its photo's profile, or
// brought to sRGB) is the engine's as the display's is; a missing or non-RGB target is
// sRGB. Profiles of the same bytes opened apart (each photo read opens its own) share one
// conversion, views' and pictures' alike, instead of each making and pushing out another.
TEST_F(DisplayTransformTest, ConversionsBetweenProfilesAreSharedByTheirBytes) {
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  const std::vector<uint8_t> wide = zrtest::DisplayP3ProfileBytes();
  CoreHolder<LCMSColorProfile> source = profileOf(adobe);
  CoreHolder<LCMSColorProfile> target = profileOf(wide);
  const auto between = ZRDisplayTransform::between(source.get(), target.get());
  ASSERT_TRUE(between);
  std::vector<uint8_t> bytes = {0, 168, 65, 9};
  between->convertRGBA8(bytes.data(), 1);
  const std::vector<double> wanted = Reference(adobe, wide, {0.0, 168 / 255.0, 65 / 255.0});
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(wanted[c] * 255, bytes[c], 1.0) << c;
  EXPECT_EQ(9, bytes[3]);

  CoreHolder<LCMSColorProfile> sameSource = profileOf(adobe);
  CoreHolder<LCMSColorProfile> sameTarget = profileOf(wide);
  EXPECT_EQ(between.get(), ZRDisplayTransform::between(sameSource.get(), sameTarget.get()).get());

  // With the wide display as the monitor, the view's conversion of another Adobe RGB
  // profile object is that same one.
  setMonitor(wide);
  EXPECT_EQ(between.get(), ZRDisplayTransform::forProfile(sameSource.get()).get());

  CoreHolder<LCMSColorProfile> grey = profileOf(GreyProfileBytes(2.2));
  CoreHolder<LCMSColorProfile> standard(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  for (LCMSColorProfile* stand : {static_cast<LCMSColorProfile*>(nullptr), grey.get()}) {
    const auto intoSRGB = ZRDisplayTransform::between(source.get(), stand);
    ASSERT_TRUE(intoSRGB);
    EXPECT_EQ(ZRDisplayTransform::between(source.get(), standard.get()).get(), intoSRGB.get());
  }
  std::vector<uint8_t> green = {0, 168, 65, 255};
  ZRDisplayTransform::between(source.get(), nullptr)->convertRGBA8(green.data(), 1);
  const std::vector<double> clipped = Reference(adobe, srgb, {0.0, 168 / 255.0, 65 / 255.0});
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(clipped[c] * 255, green[c], 1.0) << c;
}
