// The image save format: round trips, the byte layout, and streams that lie.
#include "CImageRecMgr.h"
#include "CImageSaveFormat.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"
#include "ZRImage.h"
#include "ZRStream.h"
#include "ZRUtils.h"

#include <CoreFoundation/CFData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using imagetest::ImageStoreTest;
using Bytes = std::vector<uint8_t>;

// An open memory stream, over a copy of the bytes when given.
class MemoryStream {
 public:
  explicit MemoryStream(ZRStreamByteOrder order, const Bytes* bytes = nullptr) {
    CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
    if (bytes && !bytes->empty()) CFDataAppendBytes(data, bytes->data(), static_cast<CFIndex>(bytes->size()));
    stream = ZRStreamCreateForData(data);
    CFRelease(data);
    EXPECT_EQ(ZRStreamOpen(stream), 0);
    ZRStreamSetByteOrder(stream, order);
  }
  ~MemoryStream() { ZRStreamRelease(stream); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  Bytes Contents() const {
    CFDataRef data = ZRStreamGetData(stream);
    const uint8_t* start = CFDataGetBytePtr(data);
    return Bytes(start, start + CFDataGetLength(data));
  }

  __ZRStream* stream = nullptr;
};

// Big- or little-endian 32-bit integers, as the stream writes them.
void PutInt(Bytes& bytes, int32_t value, bool bigEndian = true) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (bigEndian ? 24 - 8 * i : 8 * i)));
}
int32_t GetInt(const Bytes& bytes, size_t at, bool bigEndian = true) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[at + i]) << (bigEndian ? 24 - 8 * i : 8 * i);
  return static_cast<int32_t>(bits);
}
void SetInt(Bytes& bytes, size_t at, int32_t value) {
  Bytes put;
  PutInt(put, value);
  std::memcpy(&bytes[at], put.data(), 4);
}

Bytes Header(int32_t version, int32_t width, int32_t height, int32_t depth, int32_t space, int32_t transparency,
             int32_t planes) {
  Bytes bytes;
  for (int32_t value : {version, width, height, depth, space, transparency, planes}) PutInt(bytes, value);
  return bytes;
}

// One tile record of a saved stream: where its fields start and what they say.
struct Record {
  int32_t row, col, kind, count;
  size_t at;  // offset of the record's row field
};

// The records of a big-endian stream written by the writer (trusting its layout).
std::vector<Record> ParseRecords(const Bytes& bytes) {
  std::vector<Record> records;
  size_t at = CImageSaveFormat::kHeaderBytes;
  while (at + 16 <= bytes.size()) {
    Record record{GetInt(bytes, at), GetInt(bytes, at + 4), GetInt(bytes, at + 8), GetInt(bytes, at + 12), at};
    records.push_back(record);
    at += 16 + static_cast<size_t>(record.count);
  }
  EXPECT_EQ(at, bytes.size());
  return records;
}

std::vector<int32_t> Kinds(const std::vector<Record>& records) {
  std::vector<int32_t> kinds;
  for (const Record& record : records) kinds.push_back(record.kind);
  return kinds;
}

// Every byte of the image's bounds, packed.
Bytes ReadAll(CImageRec* image) {
  Bytes pixels(static_cast<size_t>(image->GetWidth()) * image->GetHeight() * image->GetColBytes());
  EXPECT_EQ(image->Read(image->GetBounds(), 0, -1, pixels.data(), 0, 0), 0);
  return pixels;
}

class ImageSaveFormatTest : public ImageStoreTest {
 protected:
  void TearDown() override {
    for (CImageRec* image : mMade) image->Release();
    ImageStoreTest::TearDown();
  }

  CImageRecFile* Make(ZRRect bounds, int32_t depth, int32_t planes) {
    CImageRecFile* image = imagetest::MakeTiled(bounds, depth, planes);
    if (image) mMade.push_back(image);
    return image;
  }
  CImageRecFile* MakeEmpty() {
    auto* image = new CImageRecFile();
    mMade.push_back(image);
    return image;
  }

  // The saved bytes (the test fails when the save does).
  Bytes Save(CImageRec* image, ZRStreamByteOrder order = kZRStreamByteOrderBigEndian) {
    MemoryStream out(order);
    EXPECT_EQ(CImageSaveFormat::Save(*image, out.stream), 0);
    return out.Contents();
  }
  // The result of reading the bytes into `into` (a new empty tiled record when null).
  int32_t Load(const Bytes& bytes, CImageRecFile*& into, ZRStreamByteOrder order = kZRStreamByteOrderBigEndian) {
    if (!into) into = MakeEmpty();
    MemoryStream in(order, &bytes);
    return CImageSaveFormat::Load(*into, in.stream);
  }

  std::vector<CImageRec*> mMade;
};

// Writes bytes that differ from pixel to pixel into the rectangle (all planes).
void PaintNoise(CImageRec* image, const ZRRect& rect, uint32_t seed) {
  Bytes pixels(static_cast<size_t>(rect.width) * rect.height * image->GetColBytes());
  uint32_t state = seed;
  for (uint8_t& byte : pixels) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  ASSERT_EQ(image->Write(rect, 0, -1, pixels.data(), 0, 0), 0);
}

// ---- Round trips ----------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  ZRRect bounds;
  int32_t depth;
  int32_t planes;
  ZRStreamByteOrder order;
  ZRRect painted;  // noise here; the rest of the image keeps its fill byte
};

TEST_F(ImageSaveFormatTest, RoundTripsKeepEveryPixelAndTheHeaderValues) {
  const RoundTripCase cases[] = {
      {"8-bit gray, one tile", {0, 0, 200, 100}, 8, 1, kZRStreamByteOrderBigEndian, {10, 10, 50, 50}},
      {"8-bit RGBA, edge tiles, offset origin", {10, 20, 513, 257}, 8, 4, kZRStreamByteOrderBigEndian, {300, 30, 20, 240}},
      {"16-bit RGB, exact grid", {0, 0, 512, 256}, 16, 3, kZRStreamByteOrderLittleEndian, {0, 0, 512, 1}},
      {"16-bit five planes, sparse", {0, 0, 900, 700}, 16, 5, kZRStreamByteOrderBigEndian, {600, 520, 7, 3}},
      {"32-bit float gray", {-5, 7, 300, 300}, 32, 1, kZRStreamByteOrderHost, {-5, 7, 300, 300}},
      {"32-bit RGBA", {0, 0, 257, 1}, 32, 4, kZRStreamByteOrderBigEndian, {256, 0, 1, 1}},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImageRecFile* source = Make(c.bounds, c.depth, c.planes);
    ASSERT_NE(source, nullptr);
    source->SetTransparency(1);
    ASSERT_EQ(source->Fill(0x5A), 0);
    PaintNoise(source, c.painted, 7u);

    const Bytes saved = Save(source, c.order);
    CImageRecFile* loaded = nullptr;
    ASSERT_EQ(Load(saved, loaded, c.order), 0);
    EXPECT_TRUE(ZRRectEqual(loaded->GetBounds(), (ZRRect{0, 0, c.bounds.width, c.bounds.height})));
    EXPECT_EQ(loaded->GetDepth(), c.depth);
    EXPECT_EQ(loaded->GetNumPlanes(), c.planes);
    EXPECT_EQ(loaded->GetColorSpaceType(), kZRColorSpaceRGB);
    EXPECT_EQ(loaded->GetTransparency(), 1);
    EXPECT_EQ(loaded->GetDataSourceType(), kZRImageDataSourceTiledDefault);
    EXPECT_EQ(loaded->GetTileSize(), CImageRecFile::kDefaultTileSize);
    EXPECT_TRUE(ReadAll(loaded) == ReadAll(source));
  }
}

TEST_F(ImageSaveFormatTest, TilesEqualToTheTopLeftPixelArePatternRecords) {
  // 600 x 300: three columns and two rows of 256-pixel tiles, the last ones partial.
  CImageRecFile* image = Make(ZRRect{0, 0, 600, 300}, 8, 3);
  ASSERT_NE(image, nullptr);
  std::vector<Record> records = ParseRecords(Save(image));
  ASSERT_EQ(records.size(), 6u);
  for (size_t index = 0; index < records.size(); ++index) {
    EXPECT_EQ(records[index].row, static_cast<int32_t>(index / 3));
    EXPECT_EQ(records[index].col, static_cast<int32_t>(index % 3));
    EXPECT_EQ(records[index].kind, kZRImageCompressionPattern);
    EXPECT_EQ(records[index].count, 3);
  }

  const uint8_t odd[3] = {1, 2, 3};
  ASSERT_EQ(image->Write(ZRRect{300, 10, 1, 1}, 0, -1, odd, 0, 0), 0);  // inside tile (0, 1)
  records = ParseRecords(Save(image));
  EXPECT_EQ(Kinds(records), (std::vector<int32_t>{1, 2, 1, 1, 1, 1}));
  // A zlib record inflates to the whole tile: 256 x 256 pixels, with the odd pixel at its
  // place in the tile and zeros elsewhere (the fill here is 0).
  const Record& zlib = records[1];
  Bytes saved = Save(image);
  const Bytes compressed(saved.begin() + static_cast<long>(zlib.at) + 16,
                         saved.begin() + static_cast<long>(zlib.at) + 16 + zlib.count);
  MemoryStream in(kZRStreamByteOrderBigEndian, &compressed);
  Bytes tile(256 * 256 * 3, 0xEE);
  ASSERT_EQ(ZRUtilsLZWDecompress(in.stream, compressed.size(), tile.data(), tile.size()), 0);
  const size_t at = (10 * 256 + (300 - 256)) * 3;
  EXPECT_EQ(tile[at], 1);
  EXPECT_EQ(tile[at + 1], 2);
  EXPECT_EQ(tile[at + 2], 3);
  EXPECT_EQ(std::count(tile.begin(), tile.end(), 0), static_cast<long>(tile.size() - 3));
}

TEST_F(ImageSaveFormatTest, PixelsLargerThanAPatternRecordAreCompressed) {
  // 17 float planes make 68-byte pixels, more than a pattern record may hold: the reader
  // refuses such a record, so the writer must not make one.
  CImageRecFile* image = Make(ZRRect{0, 0, 300, 10}, 32, 17);
  ASSERT_NE(image, nullptr);
  const Bytes saved = Save(image);
  EXPECT_EQ(Kinds(ParseRecords(saved)), (std::vector<int32_t>{2, 2}));
  CImageRecFile* loaded = nullptr;
  ASSERT_EQ(Load(saved, loaded), 0);
  EXPECT_TRUE(ReadAll(loaded) == ReadAll(image));
}

TEST_F(ImageSaveFormatTest, NoiseThatGrowsUnderCompressionReadsBack) {
  // Level-1 deflate of noise is a little longer than the tile itself; the reader bounds a
  // zlib record by zlib's worst case, not by the tile's size, so such a save reads back.
  CImageRecFile* image = Make(ZRRect{0, 0, 256, 256}, 8, 1);
  ASSERT_NE(image, nullptr);
  PaintNoise(image, image->GetBounds(), 99u);
  const Bytes saved = Save(image);
  const std::vector<Record> records = ParseRecords(saved);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, kZRImageCompressionZlib);
  EXPECT_GT(records[0].count, 256 * 256);
  CImageRecFile* loaded = nullptr;
  ASSERT_EQ(Load(saved, loaded), 0);
  EXPECT_TRUE(ReadAll(loaded) == ReadAll(image));
}

TEST_F(ImageSaveFormatTest, FlatInterfaceRoundTripThroughAFile) {
  CImageRecFile* image = Make(ZRRect{0, 0, 300, 280}, 16, 2);
  ASSERT_NE(image, nullptr);
  PaintNoise(image, ZRRect{250, 250, 50, 30}, 3u);
  const std::string path = imagetest::MakeTempFolder("save-format") + "/image.sav";
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                         reinterpret_cast<const UInt8*>(path.c_str()),
                                                         static_cast<CFIndex>(path.size()), false);
  __ZRStream* out = ZRStreamCreateForFile(url, CFSTR("wb"));
  ASSERT_EQ(ZRStreamOpen(out), 0);
  EXPECT_EQ(ZRImageSaveToStream(image, out), 0);
  ZRStreamRelease(out);

  __ZRStream* in = ZRStreamCreateForFile(url, CFSTR("rb"));
  ASSERT_EQ(ZRStreamOpen(in), 0);
  __ZRImage* loaded = nullptr;
  EXPECT_EQ(ZRImageCreateFromStream(in, &loaded), 0);
  ZRStreamRelease(in);
  CFRelease(url);
  ASSERT_NE(loaded, nullptr);
  mMade.push_back(loaded);
  EXPECT_EQ(ZRImageGetDataSourceType(loaded), kZRImageDataSourceTiledDefault);
  EXPECT_TRUE(ReadAll(loaded) == ReadAll(image));
}

// ---- Byte layout ----------------------------------------------------------------------

TEST_F(ImageSaveFormatTest, HeaderAndPatternRecordBytes) {
  // A 2 x 1 8-bit RGB image whose pixels are both (1, 2, 3), colour space RGB, no
  // transparency: the header and one pattern record.
  const Bytes bigEndian = {
      0, 0, 0, 0,  0, 0, 0, 2,  0, 0, 0, 1,  0, 0, 0, 8,  0, 0, 0, 2,  0, 0, 0, 0,  0, 0, 0, 3,  // header
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 1,  0, 0, 0, 3,  1, 2, 3,                               // tile (0, 0)
  };
  const Bytes littleEndian = {
      0, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0,  8, 0, 0, 0,  2, 0, 0, 0,  0, 0, 0, 0,  3, 0, 0, 0,
      0, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,  3, 0, 0, 0,  1, 2, 3,
  };
  const struct {
    ZRStreamByteOrder order;
    const Bytes& expected;
  } cases[] = {{kZRStreamByteOrderBigEndian, bigEndian}, {kZRStreamByteOrderLittleEndian, littleEndian}};

  CImageRecFile* image = Make(ZRRect{40, 50, 2, 1}, 8, 3);
  ASSERT_NE(image, nullptr);
  const uint8_t pixels[6] = {1, 2, 3, 1, 2, 3};
  ASSERT_EQ(image->Write(image->GetBounds(), 0, -1, pixels, 0, 0), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(Save(image, c.order), c.expected);
    CImageRecFile* loaded = nullptr;
    ASSERT_EQ(Load(c.expected, loaded, c.order), 0);
    EXPECT_EQ(ReadAll(loaded), Bytes(pixels, pixels + 6));
  }
}

TEST_F(ImageSaveFormatTest, RawAndPatternRecordsReadByHand) {
  // One 3 x 2 8-bit gray tile in each stream.
  struct Case {
    const char* name;
    int32_t kind;
    Bytes data;
    Bytes pixels;
  };
  Bytes rawTile(256 * 256, 0);
  const Case cases[] = {
      {"raw, the first bytes of the tile", kZRImageCompressionRaw, {9, 8, 7}, {9, 8, 7, 0, 0, 0}},
      {"raw, no bytes", kZRImageCompressionRaw, {}, {0, 0, 0, 0, 0, 0}},
      {"pattern", kZRImageCompressionPattern, {0x42}, {0x42, 0x42, 0x42, 0x42, 0x42, 0x42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Header(0, 3, 2, 8, 1, 0, 1);
    for (int32_t value : {5, 6, c.kind, static_cast<int32_t>(c.data.size())}) PutInt(bytes, value);  // row, col unused
    bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    CImageRecFile* loaded = nullptr;
    ASSERT_EQ(Load(bytes, loaded), 0);
    EXPECT_EQ(ReadAll(loaded), c.pixels);
    EXPECT_EQ(loaded->GetColorSpaceType(), kZRColorSpaceGray);
  }
}

// ---- Hostile streams ------------------------------------------------------------------

TEST_F(ImageSaveFormatTest, BadHeadersAreRefusedBeforeTheImageGetsAGrid) {
  struct Case {
    const char* name;
    Bytes header;
  };
  const Case cases[] = {
      {"version 1", Header(1, 10, 10, 8, 2, 0, 3)},
      {"depth 12", Header(0, 10, 10, 12, 2, 0, 3)},
      {"depth 0", Header(0, 10, 10, 0, 2, 0, 3)},
      {"depth 1", Header(0, 10, 10, 1, 2, 0, 3)},
      {"planes 0", Header(0, 10, 10, 8, 2, 0, 0)},
      {"planes -1", Header(0, 10, 10, 8, 2, 0, -1)},
      {"planes 57", Header(0, 10, 10, 8, 2, 0, 57)},
      {"planes huge", Header(0, 10, 10, 32, 2, 0, INT32_MAX)},
      {"width 0", Header(0, 0, 10, 8, 2, 0, 3)},
      {"width negative", Header(0, -256, 10, 8, 2, 0, 3)},
      {"height negative", Header(0, 10, INT32_MIN, 8, 2, 0, 3)},
      {"width above the largest side", Header(0, 300001, 10, 8, 2, 0, 3)},
      {"height huge", Header(0, 10, INT32_MAX, 8, 2, 0, 3)},
      // Sane values, but 1172 x 1172 tiles cannot be in a stream this short.
      {"more tiles than the stream holds", Header(0, 300000, 300000, 8, 2, 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.header;
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, 1);
    PutInt(bytes, 1);
    bytes.push_back(0);
    CImageRecFile* target = nullptr;
    EXPECT_EQ(Load(bytes, target), kZRInvalidDataErr);
    EXPECT_EQ(target->GetWidth(), 0);
    EXPECT_EQ(target->GetTileCount(), 0);
  }
}

// A few bytes of solid-tile records may describe an image far larger than the machine: a
// stream whose image is larger than the store can hold (memory budget and the cache
// folder's free space together) is refused before the image gets anything.
TEST_F(ImageSaveFormatTest, AnImageLargerThanTheStoreCanHoldIsRefused) {
  const int64_t capacity = CImageRecMgr::GetSharedInstance()->GetStoreCapacity();
  // 16 planes of 32 bits: 64-byte pixels, the largest a pattern record holds.
  const int64_t pixelBytes = 64;
  const int64_t side = static_cast<int64_t>(std::sqrt(static_cast<double>(capacity / pixelBytes))) + 256;
  if (side > CImageSaveFormat::kMaxSide) GTEST_SKIP() << "the store can hold the largest image the format allows";
  const int32_t width = static_cast<int32_t>(side), height = static_cast<int32_t>(side);
  ASSERT_GT(int64_t{width} * height * pixelBytes, capacity);
  Bytes bytes = Header(0, width, height, 32, 2, 0, 16);
  const int32_t rows = (height + 255) / 256, cols = (width + 255) / 256;
  bytes.reserve(bytes.size() + static_cast<size_t>(rows) * cols * (16 + pixelBytes));
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      for (int32_t value : {row, col, 1, static_cast<int32_t>(pixelBytes)}) PutInt(bytes, value);
      bytes.insert(bytes.end(), static_cast<size_t>(pixelBytes), 0x7F);
    }
  }
  CImageRecFile* target = nullptr;
  EXPECT_EQ(Load(bytes, target), kZRNoMemoryErr);
  EXPECT_EQ(target->GetWidth(), 0);
  EXPECT_EQ(target->GetTileCount(), 0);
}

// A stream of pattern records: a few kilobytes that describe a large one-colour image.
Bytes SolidStream(int32_t width, int32_t height, const Bytes& pixel, int32_t noiseRow = -1, int32_t noiseCol = -1) {
  Bytes bytes = Header(0, width, height, 8, 2, 1, static_cast<int32_t>(pixel.size()));
  const int32_t rows = (height + 255) / 256, cols = (width + 255) / 256;
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      if (row == noiseRow && col == noiseCol) {
        // One tile of the image's raw bytes: each pixel differs from the pattern.
        Bytes raw(static_cast<size_t>(256) * 256 * pixel.size());
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
        for (int32_t value : {row, col, 0, static_cast<int32_t>(raw.size())}) PutInt(bytes, value);
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        continue;
      }
      for (int32_t value : {row, col, 1, static_cast<int32_t>(pixel.size())}) PutInt(bytes, value);
      bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
  }
  return bytes;
}

// Loads cost what their bytes are worth: an 82 KB stream of one-colour tiles describes a
// 1 GB image, and reading it gives the store's tiles no memory until they are used. A
// tile read or written later holds the colour, and the image saves back to the same bytes.
TEST_F(ImageSaveFormatTest, OneColourTilesTakeNoMemoryUntilUsed) {
  CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
  const Bytes pixel = {0x11, 0x22, 0x33, 0xFF};
  const Bytes huge = SolidStream(16384, 16384, pixel);
  ASSERT_LT(huge.size(), 84u * 1024);
  const int64_t usedBefore = manager->GetCacheMemUsed();
  CImageRecFile* image = nullptr;
  ASSERT_EQ(Load(huge, image), 0);
  EXPECT_EQ(image->GetWidth(), 16384);
  EXPECT_LE(manager->GetCacheMemUsed() - usedBefore, 0) << "tiles of one colour were given memory";
  for (int32_t row = 0; row < image->GetTileRows(); ++row)
    for (int32_t col = 0; col < image->GetTileCols(); ++col) ASSERT_FALSE(image->GetTileLoaded(row, col));

  // Reading and writing see the colour; only the tiles used get memory.
  Bytes corner(4 * 4 * 4);
  ASSERT_EQ(image->Read(ZRRect{16380, 16380, 4, 4}, 0, -1, corner.data(), 0, 0), 0);
  for (size_t i = 0; i < corner.size(); ++i) ASSERT_EQ(corner[i], pixel[i % 4]) << i;
  const uint8_t black[4] = {0, 0, 0, 0};
  ASSERT_EQ(image->Write(ZRRect{5000, 7000, 1, 1}, 0, -1, black, 0, 0), 0);
  Bytes around(3 * 4);
  ASSERT_EQ(image->Read(ZRRect{4999, 7000, 3, 1}, 0, -1, around.data(), 0, 0), 0);
  EXPECT_EQ(around, (Bytes{0x11, 0x22, 0x33, 0xFF, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0xFF}));
  int32_t loaded = 0;
  for (int32_t row = 0; row < image->GetTileRows(); ++row)
    for (int32_t col = 0; col < image->GetTileCols(); ++col) loaded += image->GetTileLoaded(row, col) ? 1 : 0;
  EXPECT_LE(loaded, 2);

  // A smaller one-colour image saves back byte for byte; a tile of its own among
  // one-colour tiles keeps its pixels.
  const Bytes solid = SolidStream(1000, 700, pixel);
  CImageRecFile* small = nullptr;
  ASSERT_EQ(Load(solid, small), 0);
  EXPECT_TRUE(Save(small) == solid);
  CImageRecFile* mixed = nullptr;
  ASSERT_EQ(Load(SolidStream(1000, 700, pixel, 1, 2), mixed), 0);
  Bytes two(2 * 4);
  ASSERT_EQ(mixed->Read(ZRRect{511, 256, 2, 1}, 0, -1, two.data(), 0, 0), 0);
  EXPECT_EQ(two, (Bytes{0x11, 0x22, 0x33, 0xFF, 3, 10, 17, 24}));
}

TEST_F(ImageSaveFormatTest, LyingRecordsAndCutStreamsAreRefused) {
  // Two tiles: (0, 0) a pattern record, (0, 1) a zlib record.
  CImageRecFile* image = Make(ZRRect{0, 0, 300, 20}, 8, 1);
  ASSERT_NE(image, nullptr);
  PaintNoise(image, ZRRect{260, 0, 40, 20}, 5u);
  const Bytes good = Save(image);
  const std::vector<Record> records = ParseRecords(good);
  ASSERT_EQ(Kinds(records), (std::vector<int32_t>{1, 2}));
  const size_t patternAt = records[0].at;
  const size_t zlibAt = records[1].at;
  const int32_t zlibCount = records[1].count;
  const int32_t tileBytes = 256 * 256;

  // Each case changes the good stream and says what reading it gives.
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    int32_t expected;
  };
  auto setField = [](size_t at, int32_t value) { return [=](Bytes& bytes) { SetInt(bytes, at, value); }; };
  auto cutTo = [](size_t length) { return [=](Bytes& bytes) { bytes.resize(length); }; };
  const Case cases[] = {
      {"pattern count other than the pixel size", setField(patternAt + 12, 2), kZRInvalidDataErr},
      {"pattern count above 64", setField(patternAt + 12, 65), kZRInvalidDataErr},
      {"unknown kind", setField(zlibAt + 8, 3), kZRInvalidDataErr},
      {"negative kind", setField(zlibAt + 8, -1), kZRInvalidDataErr},
      {"raw count above the tile",
       [&](Bytes& bytes) {
         SetInt(bytes, zlibAt + 8, kZRImageCompressionRaw);
         SetInt(bytes, zlibAt + 12, tileBytes + 1);
         bytes.resize(zlibAt + 16);
         bytes.insert(bytes.end(), static_cast<size_t>(tileBytes) + 1, 0);
       },
       kZRInvalidDataErr},
      {"raw count negative", [&](Bytes& bytes) {
         SetInt(bytes, zlibAt + 8, kZRImageCompressionRaw);
         SetInt(bytes, zlibAt + 12, -1);
       },
       kZRInvalidDataErr},
      {"zlib count above zlib's bound",
       setField(zlibAt + 12, static_cast<int32_t>(CImageSaveFormat::MaxZlibRecordBytes(tileBytes)) + 1),
       kZRInvalidDataErr},
      {"zlib count beyond the stream", setField(zlibAt + 12, zlibCount + 1), kZRInvalidDataErr},
      {"zlib count negative", setField(zlibAt + 12, -5), kZRInvalidDataErr},
      {"zlib count 0", setField(zlibAt + 12, 0), kZRInvalidDataErr},
      {"zlib data cut short", setField(zlibAt + 12, zlibCount - 8), kZRInvalidDataErr},
      {"zlib data corrupt", setField(zlibAt + 16 + 2, 0x7F7F7F7F), kZRInvalidDataErr},
      {"stream cut inside the zlib data", cutTo(good.size() - 1), kZRInvalidDataErr},
      {"stream cut inside a record header", cutTo(zlibAt + 6), kZRInvalidDataErr},
      {"stream cut after the header", cutTo(CImageSaveFormat::kHeaderBytes), kZRInvalidDataErr},
      {"stream cut inside the header", cutTo(10), kZRStreamEndOfDataErr},
      {"empty stream", cutTo(0), kZRStreamEndOfDataErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.change(bytes);
    CImageRecFile* target = nullptr;
    EXPECT_EQ(Load(bytes, target), c.expected);
  }
}

// ---- Images the format cannot carry ---------------------------------------------------

TEST_F(ImageSaveFormatTest, ImagesTheReaderWouldRefuseAreNotWritten) {
  struct Case {
    const char* name;
    ZRRect bounds;
    int32_t depth;
    int32_t planes;
    int32_t expected;
  };
  const Case cases[] = {
      {"depth 12", {0, 0, 10, 10}, 12, 1, kZRUnsupportedDepthErr},
      {"57 planes", {0, 0, 10, 10}, 8, 57, kZRBadArgumentErr},
      {"a side above the largest", {0, 0, 300001, 1}, 8, 1, kZRBadArgumentErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImageRecFile* image = Make(c.bounds, c.depth, c.planes);
    ASSERT_NE(image, nullptr);
    MemoryStream out(kZRStreamByteOrderBigEndian);
    EXPECT_EQ(CImageSaveFormat::Save(*image, out.stream), c.expected);
    EXPECT_TRUE(out.Contents().empty());
  }
}

}  // namespace
