// The scale manager: its plan (doublings, factors, path, overlap), partitions and workers,
// bands, results independent of workers and bands, failures of a worker, and the filter
// stages in the pipeline.
#include "BicubicReference.h"
#include "FakeZoom.h"
#include "ScalerTestSupport.h"

#include "MultipleThreadedScaleManager.h"
#include "ScaleManagerFactory.h"
#include "SharpenFilterTemplate.h"
#include "SimplePartitioner.h"
#include "SmartSimplePartitioner.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/SimpleImageStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

class ScaleManagerTest : public ScalerTest {};

TEST(Partitioners, CutRowByRow) {
  SimplePartitioner grid(256, 256);
  // The bounds are 300 high and 600 wide, so 256 cuts them into two rows of three. Index 4 is row
  // 1, column 1 (4 = 1 * 3 + 1), cut short at the bottom edge of 300.
  grid.SetBounds(GRectangle(0, 0, 300, 600));
  EXPECT_EQ(grid.NumPartitions(), 6u);
  EXPECT_EQ(grid.Partition(4), GRectangle(256, 256, 300, 512));
  EXPECT_EQ(grid.Partition(5), GRectangle(256, 512, 300, 600));
  // An index past the end gives an empty rectangle, and so does index 0 when the bounds are empty.
  EXPECT_EQ(grid.Partition(6), GRectangle());
  EXPECT_EQ(grid.MaxPartition(), GRectangle(0, 0, 256, 256));
  grid.SetBounds(GRectangle(0, 0, 0, 600));
  EXPECT_EQ(grid.NumPartitions(), 0u);
  EXPECT_EQ(grid.Partition(0), GRectangle());

  SmartSimplePartitioner smart(256, 256, 1.0f);
  // Unlike the plain grid, a remainder does not get a column of its own: 511 / 256 is still one
  // column, which is wider than the nominal size, and the split comes at 512. Code that sizes
  // buffers must not assume 256 as the limit.
  smart.SetBounds(GRectangle(0, 0, 100, 511));
  EXPECT_EQ(smart.Columns(), 1u);
  EXPECT_EQ(smart.Partition(0), GRectangle(0, 0, 100, 511));
  smart.SetBounds(GRectangle(0, 0, 100, 512));
  EXPECT_EQ(smart.Columns(), 2u);
  EXPECT_EQ(smart.Partition(1), GRectangle(0, 256, 100, 512));
}

TEST_F(ScaleManagerTest, PlansTheScale) {
  struct Case {
    uint32_t iw, ih, ow, oh, algorithm;
    short doublings;
    float scaleX, scaleY;
    int32_t path, overlap;
  } const cases[] = {
      {100, 100, 300, 300, 15, 2, 0.75f, 0.75f, 2, 5},
      {100, 100, 50, 40, 16, 0, 0.5f, 0.4f, 1, 9},
      {100, 100, 400, 400, 32, 2, 1.0f, 1.0f, 0, 4},
      {100, 100, 400, 400, 16, 2, 1.0f, 1.0f, 0, 4},
      {100, 100, 100, 60, 16, 0, 1.0f, 0.6f, 0, 5},
      {100, 100, 100, 60, 15, 0, 1.0f, 0.6f, 2, 5},
      {2, 2, 5000, 5000, 16, 12, 5000.0f / 8192.0f, 5000.0f / 8192.0f, 0, 7},
      {10000, 10000, 10, 10, 16, 0, 0.001f, 0.001f, 1, 32},
  };
  // The doublings are the fewest that reach the output size, and the factor brings the result back
  // down. 100 to 300 takes two doublings to 400 and then 0.75; 2 to 5000 takes twelve, as eleven
  // reach just 4096, and then 5000 / 8192.
  for (const Case& c : cases) {
    MultipleThreadedScaleManager manager(1);
    STStartScaleStruct start = StartRecord(c.iw, c.ih, c.ow, c.oh, 0x210E, 0, c.algorithm);
    ASSERT_EQ(manager.SetStartInfo(&start), 0);
    EXPECT_EQ(manager.Doublings(), c.doublings) << c.iw << " -> " << c.ow;
    EXPECT_EQ(manager.ScaleX(), c.scaleX) << c.iw << " -> " << c.ow;
    EXPECT_EQ(manager.ScaleY(), c.scaleY) << c.iw << " -> " << c.ow;
    // The path depends on both the algorithm and the factors: 100x100 to 100x60 takes path 0 with
    // algorithm 16 and path 2 with algorithm 15.
    EXPECT_EQ(manager.Path(), c.path) << c.iw << " -> " << c.ow << " algorithm " << c.algorithm;
    EXPECT_EQ(manager.ZoomEdgeDimension(), c.overlap) << c.iw << " -> " << c.ow;
    // The band is the overlap counted for two sides, so 5 pixels of overlap make a band of 10.
    EXPECT_EQ(manager.ZoomEdgeBand(), 2 * c.overlap);
  }
  // RGB is scaled as reversible YUV; gray with an extra channel interleaved is not
  // translated, its extra channel read from the pixels.
  MultipleThreadedScaleManager rgb(1), gray(1);
  STStartScaleStruct start = StartRecord(10, 10, 20, 20, 0x2100);
  ASSERT_EQ(rgb.SetStartInfo(&start), 0);
  EXPECT_TRUE(rgb.TranslatesInput());
  EXPECT_EQ(rgb.WorkingFormat(), ColorYUVequal_8);
  start = StartRecord(10, 10, 20, 20, 0x210E, 1);
  ASSERT_EQ(gray.SetStartInfo(&start), 0);
  EXPECT_FALSE(gray.TranslatesInput());
  EXPECT_FALSE(gray.StagesExtras());
}

TEST_F(ScaleManagerTest, OneWorkerPerPartitionAtMost) {
  MultipleThreadedScaleManager eight(8);
  STStartScaleStruct start = StartRecord(600, 300, 900, 450, 0x210E);
  // The manager may use eight workers, but this scale has six partitions and two of them would
  // have no work, so six are used. The small scale below has one partition and gets one worker.
  ASSERT_EQ(eight.StartScale(&start), 0);
  EXPECT_EQ(eight.NumThreads(), 6u);
  EXPECT_EQ(eight.NumPartitions(), 6u);
  EXPECT_EQ(eight.EndScale(), 0);

  MultipleThreadedScaleManager four(4);
  start = StartRecord(100, 100, 150, 150, 0x210E);
  ASSERT_EQ(four.StartScale(&start), 0);
  EXPECT_EQ(four.NumThreads(), 1u);
  four.EndScale();

  // Passing false asks for a manager that stays at one worker, even for a 2000x2000 input.
  std::unique_ptr<ScaleManager> single(ScaleManagerFactory::CreateScaleManager(false));
  start = StartRecord(2000, 2000, 100, 100, 0x210E);
  ASSERT_EQ(single->StartScale(&start), 0);
  EXPECT_EQ(static_cast<MultipleThreadedScaleManager*>(single.get())->NumThreads(), 1u);
  single->EndScale();

  // A worker count of zero is accepted by the constructor and refused by StartScale with 1003,
  // although the start record itself is good.
  MultipleThreadedScaleManager none(0);
  EXPECT_EQ(none.StartScale(&start), 1003);
}

// Runs a whole scale on a manager, band by band when banded; the buffers are whole
// images addressed from pixel (0, 0), which serves every band.
int32_t RunScale(ScaleManager& manager, CallerImage& input, CallerImage& output, STStartScaleStruct start,
            std::vector<uint32_t>* progress = nullptr, std::vector<std::vector<uint32_t>>* inputs = nullptr) {
  // The record is passed by value because StartScale writes the first input band into it, and the
  // caller's copy stays as it was. A failed start returns at once, without an EndScale.
  int32_t status = manager.StartScale(&start);
  if (status != 0) return status;
  // An input band is four numbers: x, y, width and height.
  if (inputs) inputs->push_back(std::vector<uint32_t>(start.FirstInput, start.FirstInput + 4));
  STScaleImageStruct scale = ScaleRecord(input, output);
  // The cap of 1000 calls keeps a manager that never reaches 100 percent from hanging the test.
  for (int call = 0; call < 1000; ++call) {
    status = manager.ScaleImage(&scale);
    if (status != 0) break;
    if (progress) progress->push_back(scale.PercentDone);
    // Leaves before NextInput is read, since nothing follows the last band.
    if (scale.PercentDone == 100) break;
    if (inputs) inputs->push_back(std::vector<uint32_t>(scale.NextInput, scale.NextInput + 4));
  }
  // Runs after a failed band as well. The status handed back is that of ScaleImage, not the result
  // of this call.
  manager.EndScale();
  return status;
}

TEST_F(ScaleManagerTest, BandsOfTheInput) {
  // 2000 x 2000 on two workers with an overlap of 4: bands of 512 x 512, sixteen of them;
  // band 1 starts 8 pixels left of x = 512.
  MultipleThreadedScaleManager manager(2);
  CallerImage input(0x210E, 0, 2000, 2000), output(0x210E, 0, 2000, 2000);
  std::vector<uint32_t> progress;
  std::vector<std::vector<uint32_t>> inputs;
  ASSERT_EQ(RunScale(manager, input, output, StartRecord(2000, 2000, 2000, 2000, 0x210E, 0, 16, 1), &progress, &inputs), 0);
  ASSERT_EQ(progress.size(), 16u);
  // One band of sixteen is 6.25 percent, reported as 6. The last value must be exactly 100,
  // because RunScale stops on it.
  EXPECT_EQ(progress[0], 6u);
  EXPECT_EQ(progress[15], 100u);
  EXPECT_EQ(inputs[0], (std::vector<uint32_t>{0, 0, 512, 512}));
  // The 8 extra columns come from the band of twice the overlap: 512 - 8 = 504, and 8 + 512 = 520
  // columns reach x = 1024. Four bands make a row, so band 4 opens the second row with the same
  // extension upwards.
  EXPECT_EQ(inputs[1], (std::vector<uint32_t>{504, 0, 520, 512}));
  EXPECT_EQ(inputs[4], (std::vector<uint32_t>{0, 504, 512, 520}));
}

std::vector<uint32_t> Samples(const CallerImage& image, uint32_t width, uint32_t height) {
  std::vector<uint32_t> samples;
  // The order is component, then row, then column. Bytes between or behind the samples are left
  // out.
  for (uint16_t c = 0; c < image.Components(); ++c)
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) samples.push_back(image.Get(x, y, c));
  return samples;
}

TEST_F(ScaleManagerTest, ResultDoesNotDependOnWorkersOrBands) {
  struct Case {
    uint32_t iw, ih, ow, oh, format;
    uint16_t extras;
    uint32_t algorithm;
  } const cases[] = {{530, 520, 900, 900, 0x2100, 0, 16},  {530, 520, 220, 210, 0x2100, 0, 16},
                     {530, 520, 900, 900, 0x010E, 1, 16},  {300, 100, 600, 200, 0x2100, 0, 32},
                     {300, 40, 700, 90, 0x2113, 0, 32},  {300, 100, 610, 190, 0x010E, 1, 32},
                     {300, 60, 600, 120, 0x2100, 0, 15},  {300, 40, 600, 80, 0x2113, 0, 15},
                     {300, 40, 650, 85, 0x2113, 0, 0}};
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> reference;
    for (int variant = 0; variant < 4; ++variant) {
      // Variant 0, one worker without bands, is the reference. The others are eight workers
      // without bands, then two and three workers with bands.
      const int processors[4] = {1, 8, 2, 3};
      const uint32_t banded = variant >= 2 ? 1 : 0;
      CallerImage input(c.format, c.extras, c.iw, c.ih), output(c.format, c.extras, c.ow, c.oh);
      // The product term bends the pattern differently at each place, so a partition that reads
      // from a shifted position gives other values.
      input.Fill([](uint32_t x, uint32_t y, uint16_t k) { return (x * x + 3 * y * (k + 1) + x * y / 7) & 0xFF; });
      MultipleThreadedScaleManager manager(processors[variant]);
      ASSERT_EQ(RunScale(manager, input, output,
                         StartRecord(c.iw, c.ih, c.ow, c.oh, c.format, c.extras, c.algorithm, banded)),
                0);
      // Whole buffers are compared, so a worker that writes outside the samples fails here just
      // like one that computes a wrong pixel.
      const std::vector<std::vector<uint8_t>>& result = output.Bytes();
      if (variant == 0) {
        reference = result;
      } else {
        EXPECT_TRUE(result == reference) << processors[variant] << " workers, banded " << banded << ", " << c.ow
                                         << ", algorithm " << c.algorithm;
      }
    }
  }
}

// Every output pixel of a bicubic scale lies where the scale of the whole image puts it
// (pixel n on source position n x input size / output size), whatever partition, band or
// worker computes it: the output equals one bicubic pass over the whole image. Partitions
// that stretched their own views onto their rounded output sizes drifted by up to a
// source pixel and jumped back at every partition edge.
TEST_F(ScaleManagerTest, OutputPixelsLieWhereTheWholeImageScalePutsThem) {
  struct Case {
    uint32_t iw, ih, ow, oh, format;
  } const cases[] = {
      {700, 600, 280, 240, 0x2115},   // 0.4: reduction
      {700, 600, 233, 517, 0x2115},   // unequal reductions
      {700, 600, 350, 300, 0x2115},   // halving
      {700, 600, 1400, 1200, 0x2115}, // doubling
      {700, 600, 1234, 1111, 0x2115}, // doublings, then less than 1 within the copier
      {700, 600, 1000, 300, 0x2115},  // enlarged across, reduced down
      {531, 517, 1327, 213, 0x2115},
      {700, 600, 280, 240, 0x210E},   // 8-bit: float arithmetic
      {531, 517, 1327, 1100, 0x210E},
  };
  for (const Case& c : cases) {
    CallerImage input(c.format, 0, c.iw, c.ih);
    const bool deep = input.SampleBytes(0) == 2;
    // A smooth ramp across and down with a little texture, so that a shifted position
    // changes the value.
    input.Fill([&](uint32_t x, uint32_t y, uint16_t) {
      // The ramp passes the sample range and starts again from 0, at 65536 for 16-bit samples and
      // at 256, after the division by 60, for 8-bit ones. The steps this makes are further places
      // where a shift is easy to see.
      const uint32_t v = 97 * x + 61 * y + (x * y) % 89;
      return deep ? v % 65536 : (v / 60) % 256;
    });
    Planes source(c.iw, c.ih, 1, deep ? 16 : 8);
    // The reference works on Planes, so the same samples are copied out of the caller's buffer;
    // both sides must start from identical values.
    for (uint32_t y = 0; y < c.ih; ++y)
      for (uint32_t x = 0; x < c.iw; ++x) source.Set(x, y, 0, input.Get(x, y, 0));
    // The arithmetic type has to match that of the copier, double for 16-bit samples and float for
    // 8-bit ones. The comparison below has no tolerance, and another precision could round a pixel
    // the other way.
    const std::vector<int64_t> whole = deep ? reference::Bicubic<double>(source, c.ow, c.oh, false, 0, true)
                                            : reference::Bicubic<float>(source, c.ow, c.oh, false, 0, true);
    for (int variant = 0; variant < 3; ++variant) {
      const int processors[3] = {1, 3, 2};
      const uint32_t banded = variant == 2 ? 1 : 0;
      CallerImage output(c.format, 0, c.ow, c.oh);
      MultipleThreadedScaleManager manager(processors[variant]);
      ASSERT_EQ(RunScale(manager, input, output, StartRecord(c.iw, c.ih, c.ow, c.oh, c.format, 0, 16, banded)), 0);
      uint32_t mismatches = 0;
      for (uint32_t y = 0; y < c.oh; ++y) {
        for (uint32_t x = 0; x < c.ow; ++x) {
          const int64_t want = whole[static_cast<size_t>(y) * c.ow + x];
          const int64_t got = output.Get(x, y, 0);
          // The counter moves just when the values differ, because && skips its right side
          // otherwise. The first three differences of a run are printed, while the total goes on
          // counting.
          if (got != want && mismatches++ < 3) {
            ADD_FAILURE() << c.iw << " x " << c.ih << " to " << c.ow << " x " << c.oh << ", format " << std::hex
                          << c.format << std::dec << ", " << processors[variant] << " workers, banded " << banded
                          << ": pixel (" << x << ", " << y << ") is " << got << ", the whole image gives " << want;
          }
        }
      }
      EXPECT_EQ(mismatches, 0u);
    }
  }
}

// Fails on the fourth 2x step it is asked for.
class FailingZoom final : public Scale2xImageCopier {
 public:
  uint32_t Scale2xLoop(const ImageView&, const ImageView&, short) override {
    // fetch_add returns the count before the call, so the fourth call sees 3 and fails while the
    // others report success. No pixel is written in either case.
    return Calls().fetch_add(1) == 3 ? static_cast<uint32_t>(ErrorData) : 0u;
  }
  static ImageCopier* Make(EScaleCopierType, unsigned short) { return new FailingZoom(); }
  static std::atomic<int>& Calls() {
    // One counter serves the copiers of all workers, and they may run at the same time, hence the
    // atomic.
    static std::atomic<int> calls{0};
    return calls;
  }
};

TEST_F(ScaleManagerTest, AWorkerFailureIsReportedByEveryLaterCall) {
  FailingZoom::Calls() = 0;
  ScaleImageCopierFactory::RegisterZoomCopier(FractalScalerWithPenalty, &FailingZoom::Make);
  for (int processors : {1, 8}) {
    FailingZoom::Calls() = 0;
    MultipleThreadedScaleManager manager(processors);
    // One doubling of a picture this large has to lead to at least four zoom calls, or the failing
    // one would never come.
    CallerImage input(0x210E, 0, 700, 600), output(0x210E, 0, 1400, 1200);
    STStartScaleStruct start = StartRecord(700, 600, 1400, 1200, 0x210E, 0, 15);
    ASSERT_EQ(manager.StartScale(&start), 0);
    STScaleImageStruct scale = ScaleRecord(input, output);
    EXPECT_EQ(manager.ScaleImage(&scale), -18005) << processors;
    // By now the counter is past 3 and the zoom would succeed, so the same code can come back just
    // because the manager keeps the first failure. EndScale itself still returns 0.
    EXPECT_EQ(manager.ScaleImage(&scale), -18005) << processors;
    EXPECT_EQ(manager.EndScale(), 0);
    // A new start clears it.
    FailingZoom::Calls() = 100;
    ASSERT_EQ(manager.StartScale(&start), 0);
    EXPECT_EQ(manager.ScaleImage(&scale), 0);
    manager.EndScale();
  }
  // The registration outlives the managers, so it is withdrawn to give later tests the built-in
  // zoom.
  ScaleImageCopierFactory::RegisterZoomCopier(FractalScalerWithPenalty, nullptr);
}

TEST_F(ScaleManagerTest, SharpeningRunsOnTheScaledPartition) {
  // One partition, gray, no translation: the pipeline's output equals the sharpen filter
  // applied to the unsharpened output.
  CallerImage input(0x210E, 0, 200, 150), plain(0x210E, 0, 300, 225), sharp(0x210E, 0, 300, 225);
  // Blocks of 9x7 pixels alternate between 30 and 210. They give the filter plenty of edges to act
  // on, away from both ends of the byte range.
  input.Fill([](uint32_t x, uint32_t y, uint16_t) { return ((x / 9 + y / 7) % 2) * 180 + 30; });
  // The plain picture has to be made before Change switches sharpening on, since both runs use the
  // same settings.
  ASSERT_EQ(ScaleOnce(input, plain, StartRecord(200, 150, 300, 225, 0x210E)), 0);
  Change([](KWAVControlCenter& s) {
    s.Sharpen = 1;
    s.SharpenMethod = 0;
    s.SharpenAmount = 0.8;
  });
  ASSERT_EQ(ScaleOnce(input, sharp, StartRecord(200, 150, 300, 225, 0x210E)), 0);

  std::vector<uint8_t> scaled(300 * 225), filtered(300 * 225);
  for (uint32_t y = 0; y < 225; ++y)
    for (uint32_t x = 0; x < 300; ++x) scaled[y * 300 + x] = static_cast<uint8_t>(plain.Get(x, y, 0));
  // The stores work on the memory of the two vectors, so the filter's output can be read from
  // filtered afterwards. Both vectors must outlive them and keep their size.
  SimpleImageStore from(8, 300 * 225, scaled.data()), to(8, 300 * 225, filtered.data());
  const GRectangle area(0, 0, 225, 300);
  // Copies the settings the pipeline has just used, so the direct filter runs with the same method
  // and the amount of 0.8.
  const KWAVControlCenter settings = KWAVControlCenter::sharedCenter();
  SharpenFilterTemplate<unsigned char> filter;
  filter.SetSettings(&settings);
  ASSERT_EQ(filter(ImageView(area, &from), ImageView(area, &to)), 0u);
  size_t changed = 0;
  for (uint32_t y = 0; y < 225; ++y)
    for (uint32_t x = 0; x < 300; ++x) {
      ASSERT_EQ(sharp.Get(x, y, 0), filtered[y * 300 + x]) << x << "," << y;
      changed += filtered[y * 300 + x] != scaled[y * 300 + x];
    }
  // Without this the test would also pass if sharpening did nothing in both places.
  EXPECT_GT(changed, 1000u);
}

TEST_F(ScaleManagerTest, FilmGrainRunsAfterScaling) {
  CallerImage input(0x2100, 0, 64, 48), plain(0x2100, 0, 128, 96), grained(0x2100, 0, 128, 96);
  input.Fill([](uint32_t x, uint32_t y, uint16_t k) { return (x * 3 + y * 5 + k * 40) & 0xFF; });
  ASSERT_EQ(ScaleOnce(input, plain, StartRecord(64, 48, 128, 96, 0x2100)), 0);
  // The grain stage is on with an amount of 0, which must leave the samples as the plain scale
  // made them. This separates the effect of running the stage from that of the grain.
  Change([](KWAVControlCenter& s) {
    s.FilmGrain = 1;
    s.GrainAmount = 0;
  });
  ASSERT_EQ(ScaleOnce(input, grained, StartRecord(64, 48, 128, 96, 0x2100)), 0);
  EXPECT_EQ(Samples(grained, 128, 96), Samples(plain, 128, 96));
  // FilmGrain is still 1 from the change above, so the amount is the sole difference between this
  // run and the last. The same output buffer is written again.
  Change([](KWAVControlCenter& s) { s.GrainAmount = 100; });
  ASSERT_EQ(ScaleOnce(input, grained, StartRecord(64, 48, 128, 96, 0x2100)), 0);
  EXPECT_NE(Samples(grained, 128, 96), Samples(plain, 128, 96));
}

}  // namespace
