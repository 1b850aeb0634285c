// Channels and channel groups: host names, records, tiling, and copy on write.
#include "CImageLayer.h"
#include "CImageSelection.h"
#include "DocTestSupport.h"

#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>

#include <ZRCore/ZRUtils.h>

using namespace doctest;

namespace {

// Builds the smallest record these tests need, usable for a channel or a group since both read the
// same geometry keys. It is returned at +1, so callers hold it in an Owned. The values are stored
// unchecked, which lets the tests pass in bounds and depths that must be refused.
CFMutableDictionaryRef ChannelRecord(ZRRect bounds, int32_t depth) {
  CFMutableDictionaryRef record = ZRUtilsCFDictionaryCreateMutable2();
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("x"), bounds.x);
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("y"), bounds.y);
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("width"), bounds.width);
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("height"), bounds.height);
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("depth"), depth);
  return record;
}

}  // namespace

// The name is filled in when the channel joins a layer, not when its host type is set, so each
// case sets the type first, adds the channel and only then reads the name. Types 19 and 0 both
// fall back to "Untitled".
TEST(ChannelTest, ChannelsAddedWithoutNameTakeTheirHostTypesName) {
  const std::pair<int32_t, const char*> cases[] = {{1, "Red"},  {2, "Green"}, {3, "Blue"},  {4, "Cyan"},
                                                   {5, "Magenta"}, {6, "Yellow"}, {7, "Black"}, {8, "L"},
                                                   {9, "A"},    {10, "B"},    {16, "Transparency"},
                                                   {17, "Mask"}, {19, "Untitled"}, {0, "Untitled"}};
  Layer layer(ZRLayerCreate());
  for (const auto& [psType, name] : cases) {
    CImageChannel* channel = ZRChannelCreate();
    ZRChannelSetPSType(channel, psType);
    ZRLayerAddChannel(layer, channel);
    EXPECT_EQ(Utf8(ZRChannelGetName(channel)), name) << "host type " << psType;
    ZRChannelRelease(channel);
  }
  // A name the channel already has is kept.
  CImageChannel* named = ZRChannelCreate();
  // The name is set before the host type and before adding, so either later step would show up
  // here if it overwrote an existing name with "Red".
  Owned<CFStringRef> own(Cf("Mine"));
  ZRChannelSetName(named, own);
  ZRChannelSetPSType(named, 1);
  ZRLayerAddChannel(layer, named);
  EXPECT_EQ(Utf8(ZRChannelGetName(named)), "Mine");
  ZRChannelRelease(named);
}

// Sends a channel through its info dictionary and back. The fields get values unlike a new
// channel's likely defaults, so that one lost on the way shows as a mismatch.
TEST(ChannelTest, RecordRoundTripCarriesTheChannelTypeUnderType) {
  CImageChannel* channel = ZRChannelCreate();
  // Host type 2 differs from the 1 expected after the round trip, which makes visible which of the
  // two types was stored last.
  ZRChannelSetPSType(channel, 2);
  ZRChannelSetType(channel, kZRChannelTypeColor);
  // The negative x checks that the sign survives the record.
  ZRChannelSetBounds(channel, ZRRect{-3, 4, 50, 60});
  ZRChannelSetTileOrigin(channel, ZRPoint{1, 2});
  ZRChannelSetTileSize(channel, ZRSize{256, 128});
  ZRChannelSetDepth(channel, 16);
  ZRChannelSetIndex(channel, 2);
  ZRChannelSetTarget(channel, 1);
  ZRChannelSetDirty(channel, true);
  Owned<CFStringRef> name(Cf("Green"));
  Owned<CFStringRef> id(Cf("Layer2-1"));
  ZRChannelSetName(channel, name);
  ZRChannelSetExternalID(channel, id);
  Owned<CFDictionaryRef> record(ZRChannelGetInfoCopy(channel));
  CImageChannel* back = ZRChannelCreateWithInfo(record);
  ASSERT_NE(back, nullptr);
  // The writer stores the host type and then the channel type under the one key.
  EXPECT_EQ(ZRChannelGetPSType(back), 1);
  EXPECT_EQ(back->GetType(), kZRChannelTypeColor);
  const ZRRect bounds = ZRChannelGetBounds(back);
  EXPECT_EQ(bounds.x, -3);
  EXPECT_EQ(bounds.height, 60);
  EXPECT_EQ(ZRChannelGetTileOrigin(back).y, 2);
  EXPECT_EQ(ZRChannelGetTileSize(back).width, 256);
  EXPECT_EQ(ZRChannelGetDepth(back), 16);
  EXPECT_EQ(ZRChannelGetIndex(back), 2);
  EXPECT_EQ(ZRChannelGetTarget(back), 1);
  EXPECT_TRUE(ZRChannelGetDirty(back));
  EXPECT_EQ(Utf8(ZRChannelGetName(back)), "Green");
  EXPECT_EQ(Utf8(ZRChannelGetExternalID(back)), "Layer2-1");
  ZRChannelRelease(back);
  ZRChannelRelease(channel);
}

// Creating a channel from a record must fail with null, not clamp, when the size, far edge or
// depth is out of range. Each limit is tried on its own, with the other values valid, so a refusal
// points to a single check.
TEST(ChannelTest, RecordsFromAnotherProcessAreChecked) {
  struct Case {
    const char* what;
    ZRRect bounds;
    int32_t depth;
    bool accepted;
  };
  const Case cases[] = {
      {"plain", {0, 0, 10, 10}, 8, true},
      {"largest size", {0, 0, kZRDocMaxDimension, 1}, 16, true},
      {"too wide", {0, 0, kZRDocMaxDimension + 1, 1}, 8, false},
      {"negative height", {0, 0, 1, -1}, 8, false},
      {"origin that overflows the far edge", {INT32_MAX - 5, 0, 100, 1}, 8, false},
      {"unknown depth", {0, 0, 1, 1}, 12, false},
      {"float depth", {0, 0, 1, 1}, 32, true},
  };
  // The far-edge case has a valid width of 100, but x + width would be INT32_MAX + 95, which does
  // not fit in 32 bits; a check that adds in int32_t could wrap negative and let it pass.
  for (const Case& c : cases) {
    Owned<CFMutableDictionaryRef> record(ChannelRecord(c.bounds, c.depth));
    CImageChannel* channel = ZRChannelCreateWithInfo(record);
    EXPECT_EQ(channel != nullptr, c.accepted) << c.what;
    if (channel) ZRChannelRelease(channel);
  }
  // A null record is refused like a bad one.
  EXPECT_EQ(ZRChannelCreateWithInfo(nullptr), nullptr);
}

// The group's record says 100 by 40 at depth 8 and its one channel says 50 by 20 at (5, 6) and
// depth 16. The channel's values win, so the group's own geometry does not survive loading when
// channels are present.
TEST(ChannelGroupTest, LoadedGroupTakesItsLastChannelsBoundsAndDepth) {
  Owned<CFMutableDictionaryRef> record(ChannelRecord(ZRRect{0, 0, 100, 40}, 8));
  Owned<CFMutableDictionaryRef> channel(ChannelRecord(ZRRect{5, 6, 50, 20}, 16));
  Owned<CFMutableArrayRef> channels(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(channels, channel.get());
  CFDictionarySetValue(record, CFSTR("channels"), channels.get());
  CImageSelection* selection = ZRSelectionCreateWithInfo(record);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(ZRSelectionGetBounds(selection).width, 50);
  EXPECT_EQ(ZRSelectionGetBounds(selection).x, 5);
  EXPECT_EQ(ZRSelectionGetDepth(selection), 16);
  ZRSelectionRelease(selection);
}

// In each part the group's own geometry is valid, so only the "channels" entry can cause the
// refusal. One bad element makes the whole group null; it is not skipped.
TEST(ChannelGroupTest, GroupRecordsWithBadPartsAreRefused) {
  Owned<CFMutableDictionaryRef> tooMany(ChannelRecord(ZRRect{0, 0, 10, 10}, 8));
  Owned<CFMutableArrayRef> channels(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  Owned<CFMutableDictionaryRef> channel(ChannelRecord(ZRRect{0, 0, 10, 10}, 8));
  // 57 is one above the limit of 56 channels. The same record can be appended repeatedly because
  // the array retains it each time.
  for (int i = 0; i < 57; ++i) CFArrayAppendValue(channels, channel.get());
  CFDictionarySetValue(tooMany, CFSTR("channels"), channels.get());
  EXPECT_EQ(ZRAlphaCreateWithInfo(tooMany), nullptr);

  // A value of the wrong CF type under "channels" has to be detected before it is used as an
  // array.
  Owned<CFMutableDictionaryRef> notAnArray(ChannelRecord(ZRRect{0, 0, 10, 10}, 8));
  CFDictionarySetValue(notAnArray, CFSTR("channels"), CFSTR("channels"));
  EXPECT_EQ(ZRAlphaCreateWithInfo(notAnArray), nullptr);

  // Here the container is an array but its element is a string, so the type of each element needs
  // its own check.
  Owned<CFMutableDictionaryRef> badElement(ChannelRecord(ZRRect{0, 0, 10, 10}, 8));
  const void* strings[] = {CFSTR("x")};
  Owned<CFArrayRef> stringArray(CFArrayCreate(nullptr, strings, 1, &kCFTypeArrayCallBacks));
  CFDictionarySetValue(badElement, CFSTR("channels"), stringArray.get());
  EXPECT_EQ(ZRAlphaCreateWithInfo(badElement), nullptr);

  // The element is a proper dictionary whose height is one over the maximum, so the channel's own
  // refusal must carry up to the group.
  Owned<CFMutableDictionaryRef> badChannel(ChannelRecord(ZRRect{0, 0, 10, 10}, 8));
  Owned<CFMutableDictionaryRef> huge(ChannelRecord(ZRRect{0, 0, 10, kZRDocMaxDimension + 1}, 8));
  Owned<CFMutableArrayRef> hugeChannels(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(hugeChannels, huge.get());
  CFDictionarySetValue(badChannel, CFSTR("channels"), hugeChannels.get());
  EXPECT_EQ(ZRAlphaCreateWithInfo(badChannel), nullptr);
}

// Counts round up so that a partly filled tile still counts: 1025 / 512 gives 3 columns and 513 /
// 512 gives 2 rows. An empty group has no tiles, and a tile side of zero or less gives 0 for both
// counts, not a division by zero.
TEST(ChannelGroupTest, TileCountsCoverTheGroup) {
  struct Case {
    int32_t width, height, tileWidth, tileHeight, columns, rows;
  };
  const Case cases[] = {{1025, 512, 512, 512, 3, 1}, {0, 0, 512, 512, 0, 0},     {512, 513, 512, 512, 1, 2},
                        {100, 100, 0, 512, 0, 0},    {100, 100, 512, -1, 0, 0}};
  for (const Case& c : cases) {
    CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, c.width, c.height}, 8, 1);
    // Starting at -1, which no case expects, shows whether the call wrote both results even when
    // they are 0.
    int32_t columns = -1;
    int32_t rows = -1;
    ZRAlphaGetTileInfo(alpha, c.tileWidth, c.tileHeight, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.width << "x" << c.height << " in " << c.tileWidth << "x" << c.tileHeight;
    EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height << " in " << c.tileWidth << "x" << c.tileHeight;
    ZRAlphaRelease(alpha);
  }
}

// A group without channels is clean. With three channels the flag is set on the last one only, so
// a test of just the first channel would fail here.
TEST(ChannelGroupTest, DirtyIsAnyChannelsFlag) {
  CImageAlpha* alpha = ZRAlphaCreate();
  EXPECT_FALSE(ZRAlphaGetDirty(alpha));
  ZRAlphaRelease(alpha);
  alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, 4, 4}, 8, 3);
  EXPECT_FALSE(ZRAlphaGetDirty(alpha));
  ZRChannelSetDirty(ChannelAt(ZRAlphaGetChannels(alpha), 2), true);
  EXPECT_TRUE(ZRAlphaGetDirty(alpha));
  ZRAlphaRelease(alpha);
}

// Creating the image twice must succeed and leave the same object in place, since replacing it
// would discard pixels already drawn and leave earlier borrowed pointers dangling.
TEST(ChannelGroupTest, CreateImageKeepsAnImageItHas) {
  CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, 8, 4}, 8, 2);
  ASSERT_EQ(ZRAlphaCreateImage(alpha), 0);
  __ZRImage* image = ZRAlphaGetImage(alpha);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ZRImageGetNumPlanes(image), 2);
  EXPECT_EQ(ZRImageGetWidth(image), 8);
  EXPECT_EQ(ZRAlphaCreateImage(alpha), 0);
  EXPECT_EQ(ZRAlphaGetImage(alpha), image);
  // The destination image is a copy carrying the group's id.
  ASSERT_EQ(ZRAlphaCreateDstImage(alpha), 0);
  // The pointers differ while the contents compare equal, which is what tells a copy from a shared
  // image.
  EXPECT_NE(ZRAlphaGetDstImage(alpha), image);
  EXPECT_TRUE(ZRImageEqual(ZRAlphaGetDstImage(alpha), image));
  ZRAlphaRelease(alpha);
}

// A shallow copy shares the image and the mip array by pointer. MakeMutable is the step that must
// come before writing pixels: it gives the side it is called on a private image and mips and
// leaves the other side as it was.
TEST(ChannelGroupTest, ShallowCopiesShareUntilOneSideIsMadeMutable) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 6, 5}, 0, 0));
  Image pixels(MakeImage(ZRRect{0, 0, 6, 5}, 8, 3, kZRColorSpaceRGB, {10, 20, 30}));
  ZRLayerSetImage(layer, pixels);
  // The mips are built before the copy is made, so that there is a chain to share and later to
  // separate.
  ASSERT_EQ(ZRLayerCreateMips(layer), 0);
  // A group never shallow-copied has nothing to copy.
  EXPECT_EQ(ZRLayerMakeMutable(layer), 0);
  EXPECT_EQ(ZRLayerGetImage(layer), pixels.get());

  Layer copy;
  ASSERT_EQ(ZRLayerCreateShallowCopy(layer, copy.out()), 0);
  EXPECT_EQ(ZRLayerGetImage(copy), pixels.get());
  EXPECT_EQ(ZRLayerGetMips(copy), ZRLayerGetMips(layer));

  ASSERT_EQ(ZRLayerMakeMutable(copy), 0);
  __ZRImage* own = ZRLayerGetImage(copy);
  EXPECT_NE(own, pixels.get());
  EXPECT_TRUE(ZRImageEqual(own, pixels));
  EXPECT_EQ(ZRLayerGetImage(layer), pixels.get());
  // The private mip chain still begins with the group's own image, so that work done
  // through the mips reaches the image.
  CFArrayRef mips = ZRLayerGetMips(copy);
  // More than one level is required, so that the check of level 0 below is made on a real chain
  // and not on the image alone.
  ASSERT_GT(CFArrayGetCount(mips), 1);
  EXPECT_EQ(CFArrayGetValueAtIndex(mips, 0), own);
  EXPECT_NE(mips, ZRLayerGetMips(layer));

  // Writing into the private image leaves the source's pixels alone.
  SetPixel8(own, 0, 0, {1, 2, 3});
  EXPECT_EQ(Pixel8(pixels, 0, 0), (std::vector<uint8_t>{10, 20, 30}));

  // The source was marked too: its first change copies as well.
  ASSERT_EQ(ZRLayerMakeMutable(layer), 0);
  // The copy already has its own image by now, yet the source still gets a new one: the mark stays
  // until that side's own MakeMutable call.
  EXPECT_NE(ZRLayerGetImage(layer), pixels.get());
}

// Both groups point to one mip array after the shallow copy, so clearing must drop the copy's hold
// on it. Emptying the array in place would also take the levels from the source.
TEST(ChannelGroupTest, ClearingSharedMipsLeavesTheOtherGroupsMips) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 8, 8}, 0, 0));
  Image pixels(MakeImage(ZRRect{0, 0, 8, 8}, 8, 3, kZRColorSpaceRGB, {1, 2, 3}));
  ZRLayerSetImage(layer, pixels);
  ASSERT_EQ(ZRLayerCreateMips(layer), 0);
  const CFIndex levels = CFArrayGetCount(ZRLayerGetMips(layer));
  Layer copy;
  ASSERT_EQ(ZRLayerCreateShallowCopy(layer, copy.out()), 0);
  ZRLayerClearMips(copy);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetMips(copy)), 0);
  EXPECT_EQ(CFArrayGetCount(ZRLayerGetMips(layer)), levels);
}

// Moving a layer without resizing it changes only the channels' positions. The image keeps its own
// origin at 0 and its pixels, so code that needs the layer's place must read the channel bounds,
// not the image's.
TEST(ChannelGroupTest, SetBoundsMovesChannelsAndKeepsPixelsOfAnImageOfTheSameSize) {
  Layer layer(ZRLayerCreateWithParams(nullptr, kZRColorSpaceRGB, 8, ZRRect{0, 0, 4, 4}, 1, 0));
  Image pixels(MakeImage(ZRRect{0, 0, 4, 4}, 8, 4, kZRColorSpaceRGB, {9, 8, 7, 255}));
  ZRLayerSetImage(layer, pixels);
  ASSERT_EQ(ZRLayerSetBounds(layer, ZRRect{10, 20, 4, 4}), 0);
  EXPECT_EQ(ZRImageGetBounds(pixels).x, 0);
  // The corner farthest from the origin is read, where a shift of the pixels by the new offset
  // would show.
  EXPECT_EQ(Pixel8(pixels, 3, 3), (std::vector<uint8_t>{9, 8, 7, 255}));
  CFArrayRef channels = ZRLayerGetChannels(layer);
  for (CFIndex i = 0; i < CFArrayGetCount(channels); ++i)
    EXPECT_EQ(ZRChannelGetBounds(ChannelAt(channels, i)).x, 10);
}
