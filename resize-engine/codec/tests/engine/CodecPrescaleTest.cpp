// Frames coded at another size than the caller's pixels: the encoder resamples every panel
// on the way in. The reference is the decoder's own resampling of the same pixels coded at
// their source size, so both sides resample the same image by the same factor.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace codectest;

namespace {

// The bounds of frame 0 of a file.
STRectangle FrameBounds(const std::vector<uint8_t>& file) {
  uint64_t handle = 0;
  EXPECT_EQ(STOpenDecompressor(&handle), 0);
  STSetInputBufferStruct input{};
  input.StructSize = sizeof input;
  input.Length = uint32_t(file.size());
  input.Bytes = file.data();
  STGetFileInfoStruct info{};
  info.StructSize = sizeof info;
  STGetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  EXPECT_EQ(STSetInputBuffer(handle, &input), 0);
  EXPECT_EQ(STGetFileInfo(handle, &info), 0);
  EXPECT_EQ(STGetFrameInfo(handle, &frame), 0);
  STCloseDecompressor(handle);
  return frame.Bounds;
}

// PSNR over every component, generic ones included, against each component's range.
double PsnrAll(const CallerBuffers& a, const CallerBuffers& b) {
  double sum = 0, count = 0, peak = 0;
  for (uint32_t c = 0; c < a.Components(); ++c) {
    peak = std::max(peak, double(a.MaxValue(c)));
    for (uint32_t y = 0; y < a.Height(); ++y)
      for (uint32_t x = 0; x < a.Width(); ++x) {
        const double d = double(a.Get(c, x, y)) - double(b.Get(c, x, y));
        sum += d * d;
        ++count;
      }
  }
  return sum == 0 ? 99.0 : 10.0 * std::log10(peak * peak / (sum / count));
}

struct Scaled {
  const char* name;
  uint32_t code;
  uint16_t generic;
  uint32_t width, height;  // source
  uint32_t codedWidth, codedHeight;
  double minPsnr;
};

TEST(CodecPrescale, CodedSizeFollowsTheDecodersOwnResampling) {
  // Reductions and enlargements over several panels, with generic planes; 5-bit RGB is
  // unpacked before resampling.
  const Scaled cases[] = {
      {"RGB 8 halved", 0x100, 1, 600, 300, 300, 150, 46.0},
      {"RGB 8 enlarged", 0x100, 0, 200, 120, 300, 180, 40.0},
      {"BGRA 8 odd factor", 0x105, 1, 330, 270, 200, 190, 42.0},
      {"grey 8 planar", 0x110E, 2, 300, 280, 150, 140, 55.0},
      {"grey 16", 0x115, 0, 300, 200, 150, 100, 55.0},
      {"RGB 16", 0x113, 1, 280, 270, 140, 135, 55.0},
      {"CMYK 8", 0x110, 0, 300, 260, 150, 130, 55.0},
      {"Lab 8", 0x112, 0, 260, 260, 390, 390, 38.0},
      {"RGB 5", 0x10A, 1, 300, 260, 150, 130, 38.0},
      {"generic only", 0x111, 2, 300, 260, 150, 130, 55.0},
  };
  for (const Scaled& s : cases) {
    SCOPED_TRACE(s.name);
    CallerBuffers in(s.code, s.generic, s.width, s.height);
    ASSERT_TRUE(in.Valid());
    in.FillPattern(s.code + s.generic);
    CompressOptions coded;
    coded.codedWidth = s.codedWidth;
    coded.codedHeight = s.codedHeight;
    const std::vector<uint8_t> scaledFile = Compress(in, s.code, s.generic, coded);
    ASSERT_FALSE(scaledFile.empty());
    const STRectangle bounds = FrameBounds(scaledFile);
    EXPECT_EQ(bounds.width, s.codedWidth);
    EXPECT_EQ(bounds.height, s.codedHeight);

    CallerBuffers got(s.code, s.generic, s.codedWidth, s.codedHeight);
    ASSERT_EQ(Decompress(scaledFile, got, s.code, s.generic), 0);
    const std::vector<uint8_t> sourceFile = Compress(in, s.code, s.generic);
    CallerBuffers reference(s.code, s.generic, s.codedWidth, s.codedHeight);
    ASSERT_EQ(Decompress(sourceFile, reference, s.code, s.generic), 0);
    EXPECT_GT(PsnrAll(reference, got), s.minPsnr);
  }
}

TEST(CodecPrescale, ExtremeFactorsKeepAFlatImageFlat) {
  // Resampling a flat picture gives the same flat picture at any size, and lossless coding
  // keeps it: every sample decodes to the source's value, whatever the factor and offset.
  // A panel enlarged so far that no source pixel is nearest to it cannot be supplied: such
  // a frame is refused when it is described (it used to loop for ever asking for nothing).
  struct Extreme {
    uint32_t width, height, codedWidth, codedHeight;
    int32_t x, y;  // where the frame and the coded rectangle sit
    int32_t described;
  };
  const Extreme cases[] = {
      {3000, 20, 40, 3, 0, 0, 0},   {5, 4, 600, 500, 0, 0, 0},     {700, 9, 11, 700, 0, 0, 0},
      {300, 200, 150, 100, 17, 5, 0}, {1, 1, 9, 300, 0, 0, kSTScalingChoice}, {2, 3, 600, 8, 0, 0, kSTScalingChoice},
  };
  for (const Extreme& e : cases) {
    SCOPED_TRACE(testing::Message() << e.width << "x" << e.height << " to " << e.codedWidth << "x" << e.codedHeight);
    CallerBuffers in(0x100, 1, e.width, e.height);
    for (uint32_t y = 0; y < e.height; ++y)
      for (uint32_t x = 0; x < e.width; ++x)
        for (uint32_t c = 0; c < 4; ++c) in.Set(c, x, y, 40 + 50 * c);
    uint64_t handle = 0;
    ASSERT_EQ(STOpenCompressor(&handle), 0);
    STSetFileInfoStruct fileInfo{12, 0, {}, 0};
    STStartCompressStruct start{16, 0, 0, 16};
    ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
    ASSERT_EQ(STStartCompress(handle, &start), 0);
    STSetFrameInfoStruct frame{};
    frame.StructSize = sizeof frame;
    frame.Frame = STRectangle{e.x, e.y, e.width, e.height};
    frame.Region = STRectangle{e.x, e.y, e.codedWidth, e.codedHeight};
    frame.PixelFormat = 0x100;
    frame.GenericCount = 1;
    ASSERT_EQ(STSetFrameInfo(handle, &frame), e.described);
    if (e.described != 0) {
      EXPECT_EQ(STCloseCompressor(handle), 0);
      continue;
    }
    STCompressStruct compress{};
    compress.StructSize = sizeof compress;
    compress.Planes = in.Planes();
    compress.RowBytes = in.Strides();
    compress.StepMode = 2;
    int32_t result = 0;
    do result = STCompress(handle, &compress);
    while (result == 0 && compress.PercentDone < 100);
    ASSERT_EQ(result, 0);
    STEndCompressStruct end{8, 0};
    ASSERT_EQ(STEndCompress(handle, &end), 0);
    std::vector<uint8_t> file(end.OutputSize);
    STGetOutputBufferStruct output{16, 0, file.data()};
    ASSERT_EQ(STGetOutputBuffer(handle, &output), 0);
    EXPECT_EQ(STCloseCompressor(handle), 0);
    CallerBuffers got(0x100, 1, e.codedWidth, e.codedHeight);
    ASSERT_EQ(Decompress(file, got, 0x100, 1), 0);
    uint32_t off = 0;
    for (uint32_t y = 0; y < e.codedHeight; ++y)
      for (uint32_t x = 0; x < e.codedWidth; ++x)
        for (uint32_t c = 0; c < 4; ++c) off += got.Get(c, x, y) != 40 + 50 * c;
    EXPECT_EQ(off, 0u);
  }
}

TEST(CodecPrescale, IndexedFramesResampleTheirColoursAndKeepThePalette) {
  // The indices are looked up, resampled as colours and mapped back to the palette; the
  // file keeps indices into the same table, so a decode through the table is close to the
  // decoder's resampling of the unscaled file. The generic planes go along.
  PlaneTable table(16);
  for (uint16_t generic : {0, 2}) {
    SCOPED_TRACE(generic);
    CallerBuffers in(0x10C, generic, 520, 300);
    in.FillPattern(9 + generic, 16);
    CompressOptions options;
    options.table = &table.table;
    const std::vector<uint8_t> sourceFile = Compress(in, 0x10C, generic, options);
    options.codedWidth = 260;
    options.codedHeight = 150;
    const std::vector<uint8_t> scaledFile = Compress(in, 0x10C, generic, options);
    ASSERT_FALSE(scaledFile.empty());
    EXPECT_EQ(FrameBounds(scaledFile).width, 260u);
    // Every index of the coded frame is one of the palette's.
    CallerBuffers indices(0x10C, generic, 260, 150);
    DecompressOptions indexed;
    indexed.table = &table.table;
    ASSERT_EQ(Decompress(scaledFile, indices, 0x10C, generic, indexed), 0);
    uint32_t outside = 0;
    for (uint32_t y = 0; y < 150; ++y)
      for (uint32_t x = 0; x < 260; ++x) outside += indices.Get(0, x, y) >= 16;
    EXPECT_EQ(outside, 0u);
    // As colours, the coded frame follows the decoder's own reduction of the source.
    CallerBuffers got(0x100, generic, 260, 150), reference(0x100, generic, 260, 150);
    ASSERT_EQ(Decompress(scaledFile, got, 0x100, generic), 0);
    ASSERT_EQ(Decompress(sourceFile, reference, 0x100, generic), 0);
    EXPECT_GT(PsnrAll(reference, got), 24.0);
  }
}

TEST(CodecPrescale, OneAndManyWorkersAndBandsGiveTheSameFile) {
  CallerBuffers in(0x100, 1, 610, 330);
  in.FillPattern(3);
  CompressOptions options;
  options.codedWidth = 400;
  options.codedHeight = 200;
  options.workers = 1;
  const std::vector<uint8_t> one = Compress(in, 0x100, 1, options);
  ASSERT_FALSE(one.empty());
  options.workers = 4;
  EXPECT_EQ(Compress(in, 0x100, 1, options), one);
  options.bandByBand = true;
  EXPECT_EQ(Compress(in, 0x100, 1, options), one);
  PlaneTable table(16);
  CallerBuffers indexed(0x10C, 0, 610, 330);
  indexed.FillPattern(5, 16);
  CompressOptions palette;
  palette.table = &table.table;
  palette.codedWidth = 300;
  palette.codedHeight = 500;
  palette.workers = 1;
  const std::vector<uint8_t> single = Compress(indexed, 0x10C, 0, palette);
  ASSERT_FALSE(single.empty());
  palette.workers = 3;
  EXPECT_EQ(Compress(indexed, 0x10C, 0, palette), single);
}

TEST(CodecPrescale, BandsAskedForAreTheSourcePixelsOfEachPanel) {
  // Band by band, the codec asks for the part of the source each coded panel needs: the
  // bands cover the source, never reach outside it, and are no larger than the largest
  // band the frame description reported.
  uint64_t handle = 0;
  ASSERT_EQ(STOpenCompressor(&handle), 0);
  STSetFileInfoStruct fileInfo{12, 0, {}, 0};
  STStartCompressStruct start{16, 0, 1, 16};
  ASSERT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  ASSERT_EQ(STStartCompress(handle, &start), 0);
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = STRectangle{0, 0, 900, 500};
  frame.Region = STRectangle{0, 0, 300, 250};
  frame.PixelFormat = 0x10E;
  ASSERT_EQ(STSetFrameInfo(handle, &frame), 0);
  std::vector<uint8_t> covered(900 * 500, 0);
  STRectangle band = frame.FirstBand;
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.StepMode = 2;
  int32_t result = 0;
  uint32_t bands = 0;
  do {
    ASSERT_LE(band.width, frame.MaxBandWidth);
    ASSERT_LE(band.height, frame.MaxBandHeight);
    ASSERT_LE(band.x + band.width, 900u);
    ASSERT_LE(band.y + band.height, 500u);
    for (uint32_t y = band.y; y < band.y + band.height; ++y)
      for (uint32_t x = band.x; x < band.x + band.width; ++x) covered[y * 900 + x] = 1;
    CallerBuffers piece(0x10E, 0, band.width, band.height);
    compress.Planes = piece.Planes();
    compress.RowBytes = piece.Strides();
    result = STCompress(handle, &compress);
    band = compress.NextBand;
    ++bands;
  } while (result == 0 && compress.PercentDone < 100 && band.width != 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bands, 2u);  // 300 x 250 is two panels
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0);
  STEndCompressStruct end{8, 0};
  EXPECT_EQ(STEndCompress(handle, &end), 0);
  EXPECT_GT(end.OutputSize, 0u);
  EXPECT_EQ(STCloseCompressor(handle), 0);
}

}  // namespace
