// Alpha groups and masks.
#include "DocTestSupport.h"

#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRMask.h>

#include "CImageMask.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRUtils.h>

using namespace doctest;

// The last argument, 2, is the number of channels. Each channel gets the same text as its name and
// its external ID, counted from zero: the first is "Alpha-0", the second "Alpha-1".
TEST(AlphaTest, CreatedWithParamsHasNamedAlphaChannels) {
  CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{1, 2, 30, 20}, 16, 2);
  CFArrayRef channels = ZRAlphaGetChannels(alpha);
  // An assertion that stops the test, since the loop below fetches channels 0 and 1 and must not
  // index past the end.
  ASSERT_EQ(CFArrayGetCount(channels), 2);
  for (CFIndex i = 0; i < 2; ++i) {
    CImageChannel* channel = ChannelAt(channels, i);
    EXPECT_EQ(Utf8(ZRChannelGetName(channel)), "Alpha-" + std::to_string(i));
    EXPECT_EQ(Utf8(ZRChannelGetExternalID(channel)), "Alpha-" + std::to_string(i));
    EXPECT_EQ(ZRChannelGetPSType(channel), 19);
    EXPECT_EQ(channel->GetType(), kZRChannelTypeAlpha);
    EXPECT_EQ(ZRChannelGetIndex(channel), i);
  }
  EXPECT_EQ(ZRAlphaGetBounds(alpha).y, 2);
  EXPECT_EQ(ZRAlphaGetBounds(alpha).width, 30);
  EXPECT_EQ(ZRAlphaGetDepth(alpha), 16);
  // Creating the group gives it bounds, depth and channels, but no image yet.
  EXPECT_EQ(ZRAlphaGetImage(alpha), nullptr);
  ZRAlphaRelease(alpha);
  // A negative channel count still gives a group, and its channel array is empty rather than null,
  // so it can be counted.
  alpha = ZRAlphaCreateWithParams(ZRRect{0, 0, 3, 3}, 8, -1);
  EXPECT_EQ(CFArrayGetCount(ZRAlphaGetChannels(alpha)), 0);
  ZRAlphaRelease(alpha);
}

TEST(MaskTest, NewMaskDefaults) {
  __ZRMask* mask = ZRMaskCreate(ZRRect{0, 0, 5, 4}, 8);
  EXPECT_EQ(ZRMaskGetMaskType(mask), 0);
  EXPECT_TRUE(ZRMaskGetEnabled(mask));
  EXPECT_FALSE(ZRMaskGetInverted(mask));
  EXPECT_FALSE(ZRMaskGetTrimask(mask));
  EXPECT_EQ(ZRMaskGetDefaultColor(mask), 255);
  EXPECT_EQ(mask->GetID(), 0);
  CFArrayRef channels = ZRMaskGetChannels(mask);
  ASSERT_EQ(CFArrayGetCount(channels), 1);
  EXPECT_EQ(ChannelAt(channels, 0)->GetType(), kZRChannelTypeLayerMask);
  EXPECT_EQ(ZRChannelGetPSType(ChannelAt(channels, 0)), 17);
  EXPECT_EQ(ZRChannelGetName(ChannelAt(channels, 0)), nullptr);
  // The channel has an external ID even though its name is null, so the two are not filled
  // together as they are for alpha channels.
  EXPECT_EQ(Utf8(ZRChannelGetExternalID(ChannelAt(channels, 0))), "Mask 0-0");
  ZRMaskRelease(mask);
}

TEST(MaskTest, CreatedImageRevealsEverythingAndCarriesItsImageType) {
  __ZRMask* mask = ZRMaskCreate(ZRRect{0, 0, 5, 4}, 8);
  // The image is made by a separate call that returns 0 on success; it has to come before the
  // image is fetched and read.
  ASSERT_EQ(ZRMaskCreateImage(mask), 0);
  __ZRImage* image = ZRMaskGetImage(mask);
  // A 5 x 4 mask at 8 bits has 20 one-byte samples.
  std::vector<uint8_t> samples(20);
  ASSERT_EQ(ZRImageRead(image, ZRRect{0, 0, 5, 4}, 0, -1, samples.data(), 0), 0);
  EXPECT_EQ(samples, std::vector<uint8_t>(20, 255));
  EXPECT_EQ(ZRImageGetType(image), kZRImageTypeLayerMask);
  EXPECT_EQ(ZRImageGetColorSpaceType(image), kZRColorSpaceGray);
  // The pointer fetched earlier is checked again after this call, so inverting must retag the
  // image the mask already holds.
  ZRMaskSetInverted(mask, true);
  EXPECT_EQ(ZRImageGetType(image), kZRImageTypeInvertedLayerMask);

  // A deep copy of the inverted mask owns an image of the inverted type.
  CImageMask* copy = nullptr;
  ASSERT_EQ(mask->CreateCopy(copy, false), 0);
  // The copy's image must be another object, and its type must match the inverted flag that was
  // copied along with it.
  EXPECT_NE(ZRMaskGetImage(copy), image);
  EXPECT_EQ(ZRImageGetType(ZRMaskGetImage(copy)), kZRImageTypeInvertedLayerMask);
  EXPECT_TRUE(ZRMaskGetInverted(copy));
  ZRMaskRelease(copy);

  // Creating again refills an image that was painted on.
  SetPixel8(image, 2, 2, {0});
  ASSERT_EQ(ZRMaskCreateImage(mask), 0);
  // The pixel is read through the old pointer, so the second creation has to write 255 into the
  // same image; a replacement image would leave the painted 0 here.
  EXPECT_EQ(Pixel8(image, 2, 2), (std::vector<uint8_t>{255}));
  ZRMaskRelease(mask);
}

TEST(MaskTest, RecordFlagsReadAnyPositiveValueAsTrue) {
  __ZRMask* mask = ZRMaskCreate(ZRRect{0, 0, 2, 2}, 8);
  ZRMaskSetDefaultColor(mask, 7);
  ZRMaskSetTrimask(mask, true);
  ZRMaskSetPositionRelativeToLayer(mask, true);
  ZRMaskSetMaskType(mask, 1);
  Owned<CFDictionaryRef> written(mask->GetInfoCopy());
  // The record from the mask is copied into a mutable dictionary so that two entries can be
  // changed while the others stay as the mask wrote them.
  Owned<CFMutableDictionaryRef> record(CFDictionaryCreateMutableCopy(nullptr, 0, written));
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("enabled"), 0);
  // 7 stands for any positive value: a reader that compared with 1 would load this flag as false.
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("inverted"), 7);
  CImageMask* back = new CImageMask();
  ASSERT_EQ(back->Load(record), 0);
  // The default for a new mask is enabled, so false here shows that the stored 0 was read.
  EXPECT_FALSE(ZRMaskGetEnabled(back));
  EXPECT_TRUE(ZRMaskGetInverted(back));
  EXPECT_TRUE(ZRMaskGetTrimask(back));
  EXPECT_TRUE(ZRMaskGetPositionRelativeToLayer(back));
  EXPECT_EQ(ZRMaskGetDefaultColor(back), 7);
  EXPECT_EQ(ZRMaskGetMaskType(back), 1);
  EXPECT_EQ(CFArrayGetCount(ZRMaskGetChannels(back)), 1);
  ZRMaskRelease(back);
  ZRMaskRelease(mask);
}

// A mask with a rectangle of its own fitted to its layer (2, 1, 6 x 4): inside the layer,
// beyond it on every side, across one of its corners, apart from it, and already on it.
// Every layer pixel then holds the mask's value at that canvas point, or the mask's colour
// where the mask did not reach.
TEST(MaskTest, FittedToItsLayerKeepsItsValuesWhereTheyLieOnTheCanvas) {
  struct Case {
    const char* what;
    ZRRect mask;
    uint8_t outside;
  };
  // Both outside colours, 0 and 255, are kept apart from the painted values, which run from 59 to
  // 202 over these cases, so a colour can't pass for a mask value.
  const Case cases[] = {{"inside", ZRRect{3, 2, 2, 2}, 0},
                        {"beyond every side", ZRRect{0, -1, 10, 8}, 255},
                        {"across a corner", ZRRect{6, 3, 5, 5}, 0},
                        {"apart", ZRRect{20, 20, 3, 3}, 255},
                        {"on the layer", ZRRect{2, 1, 6, 4}, 0}};
  // On the canvas the layer covers x from 2 to 7 and y from 1 to 4.
  const ZRRect place{2, 1, 6, 4};
  // The mask's value at a canvas point.
  const auto value = [](int32_t x, int32_t y) { return static_cast<uint8_t>(40 + (x + 5) * 10 + (y + 5)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc doc(MakeDoc(3, ZRRect{0, 0, 12, 8}));
    __ZRLayer* layer = AddFilledLayer(doc, "masked", place, {1, 2, 3, 255});
    __ZRMask* mask = ZRMaskCreate(c.mask, 8);
    ASSERT_NE(nullptr, mask);
    ZRMaskSetMaskType(mask, 1);
    ZRMaskSetDefaultColor(mask, c.outside);
    ASSERT_EQ(0, ZRMaskCreateImage(mask));
    __ZRImage* values = ZRMaskGetImage(mask);
    // The image's own origin may differ from the mask's place on the canvas, so pixels are written
    // relative to the image bounds while values are computed from canvas points. No mask is taller
    // than 8, so the steps of 10 in x and 1 in y give each pixel a value of its own.
    const ZRRect own = ZRImageGetBounds(values);
    for (int32_t y = 0; y < c.mask.height; ++y)
      for (int32_t x = 0; x < c.mask.width; ++x) SetPixel8(values, own.x + x, own.y + y, {value(c.mask.x + x, c.mask.y + y)});
    ZRLayerAddMask(layer, mask);
    // The layer keeps the mask from here on; this gives up the test's own reference.
    ZRMaskRelease(mask);

    ASSERT_EQ(0, ZRLayerFitLayerMask(layer));
    // The mask is asked for again after fitting, so the test doesn't depend on the layer keeping
    // the same mask object.
    __ZRMask* fitted = ZRLayerGetLayerMask(layer);
    ASSERT_NE(nullptr, fitted);
    EXPECT_TRUE(ZRRectEqual(place, ZRMaskGetBounds(fitted)));
    __ZRImage* image = ZRMaskGetImage(fitted);
    ASSERT_NE(nullptr, image);
    const ZRRect at = ZRImageGetBounds(image);
    // The size is required to match but not the image's origin, which is why the reads below add
    // it.
    ASSERT_EQ(place.width, at.width);
    ASSERT_EQ(place.height, at.height);
    for (int32_t y = 0; y < place.height; ++y)
      for (int32_t x = 0; x < place.width; ++x) {
        const int32_t cx = place.x + x, cy = place.y + y;
        // Right and bottom edges are exclusive. For "across a corner" the mask starts at (6, 3):
        // canvas point (6, 3) holds 40 + 110 + 8 = 158, while (5, 3) is outside and holds 0. Four
        // of the layer's 24 pixels are covered there.
        const bool covered = cx >= c.mask.x && cx < c.mask.x + c.mask.width && cy >= c.mask.y && cy < c.mask.y + c.mask.height;
        EXPECT_EQ(std::vector<uint8_t>{covered ? value(cx, cy) : c.outside}, Pixel8(image, at.x + x, at.y + y))
            << "at canvas " << cx << ", " << cy;
      }
  }
}
