// Rectangles, image views and the four kinds of image store.
#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/ImageStorageFactory.h>
#include <ResizeEngine/ImageView.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SimpleImageStore.h>
#include <ResizeEngine/TemporaryImageStore.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(GRectangle, WidthHeightEmptyAndUnion) {
  const GRectangle backwards(0, 10, 5, 4);
  EXPECT_EQ(backwards.Width(), 0u);
  EXPECT_TRUE(backwards.IsEmpty());
  const GRectangle a(0, 0, 4, 4), b(2, 3, 10, 5);
  EXPECT_EQ(a.Union(b), GRectangle(0, 0, 10, 5));
  EXPECT_EQ(a.Union(backwards), a);
  EXPECT_EQ(backwards.Union(a), a);
  // Edges far apart still give the right width.
  EXPECT_EQ(GRectangle(0, INT32_MIN, 1, INT32_MAX).Width(), 0xFFFFFFFFu);
}

TEST(ImageView, AddressesPlainAndInvertedRows) {
  std::vector<uint8_t> memory(4 * 3);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i);
  SimpleImageStore store(8, 12, memory.data());
  const ImageView plain(GRectangle(0, 0, 3, 4), &store);
  EXPECT_EQ(*plain.PixelAddress(0, 1, 2), 9);
  // Inverted rows: pixel row 0 is the last buffer row.
  const ImageView inverted(GRectangle(0, 0, 3, 4), &store, 4, 3, 1);
  EXPECT_EQ(*inverted.PixelAddress(0, 0, 0), 8);
  EXPECT_EQ(*inverted.PixelAddress(0, 3, 2), 3);
}

TEST(ImageView, WithoutStore) {
  const ImageView view(GRectangle(0, 0, 5, 7), nullptr);
  EXPECT_EQ(view.SamplesPerPixel(), 0);
  EXPECT_EQ(view.Increment(), 0);
  EXPECT_EQ(view.RowBytes(), 7u);
  EXPECT_EQ(view.MinimumValue(), 0);
  EXPECT_EQ(view.MaximumValue(), 0);
}

TEST(ImageView, SampleRanges) {
  const struct {
    short size;
    int64_t minimum, maximum;
  } cases[] = {{8, 0, 255}, {12, 0, 4095}, {16, 0, 65535}, {-9, -255, 255}, {-17, -65535, 65535},
               {32, 0, 4294967295LL}};
  for (const auto& c : cases) {
    SimpleImageStore store(c.size, 1);
    const ImageView view(GRectangle(0, 0, 1, 1), &store);
    EXPECT_EQ(view.MinimumValue(), c.minimum) << c.size;
    EXPECT_EQ(view.MaximumValue(), c.maximum) << c.size;
  }
}

TEST(ImageView, SubViewsAndComponentViews) {
  PlanarImageStore store(3, 8, 100);
  ASSERT_EQ(store.Allocate(), 0u);
  const ImageView view(GRectangle(0, 0, 10, 10), &store);
  const ImageView sub = view.SubView(GRectangle(2, 3, 5, 7));
  EXPECT_EQ(sub, GRectangle(2, 3, 5, 7));
  const ImageView subOfSub = sub.SubView(GRectangle(1, 1, 2, 2));
  EXPECT_EQ(subOfSub, GRectangle(3, 4, 4, 5));
  // An empty relative rectangle is accepted wherever it lies.
  EXPECT_TRUE(view.SubView(GRectangle(50, 50, 50, 80)).IsEmpty());
  // An empty view returns itself whatever is asked.
  const ImageView empty = view.SubView(GRectangle(4, 4, 4, 4));
  EXPECT_EQ(empty.SubView(GRectangle(0, 0, 100, 100)), GRectangle(empty));

  const ImageView greenBlue = view.ComponentView(1, 2);
  EXPECT_EQ(greenBlue.SamplesPerPixel(), 2);
  EXPECT_EQ(greenBlue.GetComponentBuffer(0), store.GetComponentBuffer(1));
  const unsigned short reversed[] = {1, 0};
  const ImageView blueGreen(greenBlue, 2, reversed);
  EXPECT_EQ(blueGreen.GetComponentBuffer(0), store.GetComponentBuffer(2));
}

TEST(ImageViewDeathTest, ContractViolationsStop) {
  SimpleImageStore store(8, 100);
  const ImageView view(GRectangle(0, 0, 10, 10), &store);
  EXPECT_DEATH(view.SubView(GRectangle(5, 5, 11, 8)), "Union");
  EXPECT_DEATH(view.GetComponentBuffer(1), "mSamplesPerPixel");
  EXPECT_DEATH(ImageView(GRectangle(1, 0, 2, 2), &store), "rect.Left\\(\\) == 0");
  EXPECT_DEATH(SimpleImageStore(0), "componentSize");
}

TEST(ImageStores, InterleavedThreeBytePixelsTakeFourBytesAndStepThree) {
  ChunkyImageStore store(3, 8, 10);
  EXPECT_EQ(store.Increment(), 3);
  EXPECT_EQ(store.Storage().ComponentSizeInBytes(), 4);
  ASSERT_EQ(store.Allocate(), 0u);
  const ImageView view(GRectangle(0, 0, 2, 5), &store);
  EXPECT_EQ(view.PixelAddress(1, 1, 0) - view.PixelAddress(0, 0, 0), 4);
  EXPECT_EQ(view.RowBytes(), 15u);
}

TEST(ImageStores, InterleavedPixelsWiderThanEightBytesAllocateExactly) {
  ChunkyImageStore store(5, 16, 4);  // 10-byte pixels
  EXPECT_EQ(store.Increment(), 10);
  ASSERT_EQ(store.Allocate(), 0u);
  ImageView view(GRectangle(0, 0, 2, 2), &store);
  view.Fill(0xBEEF);
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(view.PixelAddress(4, 1, 1)), 0xBEEF);
}

TEST(ImageStores, DeallocateKeepsBorrowedPlanesButForgetsABorrowedBuffer) {
  uint8_t a[4], b[4];
  void* planes[] = {a, b};
  PlanarImageStore planar(2, 8, 4, planes);
  planar.Deallocate();
  EXPECT_EQ(planar.GetComponentBuffer(1), b);

  SimpleImageStore simple(8, 4, a);
  simple.Deallocate();
  EXPECT_EQ(simple.GetComponentBuffer(0), nullptr);
}

TEST(ImageStores, ScratchStoreGrowsOnlyWhenNeeded) {
  TemporaryImageStore scratch(8, GRectangle(0, 0, 4, 4));
  ASSERT_EQ(scratch.Allocate(), 0u);
  void* first = scratch.GetComponentBuffer(0);
  EXPECT_EQ(scratch.Allocate(GRectangle(0, 0, 2, 8)), 0u);
  EXPECT_EQ(scratch.GetComponentBuffer(0), first);
  EXPECT_EQ(scratch.BufferSize(0), 16u);
  EXPECT_EQ(scratch.Allocate(GRectangle(0, 0, 5, 5)), 0u);
  EXPECT_EQ(scratch.AllocatedSize(), 25u);
  EXPECT_EQ(scratch.BufferSize(0), 25u);
}

TEST(ImageStores, AreasThatDoNotFitFailCleanly) {
  EXPECT_EQ(ImageStorageFactory::Create(8, 0x10000u, 0x10000u), nullptr);
  EXPECT_EQ(ImageStorageFactory::Create(3, 8, 0x20000u, 0x20000u, 1), nullptr);
  TemporaryImageStore huge(8, GRectangle(0, 0, 0x10000, 0x10000));
  EXPECT_EQ(huge.Allocate(), 1u);
  TemporaryImageStore scratch(8);
  EXPECT_EQ(scratch.Allocate(GRectangle(0, 0, 0x10000, 0x10001)), 1u);
  EXPECT_EQ(scratch.GetComponentBuffer(0), nullptr);
}

TEST(ImageStores, FactoryKinds) {
  std::unique_ptr<ImageStore> one(ImageStorageFactory::Create(1, 8, 4, 4, 1));
  std::unique_ptr<ImageStore> planar(ImageStorageFactory::Create(3, 16, GRectangle(0, 0, 4, 4), 1));
  std::unique_ptr<ImageStore> chunky(ImageStorageFactory::Create(3, 16, 4, 4, 0));
  EXPECT_NE(dynamic_cast<SimpleImageStore*>(one.get()), nullptr);
  EXPECT_NE(dynamic_cast<PlanarImageStore*>(planar.get()), nullptr);
  EXPECT_NE(dynamic_cast<ChunkyImageStore*>(chunky.get()), nullptr);
  EXPECT_EQ(planar->BufferSize(2), 16u);
  EXPECT_EQ(chunky->Increment(), 6);
  EXPECT_EQ(planar->ComponentSizeInBytes(), 2);
}

TEST(ImageStores, StoreCopyConvertsLayoutsAndCopiesTheSmallerCount) {
  ChunkyImageStore chunky(3, 8, 6);
  ASSERT_EQ(chunky.Allocate(), 0u);
  uint8_t* block = static_cast<uint8_t*>(chunky.GetComponentBuffer(0));
  for (int i = 0; i < 18; ++i) block[i] = static_cast<uint8_t>(i);
  PlanarImageStore planar(3, 8, 4);
  ASSERT_EQ(planar.Allocate(), 0u);
  planar.Fill(0xAA);
  planar.Copy(chunky);
  const uint8_t* green = static_cast<const uint8_t*>(planar.GetComponentBuffer(1));
  EXPECT_EQ(green[0], 1);
  EXPECT_EQ(green[3], 10);

  PlanarImageStore larger(3, 8, 8);
  ASSERT_EQ(larger.Allocate(), 0u);
  larger.Fill(0x55);
  larger.Copy(chunky);
  const uint8_t* blue = static_cast<const uint8_t*>(larger.GetComponentBuffer(2));
  EXPECT_EQ(blue[5], 17);
  EXPECT_EQ(blue[6], 0x55);
}

TEST(ImageStores, ChangesReleaseOwnedMemory) {
  PlanarImageStore planar(2, 8, 4);
  ASSERT_EQ(planar.Allocate(), 0u);
  planar.SetBufferSize(1, 8);
  EXPECT_EQ(planar.GetComponentBuffer(0), nullptr);
  ChunkyImageStore chunky(2, 8, 4);
  ASSERT_EQ(chunky.Allocate(), 0u);
  chunky.SetComponentSize(16);
  EXPECT_EQ(chunky.GetComponentBuffer(0), nullptr);
  EXPECT_EQ(chunky.Increment(), 4);
}

}  // namespace
