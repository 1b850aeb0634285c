// Colour cubes: the data format against the colour engine, display cubes of profiles,
// stand-alone cubes, cubes from the information dictionary, and the display cube that a
// profile chosen by name carries.
#include "ColorTransformTestSupport.h"

#include "CColorCubeData.h"
#include "ZRColorCube.h"
#include "ZRColorTransform.h"

#include <CoreFoundation/CFNumber.h>

#include <cmath>

using namespace transformtest;
using profiletest::CFHolder;

namespace {

class ColorCubeTest : public profiletest::ProfileFoldersTest {
 protected:
  void SetUp() override {
    ProfileFoldersTest::SetUp();
    colorprofile_state::ReplaceMonitorProfile(nullptr);
    CoreHolder<LCMSColorProfile> srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
    CoreHolder<LCMSColorProfile> pp22(ZRColorProfileCreateStandard(kZRColorProfileProPhoto22));
    ASSERT_NE(srgb.get(), nullptr);
    ASSERT_NE(pp22.get(), nullptr);
    mSRGBBytes = IccBytes(srgb.get());
    mProPhoto22Bytes = IccBytes(pp22.get());
  }
  void TearDown() override {
    colorprofile_state::ReplaceMonitorProfile(nullptr);
    ProfileFoldersTest::TearDown();
  }

  // +1: the monitor profile made of those bytes.
  static LCMSColorProfile* SetMonitor(const std::vector<uint8_t>& bytes) {
    CFHolder<CFDataRef> data(profiletest::MakeData(bytes));
    EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(data.get()), 0);
    return colorprofile_state::CopyMonitorProfile();
  }

  // +1: a profile of its own (no standard code) loaded with the bytes, so that a display
  // cube made on it is seen by no other test.
  LCMSColorProfile* PrivateSRGB() const { return ProfileFromBytes(mSRGBBytes); }

  std::vector<uint8_t> mSRGBBytes;
  std::vector<uint8_t> mProPhoto22Bytes;
};

// The engine's float conversion of one colour.
std::vector<float> EngineColor(cmsHPROFILE from, cmsHPROFILE to, float r, float g, float b) {
  cmsHTRANSFORM transform =
      cmsCreateTransform(from, TYPE_RGB_FLT, to, TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_HIGHRESPRECALC);
  const float in[3] = {r, g, b};
  std::vector<float> out(3);
  cmsDoTransform(transform, in, out.data(), 1);
  cmsDeleteTransform(transform);
  return out;
}

std::vector<float> Entry(CFDataRef cube, size_t index) {
  const float* at = reinterpret_cast<const float*>(CFDataGetBytePtr(cube)) + index * 3;
  return {at[0], at[1], at[2]};
}

CFMutableDictionaryRef NewDictionary() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

TEST_F(ColorCubeTest, DisplayCubeEntriesAreTheEnginesConversionsInGridOrder) {
  CoreHolder<LCMSColorProfile> monitor(SetMonitor(mProPhoto22Bytes));
  CoreHolder<LCMSColorProfile> profile(PrivateSRGB());
  ZRColorProfileSetGridSize(profile.get(), 2);
  ASSERT_EQ(ZRColorProfileCreateRGBColorCube(profile.get(), kZRColorSpaceRGB), 0);
  CFDataRef cube = ZRColorProfileGetData(profile.get());
  ASSERT_NE(cube, nullptr);
  ASSERT_EQ(CFDataGetLength(cube), 8 * 12);
  cmsHPROFILE from = profile->GetNativeProfileRef();
  cmsHPROFILE to = monitor->GetNativeProfileRef();
  // Red fastest, then green, then blue.
  const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(Entry(cube, i), EngineColor(from, to, corners[i][0], corners[i][1], corners[i][2])) << "entry " << i;
  }

  // Grid 32, handed to the caller: entry 31 converts (1, 0, 0), entry 32 (0, 1/31, 0).
  CFDataRef data = nullptr;
  ASSERT_EQ(ZRColorProfileCreateRGBColorCube3(profile.get(), kZRColorSpaceRGB, 32, &data), 0);
  CFHolder<CFDataRef> large(data);
  ASSERT_EQ(CFDataGetLength(data), 393216);
  EXPECT_EQ(Entry(data, 31), EngineColor(from, to, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(Entry(data, 32), EngineColor(from, to, 0.0f, 1.0f / 31.0f, 0.0f));
  EXPECT_EQ(Entry(data, 32 * 32 * 32 - 1), EngineColor(from, to, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(ZRColorProfileGetData(profile.get()), cube);  // not stored
}

TEST_F(ColorCubeTest, ACubeFromAProfileToItselfHoldsItsGridValues) {
  CoreHolder<LCMSColorProfile> from(PrivateSRGB());
  CoreHolder<LCMSColorProfile> to(PrivateSRGB());
  CoreHolder<LCMSColorCube> cube(ZRColorCubeCreate());
  ZRColorCubeSetGridSize(cube.get(), 5);
  ASSERT_EQ(cube->CreateRGBColorCube(from.get(), to.get(), kZRColorSpaceRGB), 0);
  const float* entries = ZRColorCubeGetDataPtr(cube.get());
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(CFDataGetLength(ZRColorCubeGetDataRef(cube.get())), 125 * 12);
  for (int b = 0; b < 5; ++b) {
    for (int g = 0; g < 5; ++g) {
      for (int r = 0; r < 5; ++r) {
        const float* at = entries + 3 * (r + 5 * (g + 5 * b));
        EXPECT_NEAR(at[0], r / 4.0f, 2e-3f);
        EXPECT_NEAR(at[1], g / 4.0f, 2e-3f);
        EXPECT_NEAR(at[2], b / 4.0f, 2e-3f);
      }
    }
  }
}

TEST_F(ColorCubeTest, DisplayCubeIsMadeOnceAndOnlyForRGB) {
  CoreHolder<LCMSColorProfile> profile(PrivateSRGB());
  // No monitor profile yet.
  {
    EventLog log;
    EXPECT_EQ(ZRColorProfileCreateRGBColorCube(profile.get(), kZRColorSpaceRGB), kZRNoResultErr);
    EXPECT_EQ(log.Count(kZRNoResultErr), 1);
  }
  CoreHolder<LCMSColorProfile> monitor(SetMonitor(mProPhoto22Bytes));
  EXPECT_EQ(ZRColorProfileCreateRGBColorCube(profile.get(), kZRColorSpaceCMYK), kZRUnsupportedKindErr);
  EXPECT_EQ(ZRColorProfileGetData(profile.get()), nullptr);
  ASSERT_EQ(ZRColorProfileCreateRGBColorCube2(profile.get(), kZRColorSpaceRGB, 99), 0);
  CFDataRef cube = ZRColorProfileGetData(profile.get());
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(CFDataGetLength(cube), 32 * 32 * 32 * 12);
  // A new monitor profile does not rebuild it.
  CoreHolder<LCMSColorProfile> other(SetMonitor(mSRGBBytes));
  EXPECT_EQ(ZRColorProfileCreateRGBColorCube(profile.get(), kZRColorSpaceRGB), 0);
  EXPECT_EQ(ZRColorProfileGetData(profile.get()), cube);

  // A profile without engine profile: nothing happens, result 0.
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  EXPECT_EQ(ZRColorProfileCreateRGBColorCube(empty.get(), kZRColorSpaceRGB), 0);
  EXPECT_EQ(ZRColorProfileGetData(empty.get()), nullptr);
}

TEST_F(ColorCubeTest, CubesForTheCallerCheckTheirArguments) {
  CoreHolder<LCMSColorProfile> profile(PrivateSRGB());
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  CFDataRef untouched = reinterpret_cast<CFDataRef>(0x1);
  CFDataRef data = nullptr;
  struct Case {
    const char* name;
    LCMSColorProfile* profile;
    ZRColorSpaceType space;
    int32_t gridSize;
    CFDataRef* out;
    bool monitor;
    int32_t result;
  };
  const Case cases[] = {
      {"no monitor profile", profile.get(), kZRColorSpaceRGB, 8, &data, false, kZRNoResultErr},
      {"grid size 0", profile.get(), kZRColorSpaceRGB, 0, &data, true, kZRBadArgumentErr},
      {"grid size 1", profile.get(), kZRColorSpaceRGB, 1, &data, true, kZRBadArgumentErr},
      {"negative grid size", profile.get(), kZRColorSpaceRGB, -4, &data, true, kZRBadArgumentErr},
      {"grid beyond one engine call", profile.get(), kZRColorSpaceRGB, 1626, &data, true, kZRBadArgumentErr},
      {"null out", profile.get(), kZRColorSpaceRGB, 8, nullptr, true, kZRBadArgumentErr},
      {"gray", profile.get(), kZRColorSpaceGray, 8, &data, true, kZRUnsupportedKindErr},
      {"no engine profile", empty.get(), kZRColorSpaceRGB, 8, &untouched, true, 0},
      {"null profile", nullptr, kZRColorSpaceRGB, 8, &data, true, kZRBadArgumentErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.monitor) {
      CoreHolder<LCMSColorProfile> monitor(SetMonitor(mProPhoto22Bytes));
    } else {
      colorprofile_state::ReplaceMonitorProfile(nullptr);
    }
    data = nullptr;
    EventLog log;
    EXPECT_EQ(ZRColorProfileCreateRGBColorCube3(c.profile, c.space, c.gridSize, c.out), c.result);
    EXPECT_EQ(log.Total(), c.result == 0 ? 0 : 1);
    EXPECT_EQ(data, nullptr);
  }
  EXPECT_EQ(untouched, reinterpret_cast<CFDataRef>(0x1));
}

TEST_F(ColorCubeTest, StandAloneCubes) {
  // A new cube is empty.
  CoreHolder<LCMSColorCube> fresh(ZRColorCubeCreate());
  EXPECT_EQ(ZRColorCubeGetDataPtr(fresh.get()), nullptr);
  EXPECT_EQ(ZRColorCubeGetDataRef(fresh.get()), nullptr);
  EXPECT_EQ(ZRColorCubeGetGridSize(fresh.get()), 32);
  EXPECT_EQ(ZRColorCubeGetMode(fresh.get()), 0u);
  ZRColorCubeSetMode(fresh.get(), 7);
  EXPECT_EQ(ZRColorCubeGetMode(fresh.get()), 7u);
  uint8_t r = 0, g = 0, b = 0;
  {
    EventLog log;
    EXPECT_EQ(ZRColorCubeConvertRGBToRGB(fresh.get(), 1, 2, 3, &r, &g, &b), kZRNoResultErr);
    CoreHolder<CImageRecMemory> image(MakeImage({0, 0, 2, 2}, {kZRColorSpaceRGB, 1, 3, false}));
    EXPECT_EQ(ZRColorCubeApplyToImage(fresh.get(), image.get()), kZRNoResultErr);
    EXPECT_EQ(log.Count(kZRNoResultErr), 2);
  }

  CoreHolder<LCMSColorProfile> srgb(PrivateSRGB());
  CoreHolder<LCMSColorProfile> pp22(ProfileFromBytes(mProPhoto22Bytes));
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  EXPECT_EQ(ZRColorCubeCreateFromProfiles(srgb.get(), empty.get(), kZRColorSpaceRGB), nullptr);
  EXPECT_EQ(ZRColorCubeCreateFromProfiles(empty.get(), pp22.get(), kZRColorSpaceRGB), nullptr);
  EXPECT_EQ(ZRColorCubeCreateFromProfiles(srgb.get(), nullptr, kZRColorSpaceRGB), nullptr);
  EXPECT_EQ(ZRColorCubeCreateFromProfiles(srgb.get(), pp22.get(), kZRColorSpaceCMYK), nullptr);

  CoreHolder<LCMSColorCube> cube(ZRColorCubeCreateFromProfiles(srgb.get(), pp22.get(), kZRColorSpaceRGB));
  ASSERT_NE(cube.get(), nullptr);
  EXPECT_EQ(CFDataGetLength(ZRColorCubeGetDataRef(cube.get())), 393216);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(ZRColorCubeGetDataPtr(cube.get())),
            CFDataGetBytePtr(ZRColorCubeGetDataRef(cube.get())));
  EXPECT_EQ(Entry(ZRColorCubeGetDataRef(cube.get()), 1 + 32 * 2),
            EngineColor(srgb->GetNativeProfileRef(), pp22->GetNativeProfileRef(), 1 / 31.0f, 2 / 31.0f, 0.0f));

  // One colour: the engine's relative colorimetric conversion.
  ASSERT_EQ(ZRColorCubeConvertRGBToRGB(cube.get(), 200, 100, 50, &r, &g, &b), 0);
  uint8_t want[3] = {200, 100, 50};
  ASSERT_EQ(ZRColorProfileConvertColor(srgb.get(), pp22.get(), &want[0], &want[1], &want[2], 0), 0);
  EXPECT_EQ(std::vector<uint8_t>({r, g, b}), std::vector<uint8_t>(want, want + 3));
  EXPECT_EQ(ZRColorCubeConvertRGBToRGB(cube.get(), 1, 2, 3, nullptr, &g, &b), kZRBadArgumentErr);

  // An image: the whole of it in place, as a one-pass conversion would.
  const ZRRect bounds = {-2, 3, 4, 5};
  CoreHolder<CImageRecMemory> image(MakeImage(bounds, {kZRColorSpaceRGB, 2, 4, true}, 3));
  CoreHolder<CImageRecMemory> expected(MakeImage(bounds, {kZRColorSpaceRGB, 2, 4, true}, 3));
  ASSERT_EQ(ZRColorCubeApplyToImage(cube.get(), image.get()), 0);
  ASSERT_EQ(ZRColorProfileConvertProfile(srgb.get(), pp22.get(), expected.get(), expected.get(), bounds, 0), 0);
  EXPECT_TRUE(ReadAll(image.get()) == ReadAll(expected.get()));
  EXPECT_EQ(ZRColorCubeApplyToImage(cube.get(), nullptr), kZRBadArgumentErr);

  // A new grid size takes effect at the next build, which holds the newer profiles.
  ZRColorCubeSetGridSize(cube.get(), 3);
  EXPECT_EQ(CFDataGetLength(ZRColorCubeGetDataRef(cube.get())), 393216);
  ASSERT_EQ(cube->CreateRGBColorCube(pp22.get(), srgb.get(), kZRColorSpaceRGB), 0);
  EXPECT_EQ(CFDataGetLength(ZRColorCubeGetDataRef(cube.get())), 27 * 12);
  EXPECT_EQ(Entry(ZRColorCubeGetDataRef(cube.get()), 26),
            EngineColor(pp22->GetNativeProfileRef(), srgb->GetNativeProfileRef(), 1.0f, 1.0f, 1.0f));

  // Null cubes: getters answer nothing, setters do nothing, nothing is logged.
  EventLog log;
  EXPECT_EQ(ZRColorCubeGetDataPtr(nullptr), nullptr);
  EXPECT_EQ(ZRColorCubeGetDataRef(nullptr), nullptr);
  EXPECT_EQ(ZRColorCubeGetGridSize(nullptr), 0);
  EXPECT_EQ(ZRColorCubeGetMode(nullptr), 0u);
  ZRColorCubeSetGridSize(nullptr, 4);
  ZRColorCubeSetMode(nullptr, 4);
  ZRColorCubeSetData(nullptr, nullptr);
  ZRColorCubeRetain(nullptr);
  ZRColorCubeRelease(nullptr);
  EXPECT_EQ(ZRColorCubeConvertRGBToRGB(nullptr, 1, 2, 3, &r, &g, &b), kZRBadArgumentErr);
  EXPECT_EQ(ZRColorCubeApplyToImage(nullptr, image.get()), kZRBadArgumentErr);
  EXPECT_EQ(log.Total(), 0);
}

TEST_F(ColorCubeTest, CubesFromTheInformationDictionaryMustHoldTheirGrid) {
  struct Case {
    const char* name;
    int32_t gridSize;
    size_t bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"grid 2, exact", 2, 96, true},
      {"grid 3, exact", 3, 27 * 12, true},
      {"grid 1, exact", 1, 12, false},  // no step between grid points
      {"grid 0", 0, 0, false},
      {"grid 2, one byte short", 2, 95, false},
      {"grid 2, one byte over", 2, 97, false},
      {"grid 2, data of grid 3", 2, 27 * 12, false},
      {"negative grid", -2, 96, false},
      {"grid far beyond the data", 2000000, 96, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(c.bytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    CFHolder<CFDataRef> raw(profiletest::MakeData(bytes));
    CFHolder<CFNumberRef> grid(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &c.gridSize));
    CFHolder<CFMutableDictionaryRef> info(NewDictionary());
    CFDictionarySetValue(info.get(), CFSTR("raw"), raw.get());
    CFDictionarySetValue(info.get(), CFSTR("grid_size"), grid.get());
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreateWithInfo(info.get()));
    ASSERT_NE(profile.get(), nullptr);
    EXPECT_FALSE(ZRColorProfileIsValid(profile.get()));
    if (c.accepted) {
      EXPECT_EQ(profiletest::Bytes(ZRColorProfileGetData(profile.get())), bytes);
      EXPECT_EQ(ZRColorProfileGetGridSize(profile.get()), c.gridSize);
    } else {
      EXPECT_EQ(ZRColorProfileGetData(profile.get()), nullptr);
      EXPECT_EQ(ZRColorProfileGetGridSize(profile.get()), 32);
    }
  }
  EXPECT_TRUE(colorcube::DataMatchesGridSize(nullptr, 2) == false);
}

TEST_F(ColorCubeTest, DisplayCubeTravelsThroughTheInformationDictionary) {
  CoreHolder<LCMSColorProfile> monitor(SetMonitor(mProPhoto22Bytes));
  CoreHolder<LCMSColorProfile> profile(PrivateSRGB());
  ZRColorProfileSetGridSize(profile.get(), 9);
  ASSERT_EQ(ZRColorProfileCreateRGBColorCube(profile.get(), kZRColorSpaceRGB), 0);
  const std::vector<uint8_t> cube = profiletest::Bytes(ZRColorProfileGetData(profile.get()));
  ASSERT_EQ(cube.size(), 729u * 12);

  CFHolder<CFDictionaryRef> info(ZRColorProfileGetInfoCopy(profile.get()));
  ASSERT_NE(info.get(), nullptr);
  EXPECT_EQ(CFDictionaryGetCount(info.get()), 2);
  CoreHolder<LCMSColorProfile> received(ZRColorProfileCreateWithInfo(info.get()));
  EXPECT_EQ(profiletest::Bytes(ZRColorProfileGetData(received.get())), cube);
  EXPECT_EQ(ZRColorProfileGetGridSize(received.get()), 9);
  // And back again, unchanged.
  CFHolder<CFDictionaryRef> again(ZRColorProfileGetInfoCopy(received.get()));
  EXPECT_TRUE(CFEqual(again.get(), info.get()));

  // The flat setters replace the cube under the profile's lock.
  CFHolder<CFDataRef> replacement(profiletest::MakeData(std::vector<uint8_t>(96, 1)));
  ZRColorProfileSetData(received.get(), replacement.get());
  EXPECT_EQ(ZRColorProfileGetData(received.get()), replacement.get());
  EventLog log;
  EXPECT_EQ(ZRColorProfileGetData(nullptr), nullptr);
  EXPECT_EQ(ZRColorProfileGetGridSize(nullptr), 0);
  ZRColorProfileSetData(nullptr, replacement.get());
  ZRColorProfileSetGridSize(nullptr, 3);
  EXPECT_EQ(ZRColorProfileCreateRGBColorCube(nullptr, kZRColorSpaceRGB), kZRBadArgumentErr);
  EXPECT_EQ(ZRColorProfileCreateRGBColorCube2(nullptr, kZRColorSpaceRGB, 0), kZRBadArgumentErr);
  EXPECT_EQ(log.Count(kZRBadArgumentErr), 6);
}

TEST_F(ColorCubeTest, AProfileChosenByNameCarriesItsDisplayCube) {
  profiletest::WriteFile(mFactory + "/beta.icc", profiletest::MakeRGBProfile("Beta Display"));
  // Without a monitor profile the cube cannot be made: the failure is returned, out untouched.
  LCMSColorProfile* profile = reinterpret_cast<LCMSColorProfile*>(0x1);
  EXPECT_EQ(ZRColorProfileCreateWithName(CFSTR("Beta Display"), &profile), kZRNoResultErr);
  EXPECT_EQ(profile, reinterpret_cast<LCMSColorProfile*>(0x1));

  CoreHolder<LCMSColorProfile> monitor(SetMonitor(mProPhoto22Bytes));
  profile = nullptr;
  ASSERT_EQ(ZRColorProfileCreateWithName(CFSTR("Beta Display"), &profile), 0);
  CoreHolder<LCMSColorProfile> beta(profile);
  ASSERT_NE(profile, nullptr);
  CFDataRef cube = ZRColorProfileGetData(profile);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(CFDataGetLength(cube), 32 * 32 * 32 * 12);
  EXPECT_EQ(Entry(cube, 32 * 32 * 32 - 1),
            EngineColor(profile->GetNativeProfileRef(), monitor->GetNativeProfileRef(), 1.0f, 1.0f, 1.0f));

  // A name no profile has: a new empty profile, no cube, result 0.
  profile = nullptr;
  ASSERT_EQ(ZRColorProfileCreateWithName(CFSTR("Nobody"), &profile), 0);
  CoreHolder<LCMSColorProfile> nobody(profile);
  EXPECT_EQ(ZRColorProfileGetData(profile), nullptr);
}

}  // namespace
