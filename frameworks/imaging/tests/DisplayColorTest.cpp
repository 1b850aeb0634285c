// The viewport in the monitor's colours: a model with a colour profile is shown converted
// from it to the monitor profile (checked against Little CMS's own conversion), a model
// without one as its pixels are, and a new monitor profile reconverts the tiles the view
// has cached.
#include "ViewTestSupport.h"

#include <ZRCore/ZRColorProfile.h>

#include "IccProfileBytes.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace imagingtest;
using namespace zrtest;

namespace {

using Profile = zrtest::Held<__ZRColorProfile, ZRColorProfileRelease>;

CFDataRef Data(const std::vector<uint8_t>& bytes) {
  return CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

Profile MakeProfile(const std::vector<uint8_t>& bytes) {
  Profile profile(ZRColorProfileCreate());
  CFDataRef data = Data(bytes);
  EXPECT_EQ(ZRColorProfileSetICCData(profile.get(), data), 0);
  CFRelease(data);
  return profile;
}

void SetMonitor(const std::vector<uint8_t>& bytes) {
  CFDataRef data = Data(bytes);
  EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(data), 0);
  CFRelease(data);
}

// Little CMS's 8-bit display values of one colour (floats 0 .. 1, grey: the first).
std::vector<int> Expected(const std::vector<uint8_t>& source, const std::vector<uint8_t>& monitor, RGBA color,
                          bool grey = false) {
  cmsHPROFILE from = cmsOpenProfileFromMem(source.data(), static_cast<cmsUInt32Number>(source.size()));
  cmsHPROFILE to = cmsOpenProfileFromMem(monitor.data(), static_cast<cmsUInt32Number>(monitor.size()));
  cmsHTRANSFORM transform = cmsCreateTransform(from, grey ? TYPE_GRAY_DBL : TYPE_RGB_DBL, to, TYPE_RGB_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, 0);
  // The engine's floating point RGB is 0 .. 1 in and out.
  const double in[3] = {color.r, color.g, color.b};
  double out[3] = {0, 0, 0};
  cmsDoTransform(transform, in, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  std::vector<int> bytes;
  for (double v : out) bytes.push_back(static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
  return bytes;
}

// One layer of a few pixels, shown at 100 % in a viewport of its size over a black
// background.
struct Shown {
  explicit Shown(const std::vector<RGBA>& pixels)
      : source(static_cast<int32_t>(pixels.size()), 1, pixels),
        layer(MakeLayer(1, static_cast<int32_t>(pixels.size()), 1, source)) {
    const int32_t width = static_cast<int32_t>(pixels.size());
    EXPECT_EQ(ZRPreviewModelInsertLayer(model.get(), layer.get(), kZRPreviewInsertTop, 0), 0);
    view.reset(ZRPreviewViewCreate(model.get()));
    EXPECT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{width, 1}), 0);
    EXPECT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{width, 1}), 0);
    EXPECT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
    EXPECT_EQ(ZRPreviewViewSetBackgroundColor(view.get(), 0, 0, 0), 0);
  }
  // Pixel `x` of the viewport (red, green, blue).
  std::vector<int> at(int x) {
    Image image;
    EXPECT_EQ(ZRPreviewViewCreateViewportImage(view.get(), image.out()), 0);
    if (!image.get()) return {};
    const std::vector<uint8_t> bytes = Bytes(image.get());
    return {bytes[x * 4], bytes[x * 4 + 1], bytes[x * 4 + 2]};
  }
  PictureSource source;
  Model model{ZRPreviewModelCreate()};
  Layer layer;
  View view;
};

::testing::AssertionResult Near(const std::vector<int>& got, const std::vector<int>& wanted, int tolerance = 1) {
  if (got.size() != 3 || wanted.size() != 3) return ::testing::AssertionFailure() << "no pixel";
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - wanted[c]) > tolerance)
      return ::testing::AssertionFailure() << "shown (" << got[0] << ", " << got[1] << ", " << got[2] << "), wanted ("
                                           << wanted[0] << ", " << wanted[1] << ", " << wanted[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace

// Adobe RGB pixels on an sRGB monitor, then on a P3 one: each time Little CMS's display
// values. A cached tile is not shown again after the monitor changed.
TEST(imaging_display_color, AModelWithAProfileIsShownInTheMonitorsColours) {
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> p3 = DisplayP3ProfileBytes();
  const RGBA green{101 / 255.0f, 168 / 255.0f, 72 / 255.0f, 1}, red{0.8f, 0.2f, 0.15f, 1};
  Shown shown({green, red});
  SetMonitor(srgb);
  const Profile profile = MakeProfile(adobe);
  ASSERT_EQ(ZRPreviewModelSetColorProfile(shown.model.get(), profile.get()), 0);
  EXPECT_EQ(profile.get(), ZRPreviewModelGetColorProfile(shown.model.get()));
  EXPECT_TRUE(Near(shown.at(0), Expected(adobe, srgb, green)));
  EXPECT_TRUE(Near(shown.at(1), Expected(adobe, srgb, red)));
  // The sRGB green this Adobe RGB colour stands for is far from its own numbers.
  EXPECT_FALSE(Near(shown.at(0), {101, 168, 72}, 10));

  SetMonitor(p3);
  EXPECT_TRUE(Near(shown.at(0), Expected(adobe, p3, green)));
  EXPECT_TRUE(Near(shown.at(1), Expected(adobe, p3, red)));
}

// Without a profile the pixels are shown as they are; a profile the same as the
// monitor's changes nothing either.
TEST(imaging_display_color, WithoutAProfileOrInTheMonitorsOwnThePixelsAreShownAsTheyAre) {
  const std::vector<uint8_t> p3 = DisplayP3ProfileBytes();
  const RGBA color{0.4f, 0.6f, 0.2f, 1};
  Shown shown({color});
  SetMonitor(p3);
  EXPECT_EQ(shown.at(0), (std::vector<int>{102, 153, 51}));
  const Profile same = MakeProfile(p3);
  ASSERT_EQ(ZRPreviewModelSetColorProfile(shown.model.get(), same.get()), 0);
  EXPECT_EQ(shown.at(0), (std::vector<int>{102, 153, 51}));
  ASSERT_EQ(ZRPreviewModelSetColorProfile(shown.model.get(), nullptr), 0);
  EXPECT_EQ(nullptr, ZRPreviewModelGetColorProfile(shown.model.get()));
  EXPECT_EQ(shown.at(0), (std::vector<int>{102, 153, 51}));
}

// A grey profile's tone goes to the monitor's; a half transparent pixel is converted
// before it is laid over the background, which keeps the window's own colour.
TEST(imaging_display_color, GreyAndTransparentPixels) {
  const std::vector<uint8_t> grey = GreyProfileBytes(1.8);
  const std::vector<uint8_t> srgb = SRGBProfileBytes();
  const std::vector<uint8_t> adobe = AdobeRGBProfileBytes();
  SetMonitor(srgb);
  {
    const RGBA middle{0.5f, 0.5f, 0.5f, 1};
    Shown shown({middle});
    const Profile profile = MakeProfile(grey);
    ASSERT_EQ(ZRPreviewModelSetColorProfile(shown.model.get(), profile.get()), 0);
    const std::vector<int> wanted = Expected(grey, srgb, middle, true);
    EXPECT_TRUE(Near(shown.at(0), wanted));
    EXPECT_GT(wanted[0], 140) << "gamma 1.8's middle grey is lighter on an sRGB display than its number";
  }
  {
    const RGBA half{0.4f, 0.66f, 0.3f, 0.5f};
    Shown shown({half});
    const Profile profile = MakeProfile(adobe);
    ASSERT_EQ(ZRPreviewModelSetColorProfile(shown.model.get(), profile.get()), 0);
    ASSERT_EQ(ZRPreviewViewSetBackgroundColor(shown.view.get(), 1, 1, 1), 0);
    const std::vector<int> opaque = Expected(adobe, srgb, RGBA{half.r, half.g, half.b, 1});
    std::vector<int> wanted;
    for (int v : opaque) wanted.push_back(static_cast<int>(std::lround(v * 0.5 + 255 * 0.5)));
    EXPECT_TRUE(Near(shown.at(0), wanted));
  }
}
