// The monitor profile: its bytes from the display server or the sRGB fallback, setting
// it, and replacing it while other threads convert colours into it.
#include "ColorProfileTestSupport.h"
#include "XRootProperty.h"
#include "XvfbServer.h"

#include <zrsys/ZRSysDisplayProfile.h>

#include <atomic>
#include <string>
#include <thread>

using namespace profiletest;

namespace {

// Sets or clears an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mHad = old != nullptr;
    if (old) mOld = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (mHad) {
      setenv(mName, mOld.c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }

 private:
  const char* mName;
  bool mHad = false;
  std::string mOld;
};

class ColorProfileMonitorTest : public NoMonitorProfileTest {};

std::vector<uint8_t> StandardBytes(ZRColorProfileStandardProfile code) {
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreateStandard(code));
  if (!profile.get()) return {};
  CFHolder<CFDataRef> bytes(ZRColorProfileGetICCData(profile.get()));
  return Bytes(bytes.get());
}

}  // namespace

TEST_F(ColorProfileMonitorTest, WithoutADisplayTheMonitorIsSRGB) {
  ScopedEnv noDisplay("DISPLAY", nullptr);
  QByteArray published;
  EXPECT_FALSE(zrsysCopyDisplayICCProfile(nullptr, &published));
  EXPECT_TRUE(published.isEmpty());

  CFDataRef monitor = nullptr;
  ASSERT_EQ(ZRColorProfileGetMonitorICC(&monitor), 0);
  CFHolder<CFDataRef> holder(monitor);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(Bytes(monitor), StandardBytes(kZRColorProfileSRGB));
  EXPECT_EQ(ZRColorProfileGetMonitorICC(nullptr), kZRBadArgumentErr);

  // Before a monitor profile is set there is none; after, 'disp' answers it.
  EXPECT_EQ(ZRColorProfileCreateStandard(kZRColorProfileMonitor), nullptr);
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(monitor), 0);
  CoreHolder<LCMSColorProfile> display(ZRColorProfileCreateStandard(kZRColorProfileMonitor));
  ASSERT_NE(display.get(), nullptr);
  EXPECT_TRUE(ZRColorProfileIsValid(display.get()));
  CFHolder<CFStringRef> name(ZRColorProfileGetDisplayNameCopy(display.get()));
  EXPECT_EQ(ZRColorProfileGetStandardFromName(name.get()), kZRColorProfileSRGB);
  CFHolder<CFDataRef> displayBytes(ZRColorProfileGetICCData(display.get()));
  const std::vector<uint8_t> bytes = Bytes(displayBytes.get());
  ASSERT_GE(bytes.size(), 128u);
  EXPECT_EQ(bytes[8], 0x02);
  EXPECT_EQ(bytes[9], 0x10);
  // The colorants are sRGB's (the standard tests check them against the published values).
  const auto* red = static_cast<const cmsCIEXYZ*>(cmsReadTag(display->GetNativeProfileRef(), cmsSigRedColorantTag));
  CoreHolder<LCMSColorProfile> srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  const auto* srgbRed = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb->GetNativeProfileRef(), cmsSigRedColorantTag));
  ASSERT_NE(red, nullptr);
  EXPECT_NEAR(red->X, srgbRed->X, 1e-4);
  EXPECT_NEAR(red->Y, srgbRed->Y, 1e-4);
  EXPECT_NEAR(red->Z, srgbRed->Z, 1e-4);
}

TEST_F(ColorProfileMonitorTest, AFailedMonitorLoadLeavesAnInvalidMonitor) {
  EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(nullptr), kZRBadArgumentErr);
  CFHolder<CFDataRef> good(MakeData(MakeRGBProfile("Good Monitor")));
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(good.get()), 0);
  CoreHolder<LCMSColorProfile> before(ZRColorProfileCreateStandard(kZRColorProfileMonitor));
  ASSERT_NE(before.get(), nullptr);

  CFHolder<CFDataRef> bad(MakeData(std::vector<uint8_t>(64, 0)));
  EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(bad.get()), kZRNoResultErr);
  EXPECT_EQ(ZRColorProfileCreateStandard(kZRColorProfileMonitor), nullptr);
  // Whoever held the previous monitor profile still holds a working one.
  EXPECT_TRUE(before->IsValid());
  CFHolder<CFStringRef> name(ZRColorProfileGetDisplayNameCopy(before.get()));
  EXPECT_EQ(StdString(name.get()), "Good Monitor");
}

TEST_F(ColorProfileMonitorTest, ReplacingTheMonitorWhileConvertingIsSafe) {
  // Two monitors with different results for the same colours; every conversion must give
  // exactly the result of one of them, from a monitor profile that is valid throughout.
  const std::vector<uint8_t> first = StandardBytes(kZRColorProfileSRGB);
  const std::vector<uint8_t> second = MakeRGBProfile("Second Monitor");
  CFHolder<CFDataRef> firstData(MakeData(first));
  CFHolder<CFDataRef> secondData(MakeData(second));
  CoreHolder<LCMSColorProfile> source(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  ASSERT_NE(source.get(), nullptr);

  constexpr int kPixels = 64;
  std::vector<uint8_t> input(kPixels * 3);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 37 + 11);
  auto convert = [&](cmsHPROFILE destination) {
    std::vector<uint8_t> output(input.size(), 0);
    cmsHTRANSFORM transform = cmsCreateTransform(source->GetNativeProfileRef(), TYPE_RGB_8, destination, TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!transform) return std::vector<uint8_t>{};
    cmsDoTransform(transform, input.data(), output.data(), kPixels);
    cmsDeleteTransform(transform);
    return output;
  };
  std::vector<uint8_t> expected[2];
  for (int i = 0; i < 2; ++i) {
    CoreHolder<LCMSColorProfile> monitor(ZRColorProfileCreate());
    CFHolder<CFDataRef> bytes(MakeData(i == 0 ? first : second));
    ASSERT_EQ(ZRColorProfileSetICCData(monitor.get(), bytes.get()), 0);
    expected[i] = convert(monitor->GetNativeProfileRef());
  }
  ASSERT_NE(expected[0], expected[1]);

  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(firstData.get()), 0);
  std::atomic<bool> replacing{true};
  std::atomic<int> conversions{0};
  std::atomic<int> missing{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> converters;
  for (int t = 0; t < 4; ++t) {
    converters.emplace_back([&] {
      while (replacing.load() || conversions.load() < 8) {
        LCMSColorProfile* monitor = ZRColorProfileCreateStandard(kZRColorProfileMonitor);
        if (!monitor) {
          ++missing;
          continue;
        }
        const std::vector<uint8_t> output = convert(monitor->GetNativeProfileRef());
        if (output != expected[0] && output != expected[1]) ++wrong;
        monitor->Release();
        ++conversions;
      }
    });
  }
  int failedReplacements = 0;
  for (int i = 0; i < 300; ++i) {
    if (ZRColorProfileSetMonitorICCProfile(i % 2 ? firstData.get() : secondData.get()) != 0) ++failedReplacements;
  }
  replacing = false;
  for (std::thread& thread : converters) thread.join();
  EXPECT_EQ(failedReplacements, 0);
  EXPECT_EQ(missing.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(conversions.load(), 0);
}


TEST_F(ColorProfileMonitorTest, TheDisplayServersProfileIsTheMonitors) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  zrtest::XvfbServer server("64x64x24", true);
  const std::string display = server.Start();
  ASSERT_FALSE(display.empty());

  QByteArray published;
  EXPECT_FALSE(zrsysCopyDisplayICCProfile(display.c_str(), &published));  // nothing published yet

  // A property of 32-bit items is not a profile.
  ASSERT_TRUE(zrtest::PublishRootProperty(display, "_ICC_PROFILE", 32, std::vector<uint8_t>(256, 1)));
  EXPECT_FALSE(zrsysCopyDisplayICCProfile(display.c_str(), &published));

  // Bytes that are no ICC profile leave the monitor sRGB: the display server has none.
  ASSERT_TRUE(zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8, std::vector<uint8_t>(200, 'x')));
  {
    ScopedEnv useDisplay("DISPLAY", display.c_str());
    CFDataRef published = reinterpret_cast<CFDataRef>(1);
    ASSERT_EQ(ZRColorProfileCopyDisplayServerICC(&published), 0);
    EXPECT_EQ(published, nullptr);
    CFDataRef monitor = nullptr;
    ASSERT_EQ(ZRColorProfileGetMonitorICC(&monitor), 0);
    CFHolder<CFDataRef> holder(monitor);
    EXPECT_EQ(Bytes(monitor), StandardBytes(kZRColorProfileSRGB));
  }

  const std::vector<uint8_t> profile = MakeRGBProfile("Published Monitor");
  ASSERT_TRUE(zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8, profile));
  ASSERT_TRUE(zrsysCopyDisplayICCProfile(display.c_str(), &published));
  EXPECT_EQ(std::vector<uint8_t>(published.begin(), published.end()), profile);

  ScopedEnv useDisplay("DISPLAY", display.c_str());
  CFDataRef fromServer = nullptr;
  ASSERT_EQ(ZRColorProfileCopyDisplayServerICC(&fromServer), 0);
  CFHolder<CFDataRef> serverHolder(fromServer);
  EXPECT_EQ(Bytes(fromServer), profile);
  EXPECT_EQ(ZRColorProfileCopyDisplayServerICC(nullptr), kZRBadArgumentErr);
  CFDataRef monitor = nullptr;
  ASSERT_EQ(ZRColorProfileGetMonitorICC(&monitor), 0);
  CFHolder<CFDataRef> holder(monitor);
  EXPECT_EQ(Bytes(monitor), profile);
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(monitor), 0);
  CoreHolder<LCMSColorProfile> display2(ZRColorProfileCreateStandard(kZRColorProfileMonitor));
  ASSERT_NE(display2.get(), nullptr);
  CFHolder<CFStringRef> name(ZRColorProfileGetDisplayNameCopy(display2.get()));
  EXPECT_EQ(StdString(name.get()), "Published Monitor");
}
