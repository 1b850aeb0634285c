/*
 * Builds KWAV files from a FileSpec, reads them back through KWAVFormatReader and compares the
 * answers with the spec. Build turns the spec into bytes, and ReadFile parses them, or just a
 * leading part, and keeps the input, the reader and the parse result together. ExpectScreens then
 * compares the screen contents, while some tests also look at raw bytes, using AfterFileHeader to
 * find where the header tags end. Result 0 is success, 3 asks for more data and 4 is a refusal.
 */
#include "KWAVFormatReader.h"
#include "KWAVPackedNumber.h"
#include "KWAVTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kwavtest;

namespace {

// Ids for user data. kTwo1 is given to two entries of one frame, so that a lookup by id has more
// than one match.
constexpr uint32_t kTwo1 = 0x74776F31, kTwo2 = 0x74776F32, kFile = 0x66696C65;

// The bytes right after the file header (signature, header size, tags block).
size_t AfterFileHeader(const std::vector<uint8_t>& file) {
  StaticDataBuffer in;
  // The buffer takes a writable pointer while the argument is const, so the walk runs over a copy.
  std::vector<uint8_t> copy = file;
  in.mBytes = copy.data();
  in.mCapacity = in.mLength = uint32_t(copy.size());
  // Skips the eight signature bytes.
  in.mPosition = 8;
  uint32_t v = 0, tags = 0;
  // The header size is read only to step over it, since its own width varies between one, two and
  // four bytes.
  KWAVPackedNumber::Read(in, v);
  KWAVPackedNumber::Read(in, tags);
  // A tag is an id byte, a packed length and that many content bytes, so it can be skipped without
  // knowing its id.
  for (uint32_t i = 0; i < tags; ++i) {
    uint8_t id = 0;
    KWAVPackedNumber::ReadByte(in, id);
    KWAVPackedNumber::Read(in, v);
    in.mPosition += v;
  }
  return in.mPosition;
}

// A failed ASSERT in here returns from this helper only; the calling test carries on with its next
// statement.
void ExpectScreens(KWAVFormatReader& reader, const FileSpec& spec) {
  for (uint32_t f = 0; f < spec.frames.size(); ++f)
    for (uint32_t p = 0; p < spec.frames[f].panels.size(); ++p)
      for (uint32_t s = 0; s < spec.frames[f].panels[p].screens.size(); ++s) {
        DynamicDataBuffer screen;
        ASSERT_EQ(reader.GetScreen(f, p, s, screen), 0u) << f << "/" << p << "/" << s;
        ASSERT_EQ(Contents(screen), spec.frames[f].panels[p].screens[s].bytes) << f << "/" << p << "/" << s;
      }
}

// A clear top bit means seven bits in one byte. Otherwise the first byte holds the low six bits
// under a two-bit mark, 10 for two bytes and 11 for four, and the rest follows lowest byte first.
// So 128 is 0x80 and then 128 >> 6 = 2, and 16384 is 0xC0 and then 256 as 00 01 00. Four bytes
// leave 30 bits, hence the largest case.
TEST(KWAVPackedNumber, EncodesInOneTwoOrFourBytes) {
  struct Case { uint32_t value; std::vector<uint8_t> bytes; };
  const std::vector<Case> cases = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x02}},
      {16383, {0xBF, 0xFF}},
      {16384, {0xC0, 0x00, 0x01, 0x00}},
      {65535, {0xFF, 0xFF, 0x03, 0x00}},
      {(1u << 30) - 1, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    DynamicDataBuffer b;
    ASSERT_EQ(KWAVPackedNumber::Write(b, c.value), 0u);
    EXPECT_EQ(Contents(b), c.bytes) << c.value;
    EXPECT_EQ(KWAVPackedNumber::Length(c.value), c.bytes.size());
    // Writing left the position at the end, so it must go back before the number can be read.
    b.Rewind();
    uint32_t v = 0;
    ASSERT_EQ(KWAVPackedNumber::Read(b, v), 0u);
    EXPECT_EQ(v, c.value);
    // Cut anywhere inside, the number is not there yet.
    for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
      // BufferOf returns a bare pointer, which the caller has to free here.
      std::unique_ptr<DataBuffer> part(BufferOf(c.bytes.data(), cut));
      EXPECT_EQ(KWAVPackedNumber::Read(*part, v), 3u) << c.value << " cut " << cut;
    }
  }
}

TEST(KWAVFile, StandaloneScreensFollowTheFileHeaderDirectly) {
  // Gray: "S", code 1, no label. Code 0 (one generic component): "S", 0, the label.
  for (uint8_t code : {uint8_t(1), uint8_t(0)}) {
    FileSpec spec;
    FrameSpec frame;
    frame.code = code;
    if (code == 0) frame.labels = {"mask"};
    // The arguments are width, height, number of screens, segment sizes, and padded width and
    // height.
    frame.panels = {Panel(40, 24, 1, {30, 50, 20}, 40, 24)};
    spec.frames = {frame};
    spec.userData = {{0, 0x61626364, "frame note"}};
    std::vector<uint8_t> file;
    ASSERT_EQ(Build(spec, file), 0u);
    EXPECT_EQ(std::memcmp(file.data(), "KWAV\r\n\x89\n", 8), 0);
    const size_t at = AfterFileHeader(file);
    // Keeps the reads of the marker, the code and the label, up to at + 6, inside the file.
    ASSERT_LT(at + 8, file.size());
    EXPECT_EQ(file[at], 'S');
    EXPECT_EQ(file[at + 1], code);
    if (code == 0) {
      EXPECT_EQ(file[at + 2], 4);
      EXPECT_EQ(std::memcmp(&file[at + 3], "mask", 4), 0);
    }
    ReadFile read(file);
    ASSERT_EQ(read.result, 0u);
    ASSERT_TRUE(read.reader.HeaderComplete());
    KWAVImage image;
    ASSERT_EQ(read.reader.GetImage(image), 0u);
    EXPECT_EQ(image.frameCount, 1u);
    EXPECT_EQ(image.buildNumber, kKWAVBuildNumber);
    EXPECT_EQ(image.multiFrame, 0);
    KWAVFrame f;
    ASSERT_EQ(read.reader.GetFrame(0, f), 0u);
    // The spec gives this frame no bounds; they come from its only panel. A rectangle lists top,
    // left, bottom and right, so a panel 40 wide and 24 high ends in 24, 40.
    EXPECT_EQ(f.bounds, GRectangle(0, 0, 24, 40));
    EXPECT_EQ(f.colorSpace.colorSpaceCode, code);
    EXPECT_EQ(f.colorSpace.labelCount, code == 0 ? 1 : 0);
    EXPECT_EQ(f.panelCount, 1u);
    // The frame's user data travels in the standalone screen's tags.
    uint32_t count = 0, id = 0, length = 0;
    ASSERT_EQ(read.reader.GetNumUserDataTags(0, count), 0u);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(read.reader.GetUserInfo(0, 0, id, length), 0u);
    EXPECT_EQ(id, 0x61626364u);
    EXPECT_EQ(length, 10u);
    ExpectScreens(read.reader, spec);
    EXPECT_EQ(read.reader.TotalSize(), file.size());
  }
}

TEST(KWAVFile, MultiPanelFrameUsesDefaultSizeAndRasterPositions) {
  FileSpec spec;
  FrameSpec frame;
  frame.code = 4;  // RGB: three screens
  frame.bounds = GRectangle(0, 0, 300, 600);
  // 600 x 300 in 256 x 256 panels: three columns, two rows.
  const uint32_t widths[3] = {256, 256, 88}, heights[2] = {256, 44};
  for (uint32_t row = 0; row < 2; ++row)
    for (uint32_t col = 0; col < 3; ++col)
      frame.panels.push_back(Panel(widths[col], heights[row], 3, {20, 100 + 10 * col, 300}, widths[col] == 88 ? 88 : 256,
                                   heights[row] == 44 ? 48 : 256));
  spec.frames = {frame};
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  const size_t at = AfterFileHeader(file);
  EXPECT_EQ(file[at], 'F');
  ReadFile read(file);
  ASSERT_EQ(read.result, 0u);
  // Panels run left to right, then down. Panel 5 is row 1, column 2, so it starts at top 256 and
  // left 512 and ends at the frame's edge, 300 and 600.
  const GRectangle want[6] = {{0, 0, 256, 256},   {0, 256, 256, 512},   {0, 512, 256, 600},
                              {256, 0, 300, 256}, {256, 256, 300, 512}, {256, 512, 300, 600}};
  for (uint32_t p = 0; p < 6; ++p) {
    KWAVPanel panel;
    ASSERT_EQ(read.reader.GetPanel(0, p, panel), 0u);
    EXPECT_EQ(panel.bounds, want[p]) << p;
    EXPECT_EQ(panel.screenCount, 3);
    // The bottom row is 44 high but padded to 48; the bounds above keep the real height.
    EXPECT_EQ(panel.paddedHeight, p < 3 ? 256u : 48u);
  }
  uint32_t w = 0, h = 0;
  ASSERT_EQ(read.reader.MaximumPanelSizes(0, w, h), 0u);
  EXPECT_EQ(w, 256u);
  EXPECT_EQ(h, 256u);
  ExpectScreens(read.reader, spec);
  uint32_t maxima[3] = {};
  ASSERT_EQ(read.reader.MaximumScreenSizes(0, maxima), 0u);
  // The largest middle segment is in the third column, 100 + 10 * 2 = 120, so screen 0 needs at
  // most 440 bytes. Screen 2 is 18 bytes longer.
  EXPECT_EQ(maxima[0], 20u + 120 + 300);
  EXPECT_EQ(maxima[2], 20u + 120 + 300 + 18);
  EXPECT_EQ(read.reader.TotalSize(), file.size());
  // Several panel readers kept at once give the same screens in any order.
  ASSERT_EQ(read.reader.SetPanelCaching(3), 0u);
  // Six panels share three readers, and panels 0 and 1 are asked for again after others. A reader
  // that is kept or reused must not return another panel's bytes.
  for (uint32_t p : {0u, 1u, 2u, 0u, 3u, 5u, 1u, 4u}) {
    DynamicDataBuffer screen;
    ASSERT_EQ(read.reader.GetScreen(0, p, 1, screen), 0u);
    EXPECT_EQ(Contents(screen), spec.frames[0].panels[p].screens[1].bytes) << p;
  }
}

TEST(KWAVFile, PaddedFirstPanelMeansNoDefaultSize) {
  FileSpec spec;
  FrameSpec frame;
  frame.code = 1;
  frame.bounds = GRectangle(0, 0, 20, 40);
  frame.panels = {Panel(20, 20, 1, {10, 10}, 24, 24), Panel(20, 20, 1, {10, 12}, 24, 24)};
  spec.frames = {frame};
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  ReadFile read(file);
  ASSERT_EQ(read.result, 0u);
  KWAVPanel panel;
  ASSERT_EQ(read.reader.GetPanel(0, 1, panel), 0u);
  // The second panel starts at the real width of the first, 20, and not at its padded width of 24.
  EXPECT_EQ(panel.bounds, GRectangle(0, 20, 20, 40));
  EXPECT_EQ(panel.paddedWidth, 24u);
  ExpectScreens(read.reader, spec);
}

TEST(KWAVFile, MultiFrameImagesKeepCanvasValuesAndPerFrameUserData) {
  FileSpec spec;
  spec.multiFrame = 1;
  spec.imageValue = 77;
  FrameSpec a, b, none;
  a.code = 4;
  a.bounds = GRectangle(0, 0, 100, 100);
  a.frameValue = 5;
  a.panels = {Panel(100, 100, 3, {40, 80, 120}, 104, 104)};
  b.code = 4;
  b.bounds = GRectangle(50, 50, 150, 120);
  b.frameValue = 6;
  b.panels = {Panel(70, 100, 3, {10, 20, 30}, 72, 104)};
  none.code = 4;  // no panels: written "N"
  spec.frames = {a, none, b};
  // Frame number 0xFFFFFFFF marks data of the whole file. It stands between the entries of frame 2
  // to show that the levels are sorted out while the order within a frame is kept.
  spec.userData = {{2, kTwo1, "first"}, {0xFFFFFFFF, kFile, "whole file"}, {2, kTwo2, "second"},
                   {2, kTwo1, "third"}};
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  const size_t at = AfterFileHeader(file);
  ASSERT_EQ(file[at], 'I');
  EXPECT_EQ(file[at + 1], 120);  // right edge of the union
  // As a packed number 150 also begins with the byte 150: its low six bits are 22, and 0x80 + 22 =
  // 0x96. A second byte of 2 completes it.
  EXPECT_EQ(file[at + 2], 150);  // bottom edge
  ReadFile read(file);
  ASSERT_EQ(read.result, 0u);
  KWAVImage image;
  ASSERT_EQ(read.reader.GetImage(image), 0u);
  EXPECT_EQ(image.bounds, GRectangle(0, 0, 150, 120));
  EXPECT_EQ(image.frameCount, 3u);
  EXPECT_EQ(image.multiFrame, 1);
  EXPECT_EQ(image.imageValue, 77u);
  KWAVFrame f;
  ASSERT_EQ(read.reader.GetFrame(2, f), 0u);
  EXPECT_EQ(f.bounds, GRectangle(50, 50, 150, 120));
  EXPECT_EQ(f.frameValue, 6u);
  // The same KWAVFrame is filled again, so values of frame 2 must not survive in the answer for
  // the empty frame.
  ASSERT_EQ(read.reader.GetFrame(1, f), 0u);
  EXPECT_TRUE(f.bounds.IsEmpty());
  EXPECT_EQ(f.panelCount, 0u);
  EXPECT_EQ(f.colorTableIndex, kNoColorTable);
  uint32_t count = 0;
  ASSERT_EQ(read.reader.GetNumUserDataTags(KWAVFormatReader::kFileLevel, count), 0u);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(read.reader.GetNumUserDataTags(0, count), 0u);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(read.reader.GetNumUserDataTagsByID(2, kTwo1, count), 0u);
  EXPECT_EQ(count, 2u);
  // The list call is given no array size, so the caller must first ask for the count and provide
  // that much room.
  uint32_t list[2] = {};
  ASSERT_EQ(read.reader.GetUserDataIndexListByID(2, kTwo1, list), 0u);
  // Indexes count within the frame: "first" is 0, "second" is 1 and "third" is 2.
  EXPECT_EQ(list[0], 0u);
  EXPECT_EQ(list[1], 2u);
  DynamicDataBuffer data;
  ASSERT_EQ(read.reader.GetUserData(2, 2, data), 0u);
  const std::vector<uint8_t> third = {'t', 'h', 'i', 'r', 'd'};
  EXPECT_EQ(Contents(data), third);
  uint32_t id = 0, length = 0;
  EXPECT_EQ(read.reader.GetUserInfo(2, 3, id, length), 4u);  // past the last entry
  ExpectScreens(read.reader, spec);
  EXPECT_EQ(read.reader.TotalSize(), file.size());
}

TEST(KWAVFile, SignatureAndHeaderSizeArrivals) {
  FileSpec spec;
  FrameSpec frame;
  frame.panels = {Panel(8, 8, 1, {200, 2000})};
  spec.frames = {frame};
  std::string noise(300, ' ');
  // A run of equal bytes would pack into very little and leave the header size below 128; varied
  // bytes keep it above.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919u) >> 3);
  spec.userData = {{0xFFFFFFFF, 1, noise}};  // the header size needs two bytes
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  ReadFile three(file, 3);
  EXPECT_EQ(three.result, 3u);
  // Nine bytes hold the signature and half of the two-byte header size. That is accepted as a good
  // start, but the size stays 0 until its second byte arrives.
  ReadFile nine(file, 9);
  EXPECT_EQ(nine.result, 0u);
  EXPECT_EQ(nine.reader.HeaderSize(), 0u);
  EXPECT_FALSE(nine.reader.HeaderComplete());
  std::vector<uint8_t> bad = file;
  bad[3] = 'X';
  ReadFile wrong(bad);
  // A wrong signature gives 4 and not 3, because more data could not mend it.
  EXPECT_EQ(wrong.result, 4u);
  EXPECT_EQ(KWAVFormatReader::TestIfValid(wrong.input), 4u);
  EXPECT_EQ(KWAVFormatReader::TestIfValid(three.input), 3u);
  ReadFile whole(file);
  EXPECT_EQ(KWAVFormatReader::TestIfValid(whole.input), 0u);
}

}  // namespace
