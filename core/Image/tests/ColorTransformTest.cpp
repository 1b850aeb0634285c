// Colour transforms: pixel formats, conversions checked against the colour engine called
// directly on the same pixels, bands, progress, the same-profile copy, the checks before
// converting, single colours, and the monitor profile replaced while conversions run.
#include "ColorTransformTestSupport.h"

#include "CColorTransform.h"
#include "CImageRecFile.h"
#include "ZRColorTransform.h"
#include "ZRProgress.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using namespace transformtest;
using profiletest::CFHolder;

namespace {

// Each layout gives colour space, bytes per sample, planes with alpha counted, and whether there
// is alpha. The pixel size follows from the middle two: kRGBA16 takes 2 * 4 = 8 bytes and kRGB16
// takes 2 * 3 = 6, the strides by which the tests below step through raw pixels.
constexpr Layout kRGB8 = {kZRColorSpaceRGB, 1, 3, false};
constexpr Layout kRGB16 = {kZRColorSpaceRGB, 2, 3, false};
constexpr Layout kRGBA8 = {kZRColorSpaceRGB, 1, 4, true};
constexpr Layout kRGBA16 = {kZRColorSpaceRGB, 2, 4, true};
constexpr Layout kGray8 = {kZRColorSpaceGray, 1, 1, false};
constexpr Layout kGrayA8 = {kZRColorSpaceGray, 1, 2, true};
constexpr Layout kGrayA16 = {kZRColorSpaceGray, 2, 2, true};
constexpr Layout kCMYKA8 = {kZRColorSpaceCMYK, 1, 5, true};

// The fixture profiles a case converts between.
enum class Kind { SRGB, ProPhoto22, Gray22, Gray10, CMYK };

// Fixture with five source and destination profiles on top of the private folders. The monitor
// profile is shared state outside the fixture, so it is cleared before and after each test; a test
// that needs one calls SetProPhotoMonitor itself.
class ColorTransformTest : public profiletest::ProfileFoldersTest {
 protected:
  // The base part runs first, so that everything created here already sees the two empty private
  // folders.
  void SetUp() override {
    ProfileFoldersTest::SetUp();
    // Without this, a monitor profile left in the shared state could hide the answers expected
    // when none is set, such as kZRNoResultErr in ChecksBeforeConverting.
    colorprofile_state::ReplaceMonitorProfile(nullptr);
    mSRGB.reset(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
    mProPhoto22.reset(ZRColorProfileCreateStandard(kZRColorProfileProPhoto22));
    // The test bodies dereference these two without checking. A fatal failure in SetUp makes
    // GoogleTest skip the body, so a missing profile shows as a failure here and not as a crash
    // later.
    ASSERT_NE(mSRGB.get(), nullptr);
    ASSERT_NE(mProPhoto22.get(), nullptr);
    mGray22.reset(ProfileFromBytes(GrayProfileBytes(2.2)));
    mGray10.reset(ProfileFromBytes(GrayProfileBytes(1.0)));
    mCMYK.reset(ProfileFromBytes(CMYKProfileBytes()));
  }
  // Undoes SetUp in reverse: the monitor profile goes first, then the base class resets the
  // folders.
  void TearDown() override {
    colorprofile_state::ReplaceMonitorProfile(nullptr);
    ProfileFoldersTest::TearDown();
  }

  // Hands out a borrowed pointer. The fixture's holder keeps the reference, so the caller must
  // neither release it nor wrap it in a holder of its own.
  LCMSColorProfile* Profile(Kind kind) const {
    switch (kind) {
      case Kind::SRGB: return mSRGB.get();
      case Kind::ProPhoto22: return mProPhoto22.get();
      case Kind::Gray22: return mGray22.get();
      case Kind::Gray10: return mGray10.get();
      case Kind::CMYK: return mCMYK.get();
    }
    // Reached only for a value that is none of the listed kinds; a new Kind needs its own case
    // above.
    return nullptr;
  }

  // Makes the ProPhoto (2.2) bytes the monitor profile; +1: that monitor profile.
  LCMSColorProfile* SetProPhotoMonitor() {
    // Only ICC bytes are handed over, through the public setter, so the tests take the same way in
    // as a caller with profile data and do not install the mProPhoto22 object itself.
    CFHolder<CFDataRef> bytes(profiletest::MakeData(IccBytes(mProPhoto22.get())));
    EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(bytes.get()), 0);
    // The caller puts the result in a CoreHolder, which balances the +1. The tests need this
    // object for its engine profile, from which they compute the expected pixels.
    return colorprofile_state::CopyMonitorProfile();
  }

  // One reference each, released when GoogleTest destroys the fixture object, which happens after
  // TearDown.
  CoreHolder<LCMSColorProfile> mSRGB;
  CoreHolder<LCMSColorProfile> mProPhoto22;
  CoreHolder<LCMSColorProfile> mGray22;
  CoreHolder<LCMSColorProfile> mGray10;
  CoreHolder<LCMSColorProfile> mCMYK;
};

// Needs no profiles, so it runs without the fixture. The table pins which combinations of space,
// sample size and plane count have an engine format and that the rest are refused.
TEST(ColorTransformFormats, EngineFormatsOfEveryLayout) {
  struct Case {
    ZRColorSpaceType space;
    int32_t bytes;
    int32_t planes;
    cmsUInt32Number format;  // 0: none, 1020
  };
  // One- and two-byte samples are accepted with the plane count of the space or one more for
  // alpha, except CMYK with alpha at two bytes. Four-byte samples, zero bytes, an unknown space
  // and plane counts that do not fit the space are refused.
  const Case cases[] = {
      {kZRColorSpaceGray, 1, 1, TYPE_GRAY_8},   {kZRColorSpaceGray, 2, 1, TYPE_GRAY_16},
      {kZRColorSpaceGray, 1, 2, TYPE_GRAYA_8},  {kZRColorSpaceGray, 2, 2, TYPE_GRAYA_16},
      {kZRColorSpaceRGB, 1, 3, TYPE_RGB_8},     {kZRColorSpaceRGB, 1, 4, TYPE_RGBA_8},
      {kZRColorSpaceRGB, 2, 3, TYPE_RGB_16},    {kZRColorSpaceRGB, 2, 4, TYPE_RGBA_16},
      {kZRColorSpaceCMYK, 1, 4, TYPE_CMYK_8},   {kZRColorSpaceCMYK, 1, 5, TYPE_CMYKA_8},
      {kZRColorSpaceCMYK, 2, 4, TYPE_CMYK_16},  {kZRColorSpaceCMYK, 2, 5, 0},
      {kZRColorSpaceRGB, 4, 3, 0},              {kZRColorSpaceRGB, 4, 4, 0},
      {kZRColorSpaceGray, 4, 1, 0},             {kZRColorSpaceRGB, 1, 2, 0},
      {kZRColorSpaceRGB, 2, 5, 0},              {kZRColorSpaceCMYK, 1, 3, 0},
      {kZRColorSpaceNone, 1, 3, 0},             {kZRColorSpaceRGB, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "space " << c.space << ", " << c.bytes << " bytes, " << c.planes << " planes");
    // A start value that is neither 0 nor an expected format, so the check after a refusal can
    // tell an output left alone from one set to 0.
    cmsUInt32Number format = 12345;
    const int32_t result = colortransform::EngineFormatFor(c.space, c.bytes, c.planes, &format);
    if (c.format == 0) {
      EXPECT_EQ(result, kZRUnsupportedDepthErr);
      EXPECT_EQ(format, 12345u);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(format, c.format);
    }
  }
}

// Checks the split of a rectangle's rows into bands. A band runs from first up to but not
// including end, so each band starts at the row where the one before it ended.
TEST(ColorTransformBands, BandsHaveEvenHeightsAndTheLastReachesTheEnd) {
  using colortransform::Band;
  struct Case {
    int32_t y;
    int32_t height;
    int32_t taskCount;
    int32_t maxBands;
    std::vector<Band> bands;
  };
  // For 1030 rows and 4 tasks, 1030 / 4 gives 257 whole rows, lowered to the even 256; the last
  // band then runs from 768 to 1030 and takes 262. For 1003 rows and 3 tasks the height is 334 and
  // the last band gets 335. The pair 999 and 1000 marks where splitting begins for these task
  // counts.
  const Case cases[] = {
      {0, 1000, 4, 4, {{0, 250}, {250, 500}, {500, 750}, {750, 1000}}},
      {0, 1003, 3, 4, {{0, 334}, {334, 668}, {668, 1003}}},
      {0, 1030, 4, 4, {{0, 256}, {256, 512}, {512, 768}, {768, 1030}}},
      {0, 1000, 12, 4, {{0, 250}, {250, 500}, {500, 750}, {750, 1000}}},  // at most the bound
      {2000, 2000, 2, 4, {{2000, 3000}, {3000, 4000}}},                   // rows of the rectangle
      {0, 999, 12, 4, {{0, 999}}},                                        // too low to split
      {0, 1000, 1, 4, {{0, 1000}}},
      {0, 1000, 0, 4, {{0, 1000}}},  // a task count below 1 counts as 1
      {0, 1000, -3, 4, {{0, 1000}}},
      {5, 0, 4, 4, {{5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " rows from " << c.y << ", " << c.taskCount << " tasks");
    const std::vector<Band> bands = colortransform::PlanBands(c.y, c.height, c.taskCount, c.maxBands);
    // Must be fatal: the loop indexes the expected bands with the count of the returned ones and
    // would run past the end if they differed.
    ASSERT_EQ(bands.size(), c.bands.size());
    for (size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].first, c.bands[i].first) << "band " << i;
      EXPECT_EQ(bands[i].end, c.bands[i].end) << "band " << i;
    }
  }
  // The tests below that expect four bands of 250 rows rely on this lower bound.
  EXPECT_GE(colortransform::MaxBands(), 4);
}

// The expected pixels come from Reference, which gets the same two engine profiles, layouts,
// pixels and intent. A failure therefore points at the handling around the engine, such as
// formats, rows or bands, and not at the colour mathematics.
TEST_F(ColorTransformTest, ConversionsMatchTheEngineCalledDirectly) {
  struct Case {
    const char* name;
    Kind from;
    Layout in;
    Kind to;
    Layout out;
  };
  // Twelve cases, each run in both shapes. They cover a change of sample size, a change of colour
  // space in both directions, and alpha beside gray, RGB and CMYK. The last one has the same CMYK
  // profile on both sides and still expects the engine's output.
  const Case cases[] = {
      {"RGB 8", Kind::SRGB, kRGB8, Kind::ProPhoto22, kRGB8},
      {"RGB 16", Kind::SRGB, kRGB16, Kind::ProPhoto22, kRGB16},
      {"RGBA 8", Kind::SRGB, kRGBA8, Kind::ProPhoto22, kRGBA8},
      {"RGBA 16", Kind::ProPhoto22, kRGBA16, Kind::SRGB, kRGBA16},
      {"RGB 8 to 16", Kind::SRGB, kRGB8, Kind::ProPhoto22, kRGB16},
      {"RGBA 8 to 16", Kind::SRGB, kRGBA8, Kind::ProPhoto22, kRGBA16},
      {"gray 8", Kind::Gray22, kGray8, Kind::Gray10, kGray8},
      {"gray+alpha 8", Kind::Gray22, kGrayA8, Kind::Gray10, kGrayA8},
      {"gray+alpha 16", Kind::Gray10, kGrayA16, Kind::Gray22, kGrayA16},
      {"RGBA to CMYK+alpha", Kind::SRGB, kRGBA8, Kind::CMYK, kCMYKA8},
      {"CMYK+alpha to RGBA", Kind::CMYK, kCMYKA8, Kind::SRGB, kRGBA8},
      {"CMYK+alpha to CMYK+alpha", Kind::CMYK, kCMYKA8, Kind::CMYK, kCMYKA8},
  };
  struct Shape {
    const char* name;
    // Bounds are x, y, width and height, so the first shape starts at column 5 and row -3. Code
    // that took row 0 as the first row would fail there.
    ZRRect bounds;
    int32_t taskCount;
  };
  // One pass over bounds away from the origin; bands over 1,003 rows.
  const Shape shapes[] = {{"one pass", {5, -3, 37, 11}, 1}, {"three bands", {0, 0, 5, 1003}, 3}};
  for (const Case& c : cases) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(c.name) + ", " + shape.name);
      // The last argument selects the fill pattern. Source and destination get different ones, so
      // destination pixels that were never written do not pass for converted ones by chance.
      CoreHolder<CImageRecMemory> source(MakeImage(shape.bounds, c.in, 1));
      CoreHolder<CImageRecMemory> destination(MakeImage(shape.bounds, c.out, 2));
      // Taken before the conversion, because it serves twice: as the input of the reference and as
      // the proof that the source was only read.
      const std::vector<uint8_t> pixels = ReadAll(source.get());
      EventLog log;
      ASSERT_EQ(ZRColorProfileConvertProfile2(Profile(c.from), Profile(c.to), source.get(), destination.get(),
                                              shape.bounds, shape.taskCount, kZRColorProfileIntentRelativeColorimetric),
                0);
      EXPECT_EQ(log.Total(), 0);
      const std::vector<uint8_t> expected =
          Reference(Profile(c.from)->GetNativeProfileRef(), c.in, Profile(c.to)->GetNativeProfileRef(), c.out, pixels,
                    INTENT_RELATIVE_COLORIMETRIC);
      EXPECT_TRUE(ReadAll(destination.get()) == expected);
      EXPECT_TRUE(ReadAll(source.get()) == pixels);
    }
  }
}

// Same comparison on a tiled image, converted in place with four tasks, so that neighbouring bands
// read and write rows of the same tiles.
TEST_F(ColorTransformTest, TiledImagesConvertInPlaceInBandsAcrossTiles) {
  // As in the band table above, 1030 rows and four tasks split at rows 256, 512 and 768.
  const ZRRect bounds = {0, 0, 600, 1030};  // bands end inside tiles
  auto* tiled = new CImageRecFile();
  // The holder takes over the new object's reference at once, so an assertion that ends the test
  // early still releases the image. The raw pointer stays valid as long as the holder lives.
  CoreHolder<CImageRecFile> image(tiled);
  ASSERT_EQ(tiled->Initialize(bounds, 16, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, true), 0);
  // Four planes of two bytes make 8 bytes per pixel, 4,944,000 in all. The cast comes first so
  // that the whole product is computed in size_t.
  std::vector<uint8_t> pixels(static_cast<size_t>(bounds.width) * bounds.height * 8);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = PatternByte(i, 9);
  ASSERT_EQ(tiled->Write(bounds, 0, -1, pixels.data(), 0, 0), 0);
  CoreHolder<LCMSColorProfile> monitor(SetProPhotoMonitor());
  // The image is source and destination at once, which is why the reference works from the pixels
  // vector and not from the image.
  ASSERT_EQ(ZRColorProfileApplyToImage3(mSRGB.get(), tiled, 4, nullptr), 0);
  EXPECT_TRUE(ReadAll(tiled) == Reference(mSRGB->GetNativeProfileRef(), kRGBA16, monitor->GetNativeProfileRef(),
                                          kRGBA16, pixels, INTENT_RELATIVE_COLORIMETRIC));
}

// Covers the two entry points that take no destination profile: the whole image in place, then a
// rectangle into another image. Both convert into the current monitor profile.
TEST_F(ColorTransformTest, IntoTheMonitorProfileInPlaceAndByRectangle) {
  CoreHolder<LCMSColorProfile> monitor(SetProPhotoMonitor());
  const ZRRect bounds = {0, 0, 3, 1000};
  CoreHolder<CImageRecMemory> image(MakeImage(bounds, kRGBA16, 3));
  const std::vector<uint8_t> pixels = ReadAll(image.get());
  // Computed from the pixels read before the call, since the call overwrites them. The rectangle
  // part below uses it again.
  const std::vector<uint8_t> converted = Reference(mSRGB->GetNativeProfileRef(), kRGBA16,
                                                   monitor->GetNativeProfileRef(), kRGBA16, pixels,
                                                   INTENT_RELATIVE_COLORIMETRIC);
  ASSERT_EQ(ZRColorProfileApplyToImage(mSRGB.get(), image.get()), 0);
  EXPECT_TRUE(ReadAll(image.get()) == converted);

  // A rectangle of a source into a separate destination: nothing outside it changes.
  CoreHolder<CImageRecMemory> source(MakeImage(bounds, kRGBA16, 3));
  // The source above has the same bounds, layout and pattern number as the first image, so the
  // converted pixels computed for that one hold here too. Only the destination has a different
  // pattern.
  CoreHolder<CImageRecMemory> destination(MakeImage(bounds, kRGBA16, 4));
  const std::vector<uint8_t> before = ReadAll(destination.get());
  // Columns 1 and 2 of rows 10 to 14.
  const ZRRect rect = {1, 10, 2, 5};
  ASSERT_EQ(ZRColorProfileApplyToImageRect(mSRGB.get(), source.get(), destination.get(), rect), 0);
  const std::vector<uint8_t> after = ReadAll(destination.get());
  for (int32_t y = 0; y < bounds.height; ++y) {
    for (int32_t x = 0; x < bounds.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * bounds.width + x) * 8;
      // No right-hand limit is tested because the rectangle ends at the image's right edge: 1 + 2
      // = 3, the width. A narrower rectangle would need that check as well.
      const bool inside = x >= rect.x && y >= rect.y && y < rect.y + rect.height;
      const std::vector<uint8_t>& want = inside ? converted : before;
      // Compares one whole pixel of 8 bytes. Being fatal, it stops at the first wrong pixel and
      // does not report thousands of them.
      ASSERT_EQ(std::memcmp(after.data() + at, want.data() + at, 8), 0) << x << ", " << y;
    }
  }
}

TEST_F(ColorTransformTest, BandsConvertExactlyTheRowsOfTheRectangle) {
  const ZRRect bounds = {0, 0, 4, 4000};
  // Starts at row 2000, so bands counted from the top of the image instead of the top of the
  // rectangle would convert the wrong rows. Four bands of these 2000 rows are 500 rows each.
  const ZRRect rect = {1, 2000, 2, 2000};
  CoreHolder<CImageRecMemory> source(MakeImage(bounds, kRGB16, 5));
  CoreHolder<CImageRecMemory> destination(MakeImage(bounds, kRGB16, 6));
  const std::vector<uint8_t> before = ReadAll(destination.get());
  ASSERT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), mProPhoto22.get(), source.get(), destination.get(), rect, 4,
                                          kZRColorProfileIntentRelativeColorimetric),
            0);
  // Reading the source after the conversion is fine here, because the destination is a separate
  // image.
  const std::vector<uint8_t> converted =
      Reference(mSRGB->GetNativeProfileRef(), kRGB16, mProPhoto22->GetNativeProfileRef(), kRGB16,
                ReadRect(source.get(), rect), INTENT_RELATIVE_COLORIMETRIC);
  EXPECT_TRUE(ReadRect(destination.get(), rect) == converted);
  // Everything else is as it was: the rows above, and the columns beside the rectangle.
  const std::vector<uint8_t> after = ReadAll(destination.get());
  for (int32_t y = 0; y < bounds.height; ++y) {
    for (int32_t x = 0; x < bounds.width; ++x) {
      // Skips the rectangle's own pixels, already compared above. The rows need no lower limit
      // because 2000 + 2000 is the image height; what remains is rows 0 to 1999 and columns 0 and
      // 3.
      if (x >= rect.x && x < rect.x + rect.width && y >= rect.y) continue;
      const size_t at = (static_cast<size_t>(y) * bounds.width + x) * 6;
      ASSERT_EQ(std::memcmp(after.data() + at, before.data() + at, 6), 0) << x << ", " << y;
    }
  }
}

// Counts stage updates and answers `cancelAt`'s code at that row.
struct ProgressProbe {
  // Rows in the order they were reported. The vector has no lock, which fits its use here: the
  // one-pass conversion reports, bands do not.
  std::vector<int32_t> rows;
  // The images in these tests start at row 0, so -1 matches no reported row and a probe left at
  // its defaults records without stopping anything.
  int32_t cancelAt = -1;
  int32_t answer = kUserCancelledErr;

  // Static, so that it can be passed as a plain function pointer; the probe itself comes back
  // through the context given to ZRProgressSetCB.
  static int32_t Callback(__ZRProgress* progress, ZRProgressCmdType command) {
    auto* probe = static_cast<ProgressProbe*>(ZRProgressGetContext(progress));
    // Other commands get 0, meaning go on, and are not recorded, so the number of rows is the
    // number of stage updates.
    if (command != kZRProgressCmdUpdateStage) return 0;
    const int32_t row = ZRProgressGetStageValue(progress);
    // Recorded before the answer is chosen, so the row that stops the conversion is in the list
    // too.
    probe->rows.push_back(row);
    return row == probe->cancelAt ? probe->answer : 0;
  }
};

TEST_F(ColorTransformTest, TaskCountsBelowOneConvertInOnePass) {
  CoreHolder<LCMSColorProfile> monitor(SetProPhotoMonitor());
  // Two counts below 1 and one that splits. All must give the same pixels; the number of progress
  // reports tells which way the conversion went.
  for (int32_t taskCount : {0, -5, 4}) {
    SCOPED_TRACE(taskCount);
    CoreHolder<CImageRecMemory> image(MakeImage({0, 0, 2, 1000}, kRGB8, 7));
    const std::vector<uint8_t> pixels = ReadAll(image.get());
    ProgressProbe probe;
    __ZRProgress* progress = ZRProgressCreate();
    // The progress object keeps a pointer to the local probe, so the probe must outlive each call
    // that can report to it.
    ZRProgressSetCB(progress, &ProgressProbe::Callback, &probe);
    ASSERT_EQ(ZRColorProfileApplyToImage3(mSRGB.get(), image.get(), taskCount, progress), 0);
    ZRProgressRelease(progress);
    EXPECT_TRUE(ReadAll(image.get()) == Reference(mSRGB->GetNativeProfileRef(), kRGB8,
                                                  monitor->GetNativeProfileRef(), kRGB8, pixels,
                                                  INTENT_RELATIVE_COLORIMETRIC));
    // One pass reports every 32 rows (0, 32, ..., 992); bands report nothing.
    EXPECT_EQ(probe.rows.size(), taskCount < 1 ? 32u : 0u);
  }
}

// A non-zero answer from the callback stops the conversion and comes back as its result. It counts
// as the caller's decision and not as an error, so no event may be logged.
TEST_F(ColorTransformTest, ProgressAnswerEndsTheOnePassConversionUnlogged) {
  CoreHolder<LCMSColorProfile> monitor(SetProPhotoMonitor());
  // 100 rows are too few to split, so the conversion takes the one-pass way that reports progress.
  const ZRRect bounds = {0, 0, 3, 100};
  // The second code is an arbitrary number. It shows that the callback's answer is passed on as it
  // is and not turned into the cancel code.
  for (int32_t answer : {int32_t{kUserCancelledErr}, int32_t{4242}}) {
    SCOPED_TRACE(answer);
    CoreHolder<CImageRecMemory> image(MakeImage(bounds, kRGB8, 8));
    const std::vector<uint8_t> before = ReadAll(image.get());
    const std::vector<uint8_t> converted = Reference(mSRGB->GetNativeProfileRef(), kRGB8,
                                                     monitor->GetNativeProfileRef(), kRGB8, before,
                                                     INTENT_RELATIVE_COLORIMETRIC);
    ProgressProbe probe;
    probe.cancelAt = 64;
    probe.answer = answer;
    __ZRProgress* progress = ZRProgressCreate();
    ZRProgressSetCB(progress, &ProgressProbe::Callback, &probe);
    EventLog log;
    EXPECT_EQ(ZRColorProfileApplyToImage2(mSRGB.get(), image.get(), progress), answer);
    ZRProgressRelease(progress);
    EXPECT_EQ(log.Total(), 0);
    // The list ends at 64: after the refusal no further row is reported.
    EXPECT_EQ(probe.rows, (std::vector<int32_t>{0, 32, 64}));
    // Rows 0 to 63 converted, the rest untouched.
    const std::vector<uint8_t> after = ReadAll(image.get());
    // 64 rows of 3 pixels at 3 bytes are 576 of the image's 900 bytes. The report for row 64 comes
    // before that row is converted, so the bytes from here on must still be the old ones.
    const size_t split = 64 * 3 * 3;
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + split, converted.begin()));
    EXPECT_TRUE(std::equal(after.begin() + split, after.end(), before.begin() + split));
  }
}

// Bands may finish in any order, so the reported failure must depend on the band's position and
// not on which one failed first in time.
TEST_F(ColorTransformTest, TheFirstFailingBandsFailureIsReported) {
  const ZRRect bounds = {0, 0, 2, 1000};  // four bands of 250 rows
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> failures;  // row, code
    int32_t result;
  };
  // The bands start at rows 0, 250, 500 and 750. In the first case row 900 lies in the fourth band
  // and row 10 in the first, so the code of row 10 wins although it is listed second. In the third
  // case row 260 puts the failure in the second band, ahead of the fourth.
  const Case cases[] = {
      {"first and last band fail", {{900, kZRInvalidDataErr}, {10, kZRNoMemoryErr}}, kZRNoMemoryErr},
      {"only the last band fails", {{999, kZRInvalidDataErr}}, kZRInvalidDataErr},
      {"second band fails", {{260, kZRNotFoundErr}, {990, kZRInvalidDataErr}}, kZRNotFoundErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* failing = new FailingRowsImage();
    CoreHolder<FailingRowsImage> source(failing);
    InitializeImage(failing, bounds, kRGB8, 10);
    // Registers the code with which a read that touches this row is refused.
    for (const auto& [row, code] : c.failures) failing->FailRow(row, code);
    CoreHolder<CImageRecMemory> destination(MakeImage(bounds, kRGB8, 11));
    EventLog log;
    EXPECT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), mProPhoto22.get(), failing, destination.get(), bounds, 4,
                                            kZRColorProfileIntentRelativeColorimetric),
              c.result);
    // A refused read is the image's to log (this one does not): the conversion adds none.
    EXPECT_EQ(log.Total(), 0);
  }

  // The bands without failures still ran to their end.
  auto* failing = new FailingRowsImage();
  CoreHolder<FailingRowsImage> source(failing);
  InitializeImage(failing, bounds, kRGB8, 12);
  // Row 5 lies in the first band, so only that band is refused and the other three have to finish.
  failing->FailRow(5, kZRNoMemoryErr);
  CoreHolder<CImageRecMemory> destination(MakeImage(bounds, kRGB8, 13));
  ASSERT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), mProPhoto22.get(), failing, destination.get(), bounds, 4, 0),
            kZRNoMemoryErr);
  // Rows 250 to 999, the three bands after the failing one. The rows of the failed band are left
  // out because nothing is promised about them.
  const ZRRect rest = {0, 250, 2, 750};
  std::vector<uint8_t> restPixels(static_cast<size_t>(2) * 750 * 3);
  // The qualified name calls the base class's Read directly, so the refusing image has no part in
  // fetching the expected input.
  ASSERT_EQ(failing->CImageRecMemory::Read(rest, 0, -1, restPixels.data(), 0, 0), 0);
  EXPECT_TRUE(ReadRect(destination.get(), rest) == Reference(mSRGB->GetNativeProfileRef(), kRGB8,
                                                             mProPhoto22->GetNativeProfileRef(), kRGB8, restPixels,
                                                             INTENT_RELATIVE_COLORIMETRIC));
}

// Between equal standard profiles there is nothing to convert, so the engine is not needed when
// the layouts match. The test covers the three outcomes: same image, separate image of the same
// layout, and separate image of another sample size.
TEST_F(ColorTransformTest, EqualStandardProfilesCopyIntoASeparateDestination) {
  // A copy of a standard profile carries the same code as the shared one.
  LCMSColorProfile* made = nullptr;
  ASSERT_EQ(ZRColorProfileCreateCopy(mSRGB.get(), &made), 0);
  CoreHolder<LCMSColorProfile> srgbCopy(made);
  // Two different objects, so the profiles must be recognised as equal by what they carry;
  // comparing pointers would not be enough.
  ASSERT_NE(made, mSRGB.get());

  for (int32_t taskCount : {1, 4}) {
    SCOPED_TRACE(taskCount);
    const ZRRect bounds = {0, 0, 3, 1200};
    // Rows 100 to 1199, high enough to split with four tasks, and leaving the rows above and
    // column 0 outside.
    const ZRRect rect = {1, 100, 2, 1100};

    // In place: nothing is written.
    CoreHolder<CImageRecMemory> image(MakeImage(bounds, kRGBA8, 14));
    const std::vector<uint8_t> pixels = ReadAll(image.get());
    EXPECT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), srgbCopy.get(), image.get(), image.get(), rect, taskCount, 0),
              0);
    EXPECT_TRUE(ReadAll(image.get()) == pixels);

    // A separate destination of the same layout receives the rectangle unchanged.
    CoreHolder<CImageRecMemory> destination(MakeImage(bounds, kRGBA8, 15));
    const std::vector<uint8_t> before = ReadAll(destination.get());
    EXPECT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), srgbCopy.get(), image.get(), destination.get(), rect,
                                            taskCount, 0),
              0);
    EXPECT_TRUE(ReadRect(destination.get(), rect) == ReadRect(image.get(), rect));
    const ZRRect above = {0, 0, 3, 100};
    // The image is 3 pixels wide with 4 bytes each, so the 100 rows above the rectangle are the
    // first 3 * 100 * 4 = 1200 bytes of the earlier content.
    EXPECT_TRUE(ReadRect(destination.get(), above) == std::vector<uint8_t>(before.begin(), before.begin() + 3 * 100 * 4));

    // A destination of another sample size gets the pixels in its own format.
    CoreHolder<CImageRecMemory> wide(MakeImage(bounds, kRGBA16, 16));
    // Here even the profile object is the same, but 8-bit samples cannot be copied as bytes into
    // 16-bit ones. The expected values are those of the engine converting between the two formats.
    EXPECT_EQ(ZRColorProfileConvertProfile2(mSRGB.get(), mSRGB.get(), image.get(), wide.get(), bounds, taskCount, 0), 0);
    EXPECT_TRUE(ReadAll(wide.get()) == Reference(mSRGB->GetNativeProfileRef(), kRGBA8, mSRGB->GetNativeProfileRef(),
                                                 kRGBA16, pixels, INTENT_RELATIVE_COLORIMETRIC));
  }
}

// Pins the result code of each refused call and that it leaves one log entry. The codes differ
// between entry points for similar causes, so callers can depend on them.
TEST_F(ColorTransformTest, ChecksBeforeConverting) {
  // A profile object that exists but has no engine profile behind it, which must be told apart
  // from a null pointer.
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  const ZRRect bounds = {0, 0, 4, 4};
  CoreHolder<CImageRecMemory> rgb(MakeImage(bounds, kRGB8));
  CoreHolder<CImageRecMemory> floats(MakeImage(bounds, {kZRColorSpaceRGB, 4, 3, false}));
  CoreHolder<CImageRecMemory> cmyk16Alpha(MakeImage(bounds, {kZRColorSpaceCMYK, 2, 5, true}));
  CoreHolder<CImageRecMemory> twoPlaneRGB(MakeImage(bounds, {kZRColorSpaceRGB, 1, 2, false}));
  CoreHolder<CImageRecMemory> gray(MakeImage(bounds, kGray8));
  const ZRRect tall = {0, 0, 1, 1000};  // high enough for bands
  CoreHolder<CImageRecMemory> tallRGB(MakeImage(tall, kRGB8));
  CoreHolder<CImageRecMemory> tallFloats(MakeImage(tall, {kZRColorSpaceRGB, 4, 3, false}));
  LCMSColorProfile* srgb = mSRGB.get();
  LCMSColorProfile* pp22 = mProPhoto22.get();
  CImageRec* image = rgb.get();

  struct Case {
    const char* name;
    // The call is stored and made later in the loop, after the case's own EventLog exists, so the
    // log entries counted belong to that case.
    std::function<int32_t()> call;
    int32_t result;
  };
  // A missing engine profile gives three codes: kZRObjectNotObtainedErr for the source,
  // kZRStandardProfileErr2 for the destination and kZRUnexpectedErr on the way to the monitor.
  // Gray pixels do have an engine format, so they pass the depth check and fail only when no
  // transform can be made for RGB profiles. The rectangle at 2, 2 reaches column 6 of a 4-pixel
  // image, while one of height 0 is a success.
  const Case cases[] = {
      {"null profile", [&] { return ZRColorProfileConvertProfile(nullptr, pp22, image, image, bounds, 0); },
       kZRBadArgumentErr},
      {"null destination profile", [&] { return ZRColorProfileConvertProfile(srgb, nullptr, image, image, bounds, 0); },
       kZRBadArgumentErr},
      {"null source", [&] { return ZRColorProfileConvertProfile(srgb, pp22, nullptr, image, bounds, 0); },
       kZRBadArgumentErr},
      {"source profile without engine profile",
       [&] { return ZRColorProfileConvertProfile(empty.get(), pp22, image, image, bounds, 0); },
       kZRObjectNotObtainedErr},
      {"null destination", [&] { return ZRColorProfileConvertProfile(srgb, pp22, image, nullptr, bounds, 0); },
       kZRBadArgumentErr},
      {"destination profile without engine profile",
       [&] { return ZRColorProfileConvertProfile(srgb, empty.get(), image, image, bounds, 0); },
       kZRStandardProfileErr2},
      {"float image", [&] { return ZRColorProfileConvertProfile(srgb, pp22, floats.get(), image, bounds, 0); },
       kZRUnsupportedDepthErr},
      {"float image in bands",
       [&] { return ZRColorProfileConvertProfile2(srgb, pp22, tallRGB.get(), tallFloats.get(), tall, 8, 0); },
       kZRUnsupportedDepthErr},
      {"16-bit CMYK with alpha",
       [&] { return ZRColorProfileConvertProfile(srgb, pp22, cmyk16Alpha.get(), image, bounds, 0); },
       kZRUnsupportedDepthErr},
      {"RGB of two planes", [&] { return ZRColorProfileConvertProfile(srgb, pp22, twoPlaneRGB.get(), image, bounds, 0); },
       kZRUnsupportedDepthErr},
      {"gray pixels under RGB profiles",
       [&] { return ZRColorProfileConvertProfile(srgb, pp22, gray.get(), image, bounds, 0); }, kZRAllocationErr},
      {"rectangle outside the image",
       [&] { return ZRColorProfileConvertProfile(srgb, pp22, image, image, {2, 2, 4, 4}, 0); }, kZRBadArgumentErr},
      {"empty rectangle", [&] { return ZRColorProfileConvertProfile(srgb, pp22, image, image, {0, 0, 4, 0}, 0); }, 0},
      {"null image to the monitor", [&] { return ZRColorProfileApplyToImage(srgb, nullptr); }, kZRBadArgumentErr},
      {"no engine profile to the monitor", [&] { return ZRColorProfileApplyToImage(empty.get(), image); },
       kZRUnexpectedErr},
      {"no monitor profile", [&] { return ZRColorProfileApplyToImage(srgb, image); }, kZRNoResultErr},
      {"null profile to the monitor", [&] { return ZRColorProfileApplyToImage2(nullptr, image, nullptr); },
       kZRBadArgumentErr},
      {"null destination of a rectangle", [&] { return ZRColorProfileApplyToImageRect(srgb, image, nullptr, bounds); },
       kZRBadArgumentErr},
      {"rectangle without engine profile",
       [&] { return ZRColorProfileApplyToImageRect(empty.get(), image, image, bounds); }, kZRUnexpectedErr},
      {"rectangle without monitor profile", [&] { return ZRColorProfileApplyToImageRect(srgb, image, image, bounds); },
       kZRNoResultErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    EXPECT_EQ(c.call(), c.result);
    // Holds for the case in bands as well: an unsupported layout is logged once for the call, not
    // once for each band.
    EXPECT_EQ(log.Total(), c.result == 0 ? 0 : 1);  // a failure is logged once
  }

  // A monitor profile without engine profile cannot be converted into.
  CFHolder<CFDataRef> junk(profiletest::MakeData(std::vector<uint8_t>(200, 7)));
  EXPECT_NE(ZRColorProfileSetMonitorICCProfile(junk.get()), 0);
  // The same call answered kZRNoResultErr in the table, when no monitor profile was set. The
  // different code shows that the refused data still changed the monitor state.
  EXPECT_EQ(ZRColorProfileApplyToImage(srgb, image), kZRBadArgumentErr);
}

// Converts one colour as bytes and as floats and compares each with a transform built directly in
// the engine from the same profiles, formats and flags.
TEST_F(ColorTransformTest, SingleColoursMatchTheEngineForEachIntent) {
  CoreHolder<LCMSColorProfile> twoIntents(ProfileFromBytes(TwoIntentRGBProfileBytes()));
  const uint8_t colour[3] = {200, 90, 17};
  const ZRVec3F floatColour = {0.8f, 0.35f, 0.07f};
  std::vector<uint8_t> perceptual;
  // 1 means perceptual; 0, 2 and the unknown 7 are all expected to act as relative colorimetric. 1
  // must come before 0, because its result is kept for the comparison made at 0.
  for (int32_t intent : {1, 0, 2, 7}) {
    SCOPED_TRACE(intent);
    const cmsUInt32Number engineIntent = intent == 1 ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
    cmsHTRANSFORM bytes = cmsCreateTransform(mSRGB->GetNativeProfileRef(), TYPE_RGB_8,
                                             twoIntents->GetNativeProfileRef(), TYPE_RGB_8, engineIntent,
                                             cmsFLAGS_HIGHRESPRECALC);
    uint8_t want[3];
    cmsDoTransform(bytes, colour, want, 1);
    cmsDeleteTransform(bytes);
    // Fresh copies on each round, since the call writes its result over its input.
    uint8_t r = colour[0], g = colour[1], b = colour[2];
    ASSERT_EQ(ZRColorProfileConvertColor(mSRGB.get(), twoIntents.get(), &r, &g, &b, intent), 0);
    EXPECT_EQ(std::vector<uint8_t>({r, g, b}), std::vector<uint8_t>(want, want + 3));
    if (intent == 1) perceptual = {r, g, b};
    if (intent == 0) {
      // If both intents gave the same colour, the test could not notice an intent that was
      // ignored.
      EXPECT_NE(std::vector<uint8_t>({r, g, b}), perceptual);  // the fixture shows the intent
    }

    cmsHTRANSFORM floats = cmsCreateTransform(mSRGB->GetNativeProfileRef(), TYPE_RGB_FLT,
                                              twoIntents->GetNativeProfileRef(), TYPE_RGB_FLT, engineIntent,
                                              cmsFLAGS_HIGHRESPRECALC);
    float wantFloat[3];
    // The vector is passed as three floats in a row, which is what TYPE_RGB_FLT reads for one
    // pixel.
    cmsDoTransform(floats, &floatColour, wantFloat, 1);
    cmsDeleteTransform(floats);
    ZRVec3F value = floatColour;
    ASSERT_EQ(ZRColorProfileConvertColorZRVec3F(mSRGB.get(), twoIntents.get(), &value, intent), 0);
    // Exact comparison of floats is intended: both sides should run the same engine transform on
    // the same input, so no rounding difference is allowed for.
    EXPECT_EQ(value.x, wantFloat[0]);
    EXPECT_EQ(value.y, wantFloat[1]);
    EXPECT_EQ(value.z, wantFloat[2]);
  }
}

// The counterpart of ChecksBeforeConverting for single colours, with the added rule that a refused
// call leaves the caller's values alone.
TEST_F(ColorTransformTest, SingleColourChecks) {
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  LCMSColorProfile* copy = nullptr;
  ASSERT_EQ(ZRColorProfileCreateCopy(mProPhoto22.get(), &copy), 0);
  CoreHolder<LCMSColorProfile> pp22Copy(copy);
  // The lambdas share these by reference and they are never reset, so each case relies on the ones
  // before it having changed nothing.
  uint8_t r = 10, g = 20, b = 30;
  ZRVec3F value = {0.1f, 0.2f, 0.3f};
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
  };
  LCMSColorProfile* srgb = mSRGB.get();
  LCMSColorProfile* pp22 = mProPhoto22.get();
  // The codes are not those of the image conversions: a destination without engine profile gives
  // kZRNoResultErr and a source without one gives kZRAllocationErr. The equal pairs run in both
  // directions, shared profile to copy and copy to shared profile.
  const Case cases[] = {
      {"null profile", [&] { return ZRColorProfileConvertColor(nullptr, pp22, &r, &g, &b, 0); }, kZRBadArgumentErr},
      {"null destination", [&] { return ZRColorProfileConvertColor(srgb, nullptr, &r, &g, &b, 0); },
       kZRBadArgumentErr},
      {"null red", [&] { return ZRColorProfileConvertColor(srgb, pp22, nullptr, &g, &b, 0); }, kZRBadArgumentErr},
      {"null green", [&] { return ZRColorProfileConvertColor(srgb, pp22, &r, nullptr, &b, 0); }, kZRBadArgumentErr},
      {"null blue", [&] { return ZRColorProfileConvertColor(srgb, pp22, &r, &g, nullptr, 0); }, kZRBadArgumentErr},
      {"null floats", [&] { return ZRColorProfileConvertColorZRVec3F(srgb, pp22, nullptr, 0); }, kZRBadArgumentErr},
      {"destination without engine profile", [&] { return ZRColorProfileConvertColor(srgb, empty.get(), &r, &g, &b, 0); },
       kZRNoResultErr},
      {"source without engine profile", [&] { return ZRColorProfileConvertColor(empty.get(), pp22, &r, &g, &b, 0); },
       kZRAllocationErr},
      {"floats from a source without engine profile",
       [&] { return ZRColorProfileConvertColorZRVec3F(empty.get(), pp22, &value, 0); }, kZRAllocationErr},
      {"equal standard profiles", [&] { return ZRColorProfileConvertColor(pp22, pp22Copy.get(), &r, &g, &b, 1); }, 0},
      {"equal standard profiles, floats",
       [&] { return ZRColorProfileConvertColorZRVec3F(pp22Copy.get(), pp22, &value, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(log.Total(), c.result == 0 ? 0 : 1);
    // Nothing changed the colour: every call failed or converted between equal profiles.
    EXPECT_EQ(std::vector<uint8_t>({r, g, b}), std::vector<uint8_t>({10, 20, 30}));
    EXPECT_EQ(value.x, 0.1f);
    EXPECT_EQ(value.z, 0.3f);
  }
}

// One thread converts while this one keeps swapping the monitor profile. Pixels are not compared,
// because which profile a given run met is not known; what counts is that each call succeeds and
// that none uses a profile already released.
TEST_F(ColorTransformTest, ReplacingTheMonitorProfileWhileConversionsRun) {
  const std::vector<uint8_t> srgbBytes = IccBytes(mSRGB.get());
  const std::vector<uint8_t> pp22Bytes = IccBytes(mProPhoto22.get());
  CFHolder<CFDataRef> first(profiletest::MakeData(pp22Bytes));
  // Set before the thread starts. Otherwise its first conversion could find no monitor profile and
  // count as a failure.
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(first.get()), 0);

  // Atomic because both threads use them: the worker writes, while this thread polls done in its
  // loop.
  std::atomic<bool> done{false};
  std::atomic<int32_t> failures{0};
  std::atomic<int32_t> conversions{0};
  std::thread converter([&] {
    CoreHolder<CImageRecMemory> image(MakeImage({0, 0, 8, 1000}, kRGBA8, 17));
    CoreHolder<CImageRecMemory> small(MakeImage({0, 0, 8, 8}, kRGBA8, 18));
    for (int i = 0; i < 40; ++i) {
      // Bands, one pass, and display cubes each take the monitor profile for their run.
      if (ZRColorProfileApplyToImage(mSRGB.get(), image.get()) != 0) ++failures;
      // Eight rows are too few for bands, so this is the one-pass way, in place because source and
      // destination are the same image.
      if (ZRColorProfileApplyToImageRect(mSRGB.get(), small.get(), small.get(), {0, 0, 8, 8}) != 0) ++failures;
      CFDataRef cube = nullptr;
      if (mSRGB->CreateRGBColorCube(kZRColorSpaceRGB, 4, &cube) != 0) ++failures;
      // The caller owns the cube data. It is released on each round, and the null check covers a
      // call that failed without making any.
      if (cube) CFRelease(cube);
      ++conversions;
    }
    // Set after the last conversion; this is what ends the replacing loop below.
    done = true;
  });
  int32_t replacements = 0;
  while (!done) {
    // Starts with sRGB, as ProPhoto is already in place, and then alternates, so each round brings
    // in the other profile.
    CFHolder<CFDataRef> bytes(profiletest::MakeData(replacements % 2 ? pp22Bytes : srgbBytes));
    EXPECT_EQ(ZRColorProfileSetMonitorICCProfile(bytes.get()), 0);
    ++replacements;
  }
  // The thread uses this function's locals by reference, so it must have ended before the counters
  // are judged and before those locals go away.
  converter.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(conversions, 40);
  // At least two replacements mean that both profiles were put in place during the test; with
  // fewer, the swapping would hardly have been tried.
  EXPECT_GT(replacements, 1);
}

}  // namespace
