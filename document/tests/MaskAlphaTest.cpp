// Alpha groups and masks.
#include "DocTestSupport.h"

#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRMask.h>

#include "CImageMask.h"

#include <ZRCore/ZRUtils.h>

using namespace doctest;

TEST(AlphaTest, CreatedWithParamsHasNamedAlphaChannels) {
  CImageAlpha* alpha = ZRAlphaCreateWithParams(ZRRect{1, 2, 30, 20}, 16, 2);
  CFArrayRef channels = ZRAlphaGetChannels(alpha);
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
  EXPECT_EQ(ZRAlphaGetImage(alpha), nullptr);
  ZRAlphaRelease(alpha);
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
  EXPECT_EQ(Utf8(ZRChannelGetExternalID(ChannelAt(channels, 0))), "Mask 0-0");
  ZRMaskRelease(mask);
}

TEST(MaskTest, CreatedImageRevealsEverythingAndCarriesItsImageType) {
  __ZRMask* mask = ZRMaskCreate(ZRRect{0, 0, 5, 4}, 8);
  ASSERT_EQ(ZRMaskCreateImage(mask), 0);
  __ZRImage* image = ZRMaskGetImage(mask);
  std::vector<uint8_t> samples(20);
  ASSERT_EQ(ZRImageRead(image, ZRRect{0, 0, 5, 4}, 0, -1, samples.data(), 0), 0);
  EXPECT_EQ(samples, std::vector<uint8_t>(20, 255));
  EXPECT_EQ(ZRImageGetType(image), kZRImageTypeLayerMask);
  EXPECT_EQ(ZRImageGetColorSpaceType(image), kZRColorSpaceGray);
  ZRMaskSetInverted(mask, true);
  EXPECT_EQ(ZRImageGetType(image), kZRImageTypeInvertedLayerMask);

  // A deep copy of the inverted mask owns an image of the inverted type.
  CImageMask* copy = nullptr;
  ASSERT_EQ(mask->CreateCopy(copy, false), 0);
  EXPECT_NE(ZRMaskGetImage(copy), image);
  EXPECT_EQ(ZRImageGetType(ZRMaskGetImage(copy)), kZRImageTypeInvertedLayerMask);
  EXPECT_TRUE(ZRMaskGetInverted(copy));
  ZRMaskRelease(copy);

  // Creating again refills an image that was painted on.
  SetPixel8(image, 2, 2, {0});
  ASSERT_EQ(ZRMaskCreateImage(mask), 0);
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
  Owned<CFMutableDictionaryRef> record(CFDictionaryCreateMutableCopy(nullptr, 0, written));
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("enabled"), 0);
  ZRUtilsCFDictionarySetValueInt(record, CFSTR("inverted"), 7);
  CImageMask* back = new CImageMask();
  ASSERT_EQ(back->Load(record), 0);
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
