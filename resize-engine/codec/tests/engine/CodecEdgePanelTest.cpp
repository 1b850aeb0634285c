// Panels at the frame's right and bottom edges are padded to a multiple of 8 and get
// fewer wavelet levels than whole panels: every such size must round-trip exactly, give the
// same file with any worker count and band by band, and decode at reduced scales.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codectest;

namespace {

constexpr uint32_t kRgb = 0x100;

TEST(CodecEdgePanels, EverySizeRoundTripsAtEveryWorkerCountAndAsBands) {
  // Edge panels 3, 9 and 7 samples thin, sizes that are multiples of 8 but allow few
  // levels (88, 136, 200), and a frame smaller than one panel.
  const struct {
    uint32_t width, height;
  } sizes[] = {{259, 194}, {3, 70}, {513, 9}, {100, 88}, {264, 136}, {7, 7}, {600, 300}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    CallerBuffers image(kRgb, 0, size.width, size.height);
    image.FillPattern(size.width + size.height);
    std::vector<uint8_t> reference;
    for (uint16_t workers : {uint16_t(1), uint16_t(0)}) {
      CompressOptions options;
      options.workers = workers;
      const std::vector<uint8_t> file = Compress(image, kRgb, 0, options);
      ASSERT_FALSE(file.empty());
      if (reference.empty()) reference = file;
      EXPECT_EQ(file, reference) << "workers " << workers;
      CallerBuffers out(kRgb, 0, size.width, size.height);
      DecompressOptions decode;
      decode.workers = workers;
      ASSERT_EQ(Decompress(file, out, kRgb, 0, decode), 0);
      EXPECT_TRUE(SameSamples(image, out));
    }
    CompressOptions bands;
    bands.bandByBand = true;
    EXPECT_EQ(Compress(image, kRgb, 0, bands), reference);
    // A reduced decode composes fewer levels of panels whose levels differ.
    if (size.width >= 16 && size.height >= 16) {
      CallerBuffers half(kRgb, 0, size.width / 2, size.height / 2);
      EXPECT_EQ(Decompress(reference, half, kRgb, 0), 0);
    }
    CompressOptions lossy;
    lossy.codingMode = 1;
    const std::vector<uint8_t> visual = Compress(image, kRgb, 0, lossy);
    CallerBuffers out(kRgb, 0, size.width, size.height);
    ASSERT_EQ(Decompress(visual, out, kRgb, 0), 0);
    EXPECT_GT(Psnr(image, out), 36.0);
  }
}

}  // namespace
