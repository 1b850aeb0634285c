/*
 * Drives the exported codec functions the way a calling program would, so a test can make a full
 * round trip with one call each way. Both directions open a handle, describe the data, start, step
 * until PercentDone reaches 100, then end and close. Each has a whole-frame path, which hands over
 * the caller's planes directly, and a band path, which copies samples through a temporary buffer
 * sized for the current band. A nonzero worker count is set on the instance behind the handle,
 * before coding starts. The two comparisons read samples through CallerBuffers, so row padding and
 * plane layout do not affect them.
 */
#include "CodecTestSupport.h"

#include "DecodeInstance.h"
#include "EncodeInstance.h"

#include <algorithm>
#include <memory>

namespace codectest {

std::vector<uint8_t> Compress(CallerBuffers& image, uint32_t code, uint16_t generic, const CompressOptions& options) {
  uint64_t handle = 0;
  EXPECT_EQ(STOpenCompressor(&handle), 0);
  if (options.workers != 0)
    static_cast<EncodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kCompressor))
        ->SetWorkers(options.workers);
  STSetFileInfoStruct fileInfo{12, 0, {}, 0x1234};
  EXPECT_EQ(STSetFileInfo(handle, &fileInfo), 0);
  STStartCompressStruct start{16, options.codingMode, options.bandByBand ? 1u : 0u, 16};
  EXPECT_EQ(STStartCompress(handle, &start), 0);
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = STRectangle{0, 0, image.Width(), image.Height()};
  frame.Region = frame.Frame;
  // Only Region changes; Frame keeps the source size. Each side is replaced on its own, so a test
  // may set just one.
  if (options.codedWidth != 0) frame.Region.width = options.codedWidth;
  if (options.codedHeight != 0) frame.Region.height = options.codedHeight;
  frame.PixelFormat = code;
  frame.GenericCount = generic;
  frame.ColorTable = options.table;
  int32_t result = STSetFrameInfo(handle, &frame);
  EXPECT_EQ(result, 0);
  std::vector<uint8_t> file;
  // A refused frame ends here with the handle closed and an empty vector, besides the failure
  // recorded above.
  if (result != 0) {
    STCloseCompressor(handle);
    return file;
  }
  if (!options.bandByBand) {
    STCompressStruct compress{};
    compress.StructSize = sizeof compress;
    compress.Planes = image.Planes();
    compress.RowBytes = image.Strides();
    compress.StepMode = options.stepMode;
    do {
      result = STCompress(handle, &compress);
    } while (result == 0 && compress.PercentDone < 100);
  } else {
    // The caller copies each band asked for into a buffer of the largest band's size.
    STRectangle band = frame.FirstBand;
    STCompressStruct compress{};
    compress.StructSize = sizeof compress;
    compress.StepMode = options.stepMode;
    // No next band (width 0) before the frame is done: the encoder goes on with the band it
    // has, which stays in place until the next one is asked for.
    std::unique_ptr<CallerBuffers> sized;
    // Bounds the loop in case calls keep succeeding without PercentDone reaching 100.
    uint32_t calls = 0;
    do {
      if (band.width != 0) {
        sized = std::make_unique<CallerBuffers>(code, generic, band.width, band.height);
        // Band coordinates are those of the whole image, while the band buffer starts at 0,0, so x
        // and y are offset only on the reading side.
        for (uint32_t y = 0; y < band.height; ++y)
          for (uint32_t x = 0; x < band.width; ++x)
            for (uint32_t c = 0; c < image.Components(); ++c)
              sized->Set(c, x, y, image.Get(c, uint32_t(band.x) + x, uint32_t(band.y) + y));
      }
      // Set again on each call because a new band replaces the buffer and its pointers.
      compress.Planes = sized->Planes();
      compress.RowBytes = sized->Strides();
      result = STCompress(handle, &compress);
      band = compress.NextBand;
    } while (result == 0 && compress.PercentDone < 100 && ++calls < 100000);
  }
  EXPECT_EQ(result, 0);
  STEndCompressStruct end{8, 0};
  EXPECT_EQ(STEndCompress(handle, &end), 0);
  // The size is known only after the end call, and the resize must come before file.data() is
  // taken.
  file.resize(end.OutputSize);
  STGetOutputBufferStruct output{16, 0, file.data()};
  EXPECT_EQ(STGetOutputBuffer(handle, &output), 0);
  EXPECT_EQ(STCloseCompressor(handle), 0);
  return file;
}

int32_t Decompress(const std::vector<uint8_t>& file, CallerBuffers& out, uint32_t code, uint16_t generic,
                   const DecompressOptions& options) {
  uint64_t handle = 0;
  int32_t result = STOpenDecompressor(&handle);
  if (result != 0) return result;
  if (options.workers != 0)
    static_cast<DecodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kDecompressor))
        ->SetWorkers(options.workers);
  STSetInputBufferStruct input{};
  input.StructSize = sizeof input;
  input.Length = uint32_t(file.size());
  input.Bytes = file.data();
  STGetFileInfoStruct info{};
  info.StructSize = sizeof info;
  // Asks for the generic components in their own order: 0, 1, 2 and so on.
  std::vector<uint32_t> indices(generic);
  for (uint16_t j = 0; j < generic; ++j) indices[j] = j;
  STStartDecompressStruct start{};
  start.StructSize = sizeof start;
  // A zero size falls back to that of the out buffers.
  start.OutputWidth = options.outputWidth ? options.outputWidth : out.Width();
  start.OutputHeight = options.outputHeight ? options.outputHeight : out.Height();
  start.Region = options.region;
  start.PixelFormat = code;
  start.GenericCount = generic;
  start.GenericIndices = indices.data();
  start.Progressive = options.progressive;
  start.Scaling = options.scaling;
  start.BandOutput = options.bandOutput ? 1 : 0;
  if (options.table) start.ColorTable = *options.table;
  // The calls run in this order and stop at the first failure, whose code is returned.
  if ((result = STSetInputBuffer(handle, &input)) != 0 || (result = STGetFileInfo(handle, &info)) != 0 ||
      (result = STStartDecompress(handle, &start)) != 0) {
    STCloseDecompressor(handle);
    return result;
  }
  STDecompressStruct decompress{};
  decompress.StructSize = sizeof decompress;
  decompress.StepMode = 2;
  if (!options.bandOutput) {
    decompress.Planes = out.Planes();
    decompress.RowBytes = out.Strides();
    do {
      result = STDecompress(handle, &decompress);
    } while (result == 0 && decompress.PercentDone < 100);
  } else {
    STRectangle band = start.FirstBand;
    for (;;) {
      CallerBuffers piece(code, generic, band.width, band.height);
      decompress.Planes = piece.Planes();
      decompress.RowBytes = piece.Strides();
      result = STDecompress(handle, &decompress);
      if (result != 0) break;
      // Copied before the check for completion, so that the last band also reaches out.
      for (uint32_t y = 0; y < band.height; ++y)
        for (uint32_t x = 0; x < band.width; ++x)
          for (uint32_t c = 0; c < out.Components(); ++c)
            out.Set(c, uint32_t(band.x) + x, uint32_t(band.y) + y, piece.Get(c, x, y));
      if (decompress.PercentDone >= 100) break;
      band = decompress.NextBand;
      // An empty band before completion would give the next call no room for output, so it counts
      // as a failure.
      if (band.width == 0 || band.height == 0) {
        ADD_FAILURE() << "band output stopped without a next band";
        result = -1;
        break;
      }
    }
  }
  // Runs after a failed step too, but the step's error takes precedence over the one from ending.
  const int32_t ended = STEndDecompress(handle);
  EXPECT_EQ(STCloseDecompressor(handle), 0);
  return result != 0 ? result : ended;
}

bool SameSamples(const CallerBuffers& a, const CallerBuffers& b) {
  // The bounds come from a, so b must be at least as large.
  for (uint32_t c = 0; c < a.Components(); ++c)
    for (uint32_t y = 0; y < a.Height(); ++y)
      for (uint32_t x = 0; x < a.Width(); ++x)
        if (a.Get(c, x, y) != b.Get(c, x, y)) return false;
  return true;
}

double Psnr(const CallerBuffers& a, const CallerBuffers& b) {
  double sum = 0, count = 0, peak = 0;
  // Generic components are left out, so a difference in them alone still gives 99.
  for (uint32_t c = 0; c < a.Format().mColorComponents; ++c) {
    peak = std::max(peak, double(a.MaxValue(c)));
    for (uint32_t y = 0; y < a.Height(); ++y)
      for (uint32_t x = 0; x < a.Width(); ++x) {
        const double d = double(a.Get(c, x, y)) - double(b.Get(c, x, y));
        sum += d * d;
        ++count;
      }
  }
  // Equal samples would divide by zero. 99 is no upper limit: 16-bit samples with a mean squared
  // error of 0.01 give about 116.
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(peak * peak / (sum / count));
}

}  // namespace codectest
