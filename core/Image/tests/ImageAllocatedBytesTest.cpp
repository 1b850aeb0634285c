// What an image's pixels hold of memory: a memory image its buffer, a tiled image the blocks
// of its loaded tiles (whole tiles, however small the image), nothing for a lent buffer, a
// solid fill or null.
#include "CImageRecFile.h"
#include "ImageTestSupport.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageMemory.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using imagetest::ImagePtr;
using imagetest::ImageStoreTest;

TEST_F(ImageStoreTest, AllocatedBytesCountWholeTilesOwnedBuffersAndNothingElse) {
  const ZRRect small{0, 0, 100, 75};
  const ZRRect wide{0, 0, 600, 75};  // two tiles across

  ImagePtr tiled(imagetest::MakeTiled(small, 8, 3));
  ASSERT_TRUE(tiled);
  EXPECT_EQ(0, ZRImageGetAllocatedBytes(tiled.get()));  // no tile touched yet
  ASSERT_EQ(0, ZRImageFill(tiled.get(), 7));
  EXPECT_EQ(imagetest::TileBytes(8, 3), ZRImageGetAllocatedBytes(tiled.get()));

  ImagePtr twoTiles(imagetest::MakeTiled(wide, 16, 4));
  ASSERT_TRUE(twoTiles);
  ASSERT_EQ(0, ZRImageFill(twoTiles.get(), 1));
  EXPECT_EQ(2 * imagetest::TileBytes(16, 4), ZRImageGetAllocatedBytes(twoTiles.get()));

  __ZRImage* compact = nullptr;
  ASSERT_EQ(0, ZRImageCreateMemImageFromImage(tiled.get(), &compact));
  ImagePtr owned(compact);
  EXPECT_EQ(ZRImageGetRowBytes(compact) * 75, ZRImageGetAllocatedBytes(compact));
  EXPECT_LT(ZRImageGetAllocatedBytes(compact), 100 * 75 * 3 + 75 * 64);

  std::vector<uint8_t> pixels(100 * 75 * 3);
  __ZRImage* lent = nullptr;
  ASSERT_EQ(0, ZRImageCreateMemory(small, 8, 3, kZRColorSpaceRGB, 0, pixels.data(), &lent));
  ImagePtr borrowed(lent);
  EXPECT_EQ(0, ZRImageGetAllocatedBytes(lent));

  ImagePtr fill = imagetest::Make(kZRImageDataSourceSolidFill, small, 8, 3);
  ASSERT_TRUE(fill);
  EXPECT_EQ(0, ZRImageGetAllocatedBytes(fill.get()));
  EXPECT_EQ(0, ZRImageGetAllocatedBytes(nullptr));
}

}  // namespace
