// A written file describes itself exactly, whatever its number of panels: the header size
// it stores is where its headers end, its total size is its length, every cut-off copy is
// reported incomplete, and decoding can start from exactly the header segment.
#include "CodecTestSupport.h"

#include "KWAVFormatReader.h"

#include <ResizeEngine/StaticDataBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace codectest;

namespace {

constexpr uint32_t kGray8 = 0x10E;  // grey, 8 bits, top row first

struct Sized {
  uint32_t width;
  uint32_t height;
  uint32_t panels;
};

// The input state and header size the decompressor reports for the bytes.
STSetInputBufferStruct InputState(const std::vector<uint8_t>& bytes) {
  STSetInputBufferStruct input{};
  input.StructSize = sizeof input;
  input.Length = uint32_t(bytes.size());
  input.Bytes = bytes.data();
  uint64_t handle = 0;
  if (STOpenDecompressor(&handle) != 0) return input;
  STSetInputBuffer(handle, &input);
  STCloseDecompressor(handle);
  return input;
}

TEST(CodecFileSizes, StoredSizesMatchTheBytesForAnyNumberOfPanels) {
  for (const Sized s : {Sized{200, 150, 1}, Sized{512, 512, 4}, Sized{600, 300, 6}, Sized{1800, 1800, 64}}) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    CallerBuffers image(kGray8, 0, s.width, s.height);
    ASSERT_TRUE(image.Valid());
    image.FillPattern(s.panels);
    const std::vector<uint8_t> file = Compress(image, kGray8, 0);
    ASSERT_FALSE(file.empty());

    StaticDataBuffer whole(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), uint32_t(file.size()));
    KWAVFormatReader reader;
    ASSERT_EQ(reader.SetBuffer(&whole), 0u);
    ASSERT_TRUE(reader.HeaderComplete());
    KWAVFrame frame;
    ASSERT_EQ(reader.GetFrame(0, frame), 0u);
    ASSERT_EQ(frame.panelCount, s.panels);
    EXPECT_EQ(reader.TotalSize(), file.size());

    const STSetInputBufferStruct full = InputState(file);
    EXPECT_EQ(full.InputState, 3u);
    const uint32_t header = full.HeaderSize;
    ASSERT_GT(header, 8u);
    ASSERT_LT(header, file.size());

    // The header segment alone is enough to start, and holds every header: one byte less is not.
    std::vector<uint8_t> prefix(file.begin(), file.begin() + header);
    EXPECT_EQ(InputState(prefix).InputState, 2u);
    CallerBuffers early(kGray8, 0, s.width, s.height);
    EXPECT_EQ(Decompress(prefix, early, kGray8, 0), 0);
    prefix.pop_back();
    EXPECT_LT(InputState(prefix).InputState, 2u);

    // Every cut-off copy is incomplete: all cuts of the smaller files, and for the largest
    // the last few hundred bytes and a spread over the rest.
    const size_t step = file.size() > 100000 ? 997 : 1;
    for (size_t cut = header; cut < file.size(); cut += (file.size() - cut <= 400 ? 1 : step)) {
      const std::vector<uint8_t> part(file.begin(), file.begin() + cut);
      const uint32_t state = InputState(part).InputState;
      ASSERT_EQ(state, 2u) << "cut to " << cut << " of " << file.size();
    }

    CallerBuffers out(kGray8, 0, s.width, s.height);
    ASSERT_EQ(Decompress(file, out, kGray8, 0), 0);
    EXPECT_TRUE(SameSamples(image, out));
  }
}

}  // namespace
