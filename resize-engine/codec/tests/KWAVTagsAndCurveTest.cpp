/*
 * Checks the header tags at byte level and through whole files, then the Curve class, and last the
 * CurveCalculator that rests on both. A curve pairs a file size with a display scale, both as
 * fractions where 65535 is the whole. The byte tests call the tag and file writers directly, while
 * the others go through Build and ReadFile. The calculator needs a parsed reader, a frame and a
 * display rectangle before it can turn a wanted size into a data length, or the data at hand into
 * a size.
 */
#include "CurveCalculator.h"
#include "KWAVFileWriter.h"
#include "KWAVFormatReader.h"
#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"
#include "KWAVTestFiles.h"

#include <gtest/gtest.h>

using namespace kwavtest;

namespace {

// One frame with a single one-screen panel and no tags of its own; tests change the returned spec
// before they build it.
FileSpec GrayFile(std::vector<uint32_t> segments = {100, 200, 400}) {
  FileSpec spec;
  FrameSpec frame;
  frame.panels = {Panel(64, 32, 1, segments)};
  spec.frames = {frame};
  return spec;
}

TEST(KWAVHeaderTags, ShortContentIsWrittenRaw) {
  const uint8_t ten = 10;
  KWAVHeaderTagWriter tag(kTagBuildNumber, BufferOf(&ten, 1));
  DynamicDataBuffer out;
  ASSERT_EQ(tag.Write(out), 0u);
  // Id byte, length 1, then the content byte itself.
  EXPECT_EQ(Contents(out), (std::vector<uint8_t>{0x40, 0x01, 0x0A}));
}

TEST(KWAVHeaderTags, CompressibleContentIsWrittenPacked) {
  // A user-data tag: the count, one entry (4 id bytes, length 3000, 3000 zeros).
  std::vector<uint8_t> content = {1, 'a', 'b', 'c', 'd', 0xB8, 0x2E};
  // 3000 is packed as 0xB8, 0x2E: its low six bits are 56, and 3000 >> 6 is 46. With the count,
  // the id and this length the content is 1 + 4 + 2 + 3000 = 3007 bytes.
  content.resize(3007, 0);
  KWAVHeaderTagWriter tag(kTagUserData, BufferOf(content.data(), content.size()));
  DynamicDataBuffer out;
  ASSERT_EQ(tag.Write(out), 0u);
  std::vector<uint8_t> bytes = Contents(out);
  ASSERT_GT(bytes.size(), 5u);
  // The user-data id 0x70 with its top bit set, which marks packed content.
  EXPECT_EQ(bytes[0], 0xF0);
  out.mPosition = 1;
  uint32_t length = 0, unpacked = 0;
  ASSERT_EQ(KWAVPackedNumber::Read(out, length), 0u);
  const uint32_t start = out.mPosition;
  ASSERT_EQ(KWAVPackedNumber::Read(out, unpacked), 0u);
  EXPECT_EQ(unpacked, 3007u);
  EXPECT_EQ(out.mPosition - start, 2u);
  // The stored length covers the two bytes of the unpacked size as well as the packed data, so it
  // is counted from start.
  EXPECT_EQ(start + length, bytes.size());
  EXPECT_LT(length, 100u);
}

TEST(KWAVHeaderTags, CurveBytes) {
  struct Case { std::vector<std::pair<uint16_t, uint16_t>> points; std::vector<uint8_t> bytes; };
  const std::vector<Case> cases = {
      // Top point stored first, then one pair down to (0, 65469).
      {{{0, 65469}, {65535, 65535}}, {0x01, 0xFF, 0xFF, 0x03, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x42}},
      // Last point below full scale: a top point at 49151 = 30000 + 25535 * 30000 / 40000
      // is synthesized and every point follows.
      {{{0, 0}, {30000, 40000}},
       {0x02, 0xFF, 0xFF, 0x02, 0x00, 0x8F + 0x40, 0x2A + 0x13, 0x01, 0x00, 0x3F + 0x80, 0xE3, 0x01, 0x00, 0xF0,
        0xD4, 0x01, 0x00, 0xC0, 0x71, 0x02, 0x00}},
  };
  for (const auto& c : cases) {
    auto* curve = new Curve();
    for (auto [f, d] : c.points) ASSERT_EQ(curve->Add(f, d), 0u);
    DynamicDataBuffer out;
    ASSERT_EQ(KWAVFileWriter::WriteCurve(curve, out), 0u);
    // WriteCurve leaves the curve with the caller.
    delete curve;
    // Decode what was written and compare points rather than hand-packed numbers.
    out.Rewind();
    uint32_t pairs = 0, top = 0;
    ASSERT_EQ(KWAVPackedNumber::Read(out, pairs), 0u);
    ASSERT_EQ(KWAVPackedNumber::Read(out, top), 0u);
    if (c.points.back().second == 65535) {
      EXPECT_EQ(Contents(out), c.bytes);
      // The top point is not counted as a pair, so two points give one pair. Pairs hold steps down
      // from the point above: 65535 - 0 and 65535 - 65469 = 66, or 0x42.
      EXPECT_EQ(pairs, 1u);
    } else {
      EXPECT_EQ(pairs, 2u);
      EXPECT_EQ(top, 49151u);
      uint32_t dF = 0, dS = 0;
      ASSERT_EQ(KWAVPackedNumber::Read(out, dF), 0u);
      ASSERT_EQ(KWAVPackedNumber::Read(out, dS), 0u);
      // Steps down from the added top point to (30000, 40000): 49151 - 30000 = 19151, and 65535 -
      // 40000 = 25535.
      EXPECT_EQ(dF, 19151u);
      EXPECT_EQ(dS, 25535u);
    }
  }
}

TEST(KWAVHeaderTags, CurveReadsBackFromTheFile) {
  FileSpec spec = GrayFile();
  spec.curve = {{0, 0}, {50000, 60535}, {60000, 65535}};
  uint32_t before = 0;
  std::vector<uint8_t> file;
  BuildOptions options;
  options.lengthBeforeCurve = &before;
  ASSERT_EQ(Build(spec, file, options), 0u);
  // The curve tag: id, length, p, F and two pairs, all but F one or two bytes.
  EXPECT_GT(file.size(), before);
  ReadFile read(file);
  ASSERT_EQ(read.result, 0u);
  ASSERT_TRUE(read.reader.HasCurve());
  Curve curve;
  ASSERT_EQ(read.reader.GetCurve(curve), 0u);
  ASSERT_EQ(curve.NumPoints(), 3u);
  // The last point already has the full display scale, so no top point is added and exactly the
  // three given points return, in rising order.
  const uint16_t want[3][2] = {{0, 0}, {50000, 60535}, {60000, 65535}};
  for (unsigned i = 0; i < 3; ++i) {
    Fraction f = 0, d = 0;
    ASSERT_EQ(curve.GetPoint(i, f, d), 0u);
    EXPECT_EQ(f, want[i][0]);
    EXPECT_EQ(d, want[i][1]);
  }
}

TEST(KWAVHeaderTags, ColorTablesRawAndPacked) {
  FileSpec spec = GrayFile();
  std::vector<uint32_t> two = {0x0000FF, 0x00FF00};
  std::vector<uint32_t> sixteen;
  for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x010203);
  std::vector<uint32_t> full;  // 256 colours repeating: compresses, so the tag is packed
  for (uint32_t i = 0; i < 256; ++i) full.push_back((i % 4) * 0x404040);
  spec.colorTables = {two, sixteen, full};
  spec.frames[0].colorTableIndex = 1;
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  ReadFile read(file);
  ASSERT_EQ(read.result, 0u);
  EXPECT_EQ(read.reader.NumColorTables(), 3u);
  ImageColorTable table;
  ASSERT_EQ(read.reader.GetColorTable(1, table), 0u);
  ASSERT_EQ(table.mNumColors, 16);
  EXPECT_EQ(table.mIndexValue, 0xFFFF);
  // Red is the lowest byte of a colour value: 5 * 0x010203 = 0x050A0F gives red 15, green 10 and
  // blue 5.
  EXPECT_EQ(table.mTable[5].mRed, 15);
  EXPECT_EQ(table.mTable[5].mGreen, 10);
  EXPECT_EQ(table.mTable[5].mBlue, 5);
  ASSERT_EQ(read.reader.GetColorTable(2, table), 0u);
  ASSERT_EQ(table.mNumColors, 256);
  // Entry 255 repeats entry 3, as 255 % 4 = 3, and 3 * 0x40 = 0xC0.
  EXPECT_EQ(table.mTable[255].mRed, 0xC0);
  EXPECT_EQ(read.reader.GetColorTable(3, table), 4u);
  KWAVFrame frame;
  ASSERT_EQ(read.reader.GetFrame(0, frame), 0u);
  EXPECT_EQ(frame.colorTableIndex, 1u);
  // The colour-table content begins with the count and the first table's count byte.
  ImageColorTable* tables[1] = {new ImageColorTable()};
  tables[0]->mNumColors = 256;
  tables[0]->Allocate();
  DynamicDataBuffer out;
  ASSERT_EQ(KWAVFileWriter::WriteColorTables(1, tables, out), 0u);
  std::vector<uint8_t> bytes = Contents(out);
  EXPECT_EQ(bytes[0], 1);
  // A table of 256 colours does not fit a byte count, so the count is stored less one.
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0);  // no special index
  delete tables[0];
}

TEST(KWAVHeaderTags, FrameLevelColourTableTagFailsTheParse) {
  // Laid out by hand to place a colour-table tag inside a frame header, where the reader must
  // refuse it.
  const uint8_t file[] = {'K', 'W', 'A', 'V', 0x0D, 0x0A, 0x89, 0x0A, 40, 0,  // header size, no tags
                          'F', 1, 0, 0, 8, 8, 8, 8, 2,                     // gray 8x8, 8x8 panels, 2 of them
                          1, 4, 4, 2, 2,                                   // one segment: chunks, sizes
                          1, 0x31, 1, 0};                                  // tags: one colour-table tag
  std::vector<uint8_t> bytes(file, file + sizeof(file));
  ReadFile read(bytes);
  EXPECT_EQ(read.result, 4u);
  // The same frame with a user-data tag parses.
  bytes[sizeof(file) - 3] = 0x70;
  // Only the id byte was changed, so the refusal above depends on the kind of tag and not on its
  // position or length. The content byte 0 then counts no user-data entries.
  ReadFile userData(bytes);
  EXPECT_EQ(userData.result, 0u);
  EXPECT_TRUE(userData.reader.HeaderComplete());
}

TEST(Curve, AddDeleteAndConflicts) {
  Curve c;
  ASSERT_EQ(c.Add(30000, 20000), 0u);
  // Adding a point that is already there succeeds and changes nothing.
  EXPECT_EQ(c.Add(30000, 20000), 0u);
  EXPECT_EQ(c.NumPoints(), 1u);
  // A point that shares just one coordinate with another is refused. Two answers for one value
  // would make the curve useless for looking up in one of the two directions.
  EXPECT_EQ(c.Add(30000, 21000), 52u);
  EXPECT_EQ(c.Add(31000, 20000), 52u);
  ASSERT_EQ(c.Add(10, 5), 0u);
  ASSERT_EQ(c.Add(65535, 65535), 0u);
  Fraction f = 0, d = 0;
  // Points are kept sorted, so (10, 5) is at index 0 although it was added second.
  ASSERT_EQ(c.GetPoint(0, f, d), 0u);
  EXPECT_EQ(f, 10);
  EXPECT_EQ(c.GetPoint(3, f, d), 51u);
  ASSERT_EQ(c.DeleteByFileSize(65535), 0u);
  EXPECT_EQ(c.DeleteByFileSize(65535), 51u);
  ASSERT_EQ(c.GetPoint(1, f, d), 0u);
  EXPECT_EQ(f, 30000);
  // Two points are left, at indexes 0 and 1, so index 2 is out of range.
  EXPECT_EQ(c.Delete(2u), 51u);
  ASSERT_EQ(c.DeleteByDisplayScale(5), 0u);
  EXPECT_EQ(c.NumPoints(), 1u);
}

TEST(Curve, InterpolatesAndExtrapolates) {
  Curve c;
  c.Add(0, 0);
  c.Add(6553, 6553);
  c.Add(65535, 65535);
  Fraction v = 0;
  // Takes a display scale and returns the file size for it; InterpretDisplayScale goes the other
  // way.
  ASSERT_EQ(c.InterpretFileSize(32768, v), 0u);
  // Between (6553, 6553) and (65535, 65535), single precision.
  const float t = float(32768 - 6553) / float(65535 - 6553);
  // The expected value repeats the sum in float and cuts off the fraction, since rounding could
  // put it one away from 32768.
  EXPECT_EQ(v, Fraction(6553 + int32_t(float(65535 - 6553) * t)));
  ASSERT_EQ(c.InterpretDisplayScale(65535, v), 0u);
  EXPECT_EQ(v, 65535);

  Curve two;
  two.Add(65535, 65535);
  two.Add(0, 65469);
  ASSERT_EQ(two.InterpretFileSize(60000, v), 0u);
  // The line climbs 65535 in file size over only 66 steps of display scale. At 60000, which is
  // 5469 steps below its start, it would be far below zero, so the result is held at 0.
  EXPECT_EQ(v, 0);  // extrapolated below the first point
  ASSERT_EQ(two.InterpretFileSize(65469, v), 0u);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(two.InterpretFileSize(65500, v), 0u);
  // 65500 lies 31 of 66 steps up the line, a little under half the file.
  EXPECT_GT(v, 0);
  EXPECT_LT(v, 65535);

  Curve one;
  one.Add(1, 1);
  // A single point gives no line to follow.
  EXPECT_EQ(one.InterpretFileSize(5, v), 51u);
}

TEST(CurveCalculator, BestLengthAndDimensions) {
  FileSpec spec = GrayFile({1000, 3000, 6000});
  spec.frames[0].panels[0].width = 200;
  spec.frames[0].panels[0].height = 100;
  spec.curve = {{0, 0}, {6553, 6553}, {65535, 65535}};
  std::vector<uint8_t> file;
  ASSERT_EQ(Build(spec, file), 0u);
  ReadFile whole(file);
  ASSERT_EQ(whole.result, 0u);
  CurveCalculator calc;
  uint32_t length = 0;
  // The three failures show the order of the checks: first the reader, then the frame, then the
  // display rectangle.
  EXPECT_EQ(calc.BestLength(length), 20u);
  ASSERT_EQ(calc.SetReader(&whole.reader), 0u);
  EXPECT_EQ(calc.BestLength(length), 41u);
  calc.mFrame = 0;
  EXPECT_EQ(calc.BestLength(length), 26u);
  // The panel is 200 wide and 100 high, so these are its full size and four times that. Neither
  // can use more than the whole file.
  for (GRectangle display : {GRectangle(0, 0, 100, 200), GRectangle(0, 0, 400, 800)}) {
    calc.mDisplay = display;
    ASSERT_EQ(calc.BestLength(length), 0u);
    EXPECT_EQ(length, file.size());
  }
  // A tenth of the size needs about a tenth of the data after the header.
  calc.mDisplay = GRectangle(0, 0, 10, 20);
  ASSERT_EQ(calc.BestLength(length), 0u);
  const uint32_t header = whole.reader.HeaderSize();
  // The display is a tenth in both directions, and the curve point (6553, 6553) maps a tenth of
  // the scale to a tenth of the data. The header is needed in full on top of that, and a ninth
  // leaves room for rounding.
  EXPECT_LT(length, header + (file.size() - header) / 9);
  EXPECT_GT(length, header);

  calc.mDisplay = calc.mRegion = GRectangle(0, 0, 100, 200);
  GRectangle display, region;
  ASSERT_EQ(calc.BestDimensions(display, region), 0u);
  // With the whole file at hand the wanted display comes back unchanged.
  EXPECT_EQ(display, GRectangle(0, 0, 100, 200));

  // With half the data present the display shrinks to what those bytes show.
  ReadFile half(file, header + (file.size() - header) / 2);
  CurveCalculator partial;
  ASSERT_EQ(partial.SetReader(&half.reader), 0u);
  partial.mFrame = 0;
  partial.mDisplay = partial.mRegion = GRectangle(0, 0, 100, 200);
  ASSERT_EQ(partial.BestDimensions(display, region), 0u);
  EXPECT_LT(display.Width(), 200u);
  // The curve is nearly a straight diagonal, so half the data should show about half the width,
  // near 100. The bounds are wide because data is only usable in steps.
  EXPECT_GT(display.Width(), 80u);
  // Region and display went in equal and must be scaled alike.
  EXPECT_EQ(display, region);
}

}  // namespace
