// PSD and PSB documents written and read back: every depth and mode, the compressions of
// channel data, and the layer features the writer stores.
#include "FormatsTestSupport.h"

#include "PSDImage.h"

#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>

#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using namespace fmttest;

constexpr uint32_t Key(const char (&code)[5]) { return ZRFourCharCode(code); }
uint32_t KeyOf(const char* code) {
  return (uint32_t{static_cast<uint8_t>(code[0])} << 24) | (uint32_t{static_cast<uint8_t>(code[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(code[2])} << 8) | static_cast<uint8_t>(code[3]);
}

struct Geometry {
  ZRColorSpaceType space;
  int32_t depth;
  ZRImageFormatType type;
};

class RoundTrip : public ::testing::TestWithParam<Geometry> {};

// Two layers over a 37 x 23 canvas: a full one at the bottom and a smaller one on top,
// offset, half opaque, multiplied. What is read back must be what was written.
TEST_P(RoundTrip, LayersComeBackWithTheirPixelsAndAttributes) {
  const Geometry g = GetParam();
  Doc doc(MakeDoc(g.space, g.depth, 37, 23));
  __ZRLayer* top = AddPatternLayer(doc, "Top", ZRRect{5, 3, 20, 11}, 2);
  __ZRLayer* bottom = AddPatternLayer(doc, "Bottom", ZRRect{0, 0, 37, 23}, 1);
  ZRLayerSetOpacity(top, 128);
  ZRLayerSetBlend(top, static_cast<ZRBlendMode>(Key("mul ")));
  ZRLayerSetVisible(bottom, 0);
  ZRDocSetTargetLayer(doc, bottom);

  Owned<CFDataRef> data(Save(doc, g.type));
  ASSERT_NE(nullptr, data.get());
  const std::vector<uint8_t> bytes = Bytes(data);
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(g.type == kZRImageFormatPSB ? 2 : 1, bytes[5]) << "version in the header";

  Doc read;
  if (g.depth == 32) {
    // 32-bit documents are written as 32-bit files, which the reader does not take.
    EXPECT_EQ(32, (bytes[22] << 8) | bytes[23]) << "depth in the header";
    EXPECT_EQ(-1, Load(data, g.type, read.out()));
    return;
  }
  ASSERT_EQ(0, Load(data, g.type, read.out()));
  EXPECT_EQ(2, ZRDocGetStatus(read));
  EXPECT_EQ(g.type, ZRDocGetImageFormat(read));
  EXPECT_EQ(g.depth, ZRDocGetDepth(read));
  EXPECT_EQ(g.depth, ZRDocGetOriginalDepth(read));
  EXPECT_EQ(g.space, ZRDocGetColorSpaceType(read));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 37, 23}, ZRDocGetBounds(read)));
  ASSERT_EQ(2, ZRDocGetLayerCount(read));
  __ZRLayer* readTop = ZRDocGetLayerAtIndex(read, 0);
  __ZRLayer* readBottom = ZRDocGetLayerAtIndex(read, 1);
  EXPECT_EQ("Top", Utf8(ZRLayerGetName(readTop)));
  EXPECT_EQ("Bottom", Utf8(ZRLayerGetName(readBottom)));
  EXPECT_TRUE(ZRRectEqual(ZRRect{5, 3, 20, 11}, ZRLayerGetBounds(readTop)));
  EXPECT_EQ(128, ZRLayerGetOpacity(readTop));
  EXPECT_EQ(static_cast<ZRBlendMode>(Key("mul ")), ZRLayerGetBlend(readTop));
  EXPECT_EQ(0, ZRLayerGetVisible(readBottom));
  EXPECT_GT(ZRLayerGetVisible(readTop), 0);
  EXPECT_EQ(readBottom, ZRDocGetTargetLayer(read));
  EXPECT_EQ(Pixels(ZRLayerGetImage(top)), Pixels(ZRLayerGetImage(readTop)));
  EXPECT_EQ(Pixels(ZRLayerGetImage(bottom)), Pixels(ZRLayerGetImage(readBottom)));
  EXPECT_EQ(ZRImageGetNumPlanes(ZRLayerGetImage(top)), ZRImageGetNumPlanes(ZRLayerGetImage(readTop)));

  // The same file read for its composite: the top layer's pixels on the canvas.
  Options compositeOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetCompositeOnly(compositeOnly, 1);
  Doc flat;
  ASSERT_EQ(0, Load(data, g.type, flat.out(), compositeOnly));
  EXPECT_EQ(0, ZRDocGetLayerCount(flat));
  __ZRImage* composite = ZRDocGetCompositeImage(flat);
  ASSERT_NE(nullptr, composite);
  EXPECT_EQ(37, ZRImageGetWidth(composite));
  Image expected(nullptr);
  ASSERT_EQ(0, ZRImageCreateCrop(ZRLayerGetImage(top), ZRRect{-5, -3, 37, 23}, expected.out()));
  ASSERT_EQ(0, ZRImageFill(expected, 0));
  ASSERT_EQ(0, ZRImageBlit(ZRLayerGetImage(top), ZRRect{0, 0, 20, 11}, expected, ZRRect{5, 3, 20, 11}, 1));
  EXPECT_EQ(Pixels(expected), Pixels(composite));
}

INSTANTIATE_TEST_SUITE_P(EveryDepthModeAndVersion, RoundTrip,
                         ::testing::Values(Geometry{kZRColorSpaceGray, 8, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceRGB, 8, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceCMYK, 8, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceGray, 16, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceRGB, 16, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceCMYK, 16, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceRGB, 32, kZRImageFormatPSD},
                                           Geometry{kZRColorSpaceRGB, 8, kZRImageFormatPSB},
                                           Geometry{kZRColorSpaceRGB, 16, kZRImageFormatPSB},
                                           Geometry{kZRColorSpaceRGB, 32, kZRImageFormatPSB}));

// Every compression of channel data at every depth and in both versions, through the
// block form the program keeps smart-layer pixels in.
class Compression : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(Compression, PlanesComeBackUnchanged) {
  const auto compression = static_cast<psd::PSDCompressionType>(std::get<0>(GetParam()));
  const int32_t depth = std::get<1>(GetParam());
  const auto version = static_cast<psd::PSDVersionType>(std::get<2>(GetParam()));
  Image source(MakePatternImage(301, 17, depth, 4, kZRColorSpaceRGB, 1, 5));
  Stream stream(ZRStreamCreateForData(nullptr));
  ASSERT_EQ(0, ZRStreamOpen(stream));
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  {
    PSDImage writer;
    writer.Init(stream, compression, version, false, nullptr);
    ASSERT_EQ(0, writer.Write(source));
  }
  int64_t length = 0;
  ASSERT_EQ(0, ZRStreamGetLength2(stream, length));
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 0));
  PSDImage reader;
  reader.Init(stream, psd::kCompressionRaw, version, false, nullptr);
  Image read;
  ASSERT_EQ(0, reader.Read(ZRImageGetBounds(source), depth, 4, kZRColorSpaceRGB, static_cast<uint64_t>(length),
                           *read.out()));
  EXPECT_EQ(Pixels(source), Pixels(read));
  int64_t position = 0;
  ASSERT_EQ(0, ZRStreamGetPos2(stream, position));
  EXPECT_EQ(length, position) << "the reader stops where the writer stopped";
}

INSTANTIATE_TEST_SUITE_P(RawRLEZipPredicted, Compression,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(8, 16, 32),
                                            ::testing::Values(1, 2)));

// An 8-bit file read at 16 bits keeps 8-bit data in the file: it is written back as an
// 8-bit RLE file with the same samples.
TEST(PSDPromote, EightBitFileReadAtSixteenBitsIsWrittenBackAsEightBits) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 40, 9));
  __ZRLayer* layer = AddPatternLayer(doc, "Only", ZRRect{0, 0, 40, 9}, 3);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());

  Options load16(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad16Bit(load16, 1);
  Doc wide;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, wide.out(), load16));
  EXPECT_EQ(16, ZRDocGetDepth(wide));
  EXPECT_EQ(8, ZRDocGetOriginalDepth(wide));
  __ZRImage* wideImage = ZRLayerGetImage(ZRDocGetLayerAtIndex(wide, 0));
  ASSERT_EQ(16, ZRImageGetDepth(wideImage));
  const std::vector<uint8_t> narrow = Pixels(ZRLayerGetImage(layer));
  const std::vector<uint8_t> widened = Pixels(wideImage);
  ASSERT_EQ(narrow.size() * 2, widened.size());
  for (size_t i = 0; i < narrow.size(); ++i) {
    uint16_t sample;
    std::memcpy(&sample, widened.data() + i * 2, 2);
    ASSERT_EQ(narrow[i] * 257, sample) << "sample " << i;
  }

  Owned<CFDataRef> again(Save(wide, kZRImageFormatPSD));
  ASSERT_NE(nullptr, again.get());
  EXPECT_EQ(8, Bytes(again)[23]) << "depth in the header";
  Doc back;
  ASSERT_EQ(0, Load(again, kZRImageFormatPSD, back.out()));
  EXPECT_EQ(narrow, Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(back, 0))));
}

TEST(PSDLayers, UnicodeNamesAndEmptyLayersComeBack) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 16, 12));
  AddPatternLayer(doc, "After empty", ZRRect{2, 2, 8, 6}, 4);
  Owned<CFStringRef> name(Cf("Ébène ☃ layer"));
  __ZRLayer* empty = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, 0, 0}, false, 1, 0, -1);
  ASSERT_NE(nullptr, empty);
  AddPatternLayer(doc, "Before empty", ZRRect{0, 0, 16, 12}, 5);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out()));
  ASSERT_EQ(3, ZRDocGetLayerCount(read));
  __ZRLayer* readEmpty = ZRDocGetLayerAtIndex(read, 1);
  EXPECT_EQ("Ébène ☃ layer", Utf8(ZRLayerGetName(readEmpty)));
  // An empty layer becomes a transparent layer of the document's size.
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 16, 12}, ZRLayerGetBounds(readEmpty)));
  EXPECT_EQ(std::vector<uint8_t>(16 * 12 * 4, 0), Pixels(ZRLayerGetImage(readEmpty)));
  EXPECT_EQ(Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0))),
            Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(read, 0))));
  EXPECT_EQ(Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 2))),
            Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(read, 2))));
}

// A layer mask with its own rectangle and flags; read as it is, and normalised to the
// layer's bounds on request (outside the old mask: the mask's default colour).
TEST(PSDLayers, LayerMasksComeBackAndNormalise) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 30, 20));
  __ZRLayer* layer = AddPatternLayer(doc, "Masked", ZRRect{4, 2, 20, 14}, 6);
  const ZRRect maskBounds{10, 6, 18, 12};
  __ZRMask* mask = ZRMaskCreate(maskBounds, 8);
  ZRMaskSetMaskType(mask, 1);
  ZRMaskSetInverted(mask, true);
  ZRMaskSetEnabled(mask, false);
  ZRMaskSetDefaultColor(mask, 0);
  Image maskImage(MakePatternImage(18, 12, 8, 1, kZRColorSpaceGray, 0, 9));
  ZRMaskSetImage(mask, maskImage);
  ZRLayerAddMask(layer, mask);
  ZRMaskRelease(mask);

  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out()));
  __ZRMask* readMask = ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(read, 0));
  ASSERT_NE(nullptr, readMask);
  EXPECT_TRUE(ZRRectEqual(maskBounds, ZRMaskGetBounds(readMask)));
  EXPECT_TRUE(ZRMaskGetInverted(readMask));
  EXPECT_FALSE(ZRMaskGetEnabled(readMask));
  EXPECT_EQ(0, ZRMaskGetDefaultColor(readMask));
  EXPECT_EQ(Pixels(maskImage), Pixels(ZRMaskGetImage(readMask)));

  Options normalise(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetNormalizePSDLayerMasks(normalise, 1);
  Doc normalised;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, normalised.out(), normalise));
  __ZRMask* fitted = ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(normalised, 0));
  ASSERT_NE(nullptr, fitted);
  EXPECT_TRUE(ZRRectEqual(ZRRect{4, 2, 20, 14}, ZRMaskGetBounds(fitted)));
  __ZRImage* fittedImage = ZRMaskGetImage(fitted);
  // Document (10, 6) is mask pixel (0, 0) and layer pixel (6, 4); (4, 2) lies outside the mask.
  EXPECT_EQ(doctest::Pixel8(maskImage, 0, 0), doctest::Pixel8(fittedImage, 6, 4));
  EXPECT_EQ(doctest::Pixel8(maskImage, 13, 9), doctest::Pixel8(fittedImage, 19, 13));
  EXPECT_EQ(std::vector<uint8_t>{0}, doctest::Pixel8(fittedImage, 0, 0));
}

// A reader that takes the layers' pixels out asks for no reduced-size levels: it gets the
// same layers without them, while every other reader still gets them. Layers large enough
// to have levels, at both depths.
TEST(PSDLayers, ReducedLevelsAreBuiltUnlessTheReaderSkipsThem) {
  for (const int32_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    Doc doc(MakeDoc(kZRColorSpaceRGB, depth, 700, 300));
    __ZRLayer* top = AddPatternLayer(doc, "Top", ZRRect{40, 20, 600, 260}, 3);
    __ZRLayer* bottom = AddPatternLayer(doc, "Bottom", ZRRect{0, 0, 700, 300}, 4);
    Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
    ASSERT_NE(nullptr, data.get());

    Doc full;
    ASSERT_EQ(0, Load(data, kZRImageFormatPSD, full.out()));
    Options skip(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetSkipMips(skip, 1);
    Doc bare;
    ASSERT_EQ(0, Load(data, kZRImageFormatPSD, bare.out(), skip));
    ASSERT_EQ(2, ZRDocGetLayerCount(full));
    ASSERT_EQ(2, ZRDocGetLayerCount(bare));
    for (int32_t i = 0; i < 2; ++i) {
      __ZRLayer* withLevels = ZRDocGetLayerAtIndex(full, i);
      __ZRLayer* without = ZRDocGetLayerAtIndex(bare, i);
      ASSERT_NE(nullptr, ZRLayerGetMips(withLevels));
      EXPECT_GT(CFArrayGetCount(ZRLayerGetMips(withLevels)), 0) << "layer " << i;
      const CFArrayRef none = ZRLayerGetMips(without);
      EXPECT_EQ(0, none ? CFArrayGetCount(none) : 0) << "layer " << i;
      EXPECT_TRUE(ZRRectEqual(ZRLayerGetBounds(withLevels), ZRLayerGetBounds(without)));
      EXPECT_EQ(Pixels(ZRLayerGetImage(withLevels)), Pixels(ZRLayerGetImage(without))) << "layer " << i;
    }
    EXPECT_EQ(Pixels(ZRLayerGetImage(top)), Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(bare, 0))));
    EXPECT_EQ(Pixels(ZRLayerGetImage(bottom)), Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(bare, 1))));
  }
}

TEST(PSDLayers, SmartLayersKeepTheirItemsAndSourcePixels) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 16, 24, 10));
  __ZRLayer* layer = AddPatternLayer(doc, "Smart", ZRRect{0, 0, 24, 10}, 7);
  AddPatternLayer(doc, "Plain", ZRRect{0, 0, 24, 10}, 8);
  Image source(MakePatternImage(24, 10, 16, 4, kZRColorSpaceRGB, 1, 11));
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(1, source);
  const char* modules[] = {"com.example.first", "com.example.second"};
  for (int i = 0; i < 2; ++i) {
    __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
    Owned<CFStringRef> id(Cf(modules[i]));
    const UInt8 settings[] = {1, 2, 3, static_cast<UInt8>(i)};
    Owned<CFDataRef> data(CFDataCreate(nullptr, settings, 4 - i));
    ZRLayerSmartItemSetPluginID(item, id);
    ZRLayerSmartItemSetData(item, data);
    if (i == 1) {
      Owned<CFDataRef> extended(CFDataCreate(nullptr, settings, 3));
      ZRLayerSmartItemSetDataExtended(item, extended);
    }
    ZRLayerSmartItemSetVisible(item, i == 0);
    const void* values[] = {item};
    Owned<CFArrayRef> one(CFArrayCreate(nullptr, values, 1, nullptr));
    ZRLayerSmartInfoAddItems(info, one);
    ZRLayerSmartItemRelease(item);
  }
  ZRLayerSetSmartInfo(layer, info);
  ZRLayerSmartInfoRelease(info);
  ASSERT_NE(0, ZRLayerGetSmart(layer));

  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSB));
  ASSERT_NE(nullptr, data.get());
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSB, read.out()));
  __ZRLayer* readSmart = ZRDocGetLayerAtIndex(read, 0);
  EXPECT_EQ(0, ZRLayerGetSmart(ZRDocGetLayerAtIndex(read, 1)));
  ASSERT_NE(0, ZRLayerGetSmart(readSmart));
  EXPECT_EQ(Pixels(source), Pixels(ZRLayerGetSmartImage(readSmart)));
  CFArrayRef items = ZRLayerGetSmartItems(readSmart);
  ASSERT_EQ(2, CFArrayGetCount(items));
  for (CFIndex i = 0; i < 2; ++i) {
    auto* item = static_cast<__ZRLayerSmartItem*>(const_cast<void*>(CFArrayGetValueAtIndex(items, i)));
    EXPECT_EQ(modules[i], Utf8(ZRLayerSmartItemGetPluginID(item)));
    EXPECT_EQ(4 - i, CFDataGetLength(ZRLayerSmartItemGetData(item)));
    EXPECT_EQ(i == 0, ZRLayerSmartItemGetVisible(item));
    EXPECT_EQ(i == 1, ZRLayerSmartItemGetDataExtended(item) != nullptr);
  }
}

TEST(PSDLayers, ASmartItemWithoutSettingsFailsTheWrite) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  __ZRLayer* layer = AddPatternLayer(doc, "Smart", ZRRect{0, 0, 8, 8}, 1);
  ZRDocSetTargetLayer(doc, layer);
  ASSERT_EQ(0, ZRDocMakeTargetLayerSmart(doc));
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  ZRLayerInsertSmartItem(layer, item, -1);
  ZRLayerSmartItemRelease(item);
  int32_t result = 0;
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD, nullptr, &result));
  EXPECT_EQ(nullptr, data.get());
  EXPECT_EQ(kZRBadArgumentErr, result);
}

// Blend keys beyond the model's set, and kinds of layers it cannot hold, open the file as
// its composite with status 1.
TEST(PSDLayers, UnsupportedBlendKeysOpenTheComposite) {
  for (const char* key : {"lLit", "pass", "diss"}) {
    Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 12, 8));
    __ZRLayer* layer = AddPatternLayer(doc, "Odd", ZRRect{0, 0, 12, 8}, 2);
    ZRLayerSetBlend(layer, static_cast<ZRBlendMode>(KeyOf(key)));
    Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
    Doc read;
    ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out())) << key;
    EXPECT_EQ(1, ZRDocGetStatus(read)) << key;
    EXPECT_EQ(0, ZRDocGetLayerCount(read)) << key;
    EXPECT_EQ(Pixels(ZRLayerGetImage(layer)), Pixels(ZRDocGetCompositeImage(read))) << key;
  }
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 12, 8));
  ZRLayerSetBlend(AddPatternLayer(doc, "Linear light", ZRRect{0, 0, 12, 8}, 2),
                  static_cast<ZRBlendMode>(ZRFourCharCode("llit")));
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out()));
  EXPECT_EQ(2, ZRDocGetStatus(read));
  EXPECT_EQ(1, ZRDocGetLayerCount(read));
}

TEST(PSDComposite, ADocumentWithoutLayersOrCompositeIsWrittenTransparent) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 9, 7));
  ZRDocSetImagePlanes(doc, 4);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out()));
  ASSERT_NE(nullptr, ZRDocGetCompositeImage(read));
  EXPECT_EQ(std::vector<uint8_t>(9 * 7 * 4, 0), Pixels(ZRDocGetCompositeImage(read)));
}

TEST(PSDComposite, AddTransparencyGivesTheCompositeAnOpaquePlane) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 9, 7));
  Image composite(MakePatternImage(9, 7, 8, 3, kZRColorSpaceRGB, 0, 4));
  ZRDocSetCompositeImage(doc, composite);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  Options add(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetAddTransparency(add, 1);
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out(), add));
  __ZRImage* image = ZRDocGetCompositeImage(read);
  ASSERT_EQ(4, ZRImageGetNumPlanes(image));
  EXPECT_EQ((std::vector<uint8_t>{40, 90, 140, 255}), doctest::Pixel8(image, 0, 0));
}

TEST(PSDResources, ResolutionTargetAndKeptMetadataComeBack) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 10, 10));
  AddPatternLayer(doc, "A", ZRRect{0, 0, 10, 10}, 1);
  ZRDocSetDensityUnit(doc, kZRDocDensityUnitCentimetre);
  ZRDocSetDensityX(doc, 118.0);
  ZRDocSetDensityY(doc, 59.0);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  Doc read;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, read.out()));
  EXPECT_EQ(kZRDocDensityUnitCentimetre, ZRDocGetDensityUnit(read));
  EXPECT_NEAR(118.0, ZRDocGetDensityX(read), 1e-3);
  EXPECT_NEAR(59.0, ZRDocGetDensityY(read), 1e-3);
}

}  // namespace

namespace {

using namespace fmttest;

// The composite the writer makes from a top layer that overhangs the canvas is the canvas's
// size: its rows and row table are the header's.
TEST(PSDComposite, ATopLayerBeyondTheCanvasIsCutToIt) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 10, 8));
  __ZRLayer* top = AddPatternLayer(doc, "Overhang", ZRRect{-3, -2, 16, 12}, 5);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());
  Options compositeOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetCompositeOnly(compositeOnly, 1);
  Doc flat;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, flat.out(), compositeOnly));
  __ZRImage* composite = ZRDocGetCompositeImage(flat);
  ASSERT_NE(nullptr, composite);
  Image expected;
  ASSERT_EQ(0, ZRImageCreateCrop(ZRLayerGetImage(top), ZRRect{3, 2, 10, 8}, expected.out()));
  EXPECT_EQ(Pixels(expected), Pixels(composite));
  Doc layered;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, layered.out()));
  EXPECT_TRUE(ZRRectEqual(ZRRect{-3, -2, 16, 12}, ZRLayerGetBounds(ZRDocGetLayerAtIndex(layered, 0))));
}

TEST(PSDComposite, SidesBeyondThePSDLimitNeedPSB) {
  Doc doc(MakeDoc(kZRColorSpaceGray, 8, 30001, 1));
  int32_t result = 0;
  Owned<CFDataRef> psd(Save(doc, kZRImageFormatPSD, nullptr, &result));
  EXPECT_EQ(kZRBadArgumentErr, result);
  Owned<CFDataRef> psb(Save(doc, kZRImageFormatPSB, nullptr, &result));
  ASSERT_EQ(0, result);
  Doc read;
  ASSERT_EQ(0, Load(psb, kZRImageFormatPSB, read.out()));
  EXPECT_EQ(30001, ZRDocGetBounds(read).width);
}

}  // namespace

namespace {

// Plane `plane` of the image as the file keeps it: 16-bit samples big-endian.
std::vector<uint8_t> FilePlane(__ZRImage* image, int32_t plane) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const size_t sample = static_cast<size_t>(ZRImageGetDepth(image) / 8);
  std::vector<uint8_t> bytes(static_cast<size_t>(bounds.width) * static_cast<size_t>(bounds.height) * sample);
  if (ZRImageRead(image, bounds, plane, plane, bytes.data(), 0) != 0) return {};
  if (sample == 2)
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

uint64_t BigEndian(const std::vector<uint8_t>& bytes, size_t& at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes.at(at + i);
  at += width;
  return value;
}

// The channel data of every layer record of a PSD or PSB file, in file order, each with its
// compression word; empty when the layer section is not laid out as the format says.
std::vector<std::vector<uint8_t>> LayerChannelData(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> channels;
  try {
    const size_t lengthBytes = bytes.at(5) == 2 ? 8 : 4;
    size_t at = 26;
    at += BigEndian(bytes, at, 4);  // colour mode data
    at += BigEndian(bytes, at, 4);  // image resources
    BigEndian(bytes, at, lengthBytes);  // the layer and mask section
    if (BigEndian(bytes, at, lengthBytes) == 0) {
      // 16-bit layers are kept in an "Lr16" block after the global mask information.
      at += BigEndian(bytes, at, 4);
      if (BigEndian(bytes, at, 4) != KeyOf("8BIM") || BigEndian(bytes, at, 4) != KeyOf("Lr16")) return {};
      BigEndian(bytes, at, lengthBytes);
    }
    const int16_t count = static_cast<int16_t>(BigEndian(bytes, at, 2));
    std::vector<uint64_t> lengths;
    for (int i = 0; i < std::abs(count); ++i) {
      at += 16;  // bounds
      const uint64_t entries = BigEndian(bytes, at, 2);
      for (uint64_t c = 0; c < entries; ++c) {
        at += 2;  // the channel's id
        lengths.push_back(BigEndian(bytes, at, lengthBytes));
      }
      at += 12;  // signature, blend mode, opacity, clipping, flags, filler
      at += BigEndian(bytes, at, 4);  // the extra data
    }
    for (uint64_t length : lengths) {
      if (at + length > bytes.size()) return {};
      channels.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
  } catch (const std::out_of_range&) {
    return {};
  }
  return channels;
}

// What one zlib stream holds when it is the whole of `data` (its last byte the stream's
// last); nullopt otherwise.
std::optional<std::vector<uint8_t>> InflateWhole(const uint8_t* data, size_t size, size_t expected) {
  std::vector<uint8_t> out(expected + 1);
  z_stream zip{};
  if (inflateInit(&zip) != Z_OK) return std::nullopt;
  zip.next_in = const_cast<uint8_t*>(data);
  zip.avail_in = static_cast<uInt>(size);
  zip.next_out = out.data();
  zip.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&zip, Z_FINISH);
  const bool whole = status == Z_STREAM_END && zip.avail_in == 0;
  out.resize(out.size() - zip.avail_out);
  inflateEnd(&zip);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace

// 16-bit layers compress their channels side by side, each in pieces of rows: more channels
// than compress at once, of unlike sizes (so that they finish out of order), channels of
// several pieces and of one, one layer with a mask. The layer section must hold every
// channel in the order of the records, bottom layer first, each as ZIP (without prediction,
// as 16-bit layers are written): one whole zlib stream of the plane (what any inflater and
// the format's own readers take); and the file must read back as written.
TEST(PSDLayers, ChannelsCompressedSideBySideLandInFileOrder) {
  for (ZRImageFormatType type : {kZRImageFormatPSD, kZRImageFormatPSB}) {
    // 2100 pixels of 16 bits make rows of 4200 bytes: the widest layers take several
    // pieces; the last layers, one.
    Doc doc(MakeDoc(kZRColorSpaceRGB, 16, 2100, 320));
    std::vector<__ZRLayer*> layers;  // top first, as the document keeps them
    for (uint32_t l = 0; l < 6; ++l) {
      const ZRRect bounds{static_cast<int32_t>(l) * 3, static_cast<int32_t>(l), 2100 - static_cast<int32_t>(l) * 401,
                          320 - static_cast<int32_t>(l) * 53};
      layers.insert(layers.begin(), AddPatternLayer(doc, "Layer " + std::to_string(l), bounds, 3 + l * 5, 0));
    }
    __ZRMask* mask = ZRMaskCreate(ZRRect{8, 4, 1400, 300}, 16);
    ZRMaskSetMaskType(mask, 1);
    Image maskImage(MakePatternImage(1400, 300, 16, 1, kZRColorSpaceGray, 0, 12));
    ZRMaskSetImage(mask, maskImage);
    ZRLayerAddMask(layers[2], mask);
    ZRMaskRelease(mask);

    // The planes in the order of the file's channels, with their widths.
    std::vector<std::pair<std::vector<uint8_t>, size_t>> expected;
    for (size_t k = layers.size(); k-- > 0;) {
      __ZRImage* image = ZRLayerGetImage(layers[k]);
      for (int32_t p = 0; p < ZRImageGetNumPlanes(image); ++p)
        expected.emplace_back(FilePlane(image, p), static_cast<size_t>(ZRImageGetWidth(image)));
      if (k == 2) expected.emplace_back(FilePlane(maskImage, 0), 1400u);
    }

    Owned<CFDataRef> data(Save(doc, type));
    ASSERT_NE(nullptr, data.get());
    const std::vector<std::vector<uint8_t>> channels = LayerChannelData(Bytes(data));
    ASSERT_EQ(expected.size(), channels.size());
    for (size_t c = 0; c < channels.size(); ++c) {
      const std::vector<uint8_t>& channel = channels[c];
      ASSERT_GT(channel.size(), 2u) << "channel " << c;
      EXPECT_EQ(2, (channel[0] << 8) | channel[1]) << "channel " << c << ": ZIP";
      const std::vector<uint8_t>& plane = expected[c].first;
      const std::optional<std::vector<uint8_t>> inflated = InflateWhole(channel.data() + 2, channel.size() - 2, plane.size());
      ASSERT_TRUE(inflated.has_value()) << "channel " << c << " is one zlib stream, ending where the channel does";
      EXPECT_TRUE(*inflated == plane) << "channel " << c << " holds its plane, in record order";
    }

    Doc read;
    ASSERT_EQ(0, Load(data, type, read.out()));
    ASSERT_EQ(6, ZRDocGetLayerCount(read));
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(Pixels(ZRLayerGetImage(layers[static_cast<size_t>(i)])), Pixels(ZRLayerGetImage(ZRDocGetLayerAtIndex(read, i))))
          << "layer " << i;
    __ZRMask* readMask = ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(read, 2));
    ASSERT_NE(nullptr, readMask);
    EXPECT_EQ(Pixels(maskImage), Pixels(ZRMaskGetImage(readMask)));
  }
}

namespace {

// Cancels the save at the first progress step of the layer stage, or at the step that
// reports every channel written; counts the steps it saw.
struct CancelAt {
  bool whenAllWritten = false;
  int32_t seen = 0;
};

int32_t CancelLayerStep(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* cancel = static_cast<CancelAt*>(ZRProgressGetContext(progress));
  if (command != kZRProgressCmdUpdateStage || ZRProgressGetStage(progress) != psd::kStageLayers) return 0;
  ++cancel->seen;
  const bool all = ZRProgressGetStageValue(progress) == ZRProgressGetStageCount(progress);
  return !cancel->whenAllWritten || all ? kUserCancelledErr : 0;
}

}  // namespace

// A save cancelled while its channels compress side by side stops with the cancel, whether
// other channels are still compressing or all are written, instead of finishing or waiting
// for channels that will never be written; no step is reported after the cancel.
TEST(PSDLayers, ACancelWhileChannelsCompressStopsTheSave) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 16, 300, 200));
  for (uint32_t l = 0; l < 5; ++l) AddPatternLayer(doc, "Layer " + std::to_string(l), ZRRect{0, 0, 300, 200}, l + 1);
  for (bool whenAllWritten : {false, true}) {
    CancelAt cancel{whenAllWritten, 0};
    __ZRProgress* progress = ZRProgressCreate();
    ZRProgressSetCB(progress, &CancelLayerStep, &cancel);
    Stream stream(ZRStreamCreateForData(nullptr));
    ASSERT_EQ(0, ZRStreamOpen(stream));
    Options options(ZRImageFormatOptionsCreate());
    EXPECT_EQ(kUserCancelledErr, ZRImageFormatSaveDocToStream(stream, kZRImageFormatPSD, options, doc, progress))
        << (whenAllWritten ? "cancelled once all were written" : "cancelled at the first step");
    if (!whenAllWritten) {
      EXPECT_EQ(1, cancel.seen);
    }
    ZRProgressRelease(progress);
  }
}
