/*
 * Checks KWAVFormatWriter by building small files through Build and then comparing, parsing or
 * rereading the bytes. State that exists only between measuring and writing is reached through the
 * afterMeasure callback, which stores what it sees in locals of the test for checking once Build
 * returns.
 */
#include "KWAVFormatReader.h"
#include "KWAVTestFiles.h"

#include <gtest/gtest.h>

using namespace kwavtest;

namespace {

FileSpec ThreePanels() {
  FileSpec spec;
  FrameSpec frame;
  frame.code = 4;
  // 64 high and 96 wide, which is three 32 x 64 panels side by side. A test that adds a fourth
  // panel has to widen this to 128.
  frame.bounds = GRectangle(0, 0, 64, 96);
  for (int i = 0; i < 3; ++i) frame.panels.push_back(Panel(32, 64, 3, {30, 60, 120, 240}));
  spec.frames = {frame};
  return spec;
}

TEST(KWAVWriter, SegmentSharesAndCurveGrowth) {
  FileSpec spec = ThreePanels();
  spec.curve = {{0, 0}, {6553, 6553}, {65535, 65535}};
  uint32_t before = 0;
  float first = -1, last = -1, middle = -1;
  uint16_t segments = 0;
  BuildOptions options;
  options.lengthBeforeCurve = &before;
  options.afterMeasure = [&](KWAVFormatWriter& writer) {
    writer.GetNumSegments(segments);
    first = writer.GetSegmentPercentage(0);
    middle = writer.GetSegmentPercentage(2);
    last = writer.GetSegmentPercentage(uint16_t(segments - 1));
  };
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file, options), 0u);
  EXPECT_EQ(segments, 5);  // the header segment and the screens' four
  EXPECT_EQ(first, 0.0f);
  EXPECT_GT(middle, 0.0f);
  EXPECT_LT(middle, 1.0f);
  EXPECT_EQ(last, 1.0f);
  // The curve tag: id, length, pair count, top file size (4 bytes), two pairs.
  EXPECT_GE(file.size(), before + 2 + 1 + 4 + 4);
  StaticDataBuffer in(file.data(), uint32_t(file.size()), uint32_t(file.size()));
  KWAVFormatReader reader;
  ASSERT_EQ(reader.SetBuffer(&in), 0u);
  EXPECT_EQ(reader.GetNumSegments(), 5u);
  uint64_t total = 0;
  // The reader's segments must cover the file completely: header and curve included, their sizes
  // add up to its length.
  for (uint16_t k = 0; k < 5; ++k) total += reader.GetSegmentSize(k);
  EXPECT_EQ(total, file.size());
  EXPECT_EQ(reader.GetSegmentSize(0), reader.HeaderSize());
}

TEST(KWAVWriter, PiecesGiveTheSameBytesAsOneWrite) {
  FileSpec spec = ThreePanels();
  spec.frames[0].panels.push_back(Panel(32, 64, 3, {300, 600, 1200}));
  spec.frames[0].bounds = GRectangle(0, 0, 64, 128);
  std::vector<uint8_t> whole, pieces;
  ASSERT_EQ(Build(spec, whole), 0u);
  // A fresh spec with the default seed gets the same screen bytes, so a difference can come only
  // from writing in pieces.
  FileSpec again = ThreePanels();
  again.frames[0].panels.push_back(Panel(32, 64, 3, {300, 600, 1200}));
  again.frames[0].bounds = GRectangle(0, 0, 64, 128);
  BuildOptions options;
  options.pieceSize = 1000;
  ASSERT_EQ(Build(again, pieces, options), 0u);
  // More than 3000 bytes at 1000 a piece takes at least four pieces, so the writer has to resume
  // several times.
  ASSERT_GT(whole.size(), 3000u);
  EXPECT_EQ(pieces, whole);
}

TEST(KWAVWriter, SecondFrameMakesAMultiFrameImage) {
  FileSpec one;
  FrameSpec frame;
  frame.code = 1;
  frame.bounds = GRectangle(0, 0, 16, 16);
  frame.panels = {Panel(16, 16, 1, {5, 9}), Panel(16, 16, 1, {5, 9})};
  frame.bounds = GRectangle(0, 0, 16, 32);
  one.frames = {frame};
  std::vector<uint8_t> single, multi;
  ASSERT_EQ(Build(one, single), 0u);
  FileSpec two = one;
  // multiFrame is 0 in both specs, so the marker can change only because of the added frame.
  two.frames.push_back(frame);
  ASSERT_EQ(Build(two, multi), 0u);
  auto marker = [](const std::vector<uint8_t>& file) {
    // Skips eight bytes and then a size of variable length, in which a set top bit means another
    // byte follows.
    size_t at = 8;
    while (file[at] & 0x80) ++at;  // the header size
    ++at;
    const uint8_t tags = file[at++];
    for (uint8_t t = 0; t < tags; ++t) {
      ++at;
      // Steps over the length byte and the payload; a payload of 4 makes the whole tag 6 bytes
      // with its id.
      at += 1 + file[at];
    }
    return file[at];
  };
  EXPECT_EQ(marker(single), 'F');
  EXPECT_EQ(marker(multi), 'I');
}

TEST(KWAVWriter, FailedWritesAndLateUserDataAreReported) {
  FileSpec spec = ThreePanels();
  // Both starting values differ from the expected ones, so the test also fails if the callback
  // never runs.
  bool refused = false;
  uint32_t fullResult = 0;
  BuildOptions options;
  options.afterMeasure = [&](KWAVFormatWriter& writer) {
    // After measuring, an entry could no longer be laid out.
    refused = writer.SetUserData(0xFFFFFFFF, 1, BufferOf("late", 4)) == 4;
    std::vector<uint8_t> small(10);
    StaticDataBuffer target(small.data(), 10, 0);
    // Ten bytes cannot hold the file. Build then writes from the same writer and must succeed, so
    // a failed write has to leave it usable.
    fullResult = writer.Write(target);
  };
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file, options), 0u);
  EXPECT_TRUE(refused);
  EXPECT_EQ(fullResult, 2u);
}

}  // namespace
