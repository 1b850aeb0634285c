// Image records: the shared geometry, the memory and solid-fill kinds, and the read and
// write contract every kind follows (checked on the memory and tiled kinds alike).
#include "CImageRecMemory.h"
#include "CImageRecSolidFill.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using imagetest::ImagePtr;
using imagetest::ImageStoreTest;

// The maker serves only to call CreateInstance and is gone on return; the record it made lives on
// in the ImagePtr. EXPECT is used because ASSERT cannot return from a function that has a result.
ImagePtr MakeMemory(ZRRect bounds, int32_t depth, int32_t planes, bool allocate = true) {
  CImageRec* out = nullptr;
  CImageRecMemory maker;
  EXPECT_EQ(maker.CreateInstance(bounds, depth, planes, kZRColorSpaceRGB, 0, allocate, out), 0);
  return ImagePtr(out);
}

TEST(CImageRec, EmptyOrNegativeSizesAreRefusedAndNothingIsAllocated) {
  // Zero width, zero height and a negative width. The last argument of Initialize asks for a
  // buffer, so a null LockBuffer shows that the refusal came before any allocation.
  for (ZRRect bounds : {ZRRect{0, 0, 0, 10}, ZRRect{0, 0, 10, 0}, ZRRect{0, 0, -5, 10}}) {
    CImageRecMemory image;
    EXPECT_EQ(image.Initialize(bounds, 8, 4, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, true), kZRBadArgumentErr);
    EXPECT_EQ(image.GetSize(), 0);
    EXPECT_EQ(image.LockBuffer(), nullptr);
  }
}

TEST(CImageRec, NewRecordsHaveDefaultsAndConsecutiveSerialNumbers) {
  CImageRecMemory first;
  CImageRecMemory second;
  EXPECT_EQ(first.GetPadding(), -2);
  EXPECT_EQ(first.GetID(), 0);
  EXPECT_EQ(first.GetMipLevel(), 0);
  EXPECT_EQ(first.GetRate(), 0.0);
  // The count starts at one: whoever creates a record holds the first reference and has to release
  // it.
  EXPECT_EQ(first.GetRefCount(), 1);
  // Holds because the two records are constructed one right after the other, with no other record
  // made between them.
  EXPECT_EQ(second.GetInternalID(), first.GetInternalID() + 1);
}

TEST(CImageRec, LayoutFollowsDepthAndPlanes) {
  CImageRecMemory rgba16;
  ASSERT_EQ(rgba16.Initialize(ZRRect{0, 0, 30, 2}, 16, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, false), 0);
  // Sixteen bits are 2 bytes per sample, four samples make 8 bytes per pixel, and 30 pixels make a
  // row of 240. The highest plane counts from zero, hence 3.
  EXPECT_EQ(rgba16.GetPlaneBytes(), 2);
  EXPECT_EQ(rgba16.GetColBytes(), 8);
  EXPECT_EQ(rgba16.GetRowBytes(), 8 * 30);
  EXPECT_EQ(rgba16.GetNumPlanes(), 4);
  EXPECT_EQ(rgba16.GetHiPlane(), 3);
  CImageRecMemory bitmap;
  ASSERT_EQ(bitmap.Initialize(ZRRect{0, 0, 10, 3}, 1, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory, true), 0);
  // Ten pixels of one bit need 10 bits, rounded up to 2 whole bytes per row, and three rows make
  // 6. A pixel is smaller than a byte here, so the bytes per column are 0.
  EXPECT_EQ(bitmap.GetRowBytes(), 2);
  EXPECT_EQ(bitmap.GetColBytes(), 0);
  EXPECT_EQ(bitmap.GetSize(), 6);
}

TEST(CImageRecMemory, AdjustBoundsGrowsTheBufferKeepingItsStart) {
  ImagePtr image = MakeMemory(ZRRect{0, 0, 10, 10}, 8, 4);
  EXPECT_EQ(image->GetSize(), 400);
  auto* bytes = static_cast<uint8_t*>(image->LockBuffer());
  // The values wrap at 256, so byte 399 holds 143; the check below wraps in the same way.
  for (int index = 0; index < 400; ++index) bytes[index] = static_cast<uint8_t>(index);
  // What is kept is the run of bytes, not the picture. Rows grow from 40 to 80 bytes, so the old
  // second row now lies in the right half of the first.
  ASSERT_EQ(image->AdjustBounds(ZRRect{0, 0, 20, 10}, 0, 3), 0);
  EXPECT_EQ(image->GetSize(), 800);
  EXPECT_EQ(image->GetRowBytes(), 80);
  // The pointer is fetched again because growing may have moved the buffer, and the old address
  // must not be used after that.
  bytes = static_cast<uint8_t*>(image->LockBuffer());
  for (int index = 0; index < 400; ++index) ASSERT_EQ(bytes[index], static_cast<uint8_t>(index));
}

// A big buffer given back by a released image serves the next image of the same size
// (a preview resized again and again costs no fresh pages); small ones and other sizes
// come from the C library, and the pool keeps to its bounds.
TEST(CImageRecMemory, BigBuffersOfReleasedImagesServeTheNextOfTheSameSize) {
  // The pool is shared by all memory images in the process, so it is emptied first; a block left
  // by another test would upset the byte counts.
  CImageRecMemory::TrimBufferPool();
  const ZRRect big{0, 0, 1024, 1024};  // 4 MiB at 8-bit RGBA: the least the pool keeps
  void* first = nullptr;
  {
    ImagePtr image = MakeMemory(big, 8, 4);
    first = image->LockBuffer();
    std::memset(first, 0x5A, static_cast<size_t>(image->GetSize()));
  }
  EXPECT_EQ(CImageRecMemory::GetPooledBufferBytes(), CImageRecMemory::kPoolMinBytes);
  {
    // 1024 * 1023 * 4 bytes is 4096 short of the pooled block. It is made while that block is
    // still free, which shows that a block is not handed out for a size that merely fits into it.
    ImagePtr other = MakeMemory(ZRRect{0, 0, 1024, 1023}, 8, 4);  // another size
    EXPECT_NE(other->LockBuffer(), first);
    ImagePtr again = MakeMemory(big, 8, 4);
    EXPECT_EQ(again->LockBuffer(), first);
    // The block has left the pool while an image uses it. It comes back when this scope ends,
    // whereas the smaller buffer is below the least size kept.
    EXPECT_EQ(CImageRecMemory::GetPooledBufferBytes(), 0u);
  }
  {
    ImagePtr small = MakeMemory(ZRRect{0, 0, 100, 100}, 8, 4);
  }
  std::vector<ImagePtr> many;
  // The images have to be alive together. Made and released one at a time, they would pass a
  // single block around and never reach the limit.
  for (int index = 0; index < CImageRecMemory::kPoolMaxBlocks + 2; ++index) many.push_back(MakeMemory(big, 8, 4));
  many.clear();
  // Two more blocks came back than the pool may hold, and those two are not kept.
  EXPECT_EQ(CImageRecMemory::GetPooledBufferBytes(), CImageRecMemory::kPoolMaxBlocks * CImageRecMemory::kPoolMinBytes);
  CImageRecMemory::TrimBufferPool();
  EXPECT_EQ(CImageRecMemory::GetPooledBufferBytes(), 0u);
}

TEST(CImageRecMemory, LentBufferIsUsedInPlaceAndNeverReallocated) {
  // Declared before the image, so it is destroyed after it and the lent memory outlives its user.
  std::vector<uint8_t> lent(10 * 10 * 3, 7);
  CImageRecMemory image;
  // No buffer is asked for here, which leaves the place free for the lent one.
  ASSERT_EQ(image.Initialize(ZRRect{0, 0, 10, 10}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, false), 0);
  ASSERT_EQ(image.SetLentBuffer(lent.data()), 0);
  EXPECT_FALSE(image.OwnsBuffer());
  const uint8_t pixel[3] = {1, 2, 3};
  ASSERT_EQ(image.Write(ZRRect{9, 9, 1, 1}, 0, -1, pixel, 0, 0), 0);
  // Row 9 starts at 9 * 30 = 270 and column 9 lies 9 * 3 = 27 bytes further, so the pixel takes
  // bytes 297 to 299, the last three of the buffer.
  EXPECT_EQ(lent[297], 1);
  EXPECT_EQ(lent[299], 3);
  // Growing would need a new buffer: refused, and the geometry still matches the lent one.
  EXPECT_EQ(image.AdjustBounds(ZRRect{0, 0, 20, 20}, 0, 2), kZRLentBufferErr);
  EXPECT_EQ(image.AllocateBuffer(), kZRLentBufferErr);
  // A new width kept after the refusal would let later writes run past the 300 lent bytes. The
  // write at 10, 10 below tests just that.
  EXPECT_EQ(image.GetWidth(), 10);
  EXPECT_EQ(image.GetRowBytes(), 30);
  EXPECT_EQ(image.LockBuffer(), lent.data());
  EXPECT_EQ(image.Write(ZRRect{10, 10, 1, 1}, 0, -1, pixel, 0, 0), kZRBadArgumentErr);
}

TEST(CImageRecMemory, NoMemoryIsMinus108AndKeepsTheOldBuffer) {
  CImageRecMemory huge;
  // 2^30 by 2^30 pixels of 16 bytes are 2^64 bytes, which wraps to 0 in 64 bits. The overflow has
  // to be noticed, or a tiny buffer would pass for a huge one.
  EXPECT_EQ(huge.Initialize(ZRRect{0, 0, 1 << 30, 1 << 30}, 32, 4, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, true),
            kZRNoMemoryErr);
  EXPECT_EQ(huge.LockBuffer(), nullptr);
  ImagePtr image = MakeMemory(ZRRect{0, 0, 4, 4}, 8, 1);
  void* before = image->LockBuffer();
  // Here the size is 2^60 bytes: it fits in 64 bits but cannot be allocated. The old buffer and
  // the old geometry must both survive, as each is useless without the other.
  EXPECT_EQ(image->AdjustBounds(ZRRect{0, 0, 1 << 30, 1 << 30}, 0, 15), kZRNoMemoryErr);
  EXPECT_EQ(image->LockBuffer(), before);
  EXPECT_EQ(image->GetWidth(), 4);
  EXPECT_EQ(image->GetRowBytes(), 4);
}

TEST(CImageRecMemory, ReadingAPlaneRangeWithPackedRows) {
  ImagePtr image = MakeMemory(ZRRect{0, 0, 3, 2}, 8, 4);
  auto* bytes = static_cast<uint8_t*>(image->LockBuffer());
  for (int index = 0; index < 24; ++index) bytes[index] = static_cast<uint8_t>(index);
  uint8_t out[12];
  // Zero for the row bytes means packed rows. Planes 1 to 2 give two bytes per pixel, so six
  // pixels fill the 12 bytes exactly.
  ASSERT_EQ(image->Read(ZRRect{0, 0, 3, 2}, 1, 2, out, 0, 0), 0);
  // Pixel 0 holds bytes 0 to 3 and gives 1 and 2; the second row starts at byte 12 and so gives 13
  // and 14 first.
  const uint8_t expected[12] = {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22};
  EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

TEST(CImageRecSolidFill, ReadsAndWritesSucceedWithoutPixels) {
  CImageRec* out = nullptr;
  CImageRecSolidFill maker;
  ASSERT_EQ(maker.CreateInstance(ZRRect{0, 0, 100, 50}, 16, 3, kZRColorSpaceRGB, 0, true, out), 0);
  ImagePtr image(out);
  EXPECT_EQ(image->GetDataSourceType(), kZRImageDataSourceSolidFill);
  // The geometry is still worked out as for an image with pixels, 100 * 3 * 2 = 600, although
  // there is no buffer behind it.
  EXPECT_EQ(image->GetRowBytes(), 600);
  EXPECT_EQ(image->LockBuffer(), nullptr);
  // Filled with a known byte, so the comparison shows that a successful read leaves the caller's
  // buffer as it was. Callers cannot take the colour from it.
  std::vector<uint8_t> buffer(600, 0xab);
  EXPECT_EQ(image->Read(ZRRect{0, 0, 100, 1}, 0, -1, buffer.data(), 0, 0), 0);
  EXPECT_EQ(buffer, std::vector<uint8_t>(600, 0xab));
  EXPECT_EQ(image->Write(ZRRect{0, 0, 100, 1}, 0, -1, buffer.data(), 0, 0), 0);
  CImageTile* tile = nullptr;
  EXPECT_EQ(image->GetNativeTile(0, 0, 0, tile), kZRNotSupportedErr);
  EXPECT_EQ(tile, nullptr);
  // There are no tiles to fetch, yet the question whether one is loaded is answered with yes, so a
  // caller does not wait for a load.
  EXPECT_TRUE(image->GetTileLoaded(0, 0));
  EXPECT_EQ(image->Save(nullptr), kZRNotSupportedErr);
}

// The contract on both kinds that keep pixels.
class ReadWriteContract : public ImageStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter picks the kind: true is tiled, false is memory. Either way the ImagePtr takes
  // over the reference.
  ImagePtr Make(ZRRect bounds, int32_t depth, int32_t planes) {
    if (GetParam()) return ImagePtr(imagetest::MakeTiled(bounds, depth, planes));
    return MakeMemory(bounds, depth, planes);
  }
};

TEST_P(ReadWriteContract, RectanglesOutsideTheBoundsAreRefusedWithoutTouchingMemory) {
  // Negative origin: the image covers x -600 .. 399 and y -50 .. 549.
  ImagePtr image = Make(ZRRect{-600, -50, 1000, 600}, 8, 3);
  std::vector<uint8_t> buffer(4000 * 3, 0xee);
  const struct {
    ZRRect rect;
    const char* what;
  } outside[] = {
      {{-601, 0, 10, 10}, "left of the bounds"},
      {{0, -51, 10, 10}, "above the bounds"},
      {{395, 0, 10, 10}, "past the right edge"},
      {{0, 545, 10, 10}, "past the bottom edge"},
      {{-600, -50, 1001, 1}, "one column too wide"},
      {{1000, 1000, 5, 5}, "entirely outside"},
      {{-600, -50, INT32_MAX, 1}, "width that overflows"},
  };
  // In the last case the right edge, -600 + 2147483647, still fits in 32 bits, but three bytes per
  // pixel do not. The rectangle must be refused before a row size is worked out from it.
  for (const auto& c : outside) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(image->Read(c.rect, 0, -1, buffer.data(), 0, 0), kZRBadArgumentErr);
    EXPECT_EQ(image->Write(c.rect, 0, -1, buffer.data(), 0, 0), kZRBadArgumentErr);
  }
  // One buffer served all the refused calls, so a single stray byte from any of the reads would
  // show here.
  EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xee));
  // Planes outside the pixel.
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 0, 3, buffer.data(), 0, 0), kZRBadArgumentErr);
  // A first plane above the last is refused, and so is a negative first plane. A last plane of -1
  // is different: it stands for the highest plane of the image.
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 2, 1, buffer.data(), 0, 0), kZRBadArgumentErr);
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, -1, 1, buffer.data(), 0, 0), kZRBadArgumentErr);
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 0, -1, nullptr, 0, 0), kZRBadArgumentErr);
  // An empty read is refused; the memory kind's empty write does nothing.
  EXPECT_EQ(image->Read(ZRRect{0, 0, 0, 1}, 0, -1, buffer.data(), 0, 0), kZRBadArgumentErr);
  // The kinds differ here: the tiled one refuses an empty or negative rectangle, while the memory
  // one reports success and writes nothing.
  EXPECT_EQ(image->Write(ZRRect{0, 0, 0, 1}, 0, -1, buffer.data(), 0, 0), GetParam() ? kZRBadArgumentErr : 0);
  EXPECT_EQ(image->Read(ZRRect{0, 0, -4, 1}, 0, -1, buffer.data(), 0, 0), kZRBadArgumentErr);
  EXPECT_EQ(image->Write(ZRRect{0, 0, -4, 1}, 0, -1, buffer.data(), 0, 0), GetParam() ? kZRBadArgumentErr : 0);
  // The corners themselves are inside.
  EXPECT_EQ(image->Write(ZRRect{-600, -50, 1, 1}, 0, -1, buffer.data(), 0, 0), 0);
  // The last column is -600 + 1000 - 1 = 399 and the last row -50 + 600 - 1 = 549.
  EXPECT_EQ(image->Write(ZRRect{399, 549, 1, 1}, 0, -1, buffer.data(), 0, 0), 0);
}

TEST_P(ReadWriteContract, PixelsAreAddressedInBoundsCoordinates) {
  ImagePtr image = Make(ZRRect{-700, -300, 1000, 600}, 16, 3);
  const ZRRect rect{-520, -10, 40, 20};  // crosses tile edges of the tiled kind
  const std::vector<uint16_t> written = imagetest::PatternRect(rect, 3);
  ASSERT_EQ(image->Write(rect, 0, -1, reinterpret_cast<const uint8_t*>(written.data()), 0, 0), 0);
  std::vector<uint16_t> back(written.size());
  ASSERT_EQ(image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
  EXPECT_EQ(back, written);
  // One pixel read alone, and a sub-rectangle into a buffer with wider rows.
  uint16_t pixel[3];
  ASSERT_EQ(image->Read(ZRRect{-500, 5, 1, 1}, 0, -1, reinterpret_cast<uint8_t*>(pixel), 0, 0), 0);
  // The expected value comes from the pixel's own coordinates, so taking them from the image's
  // corner or from the rectangle's would give another pixel.
  EXPECT_EQ(pixel[2], imagetest::Pattern16(-500, 5, 2));
  std::vector<uint16_t> wide(10 * 3 * 2, 0);
  // Rows are 12 bytes apart, or 6 samples, though two pixels of two planes fill only 4 of them.
  // Plane 2 of the second pixel in row 2 is therefore at 2 * 6 + 1 * 2 + 1 = 15.
  ASSERT_EQ(image->Read(ZRRect{-503, 0, 2, 3}, 1, 2, reinterpret_cast<uint8_t*>(wide.data()), 6 * 2, 0), 0);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t x = 0; x < 2; ++x)
      for (int32_t plane = 1; plane <= 2; ++plane)
        EXPECT_EQ(wide[static_cast<size_t>(row) * 6 + x * 2 + (plane - 1)], imagetest::Pattern16(-503 + x, row, plane));
}

TEST_P(ReadWriteContract, OnePlaneOfFourByteSamplesReadsIntoPackedBytes) {
  // Every plane of 8-bit RGBA alone, over widths around the reader's blocks of sixteen
  // pixels, at a rectangle that starts inside the image: each byte is its own pixel's.
  ImagePtr image = Make(ZRRect{0, 0, 120, 3}, 8, 4);
  std::vector<uint8_t> all(120 * 3 * 4);
  // Neighbouring bytes differ by 7 or 8 and the same plane of the next pixel by 28 or 29, so a
  // read that is off by one plane or one pixel cannot pass.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7 + i / 5);
  ASSERT_EQ(image->Write(ZRRect{0, 0, 120, 3}, 0, -1, all.data(), 0, 0), 0);
  // 15, 16 and 17 lie around one block and 97 is six blocks and one pixel. 117 is the widest that
  // fits, as the rectangle starts at x 3 of 120.
  for (int32_t width : {1, 15, 16, 17, 32, 33, 48, 97, 117}) {
    for (int32_t plane = 0; plane < 4; ++plane) {
      SCOPED_TRACE(::testing::Message() << "width " << width << ", plane " << plane);
      // One byte more than the two rows need, to catch a block that is stored whole at the end of
      // the last row.
      std::vector<uint8_t> bytes(static_cast<size_t>(width) * 2 + 1, 0xee);
      ASSERT_EQ(image->Read(ZRRect{3, 1, width, 2}, plane, plane, bytes.data(), width, 0), 0);
      // The rectangle starts at column 3 of row 1, hence the row + 1 and the + 3 when the source
      // byte is looked up.
      for (int32_t row = 0; row < 2; ++row)
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(bytes[static_cast<size_t>(row * width + x)],
                    all[(static_cast<size_t>(row + 1) * 120 + 3 + x) * 4 + plane])
              << "row " << row << ", x " << x;
      EXPECT_EQ(bytes.back(), 0xee) << "nothing past the rectangle";
    }
  }
}

TEST_P(ReadWriteContract, SixteenBitSampleRules) {
  ImagePtr image = Make(ZRRect{0, 0, 4, 1}, 16, 2);
  // Reading with 16: the high byte of each sample, packed as 1-byte samples.
  const uint16_t samples[8] = {0x1234, 0xabcd, 0x00ff, 0xff00, 0x8000, 0x0001, 0xfffe, 0x7f7f};
  ASSERT_EQ(image->Write(ZRRect{0, 0, 4, 1}, 0, -1, reinterpret_cast<const uint8_t*>(samples), 0, 0), 0);
  uint8_t high[8];
  ASSERT_EQ(image->Read(ZRRect{0, 0, 4, 1}, 0, -1, high, 0, kZRImageIORead16As8), 0);
  // The low byte is dropped without rounding: 0x00ff gives 0x00, and 0xfffe gives 0xff.
  const uint8_t expectedHigh[8] = {0x12, 0xab, 0x00, 0xff, 0x80, 0x00, 0xff, 0x7f};
  EXPECT_EQ(std::memcmp(high, expectedHigh, 8), 0);
  // Swapping: flags 4 and 8 alike.
  for (ZRImageIOFlags swap : {kZRImageIOSwapBytes, kZRImageIOSwapBytesAlt}) {
    uint16_t swapped[8];
    ASSERT_EQ(image->Read(ZRRect{0, 0, 4, 1}, 0, -1, reinterpret_cast<uint8_t*>(swapped), 0, swap), 0);
    EXPECT_EQ(swapped[0], 0x3412);
    EXPECT_EQ(swapped[1], 0xcdab);
  }
  // Writing 8-bit samples with 32: b * 257.
  const uint8_t bytes[2] = {255, 1};
  // The factor 257 maps the full 8-bit range onto the full 16-bit one: 255 * 257 = 65535. The
  // source has one byte per sample, so two bytes are enough for this pixel.
  ASSERT_EQ(image->Write(ZRRect{1, 0, 1, 1}, 0, -1, bytes, 0, kZRImageIOWrite8Into16), 0);
  uint16_t stored[2];
  ASSERT_EQ(image->Read(ZRRect{1, 0, 1, 1}, 0, -1, reinterpret_cast<uint8_t*>(stored), 0, 0), 0);
  EXPECT_EQ(stored[0], 65535);
  EXPECT_EQ(stored[1], 257);
  // 15-bit to 16-bit and back: 32768 -> 65535 -> 32768.
  const uint16_t half[2] = {32768, 16384};
  ASSERT_EQ(image->Write(ZRRect{2, 0, 1, 1}, 0, -1, reinterpret_cast<const uint8_t*>(half), 0, kZRImageIOExpand15To16), 0);
  ASSERT_EQ(image->Read(ZRRect{2, 0, 1, 1}, 0, -1, reinterpret_cast<uint8_t*>(stored), 0, 0), 0);
  EXPECT_EQ(stored[0], 65535);
  // 16384 * 65535 / 32768 is 32767.5, and the half is cut off.
  EXPECT_EQ(stored[1], 32767);
  ASSERT_EQ(image->Read(ZRRect{2, 0, 1, 1}, 0, -1, reinterpret_cast<uint8_t*>(stored), 0, kZRImageIOReduce16To15), 0);
  EXPECT_EQ(stored[0], 32768);
}

TEST_P(ReadWriteContract, FlagsLeaveEightBitAndFloatSamplesAloneAndOtherDepthsAre1020) {
  ImagePtr rgb8 = Make(ZRRect{0, 0, 2, 1}, 8, 3);
  const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  // With 1-byte samples there is nothing to swap or widen, so the six source bytes must arrive
  // unchanged.
  ASSERT_EQ(rgb8->Write(ZRRect{0, 0, 2, 1}, 0, -1, pixels, 0, kZRImageIOSwapBytes | kZRImageIOWrite8Into16), 0);
  uint8_t back[6];
  ASSERT_EQ(rgb8->Read(ZRRect{0, 0, 2, 1}, 0, -1, back, 0, kZRImageIORead16As8), 0);
  EXPECT_EQ(std::memcmp(back, pixels, 6), 0);
  ImagePtr float32 = Make(ZRRect{0, 0, 2, 1}, 32, 1);
  const float values[2] = {0.25f, -3.5f};
  // The swap flag acts on 2-byte samples only. Applied to these floats, it would change their
  // values.
  ASSERT_EQ(float32->Write(ZRRect{0, 0, 2, 1}, 0, -1, reinterpret_cast<const uint8_t*>(values), 0, kZRImageIOSwapBytes), 0);
  float read[2];
  // The flag 16 does not shrink 4-byte samples into a 1-byte buffer.
  ASSERT_EQ(float32->Read(ZRRect{0, 0, 2, 1}, 0, -1, reinterpret_cast<uint8_t*>(read), 0, kZRImageIORead16As8), 0);
  EXPECT_EQ(read[0], 0.25f);
  EXPECT_EQ(read[1], -3.5f);
  // An image of an odd depth can be made; it is the read that reports the depth as unsupported.
  ImagePtr odd = Make(ZRRect{0, 0, 2, 1}, 12, 1);
  uint8_t buffer[8] = {};
  EXPECT_EQ(odd->Read(ZRRect{0, 0, 1, 1}, 0, -1, buffer, 0, 0), kZRUnsupportedDepthErr);
}

TEST_P(ReadWriteContract, FillSetsEveryByteAndEqualComparesPixels) {
  // 600 pixels are more than one tile of 512, so in the tiled kind the fill has to reach a second
  // tile.
  ImagePtr image = Make(ZRRect{5, 5, 600, 3}, 8, 2);
  ASSERT_EQ(image->Fill(0x3c), 0);
  std::vector<uint8_t> row(1200);
  // Row 7 is the last of the three that start at 5, so a fill that stopped early would be seen.
  ASSERT_EQ(image->Read(ZRRect{5, 7, 600, 1}, 0, -1, row.data(), 0, 0), 0);
  EXPECT_EQ(row, std::vector<uint8_t>(1200, 0x3c));
  // Equal across kinds: same bounds, depth, planes and pixels.
  ImagePtr other = MakeMemory(ZRRect{5, 5, 600, 3}, 8, 2);
  ASSERT_EQ(other->Fill(0x3c), 0);
  EXPECT_TRUE(image->Equal(other.get()));
  const uint8_t odd[2] = {0, 1};
  // This is the very last pixel, at 5 + 600 - 1 = 604 and 5 + 3 - 1 = 7. Equal has to compare to
  // the end to find it.
  ASSERT_EQ(other->Write(ZRRect{604, 7, 1, 1}, 0, -1, odd, 0, 0), 0);
  EXPECT_FALSE(image->Equal(other.get()));
  ImagePtr moved = MakeMemory(ZRRect{6, 5, 600, 3}, 8, 2);
  EXPECT_FALSE(image->Equal(moved.get()));
}

// The names replace the plain index, so a failing test tells which kind it ran on.
INSTANTIATE_TEST_SUITE_P(Kinds, ReadWriteContract, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tiled" : "Memory"; });

TEST(CImageRec, ImageTilesMoveRectanglesAndRefuseTooSmallMemory) {
  ImagePtr image = MakeMemory(ZRRect{0, 0, 8, 8}, 8, 3);
  ASSERT_EQ(image->Fill(9), 0);
  // A tile without a stride takes the image's layout.
  CImageTile strip(2, 3, 4, 2, 0, 8);
  // The layout comes from the image, 3 bytes per pixel, so 4 by 2 pixels make 24 bytes and index
  // 23 is the last one read.
  ASSERT_EQ(image->GetImageTile(strip, 0, -1, 0), 0);
  EXPECT_EQ(strip.GetColBytes(), 3);
  EXPECT_EQ(strip.GetAllocSize(), 4 * 2 * 3);
  EXPECT_EQ(strip.GetDataPtr()[23], 9);
  std::memset(strip.GetDataPtr(), 4, 24);
  ASSERT_EQ(image->SetImageTile(strip, 0, -1, 0), 0);
  uint8_t pixel[3];
  // The strip starts at 2, 3 and is 4 by 2, so 5, 4 is its last pixel; finding the 4 there shows
  // that the whole strip was written back.
  ASSERT_EQ(image->Read(ZRRect{5, 4, 1, 1}, 0, -1, pixel, 0, 0), 0);
  EXPECT_EQ(pixel[0], 4);
  // A received tile whose data is shorter than its rectangle is refused, not over-read.
  const UInt8 few[4] = {1, 2, 3, 4};
  CFDataRef raw = CFDataCreate(nullptr, few, 4);
  CImageTile received;
  // The rectangle needs 8 * 8 * 3 = 192 bytes, while the data set below has only 4.
  received.SetBounds(0, 0, 8, 8);
  received.SetData(raw);
  CFRelease(raw);
  EXPECT_EQ(image->SetImageTile(received, 0, -1, 0), kZRBadArgumentErr);
}

TEST(CImageRec, RegistryCountsWhatCallersAdd) {
  CImageRecMemory a;
  CImageRecMemory b;
  const int32_t before = CImageRec::GetTotalImages();
  CImageRec::AddImage(&a);
  CImageRec::AddImage(&a);
  CImageRec::AddImage(&b);
  // Three calls, but two images: adding the same record again does not raise the total.
  EXPECT_EQ(CImageRec::GetTotalImages(), before + 2);
  CImageRec::RemoveImage(&a);
  // Removing a record as often as it was added brings the total back exactly and does not take it
  // below the start.
  CImageRec::RemoveImage(&a);
  CImageRec::RemoveImage(&b);
  EXPECT_EQ(CImageRec::GetTotalImages(), before);
}

TEST(CImageRec, DumpWritesThePartAtNonNegativeCoordinates) {
  const std::string folder = imagetest::MakeTempFolder("image-dump");
  CFURLRef url = CTileStoreFolders::CreateURL(folder, true);
  // The bounds cover x -2 to 3 and y -1 to 2. From zero on, 4 columns and 3 rows are left, which
  // is the size in the file name.
  ImagePtr image = MakeMemory(ZRRect{-2, -1, 6, 4}, 8, 3);
  ASSERT_EQ(image->Fill(0x11), 0);
  image->Dump(CFSTR("img"), url);
  EXPECT_EQ(imagetest::FileSize(folder + "/img-RGB4x3x8bit.raw"), 4 * 3 * 3);
  // Without a name, the file name loses the prefix together with its dash.
  image->Dump(nullptr, url);
  EXPECT_EQ(imagetest::FileSize(folder + "/RGB4x3x8bit.raw"), 36);
  CFRelease(url);
}

}  // namespace
