// Layers: channels by kind, null handles, layer masks, clearing the image, records and
// copies.
#include "DocTestSupport.h"

#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>

#include "CImageLayer.h"

#include <ZRCore/ZRUtils.h>

#include <cstring>

using namespace doctest;

// Builds layers on their own, without a document in most tests, and checks how channels, images,
// masks and smart items stay in step. Channel counts given at creation decide the image's planes,
// and the image exists only after it is created or set, so tests that touch pixels do that first.
// Masks hang off the layer as objects with their own bounds and image. The later tests send a
// layer through a document record and through both kinds of copy to show what travels, what is
// shared and what is left behind.
TEST(LayerTest, CreatedWithParamsHasItsChannelsByKind) {
  Owned<CFStringRef> name(Cf("Base"));
  Layer layer(ZRLayerCreateWithParams(name, kZRColorSpaceRGB, 8, ZRRect{0, 0, 10, 10}, 1, 1));
  CFArrayRef channels = ZRLayerGetChannels(layer);
  // Three colour channels come from RGB, then one transparency and one mask channel from the two
  // counts, which makes 5. The kinds keep this order, so the transparency has index 3 and the
  // external id "Layer0-3".
  ASSERT_EQ(CFArrayGetCount(channels), 5);
  const char* names[] = {"Red", "Green", "Blue", "Transparency", "Mask"};
  for (CFIndex i = 0; i < 5; ++i) {
    EXPECT_EQ(Utf8(ZRChannelGetName(ChannelAt(channels, i))), names[i]);
    EXPECT_EQ(Utf8(ZRChannelGetExternalID(ChannelAt(channels, i))), "Layer0-" + std::to_string(i));
    EXPECT_EQ(ZRChannelGetIndex(ChannelAt(channels, i)), i);
    EXPECT_EQ(ZRChannelGetTileSize(ChannelAt(channels, i)).width, 512);
  }
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetImageChannels(layer)), 3);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetTransparencies(layer)), 1);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetLayerMasks(layer)), 1);
  EXPECT_EQ(ZRLayerGetBackground(layer), 0);
  EXPECT_EQ(Utf8(ZRLayerGetName(layer)), "Base");

  struct Case {
    ZRColorSpaceType colorSpace;
    std::vector<const char*> names;
  };
  // The colour space alone decides the names and number of colour channels; colour space 5 has
  // none, so with both counts at 0 the list is empty but not null.
  const Case cases[] = {{kZRColorSpaceGray, {"Black"}},
                        {kZRColorSpaceCMYK, {"Cyan", "Magenta", "Yellow", "Black"}},
                        {8, {"L", "A", "B"}},
                        {5, {}}};
  for (const Case& c : cases) {
    Layer other(ZRLayerCreateWithParams(nullptr, c.colorSpace, 8, ZRRect{0, 0, 1, 1}, 0, 0));
    CFArrayRef otherChannels = ZRLayerGetChannels(other);
    ASSERT_EQ(CFArrayGetCount(otherChannels), static_cast<CFIndex>(c.names.size())) << c.colorSpace;
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(Utf8(ZRChannelGetName(ChannelAt(otherChannels, static_cast<CFIndex>(i)))), c.names[i]);
    // These layers have no transparency channel and count as background, whereas the first layer,
    // which has one, does not.
    EXPECT_EQ(ZRLayerGetBackground(other), 1);
  }
}

TEST(LayerTest, NullLayersAnswerTheirNeutralValues) {
  // The neutral opacity for a null layer is 100, not the 255 of a newly created layer.
  EXPECT_EQ(ZRLayerGetOpacity(nullptr), 100);
  EXPECT_EQ(ZRLayerGetVisible(nullptr), 1);
  EXPECT_EQ(ZRLayerGetBackground(nullptr), 1);
  EXPECT_EQ(ZRLayerGetTarget(nullptr), 0);
  EXPECT_EQ(ZRLayerGetBlend(nullptr), 0);
  EXPECT_EQ(ZRLayerGetLayerType(nullptr), 0);
  const ZRRect bounds = ZRLayerGetBounds(nullptr);
  EXPECT_EQ(bounds.width, 0);
  EXPECT_EQ(bounds.height, 0);
  EXPECT_EQ(ZRLayerGetImage(nullptr), nullptr);
  EXPECT_FALSE(ZRLayerGetDirty(nullptr));
  EXPECT_EQ(ZRLayerCreateImage(nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRLayerResetImage(nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRLayerAddChannelParams(nullptr, kZRChannelTypeColor, 1), nullptr);
  // The value 7 must survive the call: with a null layer the outputs are left untouched, and a
  // null pointer for the rows is accepted.
  int32_t columns = 7;
  ZRLayerGetTileInfo(nullptr, 512, 512, &columns, nullptr);
  EXPECT_EQ(columns, 7);
  // The pointer starts as something other than null, and is never followed, so that the check
  // below proves a failed copy resets it.
  __ZRLayer* copy = reinterpret_cast<__ZRLayer*>(&columns);
  EXPECT_EQ(ZRLayerCreateCopy(nullptr, &copy), kZRBadArgumentErr);
  EXPECT_EQ(copy, nullptr);
}

TEST(LayerTest, NewLayerDefaults) {
  Layer layer(ZRLayerCreate());
  EXPECT_EQ(ZRLayerGetOpacity(layer), 255);
  EXPECT_EQ(ZRLayerGetVisible(layer), 1);
  EXPECT_EQ(ZRLayerGetPSLayerID(layer), 16777215);
  EXPECT_EQ(ZRLayerGetLayerType(layer), 3);
  EXPECT_EQ(ZRLayerGetBlend(layer), 0x6E6F726D);
}

TEST(LayerTest, LayerMaskIsMadeOnce) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{3, 4, 6, 5}, 1, 0));
  ZRLayerSetID(layer, 7);
  ZRLayerSetPSLayerID(layer, 40);
  EXPECT_EQ(ZRLayerGetLayerMask(layer), nullptr);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(ZRMaskGetMaskType(mask), 1);
  EXPECT_EQ(ZRMaskGetBounds(mask).x, 3);
  // The id is built from the PS layer id and then the layer's own id, 40 and 7, so both have to be
  // set before the mask is made.
  EXPECT_EQ(Utf8(ZRChannelGetExternalID(ChannelAt(ZRMaskGetChannels(mask), 0))), "Mask 40-7");
  // A new mask is filled with 255. The mask image starts at 0, 0 although the layer lies at 3, 4,
  // so 5, 4 is the last pixel of its 6 by 5.
  EXPECT_EQ(Pixel8(ZRMaskGetImage(mask), 5, 4), (std::vector<uint8_t>{255}));
  // With a mask already present the call succeeds and does nothing: the count stays at 1 and the
  // handle is the same.
  EXPECT_EQ(ZRLayerCreateLayerMask(layer), 0);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetMasks(layer)), 1);
  EXPECT_EQ(ZRLayerGetLayerMask(layer), mask);
  EXPECT_EQ(ZRLayerRemoveLayerMask(layer), 0);
  EXPECT_EQ(ZRLayerGetLayerMask(layer), nullptr);

  // A layer mask on a given image keeps that image.
  Image image(MakeImage(ZRRect{0, 0, 6, 5}, 8, 1, kZRColorSpaceGray, {17}));
  // The old mask was removed above, so a new one is made here. The pointer check shows that it
  // uses the given image itself, not a copy.
  ASSERT_EQ(ZRLayerCreateLayerMask2(layer, image), 0);
  EXPECT_EQ(ZRMaskGetImage(ZRLayerGetLayerMask(layer)), image.get());
}

TEST(LayerTest, ResetImageClearsToOpaqueAtEveryDepth) {
  struct Case {
    int32_t depth;
    std::vector<uint8_t> transparent;  // the bytes of the transparency sample when cleared
  };
  float one = 1.0f;
  std::vector<uint8_t> oneBytes(4);
  // Copying the bytes of 1.0f gives the expected sample in the machine's own byte order, so no
  // order has to be assumed.
  std::memcpy(oneBytes.data(), &one, 4);
  // Opaque means the largest sample value at 8 and 16 bits, 255 and 65535, but 1.0 at 32 bits,
  // where samples are floats.
  const Case cases[] = {{8, {255}}, {16, {255, 255}}, {32, oneBytes}};
  for (const Case& c : cases) {
    // The layer lies away from the document's origin; its image is at 0, 0 as images of
    // layers are, and every one of its rows is cleared.
    Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, c.depth, ZRRect{10, 20, 5, 3}, 1, 0));
    ASSERT_EQ(ZRLayerCreateImage(layer), 0);
    __ZRImage* image = ZRLayerGetImage(layer);
    const size_t sample = static_cast<size_t>(c.depth / 8);
    const size_t pixel = 4 * sample;
    // The image is first filled with a pattern so that a row or sample the reset misses shows up.
    // At 8 bits that is 5 times 3 pixels of 4 bytes, or 60 bytes.
    std::vector<uint8_t> dirty(5 * 3 * pixel, 0x5A);
    ASSERT_EQ(ZRImageWrite(image, ZRRect{0, 0, 5, 3}, 0, -1, dirty.data(), 0), 0);
    ASSERT_EQ(ZRLayerResetImage(layer), 0) << c.depth;
    std::vector<uint8_t> cleared(dirty.size());
    ASSERT_EQ(ZRImageRead(image, ZRRect{0, 0, 5, 3}, 0, -1, cleared.data(), 0), 0);
    for (size_t p = 0; p < 15; ++p) {
      const uint8_t* at = cleared.data() + p * pixel;
      // The first three samples of each pixel are colour and must be 0; the fourth is the
      // transparency and must be at its maximum.
      EXPECT_EQ(std::vector<uint8_t>(at, at + 3 * sample), std::vector<uint8_t>(3 * sample, 0)) << c.depth;
      EXPECT_EQ(std::vector<uint8_t>(at + 3 * sample, at + pixel), c.transparent) << c.depth;
    }
  }
}

TEST(LayerTest, ResetImageWritesNoAlphaOutsideThePixel) {
  // A transparency channel whose index (from a record) lies beyond the image's planes must
  // not steer a write past the row.
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 4, 2}, 1, 0));
  // The image has four planes, 0 to 3, so index 9 would point well outside the pixel.
  ZRChannelSetIndex(ChannelAt(ZRLayerGetTransparencies(layer), 0), 9);
  ASSERT_EQ(ZRLayerCreateImage(layer), 0);
  ASSERT_EQ(ZRLayerResetImage(layer), 0);
  // The reset still succeeds and clears the colour, but with no usable transparency index no
  // opaque value is written, so the fourth sample stays 0.
  EXPECT_EQ(Pixel8(ZRLayerGetImage(layer), 3, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(LayerTest, UpdateImageAddsMissingPlanesAtTheirMaximum) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 3, 3}, 0, 0));
  Image pixels(MakeImage(ZRRect{0, 0, 3, 3}, 8, 3, kZRColorSpaceRGB, {4, 5, 6}));
  // The layer starts with three planes and no transparency channel, so image and channels agree
  // until the channel is added below.
  ZRLayerSetImage(layer, pixels);
  ASSERT_EQ(ZRLayerCreateDstImage(layer), 0);
  ASSERT_NE(ZRLayerAddChannelParams(layer, kZRChannelTypeTransparency, 16), nullptr);
  ASSERT_EQ(ZRLayerUpdateImage(layer), 0);
  // The existing samples are kept and the added plane is filled with 255, so a picture that had no
  // transparency stays fully opaque.
  EXPECT_EQ(Pixel8(ZRLayerGetImage(layer), 1, 1), (std::vector<uint8_t>{4, 5, 6, 255}));
  // The destination image was made with three planes and has to grow together with the source
  // image.
  EXPECT_EQ(ZRImageGetNumPlanes(ZRLayerGetDstImage(layer)), 4);
  // Nothing missing: the image stays.
  __ZRImage* image = ZRLayerGetImage(layer);
  ASSERT_EQ(ZRLayerUpdateImage(layer), 0);
  EXPECT_EQ(ZRLayerGetImage(layer), image);
}

TEST(LayerTest, SmartItemsInsertAtTheirIndexOrAppend) {
  Layer layer(ZRLayerCreate());
  std::vector<__ZRLayerSmartItem*> items;
  for (int i = 0; i < 4; ++i) items.push_back(ZRLayerSmartItemCreate());
  // An index of -1 or one past the end appends, and a valid index inserts in front of the item
  // there. The list grows as 0, then 1 0, then 1 0 2, then 1 3 0 2.
  ZRLayerInsertSmartItem(layer, items[0], -1);
  ZRLayerInsertSmartItem(layer, items[1], 0);
  ZRLayerInsertSmartItem(layer, items[2], 7);
  ZRLayerInsertSmartItem(layer, items[3], 1);
  CFArrayRef list = ZRLayerGetSmartItems(layer);
  ASSERT_EQ(CFArrayGetCount(list), 4);
  EXPECT_EQ(CFArrayGetValueAtIndex(list, 0), items[1]);
  EXPECT_EQ(CFArrayGetValueAtIndex(list, 1), items[3]);
  EXPECT_EQ(CFArrayGetValueAtIndex(list, 2), items[0]);
  EXPECT_EQ(CFArrayGetValueAtIndex(list, 3), items[2]);
  // An index outside the list, on either side, removes nothing.
  ZRLayerRemoveSmartItemAtIndex(layer, 9);
  ZRLayerRemoveSmartItemAtIndex(layer, -1);
  EXPECT_EQ(CFArrayGetCount(list), 4);
  ZRLayerRemoveSmartItemAtIndex(layer, 0);
  // The list was fetched before the removal and still shows its effect, so the getter returns the
  // layer's live array and not a snapshot.
  EXPECT_EQ(CFArrayGetValueAtIndex(list, 0), items[3]);
  for (__ZRLayerSmartItem* item : items) ZRLayerSmartItemRelease(item);
}

TEST(LayerTest, RecordRoundTripKeepsHostAttributesAndMasks) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 16, ZRRect{2, 3, 8, 6}, 1, 0));
  ZRLayerSetID(layer, 12);
  ZRLayerSetPSLayerID(layer, 99);
  ZRLayerSetLayerType(layer, 5);
  ZRLayerSetCreateEmpty(layer, 1);
  ZRLayerSetTarget(layer, 1);
  ZRLayerSetBlend(layer, 0x6D756C20);  // "mul "
  ZRLayerSetVisible(layer, 0);
  ZRLayerSetOpacity(layer, 12);
  Owned<CFMutableDictionaryRef> settings(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                   &kCFTypeDictionaryValueCallBacks));
  CFDictionarySetValue(settings, CFSTR("k"), CFSTR("v"));
  ZRLayerSetMaskBugSelectorDict(layer, settings);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  ZRMaskSetInverted(ZRLayerGetLayerMask(layer), true);

  Owned<CFMutableDictionaryRef> record(ZRUtilsCFDictionaryCreateMutable2());
  Owned<CFDictionaryRef> layerRecord(layer->GetInfoCopy());
  Owned<CFMutableArrayRef> layers(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(layers, layerRecord.get());
  CFDictionarySetValue(record, CFSTR("layers"), layers.get());
  // The record needs the mode because it gives the document its depth, and 11 matches the layer's
  // 16 bits. Width and height are left out, which the reader accepts.
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("mode"), 11);
  Doc doc(ZRDocCreateWithInfo(record));
  ASSERT_NE(doc.get(), nullptr);
  __ZRLayer* back = ZRDocGetLayerAtIndex(doc, 0);
  ASSERT_NE(back, nullptr);
  // A layer from a record keeps its id 12; it is not renumbered from 2 like a layer added to a
  // document.
  EXPECT_EQ(ZRLayerGetID(back), 12);
  EXPECT_EQ(ZRLayerGetPSLayerID(back), 99);
  EXPECT_EQ(ZRLayerGetLayerType(back), 5);
  EXPECT_EQ(ZRLayerGetCreateEmpty(back), 1);
  EXPECT_EQ(ZRLayerGetTarget(back), 1);
  EXPECT_EQ(ZRLayerGetBlend(back), 0x6D756C20);
  EXPECT_EQ(ZRLayerGetBounds(back).y, 3);
  // Three colour channels and one transparency come back. The mask made with
  // ZRLayerCreateLayerMask is a separate object and does not add to the layer's channels.
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetChannels(back)), 4);
  EXPECT_TRUE(CFEqual(ZRLayerGetMaskBugSelectorDict(back), settings));
  __ZRMask* mask = ZRLayerGetLayerMask(back);
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(ZRMaskGetInverted(mask));
  // Visibility and opacity do not travel.
  EXPECT_EQ(ZRLayerGetVisible(back), 1);
  // The source had opacity 12 and was hidden, so these are the defaults of a new layer.
  EXPECT_EQ(ZRLayerGetOpacity(back), 255);
  // The target flag stored with the layer is enough for the loaded document to take that layer as
  // its target.
  EXPECT_EQ(ZRDocGetTargetLayer(doc), back);
}

TEST(LayerTest, DeepCopiesAreIndependentAndShallowCopiesShareTheirImages) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 4, 4}, 1, 0));
  ZRLayerSetID(layer, 3);
  ZRLayerSetOpacity(layer, 128);
  Image pixels(MakeImage(ZRRect{0, 0, 4, 4}, 8, 4, kZRColorSpaceRGB, {1, 2, 3, 255}));
  ZRLayerSetImage(layer, pixels);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  Image thumbnail(MakeImage(ZRRect{0, 0, 2, 2}, 8, 3, kZRColorSpaceRGB, {0, 0, 0}));
  ZRLayerSetThumbnail(layer, thumbnail);
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  Owned<CFDataRef> settings(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("abc"), 3));
  ZRLayerSmartItemSetData(item, settings);
  ZRLayerInsertSmartItem(layer, item, -1);
  // The creator's reference is dropped here and the layer keeps the item alive, so the pointer can
  // still be compared below.
  ZRLayerSmartItemRelease(item);

  Layer deep;
  ASSERT_EQ(ZRLayerCreateCopy(layer, deep.out()), 0);
  EXPECT_EQ(ZRLayerGetID(deep), 3);
  EXPECT_EQ(ZRLayerGetOpacity(deep), 128);
  EXPECT_EQ(ZRLayerGetBackground(deep), 0);
  // A deep copy needs both checks: a different image object, and the same pixels in it.
  EXPECT_NE(ZRLayerGetImage(deep), pixels.get());
  EXPECT_TRUE(ZRImageEqual(ZRLayerGetImage(deep), pixels));
  EXPECT_NE(ZRMaskGetImage(ZRLayerGetLayerMask(deep)), ZRMaskGetImage(ZRLayerGetLayerMask(layer)));
  // The thumbnail is left out of the copy, even of a deep one.
  EXPECT_EQ(ZRLayerGetThumbnail(deep), nullptr);
  ASSERT_EQ(CFArrayGetCount(ZRLayerGetSmartItems(deep)), 1);
  auto* deepItem = static_cast<__ZRLayerSmartItem*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRLayerGetSmartItems(deep), 0)));
  EXPECT_NE(deepItem, item);
  EXPECT_NE(ZRLayerSmartItemGetData(deepItem), settings.get());
  EXPECT_TRUE(CFEqual(ZRLayerSmartItemGetData(deepItem), settings));
  // Writing to the copy and then reading the source proves that the two share no pixel storage.
  SetPixel8(ZRLayerGetImage(deep), 0, 0, {9, 9, 9, 9});
  EXPECT_EQ(Pixel8(pixels, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));

  Layer shallow;
  ASSERT_EQ(ZRLayerCreateShallowCopy(layer, shallow.out()), 0);
  // The shallow copy has its own layer and mask objects but points at the same images, so a change
  // to the pixels would be seen through both.
  EXPECT_EQ(ZRLayerGetImage(shallow), pixels.get());
  EXPECT_EQ(ZRMaskGetImage(ZRLayerGetLayerMask(shallow)), ZRMaskGetImage(ZRLayerGetLayerMask(layer)));
  // Items are copied either way; a shallow copy's items share their settings.
  auto* shallowItem =
      static_cast<__ZRLayerSmartItem*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRLayerGetSmartItems(shallow), 0)));
  EXPECT_NE(shallowItem, item);
  EXPECT_EQ(ZRLayerSmartItemGetData(shallowItem), settings.get());
}

TEST(LayerTest, AdjustBoundsMovesTheMasksToo) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 4, 4}, 1, 0));
  ASSERT_EQ(ZRLayerCreateImage(layer), 0);
  ASSERT_EQ(ZRLayerCreateLayerMask(layer), 0);
  // One call resizes the layer's image, the mask's bounds and the mask's image together to 8 by 2.
  ASSERT_EQ(ZRLayerAdjustBounds(layer, ZRRect{1, 1, 8, 2}), 0);
  EXPECT_EQ(ZRImageGetWidth(ZRLayerGetImage(layer)), 8);
  EXPECT_EQ(ZRMaskGetBounds(ZRLayerGetLayerMask(layer)).width, 8);
  EXPECT_EQ(ZRImageGetHeight(ZRMaskGetImage(ZRLayerGetLayerMask(layer))), 2);
  // SetBounds moves the layer alone.
  ASSERT_EQ(ZRLayerSetBounds(layer, ZRRect{0, 0, 4, 4}), 0);
  // The layer is now 4 wide while its mask is still 8, so callers that need both to move have to
  // use ZRLayerAdjustBounds.
  EXPECT_EQ(ZRMaskGetBounds(ZRLayerGetLayerMask(layer)).width, 8);
}
