// Smart items, smart-layer info records and a layer's smart state.
#include "DocTestSupport.h"

#include <ZRDocument/ZRLayerSmart.h>

#include "CImageLayerSmartItem.h"

#include <ZRCore/CImageRec.h>

using namespace doctest;

namespace {

// The terminating zero is not part of the data. The caller owns the result.
CFDataRef MakeData(const char* text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(std::strlen(text)));
}

}  // namespace

TEST(SmartItemTest, CopiesShareOrDuplicateTheirSettings) {
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  // A new item is visible and has neither a plug-in ID nor data.
  EXPECT_TRUE(ZRLayerSmartItemGetVisible(item));
  EXPECT_EQ(ZRLayerSmartItemGetPluginID(item), nullptr);
  EXPECT_EQ(ZRLayerSmartItemGetData(item), nullptr);
  Owned<CFStringRef> id(Cf("com.example.look"));
  Owned<CFDataRef> data(MakeData("settings"));
  Owned<CFDataRef> extended(MakeData("more"));
  ZRLayerSmartItemSetPluginID(item, id);
  ZRLayerSmartItemSetData(item, data);
  ZRLayerSmartItemSetDataExtended(item, extended);
  // Hidden is not the default, so a copy that reports hidden must have taken the flag from its
  // source.
  ZRLayerSmartItemSetVisible(item, false);

  __ZRLayerSmartItem* shallow = nullptr;
  // With true the copy shares the settings: the checks compare pointers, so equal contents in new
  // objects would not be enough.
  ASSERT_EQ(ZRLayerSmartItemCreateCopy(item, true, &shallow), 0);
  EXPECT_EQ(ZRLayerSmartItemGetData(shallow), data.get());
  EXPECT_EQ(ZRLayerSmartItemGetDataExtended(shallow), extended.get());
  EXPECT_EQ(ZRLayerSmartItemGetPluginID(shallow), id.get());
  EXPECT_FALSE(ZRLayerSmartItemGetVisible(shallow));

  __ZRLayerSmartItem* deep = nullptr;
  ASSERT_EQ(ZRLayerSmartItemCreateCopy(item, false, &deep), 0);
  // A deep copy needs both checks: the pointers differ, so the data is its own, and the bytes are
  // equal, so nothing was lost.
  EXPECT_NE(ZRLayerSmartItemGetData(deep), data.get());
  EXPECT_TRUE(CFEqual(ZRLayerSmartItemGetData(deep), data));
  EXPECT_NE(ZRLayerSmartItemGetDataExtended(deep), extended.get());
  EXPECT_TRUE(CFEqual(ZRLayerSmartItemGetDataExtended(deep), extended));
  EXPECT_FALSE(ZRLayerSmartItemGetVisible(deep));
  ZRLayerSmartItemRelease(deep);
  ZRLayerSmartItemRelease(shallow);
  ZRLayerSmartItemRelease(item);
}

TEST(SmartInfoTest, RecordsHoldOneImageAndCopyItemsTheirWay) {
  Image first(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {1, 1, 1}));
  Image second(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {2, 2, 2}));
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(1, first);
  // Counted while the record holds the first image, so the drop by one below is the reference the
  // record gives up when it takes the second.
  const int32_t held = first->GetRefCount();
  ZRLayerSmartInfoSetImage(info, second);
  EXPECT_EQ(ZRLayerSmartInfoGetImage(info), second.get());
  EXPECT_EQ(first->GetRefCount(), held - 1);
  EXPECT_EQ(ZRLayerSmartInfoGetState(info), 1);

  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  const void* values[] = {item};
  // Without callbacks the array neither retains nor releases the item. The count of 2 further down
  // is therefore the test's own reference plus the one the record took.
  Owned<CFArrayRef> items(CFArrayCreate(nullptr, values, 1, nullptr));
  ZRLayerSmartInfoAddItems(info, items);
  // A null array adds nothing and leaves the items already there.
  ZRLayerSmartInfoAddItems(info, nullptr);
  EXPECT_EQ(CFArrayGetCount(ZRLayerSmartInfoGetItems(info)), 1);
  EXPECT_EQ(item->GetRefCount(), 2);

  __ZRLayerSmartInfo* deep = nullptr;
  ASSERT_EQ(ZRLayerSmartInfoCreateCopy(info, false, &deep), 0);
  EXPECT_NE(ZRLayerSmartInfoGetImage(deep), second.get());
  EXPECT_TRUE(ZRImageEqual(ZRLayerSmartInfoGetImage(deep), second));
  EXPECT_EQ(ZRLayerSmartInfoGetState(deep), 1);
  // Items are duplicated in a deep copy as well, so changing one there can't reach the source's
  // item.
  EXPECT_NE(CFArrayGetValueAtIndex(ZRLayerSmartInfoGetItems(deep), 0), item);
  ZRLayerSmartInfoRelease(deep);

  __ZRLayerSmartInfo* shallow = nullptr;
  ASSERT_EQ(ZRLayerSmartInfoCreateCopy(info, true, &shallow), 0);
  // A shallow copy points to the very same image, which both records then hold.
  EXPECT_EQ(ZRLayerSmartInfoGetImage(shallow), second.get());
  ZRLayerSmartInfoRelease(shallow);

  // A record without a smart source image copies deep without one.
  __ZRLayerSmartInfo* empty = ZRLayerSmartInfoCreate();
  __ZRLayerSmartInfo* emptyCopy = nullptr;
  ASSERT_EQ(ZRLayerSmartInfoCreateCopy(empty, false, &emptyCopy), 0);
  EXPECT_EQ(ZRLayerSmartInfoGetImage(emptyCopy), nullptr);
  ZRLayerSmartInfoRelease(emptyCopy);
  ZRLayerSmartInfoRelease(empty);
  ZRLayerSmartInfoRelease(info);
  ZRLayerSmartItemRelease(item);
}

TEST(SmartLayerTest, SmartStateGoesOutAndBackSharingImageAndItems) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 3, 3}, 0, 0));
  Image pixels(MakeImage(ZRRect{0, 0, 3, 3}, 8, 3, kZRColorSpaceRGB, {7, 7, 7}));
  // Set before the smart state, so the layer has pixels of its own, all 7, that the reset below
  // has to overwrite.
  ZRLayerSetImage(layer, pixels);
  Image source(MakeImage(ZRRect{0, 0, 3, 3}, 8, 3, kZRColorSpaceRGB, {40, 50, 60}));
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(2, source);
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  const void* values[] = {item};
  Owned<CFArrayRef> items(CFArrayCreate(nullptr, values, 1, nullptr));
  ZRLayerSmartInfoAddItems(info, items);

  ZRLayerSetSmartInfo(layer, info);
  // The layer takes its state number from the record, along with the image and items, which are
  // the same objects and not copies.
  EXPECT_EQ(ZRLayerGetSmart(layer), 2);
  EXPECT_EQ(ZRLayerGetSmartImage(layer), source.get());
  EXPECT_EQ(CFArrayGetValueAtIndex(ZRLayerGetSmartItems(layer), 0), item);

  // The returned record belongs to the caller, while the image and items in it are shared with the
  // layer.
  __ZRLayerSmartInfo* out = ZRLayerGetSmartInfoCopy(layer);
  EXPECT_EQ(ZRLayerSmartInfoGetState(out), 2);
  EXPECT_EQ(ZRLayerSmartInfoGetImage(out), source.get());
  EXPECT_EQ(CFArrayGetValueAtIndex(ZRLayerSmartInfoGetItems(out), 0), item);
  // Putting back a record taken from the layer itself keeps its items.
  ZRLayerSetSmartInfo(layer, out);
  // The record's items replace the layer's, so there is one and not two. There must not be none
  // either, which could happen if the layer let go of its items before taking those in the record.
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetSmartItems(layer)), 1);
  ZRLayerSmartInfoRelease(out);

  // The smart source image goes back over the layer's pixels.
  ASSERT_EQ(ZRLayerResetWithSmartImage(layer), 0);
  // Read through the pointer from the start of the test, so the reset has to write into the
  // layer's existing image instead of swapping in the source.
  EXPECT_EQ(Pixel8(pixels, 2, 2), (std::vector<uint8_t>{40, 50, 60}));

  // Null clears the smart state: the number goes back to 0 and the image to null, but the item
  // list stays a valid, empty array that can be counted.
  ZRLayerSetSmartInfo(layer, nullptr);
  EXPECT_EQ(ZRLayerGetSmart(layer), 0);
  EXPECT_EQ(ZRLayerGetSmartImage(layer), nullptr);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetSmartItems(layer)), 0);
  // The layer has already dropped its share, and these calls give up the references the test got
  // when it created the item and the record.
  ZRLayerSmartItemRelease(item);
  ZRLayerSmartInfoRelease(info);
}
