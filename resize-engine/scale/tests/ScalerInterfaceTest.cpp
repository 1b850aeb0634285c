// The scaler's function interface: the control record, handles, record checks, refused
// settings and formats, and the lifecycle of a scale.
#include "FakeZoom.h"
#include "ScalerTestSupport.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/Instance.h>

#include <gtest/gtest.h>

namespace {

// Drives the scaler through its exported calls and checks status codes, the records handed back
// and the output samples. A scale goes through open, start, one or more image calls, end and
// close, and the tests step out of that order on purpose to see which code comes back. Settings
// live in one shared control centre, which the scales here take their options from, so a test that
// changes them has to do so before it starts a scale. A handle outlives its scales and can be
// started again after an end or a refusal.
class ScalerInterface : public ScalerTest {};

TEST_F(ScalerInterface, ControlRecordDefaultsAndRoundTrip) {
  STScaleControlStruct record;
  // Filling with 0xFF first means a field the getter leaves unwritten cannot pass for a default of
  // 0 or 1.
  std::memset(&record, 0xFF, sizeof record);
  ASSERT_EQ(STGetScaleControlStruct(&record), 0);
  EXPECT_EQ(record.StructSize, 96u);
  EXPECT_EQ(record.MultiThreaded, 0);
  EXPECT_EQ(record.ZoomMappedCopy, 1);
  EXPECT_EQ(record.ZoomSmoothing, 1);
  EXPECT_EQ(record.ZoomErrorCorrect, 1);
  EXPECT_EQ(record.ZoomMarkFlat, 0);
  EXPECT_EQ(record.ZoomFlatBlocks, 0);
  EXPECT_EQ(record.Sharpen, 0);
  EXPECT_EQ(record.UseVectorUnit, 1);
  EXPECT_EQ(record.GrainAmount, 40u);
  EXPECT_EQ(record.ReductionSubsteps, 2u);
  EXPECT_EQ(record.ZoomQuadShift, 3u);
  EXPECT_EQ(record.ZoomQuadShiftAlt, 3u);
  // Exact comparison of floating values works here because 0.875, like 0.25, 0.5 and 1.5 below,
  // has an exact binary form.
  EXPECT_EQ(record.ZoomSearchFactor, 0.875f);
  EXPECT_EQ(record.ZoomSearchLimit, 25u);
  EXPECT_EQ(record.SharpenMethod, 0u);
  EXPECT_EQ(record.SharpenRadius, 3u);
  EXPECT_EQ(record.SharpenAmount, 0.25);
  EXPECT_EQ(record.SharpenHighThreshold, 0.0);
  EXPECT_EQ(record.SharpenLowThreshold, 0.0);
  EXPECT_EQ(record.ZoomFilterWeight, 0u);
  EXPECT_EQ(record.Spare, 0u);
  for (uint8_t b : record.Reserved13) EXPECT_EQ(b, 0);
  for (uint8_t b : record.Reserved84) EXPECT_EQ(b, 0);

  // Every field travels: set a record of other values (size 0 is accepted) and read it back.
  record.StructSize = 0;
  record.FilmGrain = 1;
  record.ZoomMarkFlat = 1;
  record.GrainAmount = 77;
  record.ReductionSubsteps = 3;
  record.ZoomSearchFactor = 0.5f;
  record.SharpenMethod = 2;
  record.SharpenRadius = 4;
  record.SharpenAmount = 1.5;
  record.SharpenLowThreshold = 0.25;
  record.ZoomFilterWeight = 12;
  record.Spare = 99;
  ASSERT_EQ(STSetScaleControlStruct(&record), 0);
  STScaleControlStruct back;
  ASSERT_EQ(STGetScaleControlStruct(&back), 0);
  // The record went in with size 0 but comes back with 96, so the size has to be put right or the
  // byte comparison would fail on that field alone.
  record.StructSize = 96;
  // Comparing bytes also covers the reserved arrays. The second record starts uninitialised, so
  // equality depends on the getter writing all of it.
  EXPECT_EQ(std::memcmp(&record, &back, sizeof record), 0);
  // The exported setter and the C++ control centre share one state: what the record sets is what
  // code reading the centre sees.
  EXPECT_EQ(KWAVControlCenter::sharedCenter().Spare, 99u);

  EXPECT_EQ(STGetScaleControlStruct(nullptr), -18000);
  EXPECT_EQ(STSetScaleControlStruct(nullptr), -18000);
}

// The freed number is handed out again while the second scaler is still open. A handle kept after
// its close can therefore name a newer scaler: here the old value of a reaches the scaler opened
// as c.
TEST_F(ScalerInterface, HandlesAreTheSmallestFreeNumbers) {
  uint64_t a = 0, b = 0, c = 0;
  ASSERT_EQ(STOpenScaler(&a), 0);
  ASSERT_EQ(STOpenScaler(&b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(STCloseScaler(a), 0);
  ASSERT_EQ(STOpenScaler(&c), 0);
  EXPECT_EQ(c, a);
  EXPECT_EQ(STCloseScaler(b), 0);
  EXPECT_EQ(STCloseScaler(c), 0);
  EXPECT_EQ(STCloseScaler(c), -18001);
  EXPECT_EQ(STOpenScaler(nullptr), -18000);
}

TEST_F(ScalerInterface, HandlesOfOtherKindsAreNotScalers) {
  // An instance of another kind under the same number is no scaler.
  class Compressor : public Instance {
   public:
    Compressor() : Instance(Instance::kCompressor) {}
  } compressor;
  // The table now refers to an object on this test's stack, so it must be removed again before the
  // test returns.
  Instance::AddInstance(&compressor);
  STScaleImageStruct scale{};
  STStartScaleStruct start = StartRecord(10, 10, 20, 20, 0x210E);
  // The start record is a usable one, so the refusal can only come from the kind of instance
  // behind the number.
  EXPECT_EQ(STStartScale(compressor.Handle(), &start), -18001);
  // The zeroed record has null plane pointers, which a started scaler answers with -18000. Getting
  // -18001 shows that the handle is checked before them.
  EXPECT_EQ(STScaleImage(compressor.Handle(), &scale), -18001);
  EXPECT_EQ(STEndScale(compressor.Handle()), -18001);
  EXPECT_EQ(STCloseScaler(compressor.Handle()), -18001);
  Instance::RemoveInstance(&compressor);
}

TEST_F(ScalerInterface, StartRecordChecks) {
  struct Case {
    const char* what;
    std::function<void(STStartScaleStruct&)> change;
    int32_t expected;
  };
  // The format codes read by hex digit: 0x2117 is layout 2, row order 1 and pixel code 0x17, which
  // is 23. The first case breaks both size and width, and -18014 instead of -18200 proves the size
  // is checked first. In the last case 0x7FFFFFF0 is 2147483632, and adding the width of 40 gives
  // 2147483672, past the largest signed 32-bit value of 2147483647.
  const Case cases[] = {
      {"size 143 before any other check", [](STStartScaleStruct& s) { s.StructSize = 143; s.InputWidth = 0; }, -18014},
      {"input width 0", [](STStartScaleStruct& s) { s.InputWidth = 0; }, -18200},
      {"output height 0", [](STStartScaleStruct& s) { s.OutputHeight = 0; }, -18200},
      {"pixel code 23", [](STStartScaleStruct& s) { s.PixelFormat = 0x2117; }, -18006},
      {"layout 3", [](STStartScaleStruct& s) { s.PixelFormat = 0x3100; }, -18006},
      {"row order 3", [](STStartScaleStruct& s) { s.PixelFormat = 0x2300; }, -18006},
      {"indexed without colours", [](STStartScaleStruct& s) { s.PixelFormat = 0x210C; }, -18010},
      {"unknown algorithm", [](STStartScaleStruct& s) { s.Algorithm = 7; }, -18015},
      {"dithered 5-bit RGB", [](STStartScaleStruct& s) { s.PixelFormat = 0x210B; }, -18006},
      {"dithered palette", [](STStartScaleStruct& s) { s.PixelFormat = 0x210D; }, -18006},
      {"16-bit RGB with 8-bit extras interleaved", [](STStartScaleStruct& s) { s.PixelFormat = 0x2113; s.ExtraChannels = 1; }, -18006},
      {"16-bit CMYK with 8-bit extras in planes", [](STStartScaleStruct& s) { s.PixelFormat = 0x1114; s.ExtraChannels = 2; }, -18006},
      {"16-bit Lab with 8-bit extras interleaved", [](STStartScaleStruct& s) { s.PixelFormat = 0x2116; s.ExtraChannels = 1; }, -18006},
      {"packed RGB with 8-bit extras interleaved", [](STStartScaleStruct& s) { s.PixelFormat = 0x210A; s.ExtraChannels = 1; }, -18006},
      {"more components than a pixel holds", [](STStartScaleStruct& s) { s.PixelFormat = 0x0100; s.ExtraChannels = 22; }, -18006},
      {"an edge beyond 32 bits", [](STStartScaleStruct& s) { s.InputX = 0x7FFFFFF0; }, -18015},
  };
  uint64_t handle = 0;
  ASSERT_EQ(STOpenScaler(&handle), 0);
  for (const Case& c : cases) {
    // A fresh record for each case keeps one change from deciding the result of the next.
    STStartScaleStruct start = StartRecord(40, 30, 80, 60, 0x2100);
    c.change(start);
    EXPECT_EQ(STStartScale(handle, &start), c.expected) << c.what;
  }
  // 16-bit colour with 8-bit extra channels in planes of their own is readable.
  STStartScaleStruct start = StartRecord(40, 30, 80, 60, 0x0113, 2);
  // Pixel code 0x13 was refused above with layout digit 2 and passes here with 0. The same handle
  // took all the refusals, so a failed start must leave it ready for another.
  EXPECT_EQ(STStartScale(handle, &start), 0);
  EXPECT_EQ(STStartScale(handle, nullptr), -18000);
  EXPECT_EQ(STCloseScaler(handle), 0);
  EXPECT_EQ(STStartScale(handle, &start), -18001);
}

// A setting is checked only if the chosen scale would use it: sharpen method 9 passes while
// sharpening is off, and 5 sub-steps pass with algorithm 16 but not with algorithm 0.
TEST_F(ScalerInterface, SettingsAScaleWouldMisuseAreRefusedAtStart) {
  struct Case {
    const char* what;
    std::function<void(KWAVControlCenter&)> change;
    uint32_t algorithm;
    int32_t expected;
  };
  const Case cases[] = {
      {"sharpen method 3", [](KWAVControlCenter& s) { s.Sharpen = 1; s.SharpenMethod = 3; }, 16, -18015},
      {"sharpen radius 0", [](KWAVControlCenter& s) { s.Sharpen = 1; s.SharpenRadius = 0; }, 16, -18015},
      {"sharpen radius 33", [](KWAVControlCenter& s) { s.Sharpen = 1; s.SharpenRadius = 33; }, 16, -18015},
      {"an unused sharpen method", [](KWAVControlCenter& s) { s.Sharpen = 0; s.SharpenMethod = 9; }, 16, 0},
      {"reduction sub-steps 0", [](KWAVControlCenter& s) { s.ReductionSubsteps = 0; }, 0, -18015},
      {"reduction sub-steps 5", [](KWAVControlCenter& s) { s.ReductionSubsteps = 5; }, 0, -18015},
      {"sub-steps without the reduction copier", [](KWAVControlCenter& s) { s.ReductionSubsteps = 5; }, 16, 0},
  };
  FakeZoomRegistration zoom;  // the reduction copier's inner zoom
  for (const Case& c : cases) {
    // Without this reset, sharpen method 3 from the first case would still be set in the second,
    // and its -18015 would no longer prove that radius 0 is refused.
    KWAVControlCenter::setSharedCenter(KWAVControlCenter());
    Change(c.change);
    uint64_t handle = 0;
    ASSERT_EQ(STOpenScaler(&handle), 0);
    STStartScaleStruct start = StartRecord(40, 30, 80, 60, 0x210E, 0, c.algorithm);
    EXPECT_EQ(STStartScale(handle, &start), c.expected) << c.what;
    EXPECT_EQ(STCloseScaler(handle), 0);
  }
}

TEST_F(ScalerInterface, ScaleRecordChecks) {
  CallerImage input(0x210E, 0, 10, 8), output(0x210E, 0, 25, 20);
  uint64_t handle = 0;
  ASSERT_EQ(STOpenScaler(&handle), 0);
  STScaleImageStruct scale = ScaleRecord(input, output);
  // The record is the same one that succeeds at the end of the test, so -18007 reports the
  // scaler's state and not a bad field.
  EXPECT_EQ(STScaleImage(handle, &scale), -18007);  // not started
  STStartScaleStruct start = StartRecord(10, 8, 25, 20, 0x210E);
  ASSERT_EQ(STStartScale(handle, &start), 0);
  struct Case {
    const char* what;
    std::function<void(STScaleImageStruct&)> change;
    int32_t expected;
  };
  // Each case spoils one field of a record that is otherwise accepted. The step mode that
  // ScaleRecord fills in must therefore be none of 0, 1 and 3.
  const Case cases[] = {
      {"size 79", [](STScaleImageStruct& s) { s.StructSize = 79; }, -18014},
      {"no input planes", [](STScaleImageStruct& s) { s.InputPlanes = nullptr; }, -18000},
      {"no output planes", [](STScaleImageStruct& s) { s.OutputPlanes = nullptr; }, -18000},
      {"no input row bytes", [](STScaleImageStruct& s) { s.InputRowBytes = nullptr; }, -18000},
      {"no output row bytes", [](STScaleImageStruct& s) { s.OutputRowBytes = nullptr; }, -18000},
      {"step mode 0", [](STScaleImageStruct& s) { s.StepMode = 0; }, -18015},
      {"step mode 1", [](STScaleImageStruct& s) { s.StepMode = 1; }, -18015},
      {"step mode 3", [](STScaleImageStruct& s) { s.StepMode = 3; }, -18015},
  };
  for (const Case& c : cases) {
    STScaleImageStruct bad = ScaleRecord(input, output);
    c.change(bad);
    EXPECT_EQ(STScaleImage(handle, &bad), c.expected) << c.what;
  }
  // Here the array of planes exists but its entry is null, which needs a check of its own beyond
  // the null array pointers above.
  void* none[1] = {nullptr};
  STScaleImageStruct empty = ScaleRecord(input, output);
  empty.InputPlanes = none;
  EXPECT_EQ(STScaleImage(handle, &empty), -18000);
  EXPECT_EQ(STScaleImage(handle, nullptr), -18000);
  EXPECT_EQ(STScaleImage(handle, &scale), 0);  // the checks left the scale usable
  EXPECT_EQ(STCloseScaler(handle), 0);
}

TEST_F(ScalerInterface, OneShotScaleReportsWholeRectanglesAndFinishesInOneCall) {
  CallerImage input(0x210E, 0, 100, 80), output(0x210E, 0, 250, 200);
  input.Fill([](uint32_t x, uint32_t y, uint16_t) { return (x * 3 + y) & 0xFF; });
  uint64_t handle = 0;
  ASSERT_EQ(STOpenScaler(&handle), 0);
  STStartScaleStruct start = StartRecord(100, 80, 250, 200, 0x210E);
  ASSERT_EQ(STStartScale(handle, &start), 0);
  // The start call writes its plan into the caller's record. Rectangles list x before y: an image
  // 100 wide and 80 high gives 0, 0, 100, 80.
  EXPECT_EQ(std::vector<uint32_t>(start.FirstInput, start.FirstInput + 4), (std::vector<uint32_t>{0, 0, 100, 80}));
  EXPECT_EQ(std::vector<uint32_t>(start.FirstOutput, start.FirstOutput + 4), (std::vector<uint32_t>{0, 0, 250, 200}));
  EXPECT_EQ(start.MaxInputWidth, 100u);
  EXPECT_EQ(start.MaxOutputHeight, 200u);
  STScaleImageStruct scale = ScaleRecord(input, output);
  ASSERT_EQ(STScaleImage(handle, &scale), 0);
  EXPECT_EQ(scale.PercentDone, 100u);
  // The OR is zero only if both values are, so this asks for empty next rectangles on both sides,
  // the sign that no band follows.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scale.NextInput[i] | scale.NextOutput[i], 0u);
  // After the last band: 100 again, nothing more.
  ASSERT_EQ(STScaleImage(handle, &scale), 0);
  EXPECT_EQ(scale.PercentDone, 100u);
  EXPECT_EQ(STEndScale(handle), 0);
  // An ended scale answers like one never started, with -18007; -18001 is for a handle that is no
  // open scaler.
  EXPECT_EQ(STScaleImage(handle, &scale), -18007);
  // The handle may start another scale.
  ASSERT_EQ(STStartScale(handle, &start), 0);
  ASSERT_EQ(STScaleImage(handle, &scale), 0);
  EXPECT_TRUE(output.UntouchedOutsideSamples());
  EXPECT_EQ(STCloseScaler(handle), 0);
}

TEST_F(ScalerInterface, ClosingARunningScaleEndsIt) {
  // Banded, started and half done: closing must stop and join the workers first.
  Change([](KWAVControlCenter& s) { s.MultiThreaded = 1; });
  uint64_t handle = 0;
  ASSERT_EQ(STOpenScaler(&handle), 0);
  // Bands are as wide as the workers' partitions side by side: make sure there are two.
  const uint32_t side = GetNumProcessors() * 256u + 300u;
  STStartScaleStruct start = StartRecord(side, 300, side, 300, 0x210E, 0, 16, 1);
  ASSERT_EQ(STStartScale(handle, &start), 0);
  // The buffers hold one band at its largest, not the whole image.
  CallerImage input(0x210E, 0, start.MaxInputWidth, start.MaxInputHeight);
  CallerImage output(0x210E, 0, start.MaxOutputWidth, start.MaxOutputHeight);
  STScaleImageStruct scale = ScaleRecord(input, output);
  // The band buffers are addressed from the band's corner.
  auto aim = [](CallerImage& image, const uint32_t* rect, void*& plane) {
    // Moves the pointer back to where the image's own corner would lie, so that adding a band
    // position leads into the buffer. With a corner at x 16, y 2 and rows of 100 bytes it goes
    // back 216 bytes. Taking x off unscaled relies on one byte per pixel, and the signed casts
    // keep the products from wrapping as unsigned 32-bit values.
    plane = static_cast<uint8_t*>(image.Planes()[0]) - static_cast<ptrdiff_t>(rect[1]) * image.RowBytes()[0] -
            static_cast<ptrdiff_t>(rect[0]);
  };
  void* in[1];
  void* out[1];
  aim(input, start.FirstInput, in[0]);
  aim(output, start.FirstOutput, out[0]);
  scale.InputPlanes = in;
  scale.OutputPlanes = out;
  ASSERT_EQ(STScaleImage(handle, &scale), 0);
  // Anything below 100 confirms that bands are still outstanding when the scaler is closed.
  EXPECT_LT(scale.PercentDone, 100u);
  EXPECT_EQ(STCloseScaler(handle), 0);
  // The close came without an end before it and took the handle with it, hence -18001 and not
  // -18007.
  EXPECT_EQ(STEndScale(handle), -18001);
}

TEST_F(ScalerInterface, ZoomAlgorithmsRunWithTheirZoomCopiers) {
  // A flat image stays flat through every zoom path, large enough for the fractal search.
  CallerImage input(0x210E, 0, 40, 40), output(0x210E, 0, 120, 120);
  for (uint32_t algorithm : {0u, 15u, 32u}) {
    input.Fill([](uint32_t, uint32_t, uint16_t) { return 90; });
    EXPECT_EQ(ScaleOnce(input, output, StartRecord(40, 40, 120, 120, 0x210E, 0, algorithm)), 0) << algorithm;
    for (uint32_t y = 0; y < 120; ++y)
      for (uint32_t x = 0; x < 120; ++x) ASSERT_EQ(output.Get(x, y, 0), 90u) << algorithm;
  }
}

TEST_F(ScalerInterface, StoresAreSizedIn64Bits) {
  // 2 x 2 to 5000 x 5000: twelve doublings; the plan must neither wrap nor be refused.
  CallerImage input(0x210E, 0, 2, 2), output(0x210E, 0, 5000, 5000);
  input.Fill([](uint32_t, uint32_t, uint16_t) { return 123; });
  // Eleven doublings of 2 reach 4096, still short of 5000; the twelfth gives 8192.
  ASSERT_EQ(ScaleOnce(input, output, StartRecord(2, 2, 5000, 5000, 0x210E)), 0);
  for (uint32_t y = 0; y < 5000; y += 7)
    for (uint32_t x = 0; x < 5000; x += 3) ASSERT_EQ(output.Get(x, y, 0), 123u) << x << "," << y;
  // Steps of 7 and 3 both stop at 4998, so the loops never reach the last row or column and the
  // far corner is read on its own.
  EXPECT_EQ(output.Get(4999, 4999, 0), 123u);
  // A plan that no memory can hold is refused before anything is touched.
  uint64_t handle = 0;
  ASSERT_EQ(STOpenScaler(&handle), 0);
  // The output alone has 10,000,000,000 pixels. Cut to 32 bits that would be 1,410,065,408, a size
  // that might well be granted, so the refusal depends on the plan being summed in 64 bits.
  STStartScaleStruct start = StartRecord(1, 1, 100000, 100000, 0x210E);
  EXPECT_EQ(STStartScale(handle, &start), -18004);
  EXPECT_EQ(STCloseScaler(handle), 0);
}

}  // namespace
