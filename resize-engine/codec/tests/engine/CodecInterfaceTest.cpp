// The codec through its exported functions: round trips of every public pixel format,
// layout, row order and generic count, lossy coding, band-by-band input and output,
// decoding at other sizes, files that arrive in pieces, and the record checks.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using namespace codectest;

namespace {

struct Case {
  uint32_t code;
  uint16_t generic;
};

std::string Name(const Case& c) {
  char text[64];
  std::snprintf(text, sizeof text, "code 0x%04X generic %u", c.code, c.generic);
  return text;
}

bool IndexedCode(uint32_t code) { return (code & 0xFF) == 12 || (code & 0xFF) == 13; }

TEST(CodecRoundTrip, LosslessEveryFormatLayoutRowOrderAndGenericCount) {
  const uint32_t width = 70, height = 44;
  for (uint32_t format = 0; format <= 22; ++format)
    for (uint32_t layout : {0u, 0x1000u, 0x2000u})
      for (uint32_t rows : {0x100u, 0x200u})
        for (uint16_t generic : {0, 1, 2}) {
          const Case c{format | rows | layout, generic};
          SCOPED_TRACE(Name(c));
          if ((format == 17 && generic == 0) || ((format == 10 || format == 11) && layout != 0 && generic != 0)) {
            // Code 17 without generic components has nothing to code; 8-bit generic samples
            // cannot sit in the 16-bit slots of the layouts of codes 10 and 11.
            CallerBuffers in(c.code, generic, width, height);
            uint64_t handle = 0;
            ASSERT_EQ(STOpenCompressor(&handle), 0);
            STSetFileInfoStruct fileInfo{12, 0, {}, 0};
            STStartCompressStruct start{16, 0, 0, 16};
            STSetFrameInfoStruct frame{};
            frame.StructSize = sizeof frame;
            frame.Frame = frame.Region = STRectangle{0, 0, width, height};
            frame.PixelFormat = c.code;
            frame.GenericCount = generic;
            ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
            ASSERT_EQ(STStartCompress(handle, &start), 0);
            EXPECT_EQ(STSetFrameInfo(handle, &frame), kSTColorFormat);
            EXPECT_EQ(STCloseCompressor(handle), 0);
            continue;
          }
          PlaneTable table(16);
          CallerBuffers in(c.code, generic, width, height);
          ASSERT_TRUE(in.Valid());
          in.FillPattern(format * 7 + generic, IndexedCode(c.code) ? 16 : 0);
          CompressOptions co;
          co.table = IndexedCode(c.code) ? &table.table : nullptr;
          co.workers = generic == 1 ? 3 : 1;  // both the worker and the caller's-thread paths
          const std::vector<uint8_t> file = Compress(in, c.code, generic, co);
          ASSERT_FALSE(file.empty());
          CallerBuffers out(c.code, generic, width, height);
          DecompressOptions options;
          options.table = co.table;
          options.workers = co.workers;
          ASSERT_EQ(Decompress(file, out, c.code, generic, options), 0);
          uint32_t mismatches = 0;
          for (uint32_t comp = 0; comp < in.Components(); ++comp)
            for (uint32_t y = 0; y < height; ++y)
              for (uint32_t x = 0; x < width; ++x)
                if (in.Get(comp, x, y) != out.Get(comp, x, y) && mismatches++ < 3)
                  ADD_FAILURE() << "component " << comp << " at " << x << "," << y << ": " << in.Get(comp, x, y)
                                << " became " << out.Get(comp, x, y);
          EXPECT_EQ(mismatches, 0u);
        }
}

// Frames with extra channels, coded on the caller's thread, on several workers and on the
// default count (one per processor): grey of 8 and 16 bits and RGB with one or two extra
// channels, and the format of extra channels only, in every layout. The small frame is one
// panel; the wide one has three, the last narrower, so that several workers code at once.
// Band-by-band input at one step per call is how the format plug-in feeds the encoder.
TEST(CodecRoundTrip, ExtraChannelsAtEveryWorkerCount) {
  const std::vector<Case> everyKind = {{0x210E, 1}, {0x010E, 2}, {0x110E, 1}, {0x2115, 1}, {0x0115, 2}, {0x2111, 1},
                                       {0x0111, 2}, {0x1111, 3}, {0x2100, 1}, {0x0100, 2}, {0x2113, 1}};
  const std::vector<Case> someKinds = {{0x210E, 1}, {0x2115, 1}, {0x0111, 2}, {0x0100, 2}};
  struct Size {
    uint32_t width, height;
    const std::vector<Case>& cases;
    int feeds;  // 1: the whole frame at once; 3: also band by band, and band by band one step per call
  };
  const Size sizes[] = {{64, 64, everyKind, 3}, {600, 40, someKinds, 1}};
  for (const Size& size : sizes)
    for (const Case& c : size.cases)
      for (uint16_t workers : {0, 1, 2, 3, 5, 8})
        for (int feed = 0; feed < size.feeds; ++feed) {
          SCOPED_TRACE(Name(c) + " " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                       " workers " + std::to_string(workers) + " feed " + std::to_string(feed));
          CallerBuffers in(c.code, c.generic, size.width, size.height);
          ASSERT_TRUE(in.Valid());
          in.FillPattern(c.code + c.generic);
          CompressOptions co;
          co.workers = workers;
          co.bandByBand = feed != 0;
          co.stepMode = feed == 2 ? 0 : 2;
          const std::vector<uint8_t> file = Compress(in, c.code, c.generic, co);
          ASSERT_FALSE(file.empty());
          CallerBuffers out(c.code, c.generic, size.width, size.height);
          DecompressOptions options;
          options.workers = 1;
          ASSERT_EQ(Decompress(file, out, c.code, c.generic, options), 0);
          uint32_t mismatches = 0;
          for (uint32_t comp = 0; comp < in.Components(); ++comp)
            for (uint32_t y = 0; y < size.height; ++y)
              for (uint32_t x = 0; x < size.width; ++x)
                if (in.Get(comp, x, y) != out.Get(comp, x, y) && mismatches++ < 3)
                  ADD_FAILURE() << "component " << comp << " at " << x << "," << y << ": " << in.Get(comp, x, y)
                                << " became " << out.Get(comp, x, y);
          EXPECT_EQ(mismatches, 0u);
        }
}

}  // namespace

namespace {

// A 600 x 300 RGB picture: 6 panels, the last 88 x 44.
constexpr uint32_t kWidth = 600, kHeight = 300;

struct Picture {
  explicit Picture(uint32_t code = 0x100, uint16_t generic = 0) : image(code, generic, kWidth, kHeight) {
    image.FillPattern(11);
    file = Compress(image, code, generic);
  }
  CallerBuffers image;
  std::vector<uint8_t> file;
};

const Picture& Rgb() {
  static const Picture picture;
  return picture;
}

TEST(CodecRoundTrip, LossyCodingIsSmallerAndClose) {
  CallerBuffers image(0x100, 0, kWidth, kHeight);
  image.FillPattern(11);
  CompressOptions lossy;
  lossy.codingMode = 1;
  const std::vector<uint8_t> file = Compress(image, 0x100, 0, lossy);
  EXPECT_LT(file.size(), Rgb().file.size() * 3 / 4);
  CallerBuffers out(0x100, 0, kWidth, kHeight);
  ASSERT_EQ(Decompress(file, out, 0x100, 0), 0);
  EXPECT_GT(Psnr(image, out), 38.0);
  EXPECT_FALSE(SameSamples(image, out));
}

TEST(CodecRoundTrip, SixteenBitMultiPanelIsExact) {
  for (uint32_t code : {0x113u, 0x115u, 0x10Fu}) {  // RGB 16, grey 16, grey 12
    CallerBuffers image(code, 1, kWidth, kHeight);
    image.FillPattern(5);
    const std::vector<uint8_t> file = Compress(image, code, 1);
    CallerBuffers out(code, 1, kWidth, kHeight);
    ASSERT_EQ(Decompress(file, out, code, 1), 0);
    EXPECT_TRUE(SameSamples(image, out)) << code;
  }
}

TEST(CodecBands, BandByBandInputGivesTheSameFile) {
  CompressOptions bands;
  bands.bandByBand = true;
  CallerBuffers image = Rgb().image;
  EXPECT_EQ(Compress(image, 0x100, 0, bands), Rgb().file);
}

TEST(CodecBands, BandsAreAskedForPanelByPanelRowByRow) {
  uint64_t handle = 0;
  ASSERT_EQ(STOpenCompressor(&handle), 0);
  STSetFileInfoStruct fileInfo{12, 0, {}, 0};
  STStartCompressStruct start{16, 0, 1, 16};
  ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  ASSERT_EQ(STStartCompress(handle, &start), 0);
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = frame.Region = STRectangle{0, 0, kWidth, kHeight};
  frame.PixelFormat = 0x100;
  ASSERT_EQ(STSetFrameInfo(handle, &frame), 0);
  EXPECT_EQ(frame.MaxBandWidth, 256u);
  EXPECT_EQ(frame.MaxBandHeight, 256u);
  std::vector<std::tuple<int32_t, int32_t, uint32_t, uint32_t>> bands;
  STRectangle band = frame.FirstBand;
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.StepMode = 2;
  while (band.width != 0) {
    bands.emplace_back(band.x, band.y, band.width, band.height);
    CallerBuffers piece(0x100, 0, band.width, band.height);
    compress.Planes = piece.Planes();
    compress.RowBytes = piece.Strides();
    ASSERT_EQ(STCompress(handle, &compress), 0);
    band = compress.NextBand;
    if (compress.PercentDone == 100) break;
    EXPECT_LT(compress.PercentDone, 100u);
  }
  EXPECT_EQ(compress.PercentDone, 100u);
  using B = std::tuple<int32_t, int32_t, uint32_t, uint32_t>;
  EXPECT_EQ(bands, (std::vector<B>{B{0, 0, 256, 256}, B{256, 0, 256, 256}, B{512, 0, 88, 256}, B{0, 256, 256, 44},
                                   B{256, 256, 256, 44}, B{512, 256, 88, 44}}));
  EXPECT_EQ(STCloseCompressor(handle), 0);
}

TEST(CodecBands, BandOutputMatchesOnePieceOutput) {
  for (const auto& [w, h] : {std::pair{kWidth, kHeight}, std::pair{300u, 150u}}) {
    CallerBuffers whole(0x100, 0, w, h), banded(0x100, 0, w, h);
    DecompressOptions options;
    options.outputWidth = w;
    options.outputHeight = h;
    ASSERT_EQ(Decompress(Rgb().file, whole, 0x100, 0, options), 0);
    options.bandOutput = true;
    ASSERT_EQ(Decompress(Rgb().file, banded, 0x100, 0, options), 0);
    EXPECT_TRUE(SameSamples(whole, banded)) << w;
  }
}

TEST(CodecWorkers, OneAndManyWorkersGiveIdenticalFilesAndPixels) {
  CallerBuffers image = Rgb().image;
  CompressOptions one;
  one.workers = 1;
  EXPECT_EQ(Compress(image, 0x100, 0, one), Rgb().file);
  CompressOptions lossyOne, lossyMany;
  lossyOne.codingMode = lossyMany.codingMode = 1;
  lossyOne.workers = 1;
  lossyMany.workers = 4;
  const std::vector<uint8_t> lossy = Compress(image, 0x100, 0, lossyOne);
  EXPECT_EQ(Compress(image, 0x100, 0, lossyMany), lossy);
  // Decoding, also at reduced and enlarged sizes and of a partial file (seam smoothing).
  const std::vector<uint8_t> partial(lossy.begin(), lossy.begin() + lossy.size() / 3);
  for (const auto& [file, w, h] : {std::tuple{&lossy, kWidth, kHeight}, std::tuple{&lossy, 233u, 111u},
                                   std::tuple{&lossy, 900u, 500u}, std::tuple{&partial, kWidth, kHeight}}) {
    CallerBuffers a(0x100, 0, w, h), b(0x100, 0, w, h);
    DecompressOptions options;
    options.outputWidth = w;
    options.outputHeight = h;
    options.workers = 1;
    ASSERT_EQ(Decompress(*file, a, 0x100, 0, options), 0);
    options.workers = 5;
    ASSERT_EQ(Decompress(*file, b, 0x100, 0, options), 0);
    EXPECT_TRUE(SameSamples(a, b)) << w << " x " << h;
  }
}

// A first panel of noise, slow to decode, and flat panels after it: the worker that
// decodes the first panel falls far behind the others, which finish several later panels
// and hold them (up to all their buffers) until the caller, copying in order, has the
// first one. Every worker count gives the picture back exactly.
TEST(CodecWorkers, WorkersThatRunAheadOfASlowPanelKeepTheOrder) {
  const uint32_t width = 256 * 10, height = 256;
  CallerBuffers image(0x100, 0, width, height);
  uint32_t state = 99;
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        state = state * 1664525u + 1013904223u;
        image.Set(c, x, y, x < 256 ? (state >> 24) : 40 * c + x / 256);
      }
  CompressOptions options;
  options.workers = 1;
  const std::vector<uint8_t> file = Compress(image, 0x100, 0, options);
  for (uint16_t workers : {1, 2, 3}) {
    CallerBuffers out(0x100, 0, width, height);
    DecompressOptions decode;
    decode.workers = workers;
    ASSERT_EQ(Decompress(file, out, 0x100, 0, decode), 0) << workers;
    EXPECT_TRUE(SameSamples(image, out)) << workers;
  }
}

// 2 x 2 box average of a picture.
CallerBuffers Halved(const CallerBuffers& in) {
  CallerBuffers out(0x100, 0, in.Width() / 2, in.Height() / 2);
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t y = 0; y < out.Height(); ++y)
      for (uint32_t x = 0; x < out.Width(); ++x)
        out.Set(c, x, y,
                (in.Get(c, 2 * x, 2 * y) + in.Get(c, 2 * x + 1, 2 * y) + in.Get(c, 2 * x, 2 * y + 1) +
                 in.Get(c, 2 * x + 1, 2 * y + 1) + 2) / 4);
  return out;
}

TEST(CodecScales, ReducedDecodeFollowsAReducedFullDecode) {
  const CallerBuffers half = Halved(Rgb().image);
  const CallerBuffers quarter = Halved(half);
  for (const CallerBuffers* expected : {&half, &quarter}) {
    CallerBuffers out(0x100, 0, expected->Width(), expected->Height());
    ASSERT_EQ(Decompress(Rgb().file, out, 0x100, 0), 0);
    EXPECT_GT(Psnr(*expected, out), 34.0) << expected->Width();
  }
  // A region of the reduced output is that part of the whole reduced output; its outer
  // two pixels are scaled without the context beyond the region and may differ a little.
  CallerBuffers whole(0x100, 0, 300, 150), part(0x100, 0, 100, 60);
  ASSERT_EQ(Decompress(Rgb().file, whole, 0x100, 0), 0);
  DecompressOptions options;
  options.outputWidth = 300;
  options.outputHeight = 150;
  options.region = STRectangle{120, 40, 100, 60};
  ASSERT_EQ(Decompress(Rgb().file, part, 0x100, 0, options), 0);
  uint32_t off = 0;
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t y = 2; y < 58; ++y)
      for (uint32_t x = 2; x < 98; ++x)
        off += std::abs(int(part.Get(c, x, y)) - int(whole.Get(c, 120 + x, 40 + y))) > 1;
  EXPECT_EQ(off, 0u);
}

TEST(CodecScales, EnlargedDecodeIsCloseToTheSource) {
  CallerBuffers big(0x100, 0, 2 * kWidth, 2 * kHeight);
  ASSERT_EQ(Decompress(Rgb().file, big, 0x100, 0), 0);
  EXPECT_GT(Psnr(Rgb().image, Halved(big)), 34.0);
}

TEST(CodecScales, EveryEnlargementChoiceEnlargesAndOthersAreRefused) {
  // 0 reduction, 15 fractal with penalty, 16 integer bicubic, 32 the edge-directed zoom:
  // each doubles the frame into an image whose halving is the source.
  for (uint32_t choice : {0u, 15u, 16u, 32u}) {
    SCOPED_TRACE(choice);
    CallerBuffers big(0x100, 0, 2 * kWidth, 2 * kHeight);
    DecompressOptions options;
    options.scaling = choice;
    ASSERT_EQ(Decompress(Rgb().file, big, 0x100, 0, options), 0);
    EXPECT_GT(Psnr(Rgb().image, Halved(big)), 30.0);
  }
  for (uint32_t choice : {1u, 14u, 17u, 31u, 33u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(choice);
    CallerBuffers big(0x100, 0, 2 * kWidth, 2 * kHeight);
    DecompressOptions options;
    options.scaling = choice;
    EXPECT_EQ(Decompress(Rgb().file, big, 0x100, 0, options), kSTScalingChoice);
  }
}

}  // namespace
