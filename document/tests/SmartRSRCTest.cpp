// The smart-object resource: its stored form, round trips, and reading damaged bytes.
#include "DocTestSupport.h"

#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include "SmartRSRC.h"

#include <ZRCore/ZRStream.h>

#include <cstring>

using namespace doctest;

namespace {

// A stand-in for the image-format framework's encoder: the "file" is the format type and
// the image's width and height, which is all these tests need to see come back.
ZRImageFormatType gLastDecodedType = 0;

// Writes 12 bytes, three 32-bit values in the machine's own byte order, which DecodeForTest reads
// back the same way. The caller owns the returned data.
int32_t EncodeForTest(__ZRImage* image, ZRImageFormatType type, CFDataRef* data) {
  const int32_t fields[3] = {type, ZRImageGetWidth(image), ZRImageGetHeight(image)};
  *data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(fields), sizeof(fields));
  return 0;
}

// Remembers the type the loader asked for, not the one inside the bytes, so a test can see which
// format was chosen for a given resource version.
int32_t DecodeForTest(CFDataRef data, ZRImageFormatType type, __ZRImage** image) {
  gLastDecodedType = type;
  int32_t fields[3] = {0, 0, 0};
  // Any length other than 12 is refused before the bytes are copied into the array.
  if (CFDataGetLength(data) != sizeof(fields)) return kZRInvalidDataErr;
  std::memcpy(fields, CFDataGetBytePtr(data), sizeof(fields));
  // The image has the stored size, but the source's pixels are not restored, so tests compare
  // sizes and not colours.
  return ZRImageCreateWithParams2(ZRRect{0, 0, fields[1], fields[2]}, 8, 3, kZRColorSpaceRGB, 0,
                                  kZRImageDataSourceMemory, image);
}

const SmartRSRC::ThumbnailCodec kTestCodec{EncodeForTest, DecodeForTest};

class SmartRSRCTest : public ::testing::Test {
 protected:
  // Saving or loading a thumbnail needs a codec, so it is installed before each test and removed
  // afterwards, since it is shared by the process.
  void SetUp() override { SmartRSRC::SetThumbnailCodec(&kTestCodec); }
  void TearDown() override { SmartRSRC::SetThumbnailCodec(nullptr); }
};

using Resource = Held<__ZRSmartRSRC, ZRSmartRSRCRelease>;

// The bytes the resource writes (big-endian, as in PSD files).
std::vector<uint8_t> Save(__ZRSmartRSRC* resource, int32_t* result = nullptr) {
  // Created without data, the stream collects what is written to it.
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  ZRStreamOpen(stream);
  // The order must be set before saving, because the stream applies it to each multi-byte value as
  // it is written.
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  const int32_t saved = ZRSmartRSRCSave(resource, stream);
  // The result is optional; the bytes written so far are returned even when saving failed.
  if (result) *result = saved;
  CFDataRef data = ZRStreamGetData(stream);
  // The data belongs to the stream, so the bytes are copied out before the stream is released.
  std::vector<uint8_t> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
  ZRStreamRelease(stream);
  return bytes;
}

// Reads the resource from the given bytes and returns the loader's result. A failed load may leave
// whole layers behind in the resource, which the truncation test relies on.
int32_t Load(__ZRSmartRSRC* resource, const std::vector<uint8_t>& bytes) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  __ZRStream* stream = ZRStreamCreateForData(data);
  ZRStreamOpen(stream);
  // Must match the order used by Save, or the version and counts would be read with their bytes
  // reversed.
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  const int32_t result = ZRSmartRSRCLoad(resource, stream);
  ZRStreamRelease(stream);
  return result;
}

void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
  // The value is made unsigned before it is shifted, so negative numbers give plain bytes: -1
  // becomes four bytes of 0xFF, and 3 becomes 0, 0, 0, 3.
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// The length in front counts UTF-16 units, not bytes, and no terminator follows: "L" is stored as
// 0, 0, 0, 1, 0, 0x4C.
void PutString(std::vector<uint8_t>& bytes, const std::u16string& text) {
  PutInt(bytes, static_cast<int32_t>(text.size()));
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
    bytes.push_back(static_cast<uint8_t>(unit));
  }
}

// A resource with two layers: "Sky" at 2 with a 16 x 9 thumbnail and two items, and an
// unnamed layer at 5 without thumbnail or items.
__ZRSmartRSRC* MakeResource() {
  // The caller owns the resource returned. Items and layers are each released once they have been
  // added, because the container then holds them.
  __ZRSmartRSRC* resource = ZRSmartRSRCCreate();
  __ZRSmartRSRCLayer* sky = ZRSmartRSRCLayerCreate();
  Owned<CFStringRef> name(Cf("Sky"));
  ZRSmartRSRCLayerSetName(sky, name);
  ZRSmartRSRCLayerSetPosition(sky, 2);
  Image thumbnail(MakeImage(ZRRect{0, 0, 16, 9}, 8, 3, kZRColorSpaceRGB, {1, 2, 3}));
  ZRSmartRSRCLayerSetThumbnail(sky, thumbnail);
  const char* ids[] = {"com.example.blur", "com.example.tone"};
  for (int i = 0; i < 2; ++i) {
    __ZRSmartRSRCItem* item = ZRSmartRSRCItemCreate();
    Owned<CFStringRef> id(Cf(ids[i]));
    ZRSmartRSRCItemSetPluginID(item, id);
    ZRSmartRSRCItemSetPosition(item, i);
    // The first item is visible and the second hidden, so a flag that got lost or swapped shows up
    // after a round trip.
    ZRSmartRSRCItemSetVisible(item, i == 0);
    ZRSmartRSRCLayerAddItem(sky, item);
    ZRSmartRSRCItemRelease(item);
  }
  ZRSmartRSRCAddLayer(resource, sky);
  ZRSmartRSRCLayerRelease(sky);
  __ZRSmartRSRCLayer* plain = ZRSmartRSRCLayerCreate();
  // Positions 2 and 5 differ from the indices 0 and 1 in the resource, so the tests can tell the
  // two apart.
  ZRSmartRSRCLayerSetPosition(plain, 5);
  ZRSmartRSRCAddLayer(resource, plain);
  ZRSmartRSRCLayerRelease(plain);
  return resource;
}

}  // namespace

TEST_F(SmartRSRCTest, RoundTripKeepsLayersItemsAndThumbnails) {
  Resource resource(MakeResource());
  // A new resource reports version 0. Saving writes the current version, 3, and the loaded
  // resource reports the version found in its bytes.
  EXPECT_EQ(ZRSmartRSRCGetVersion(resource), 0);
  EXPECT_EQ(ZRSmartRSRCGetCurrentVersion(), 3);
  int32_t result = -1;
  const std::vector<uint8_t> bytes = Save(resource, &result);
  ASSERT_EQ(result, 0);
  ASSERT_GE(bytes.size(), 8u);
  // The header is the version, 3, followed by the number of layers, 2, each as four big-endian
  // bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 2}));

  Resource back(ZRSmartRSRCCreate());
  ASSERT_EQ(Load(back, bytes), 0);
  EXPECT_EQ(ZRSmartRSRCGetVersion(back), 3);
  ASSERT_EQ(ZRSmartRSRCGetNumLayers(back), 2);
  __ZRSmartRSRCLayer* sky = ZRSmartRSRCGetLayerAtIndex(back, 0);
  EXPECT_EQ(Utf8(ZRSmartRSRCLayerGetName(sky)), "Sky");
  EXPECT_EQ(ZRSmartRSRCLayerGetPosition(sky), 2);
  ASSERT_NE(ZRSmartRSRCLayerGetThumbnail(sky), nullptr);
  EXPECT_EQ(ZRImageGetWidth(ZRSmartRSRCLayerGetThumbnail(sky)), 16);
  EXPECT_EQ(ZRImageGetHeight(ZRSmartRSRCLayerGetThumbnail(sky)), 9);
  // Thumbnails in a version 3 resource are decoded as PNG.
  EXPECT_EQ(gLastDecodedType, kZRImageFormatPNG);
  ASSERT_EQ(ZRSmartRSRCLayerGetNumItems(sky), 2);
  EXPECT_EQ(Utf8(ZRSmartRSRCItemGetPluginID(ZRSmartRSRCLayerGetItemAtIndex(sky, 1))), "com.example.tone");
  EXPECT_EQ(ZRSmartRSRCItemGetPosition(ZRSmartRSRCLayerGetItemAtIndex(sky, 1)), 1);
  EXPECT_TRUE(ZRSmartRSRCItemGetVisible(ZRSmartRSRCLayerGetItemAtIndex(sky, 0)));
  EXPECT_FALSE(ZRSmartRSRCItemGetVisible(ZRSmartRSRCLayerGetItemAtIndex(sky, 1)));
  __ZRSmartRSRCLayer* plain = ZRSmartRSRCGetLayerAtIndex(back, 1);
  // An unnamed layer is stored with an empty name and comes back with one.
  EXPECT_EQ(Utf8(ZRSmartRSRCLayerGetName(plain)), "");
  EXPECT_EQ(ZRSmartRSRCLayerGetPosition(plain), 5);
  EXPECT_EQ(ZRSmartRSRCLayerGetThumbnail(plain), nullptr);
  EXPECT_EQ(ZRSmartRSRCLayerGetNumItems(plain), 0);
  // An index equal to the number of layers gives null.
  EXPECT_EQ(ZRSmartRSRCGetLayerAtIndex(back, 2), nullptr);
}

TEST_F(SmartRSRCTest, EmptyResourceIsEightBytes) {
  Resource resource(ZRSmartRSRCCreate());
  // With no layers just the header remains: version 3 and a count of zero.
  EXPECT_EQ(Save(resource), (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST_F(SmartRSRCTest, FirstVersionThumbnailsAreReadAsJPEG) {
  // The records differ in nothing but the version number, so that alone decides the format: JPEG
  // for 1, PNG for 2.
  for (int32_t version : {1, 2}) {
    std::vector<uint8_t> bytes;
    PutInt(bytes, version);
    PutInt(bytes, 1);
    PutString(bytes, u"L");
    PutInt(bytes, 0);
    // The thumbnail's length in bytes, for the three 4-byte fields that follow.
    PutInt(bytes, 12);
    for (int32_t field : {0, 4, 3}) {
      // These fields are copied in the machine's byte order rather than with PutInt, because
      // DecodeForTest copies them straight into integers. They stand for type 0, width 4 and
      // height 3.
      const auto* raw = reinterpret_cast<const uint8_t*>(&field);
      bytes.insert(bytes.end(), raw, raw + 4);
    }
    // The number of items; zero ends the layer's record.
    PutInt(bytes, 0);
    Resource resource(ZRSmartRSRCCreate());
    ASSERT_EQ(Load(resource, bytes), 0) << version;
    EXPECT_EQ(gLastDecodedType, version == 1 ? kZRImageFormatJPEG : kZRImageFormatPNG);
    EXPECT_EQ(ZRImageGetWidth(ZRSmartRSRCLayerGetThumbnail(ZRSmartRSRCGetLayerAtIndex(resource, 0))), 4);
  }
}

TEST_F(SmartRSRCTest, WithoutAnInstalledCodecThumbnailsCannotBeStored) {
  // Undoes what SetUp installed. The "Sky" layer has a thumbnail, so saving has to report that it
  // can't be encoded rather than drop it silently.
  SmartRSRC::SetThumbnailCodec(nullptr);
  Resource resource(MakeResource());
  int32_t result = 0;
  Save(resource, &result);
  EXPECT_EQ(result, kZRObjectNotObtainedErr);
}

TEST_F(SmartRSRCTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto header = [](int32_t layers) {
    std::vector<uint8_t> bytes;
    PutInt(bytes, 3);
    PutInt(bytes, layers);
    return bytes;
  };
  // A record that breaks off where its bad number stands. With a thumbnail length other than zero
  // nothing follows, as the read should stop there; the item count is written when there is no
  // thumbnail to skip.
  auto layer = [](int32_t thumbnailLength, int32_t itemCount) {
    std::vector<uint8_t> bytes;
    PutString(bytes, u"x");
    PutInt(bytes, 0);
    PutInt(bytes, thumbnailLength);
    if (thumbnailLength == 0) PutInt(bytes, itemCount);
    return bytes;
  };
  std::vector<Case> cases;
  // The count is the last thing in the data, so no bytes are left for even one layer.
  cases.push_back({"huge layer count", header(0x7FFFFFFF)});
  // A negative count has to be refused too, not taken as an empty list.
  cases.push_back({"negative layer count", header(-1)});
  auto hugeThumbnail = header(1);
  const auto thumbnailPart = layer(0x7FFFFFF0, 0);
  hugeThumbnail.insert(hugeThumbnail.end(), thumbnailPart.begin(), thumbnailPart.end());
  cases.push_back({"huge thumbnail", hugeThumbnail});
  auto negativeThumbnail = header(1);
  const auto negativePart = layer(-4, 0);
  negativeThumbnail.insert(negativeThumbnail.end(), negativePart.begin(), negativePart.end());
  cases.push_back({"negative thumbnail length", negativeThumbnail});
  auto hugeItems = header(1);
  // The smallest item takes 12 bytes: an empty id's length, a position and a visible flag.
  // 0x40000000 times 12 is 3 x 2^32, which wraps to 0 in 32 bits, so a check multiplying in that
  // width would let this count through.
  const auto itemsPart = layer(0, 0x40000000);
  hugeItems.insert(hugeItems.end(), itemsPart.begin(), itemsPart.end());
  cases.push_back({"huge item count", hugeItems});
  for (const Case& c : cases) {
    Resource resource(ZRSmartRSRCCreate());
    // The error is the one for invalid data, not for a stream that ran out, which shows that the
    // count was judged before reading on.
    EXPECT_EQ(Load(resource, c.bytes), kZRInvalidDataErr) << c.what;
    EXPECT_EQ(ZRSmartRSRCGetNumLayers(resource), 0) << c.what;
  }
}

TEST_F(SmartRSRCTest, EveryTruncationFailsAndKeepsOnlyWholeLayers) {
  Resource resource(MakeResource());
  const std::vector<uint8_t> bytes = Save(resource);
  // The first layer's record ends where the second begins: the header, "Sky", position,
  // thumbnail length and bytes, item count and two items.
  const size_t firstLayerEnd = 8 + (4 + 6) + 4 + (4 + 12) + 4 + 2 * (4 + 2 * 16 + 4 + 4);
  // The first layer ends at byte 8 + 10 + 4 + 16 + 4 + 88 = 130. The unnamed layer adds four
  // zero-or-position integers, 16 bytes, for 146 in all. Lengths 0 to 129 must therefore leave no
  // layer and 130 to 145 exactly one, while every one of them fails.
  for (size_t length = 0; length < bytes.size(); ++length) {
    Resource back(ZRSmartRSRCCreate());
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    // Any error will do, since the code may depend on where the cut falls.
    EXPECT_NE(Load(back, cut), 0) << length;
    EXPECT_EQ(ZRSmartRSRCGetNumLayers(back), length >= firstLayerEnd ? 1 : 0) << length;
  }
  // The uncut bytes must load, which shows that the failures above came from the cutting.
  Resource whole(ZRSmartRSRCCreate());
  EXPECT_EQ(Load(whole, bytes), 0);
}

TEST_F(SmartRSRCTest, AnItemThatCannotBeReadEndsTheRead) {
  // One layer that claims two items. The bytes left would hold two of the smallest items,
  // but the first has a long id, so the second is cut short after its id: the read fails
  // there instead of keeping a half-read item and going on out of step.
  std::vector<uint8_t> bytes;
  PutInt(bytes, 3);
  PutInt(bytes, 1);
  PutString(bytes, u"L");
  PutInt(bytes, 0);
  PutInt(bytes, 0);
  // The first item takes 4 + 72 + 8 = 84 bytes and the second has 8 of its 12, so 92 bytes are
  // left, well over the 24 that two smallest items need. The count passes, and the failure comes
  // later, inside the second item.
  PutInt(bytes, 2);
  PutString(bytes, u"com.example.a.rather.long.plug-in.id");
  PutInt(bytes, 0);
  PutInt(bytes, 1);
  PutString(bytes, u"");
  PutInt(bytes, 1);
  Resource resource(ZRSmartRSRCCreate());
  // The stream ran out while an item was being read, so its error is passed on instead of the one
  // for a bad count.
  EXPECT_EQ(Load(resource, bytes), kZRStreamEndOfDataErr);
  // The layer counts as unread too, even though its name and first item were complete.
  EXPECT_EQ(ZRSmartRSRCGetNumLayers(resource), 0);
}

TEST_F(SmartRSRCTest, DocumentsDescribeTheirSmartLayersAtTheirIndex) {
  Doc doc(MakeDoc(3, ZRRect{0, 0, 4, 4}));
  for (const char* name : {"top", "middle", "bottom"}) AddFilledLayer(doc, name, ZRRect{0, 0, 4, 4}, {0, 0, 0, 255});
  // A document without smart layers gives null rather than an empty resource.
  EXPECT_EQ(ZRDocCreateSmartRSRC(doc), nullptr);
  __ZRLayer* bottom = ZRDocGetLayerAtIndex(doc, 2);
  // The target has to be set first, since the next call makes whichever layer is the target smart.
  ZRDocSetTargetLayer(doc, bottom);
  ASSERT_EQ(ZRDocMakeTargetLayerSmart(doc), 0);
  __ZRLayerSmartItem* item = ZRLayerSmartItemCreate();
  Owned<CFStringRef> id(Cf("com.example.grain"));
  ZRLayerSmartItemSetPluginID(item, id);
  ZRLayerSmartItemSetVisible(item, false);
  // An index of -1 is accepted for a list that is still empty, and the item ends up at position 0.
  ZRLayerInsertSmartItem(bottom, item, -1);
  ZRLayerSmartItemRelease(item);

  // The caller owns the resource, which is why it is put in a holder that releases it.
  Resource resource(ZRDocCreateSmartRSRC(doc));
  ASSERT_NE(resource.get(), nullptr);
  ASSERT_EQ(ZRSmartRSRCGetNumLayers(resource), 1);
  __ZRSmartRSRCLayer* stored = ZRSmartRSRCGetLayerAtIndex(resource, 0);
  // The stored position is the layer's index in the document, 2, although it is the first and sole
  // layer in the resource.
  EXPECT_EQ(ZRSmartRSRCLayerGetPosition(stored), 2);
  EXPECT_EQ(Utf8(ZRSmartRSRCLayerGetName(stored)), "bottom");
  ASSERT_EQ(ZRSmartRSRCLayerGetNumItems(stored), 1);
  EXPECT_EQ(Utf8(ZRSmartRSRCItemGetPluginID(ZRSmartRSRCLayerGetItemAtIndex(stored, 0))), "com.example.grain");
  EXPECT_FALSE(ZRSmartRSRCItemGetVisible(ZRSmartRSRCLayerGetItemAtIndex(stored, 0)));
  // An item's position is likewise its index among the layer's items.
  EXPECT_EQ(ZRSmartRSRCItemGetPosition(ZRSmartRSRCLayerGetItemAtIndex(stored, 0)), 0);
}
