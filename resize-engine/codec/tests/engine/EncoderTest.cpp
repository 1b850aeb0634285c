// The encoder's calling order: what each call needs before it, frames in sequence, no
// output before the last frame is complete, and the panels of a frame asked for row by
// row with the pixels they need.
#include "Encoder.h"
#include "KWAVFormatWriter.h"
#include "KWAVResults.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A grey frame of w x h in an 8-bit store, all samples v.
struct Grey {
  Grey(int32_t w, int32_t h) : store(1, 8, uint32_t(w * h)) {
    EXPECT_EQ(store.Allocate(), 0u);
    view = ImageView(GRectangle(0, 0, h, w), &store);
    view.Fill(77);
  }
  PlanarImageStore store;
  ImageView view;
};

// Codes the frame started on the encoder to its end; the rectangles asked for, in order.
std::vector<GRectangle> Code(Encoder& encoder, const ImageView& frame) {
  std::vector<GRectangle> asked;
  signed char done = 0;
  for (int steps = 0; !done && steps < 10000; ++steps) {
    GRectangle rect;
    EXPECT_EQ(encoder.Process(rect, done), 0u);
    if (!rect.IsEmpty()) {
      asked.push_back(rect);
      EXPECT_EQ(encoder.SetImageData(frame.SubView(rect), ImageView()), 0u);
    }
  }
  EXPECT_TRUE(done);
  return asked;
}

TEST(Encoder, CallsNeedTheirInformationInOrder) {
  KWAVFormatWriter writer;
  ASSERT_EQ(writer.SetFile(), 0u);
  Encoder encoder;
  encoder.mWorkers = 1;
  GRectangle rect;
  const GRectangle frame(0, 0, 40, 48);
  EXPECT_EQ(encoder.SetImageInfo(0, 0), kKWAVNotStarted);
  EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVNotStarted);
  ASSERT_EQ(encoder.Start(&writer), 0u);
  EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVNoImageInfo);
  ASSERT_EQ(encoder.SetImageInfo(1, 9), 0u);
  EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVNoColorInfo);
  EXPECT_EQ(encoder.SetColorLabels(nullptr, nullptr), kKWAVNoColorInfo);
  ASSERT_EQ(encoder.SetColorInfo(ColorGray_8, 0, 0xFFFFFFFF, nullptr), 0u);
  EXPECT_EQ(encoder.SetColorInfo(ColorRGB_Index, 0, 0, nullptr), kKWAVColorTableIndex);  // no table in the file
  EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVNoFrameInfo);
  ASSERT_EQ(encoder.SetFrameInfo(frame, frame, 3), 0u);
  // The first frame is frame 0; then each frame is the one after the last.
  EXPECT_EQ(encoder.StartFrame(1, rect), kKWAVFrameOutOfSequence);
  uint32_t size = 7;
  EXPECT_EQ(encoder.GetOutputDataSize(size), kKWAVNoOutputYet);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(encoder.StartFrame(0, rect), 0u);
  EXPECT_EQ(rect, frame);
  DynamicDataBuffer out;
  uint32_t count = 0;
  EXPECT_EQ(encoder.GetOutput(out, count), kKWAVNoOutputYet);  // the frame is not complete
  Grey grey(48, 40);
  Code(encoder, grey.view);
  ASSERT_EQ(encoder.EndFrame(), 0u);
  EXPECT_EQ(encoder.EndFrame(), kKWAVNoFrameStarted);
  EXPECT_EQ(encoder.StartFrame(1, rect), kKWAVNoFrameInfo);  // ending a frame forgets its information
  ASSERT_EQ(encoder.SetFrameInfo(frame, frame, 4), 0u);
  EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVFrameOutOfSequence);
  EXPECT_EQ(encoder.StartFrame(2, rect), kKWAVFrameOutOfSequence);
  ASSERT_EQ(encoder.StartFrame(1, rect), 0u);
  Code(encoder, grey.view);
  ASSERT_EQ(encoder.EndFrame(), 0u);
  ASSERT_EQ(encoder.GetOutputDataSize(size), 0u);
  EXPECT_GT(size, 0u);
  ASSERT_EQ(encoder.CreateAutomaticCurve(), 0u);
  ASSERT_EQ(encoder.GetOutputDataSize(size), 0u);
  count = size;
  ASSERT_EQ(encoder.GetOutput(out, count), 0u);
  EXPECT_EQ(count, size);
  EXPECT_EQ(encoder.End(), 0u);
  EXPECT_FALSE(encoder.Started());
}

TEST(Encoder, PanelsAreAskedForRowByRow) {
  // 600 x 300: 3 x 2 panels of at most 256 x 256, the last 88 x 44, one worker or many.
  for (uint16_t workers : {1, 3}) {
    SCOPED_TRACE(workers);
    KWAVFormatWriter writer;
    ASSERT_EQ(writer.SetFile(), 0u);
    Encoder encoder;
    encoder.mWorkers = workers;
    const GRectangle frame(0, 0, 300, 600);
    GRectangle rect;
    ASSERT_EQ(encoder.Start(&writer), 0u);
    ASSERT_EQ(encoder.SetImageInfo(0, 0), 0u);
    ASSERT_EQ(encoder.SetColorInfo(ColorGray_8, 0, 0xFFFFFFFF, nullptr), 0u);
    ASSERT_EQ(encoder.SetFrameInfo(frame, frame, 0), 0u);
    ASSERT_EQ(encoder.StartFrame(0, rect), 0u);
    EXPECT_EQ(encoder.MaxPartition(), GRectangle(0, 0, 256, 256));
    Grey grey(600, 300);
    const std::vector<GRectangle> asked = Code(encoder, grey.view);
    const std::vector<GRectangle> want = {GRectangle(0, 0, 256, 256),   GRectangle(0, 256, 256, 512),
                                          GRectangle(0, 512, 256, 600), GRectangle(256, 0, 300, 256),
                                          GRectangle(256, 256, 300, 512), GRectangle(256, 512, 300, 600)};
    EXPECT_EQ(asked, want);
    EXPECT_EQ(encoder.CurrentStep() + 1, encoder.TotalSteps());
  }
}

// A format without colour screens and no generic screens has nothing to code: the frame
// is refused when it starts instead of packing a placeholder plane that no screen takes,
// on the caller's thread and on workers alike.
TEST(Encoder, FrameWithoutScreensIsRefused) {
  for (uint16_t workers : {1, 3}) {
    SCOPED_TRACE(workers);
    KWAVFormatWriter writer;
    ASSERT_EQ(writer.SetFile(), 0u);
    Encoder encoder;
    encoder.mWorkers = workers;
    ASSERT_EQ(encoder.Start(&writer), 0u);
    ASSERT_EQ(encoder.SetImageInfo(0, 0), 0u);
    ASSERT_EQ(encoder.SetColorInfo(ColorNone_8, 0, 0xFFFFFFFF, nullptr), 0u);
    const GRectangle frame(0, 0, 64, 64);
    ASSERT_EQ(encoder.SetFrameInfo(frame, frame, 0), 0u);
    GRectangle rect;
    EXPECT_EQ(encoder.StartFrame(0, rect), kKWAVNoColorFormat);
    // One generic screen makes the same frame codable.
    ASSERT_EQ(encoder.SetColorInfo(ColorNone_8, 1, 0xFFFFFFFF, nullptr), 0u);
    ASSERT_EQ(encoder.StartFrame(0, rect), 0u);
    Grey grey(64, 64);
    signed char done = 0;
    for (int steps = 0; !done && steps < 10000; ++steps) {
      ASSERT_EQ(encoder.Process(rect, done), 0u);
      if (!rect.IsEmpty()) {
        ASSERT_EQ(encoder.SetImageData(ImageView(), grey.view.SubView(rect)), 0u);
      }
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(encoder.EndFrame(), 0u);
  }
}

}  // namespace
