// The ZRTile flat interface: tiles made by parameters, the transfer dictionary round trip
// through an XML property list into another image, the refusal of malformed dictionaries
// from other processes, flags, coherence states, the use lock and dumps.
#include "ImageInterfaceTestSupport.h"

#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace imageapitest;

namespace {

// The key comes in as a plain C string, so a temporary CFString is made for the lookup. The getter
// answers 0 for a missing key, so only a non-zero expectation proves that the entry is there.
int32_t InfoInt(CFDictionaryRef info, const char* key) {
  CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  return ZRUtilsCFDictionaryGetValueInt(info, name.get());
}

// Returns -1 for a missing "raw" entry, which keeps it apart from present but empty data, whose
// length is 0. The cast does not check the type, so use this only where the value is known to be
// CFData.
CFIndex RawLength(CFDictionaryRef info) {
  auto raw = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("raw")));
  return raw ? CFDataGetLength(raw) : -1;
}

TEST(TileInterface, ParamsGiveTheLayoutAndADataObject) {
  // Four planes of 8 bits make 4 bytes a pixel, so a row is 256 * 4 = 1024 bytes and the whole
  // tile 1024 * 256 = 262144.
  TileRef tile(ZRTileCreateWithParams(0, 0, 256, 256, 4, 8, true));
  ASSERT_NE(tile.get(), nullptr);
  // Asserted rather than expected, because the next line passes the object to CFDataGetLength,
  // which must not get null.
  ASSERT_NE(ZRTileGetData(tile.get()), nullptr);
  EXPECT_EQ(CFDataGetLength(ZRTileGetData(tile.get())), 262144);
  EXPECT_NE(ZRTileGetDataPtr(tile.get()), nullptr);
  EXPECT_EQ(ZRTileGetRowBytes(tile.get()), 1024);
  EXPECT_EQ(ZRTileGetColBytes(tile.get()), 4);
  EXPECT_EQ(ZRTileGetNumPlanes(tile.get()), 4);
  CFRef<CFDictionaryRef> info(ZRTileGetInfoCopy(tile.get()));
  ASSERT_NE(info.get(), nullptr);
  EXPECT_EQ(RawLength(info.get()), 262144);
  // The comparison is of pointers, not of contents: the dictionary refers to the tile's own data
  // object, so it is no snapshot of the pixels.
  EXPECT_EQ(CFDictionaryGetValue(info.get(), CFSTR("raw")), ZRTileGetData(tile.get()));  // shared
  EXPECT_EQ(InfoInt(info.get(), "rowbytes"), 1024);
  EXPECT_EQ(InfoInt(info.get(), "colbytes"), 4);
  EXPECT_EQ(InfoInt(info.get(), "depth"), 8);
  EXPECT_EQ(InfoInt(info.get(), "tile_width"), 256);
  EXPECT_EQ(InfoInt(info.get(), "tile_height"), 256);
  EXPECT_FALSE(CFDictionaryContainsKey(info.get(), CFSTR("--content--")));

  // Without `allocate` there is no memory until Realloc.
  TileRef bare(ZRTileCreateWithParams(5, 6, 10, 3, 2, 16, false));
  EXPECT_EQ(ZRTileGetDataPtr(bare.get()), nullptr);
  ASSERT_EQ(ZRTileRealloc(bare.get()), 0);
  // Two 16-bit planes make 4 bytes a pixel, so 10 * 3 pixels need 120 bytes. The origin (5, 6) has
  // no part in the size.
  EXPECT_EQ(CFDataGetLength(ZRTileGetData(bare.get())), 10 * 3 * 4);
}

TEST(TileInterface, TransferDictionaryRoundTripThroughXML) {
  // The rectangle lies off the origin and ends at (140, 110), well inside the bounds. Tile
  // coordinates taken as zero-based would therefore move pixels and show up in the comparisons
  // below.
  const ZRRect bounds{0, 0, 300, 200};
  const ZRRect rect{40, 50, 100, 60};
  // The depths cover samples of 1, 2 and 4 bytes, so the tile holds 18000, 36000 and 72000 bytes
  // in turn.
  for (int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    ImageRef sender;
    ASSERT_EQ(ZRImageCreateWithParams2(bounds, depth, 3, kZRColorSpaceRGB, 0, 2, sender.out()), 0);
    ASSERT_TRUE(FillPattern(sender.get()));
    // The tile has the image's own depth and plane count, so its rows are packed and the image can
    // fill it directly.
    TileRef tile(ZRTileCreateWithParams(rect.x, rect.y, rect.width, rect.height, 3, depth, true));
    ASSERT_EQ(ZRImageGetImageTile(sender.get(), tile.get()), 0);

    CFRef<CFDictionaryRef> info(ZRTileGetInfoCopy(tile.get()));
    // In an XML property list the pixel data becomes base64 text. The received tile is therefore
    // built from new memory, and the comparison of bytes below is not one of a buffer with itself.
    CFRef<CFDataRef> xml(ZRUtilsCreateXMLData(nullptr, info.get()));
    ASSERT_NE(xml.get(), nullptr);
    // The options value 0 asks for immutable containers, which is why a mutable copy is made
    // before a key is added.
    CFRef<CFPropertyListRef> parsed(ZRUtilsCreatePropertyListFromXMLData(nullptr, xml.get(), 0, nullptr));
    ASSERT_NE(parsed.get(), nullptr);
    // An object carried along is read on arrival and never sent on.
    CFRef<CFMutableDictionaryRef> carried(
        CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(parsed.get())));
    CFDictionarySetValue(carried.get(), CFSTR("--content--"), CFSTR("carried"));

    TileRef received(ZRTileCreateWithInfo(carried.get()));
    ASSERT_NE(received.get(), nullptr);
    const ZRRect got = ZRTileGetBounds(received.get());
    EXPECT_EQ(got.x, rect.x);
    EXPECT_EQ(got.y, rect.y);
    EXPECT_EQ(got.width, rect.width);
    EXPECT_EQ(got.height, rect.height);
    EXPECT_EQ(ZRTileGetDepth(received.get()), depth);
    // At depth 16 a pixel is 16 / 8 * 3 = 6 bytes, and the row of 100 pixels checked next is 600.
    EXPECT_EQ(ZRTileGetColBytes(received.get()), depth / 8 * 3);
    EXPECT_EQ(ZRTileGetRowBytes(received.get()), rect.width * (depth / 8) * 3);
    EXPECT_EQ(ZRTileGetNumPlanes(received.get()), 0);  // not part of the dictionary
    // The first factor is widened to size_t so that the whole product is computed in that type. At
    // depth 16 it is 100 * 60 * 2 * 3 = 36000.
    const size_t size = static_cast<size_t>(rect.width) * rect.height * (depth / 8) * 3;
    EXPECT_EQ(std::memcmp(ZRTileGetDataPtr(received.get()), ZRTileGetDataPtr(tile.get()), size), 0);
    // The second dictionary is made from the tile that arrived with the extra key, so this shows
    // that the key is dropped and not passed along to the next receiver.
    CFRef<CFDictionaryRef> resent(ZRTileGetInfoCopy(received.get()));
    EXPECT_FALSE(CFDictionaryContainsKey(resent.get(), CFSTR("--content--")));

    ImageRef receiver;
    ASSERT_EQ(ZRImageCreateWithParams2(bounds, depth, 3, kZRColorSpaceRGB, 0, 2, receiver.out()), 0);
    // This succeeds although the received tile reports 0 planes, so storing a tile must not depend
    // on that field being set.
    ASSERT_EQ(ZRImageSetImageTile(receiver.get(), received.get()), 0);
    EXPECT_EQ(ReadRect(receiver.get(), rect), ReadRect(sender.get(), rect));
    // The corner from (0, 0) to (10, 10) does not touch the rectangle at (40, 50). It must still
    // hold the zeros of a new image, which shows that the store wrote nothing there.
    EXPECT_EQ(ReadRect(receiver.get(), ZRRect{0, 0, 10, 10}),
              std::vector<uint8_t>(static_cast<size_t>(10 * 10 * (depth / 8) * 3), 0));
  }
}

// A well-formed dictionary of a 16 x 8 tile of three 16-bit planes at (100, 200).
CFMutableDictionaryRef CreateValidInfo() {
  // The fields have to agree with one another: colbytes is 3 planes * 2 bytes = 6, rowbytes is 16
  // * 6 = 96 and "raw" is 96 * 8 = 768 bytes. The tests below start from this and change it, so a
  // changed number here must be carried into their expectations. The caller owns the returned
  // dictionary.
  CFMutableDictionaryRef info = ZRUtilsCFDictionaryCreateMutable2();
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_width"), 16);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_height"), 8);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_x"), 100);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_y"), 200);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("depth"), 16);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("rowbytes"), 96);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("colbytes"), 6);
  std::vector<uint8_t> bytes(96 * 8, 0x5A);
  CFRef<CFDataRef> raw(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  // The dictionary holds its own reference, so the data outlives the local holder, which lets go
  // on return.
  CFDictionarySetValue(info, CFSTR("raw"), raw.get());
  return info;
}

// Stores a 64-bit number in place of the key's old value. The width matters: values such as
// 2147483648 or 5000000000 must reach the tile code whole, not already cut to 32 bits.
void SetInt64(CFMutableDictionaryRef info, CFStringRef key, int64_t value) {
  CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
  CFDictionarySetValue(info, key, number.get());
}

// Replaces the pixels with `length` bytes and leaves the layout fields alone, so a caller that
// wants a valid dictionary must pass rowbytes * tile_height. A length of 0 stores empty data,
// which is not the same as removing the key.
void SetRaw(CFMutableDictionaryRef info, size_t length) {
  std::vector<uint8_t> bytes(length, 1);
  CFRef<CFDataRef> raw(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(length)));
  CFDictionarySetValue(info, CFSTR("raw"), raw.get());
}

// The changes here keep the fields in agreement with each other, so each case must give a tile and
// log no invalid-data event.
TEST(TileInterface, ValidDictionariesAreAccepted) {
  struct Case {
    const char* name;
    std::function<void(CFMutableDictionaryRef)> change;
  };
  const Case cases[] = {
      {"as made", [](CFMutableDictionaryRef) {}},
      {"no raw", [](CFMutableDictionaryRef d) { CFDictionaryRemoveValue(d, CFSTR("raw")); }},
      {"64 planes of 8 bits",
       [](CFMutableDictionaryRef d) {
         // At 8 bits a plane takes one byte, so 64 planes make colbytes 64, rowbytes 16 * 64 =
         // 1024 and 8192 bytes of pixels. This is the largest plane count accepted; the next test
         // refuses 65.
         SetInt64(d, CFSTR("depth"), 8);
         SetInt64(d, CFSTR("colbytes"), 64);
         SetInt64(d, CFSTR("rowbytes"), 16 * 64);
         SetRaw(d, 16 * 64 * 8);
       }},
      {"one float plane",
       [](CFMutableDictionaryRef d) {
         // One 32-bit sample is 4 bytes, so a row is 16 * 4 = 64 bytes and the pixels are 64 * 8 =
         // 512.
         SetInt64(d, CFSTR("depth"), 32);
         SetInt64(d, CFSTR("colbytes"), 4);
         SetInt64(d, CFSTR("rowbytes"), 64);
         SetRaw(d, 64 * 8);
       }},
      {"negative origin",
       [](CFMutableDictionaryRef d) {
         // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit
         // an int. The right edge, -2147483648 + 16 = -2147483632, is still in range, so the
         // origin is valid.
         SetInt64(d, CFSTR("tile_x"), -2147483647 - 1);
         SetInt64(d, CFSTR("tile_y"), -5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh dictionary, so the changes of one do not leak into the next.
    CFRef<CFMutableDictionaryRef> info(CreateValidInfo());
    c.change(info.get());
    LogCollector log;
    TileRef tile(ZRTileCreateWithInfo(info.get()));
    ASSERT_NE(tile.get(), nullptr);
    EXPECT_EQ(log.Events(kZRInvalidDataErr), 0);
    if (!CFDictionaryContainsKey(info.get(), CFSTR("raw"))) {
      // No pixels came: none until Realloc, which gives the whole tile.
      EXPECT_EQ(ZRTileGetDataPtr(tile.get()), nullptr);
      ASSERT_EQ(ZRTileRealloc(tile.get()), 0);
      ASSERT_NE(ZRTileGetDataPtr(tile.get()), nullptr);
      // 768 bytes, the size of the unchanged layout. A new case that drops "raw" and also changes
      // the layout would need its own number here.
      EXPECT_EQ(CFDataGetLength(ZRTileGetData(tile.get())), 96 * 8);
    }
  }
}

// Each case spoils a valid dictionary in one respect, so a refusal can be traced to one rule. The
// result must be null with one invalid-data event in the log.
TEST(TileInterface, MalformedDictionariesAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* name;
    std::function<void(CFMutableDictionaryRef)> change;
  };
  // Returns a change that deletes one key. The lambda keeps only the pointer, which is enough
  // because the keys passed in are string literals and live as long as the program.
  auto remove = [](const char* key) {
    return [key](CFMutableDictionaryRef d) {
      CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
      CFDictionaryRemoveValue(d, name.get());
    };
  };
  // Returns a change that overwrites one key with a 64-bit integer, so the table can hold values
  // beyond 32 bits.
  auto set = [](CFStringRef key, int64_t value) { return [key, value](CFMutableDictionaryRef d) { SetInt64(d, key, value); }; };
  // The edge cases have coordinates that fit 32 bits while their far edge does not: x = 2147483642
  // plus the width 16 gives 2147483658, above 2147483647. A colbytes of 5 is not a multiple of the
  // 2-byte sample. Both 95 and 97 are refused for rowbytes, so it must equal 16 * 6 = 96 exactly;
  // padded rows are not allowed.
  const Case cases[] = {
      {"no width", remove("tile_width")},
      {"no height", remove("tile_height")},
      {"no x", remove("tile_x")},
      {"no y", remove("tile_y")},
      {"no depth", remove("depth")},
      {"no rowbytes", remove("rowbytes")},
      {"no colbytes", remove("colbytes")},
      {"width 0", set(CFSTR("tile_width"), 0)},
      {"width -1", set(CFSTR("tile_width"), -1)},
      {"width 2^31", set(CFSTR("tile_width"), 2147483648LL)},
      {"height 0", set(CFSTR("tile_height"), 0)},
      {"height -8", set(CFSTR("tile_height"), -8)},
      {"x beyond 32 bits", set(CFSTR("tile_x"), 5000000000LL)},
      {"right edge overflows", set(CFSTR("tile_x"), 2147483647LL - 5)},
      {"bottom edge overflows", set(CFSTR("tile_y"), 2147483647LL)},
      {"depth 12", set(CFSTR("depth"), 12)},
      {"depth 0", set(CFSTR("depth"), 0)},
      {"depth 1", set(CFSTR("depth"), 1)},
      {"depth 64", set(CFSTR("depth"), 64)},
      {"colbytes not whole samples", set(CFSTR("colbytes"), 5)},
      {"colbytes 0", set(CFSTR("colbytes"), 0)},
      {"colbytes negative", set(CFSTR("colbytes"), -6)},
      {"65 planes",
       [](CFMutableDictionaryRef d) {
         // The sizes are all consistent for 65 planes, 1040 bytes a row and 8320 in total, so the
         // plane count alone is the reason for the refusal.
         SetInt64(d, CFSTR("depth"), 8);
         SetInt64(d, CFSTR("colbytes"), 65);
         SetInt64(d, CFSTR("rowbytes"), 16 * 65);
         SetRaw(d, 16 * 65 * 8);
       }},
      {"rowbytes too large", set(CFSTR("rowbytes"), 97)},
      {"rowbytes too small", set(CFSTR("rowbytes"), 95)},
      {"rowbytes 0", set(CFSTR("rowbytes"), 0)},
      {"raw one byte short", [](CFMutableDictionaryRef d) { SetRaw(d, 96 * 8 - 1); }},
      {"raw one byte long", [](CFMutableDictionaryRef d) { SetRaw(d, 96 * 8 + 1); }},
      {"raw empty", [](CFMutableDictionaryRef d) { SetRaw(d, 0); }},
      {"raw a string", [](CFMutableDictionaryRef d) { CFDictionarySetValue(d, CFSTR("raw"), CFSTR("pixels")); }},
      {"width a string", [](CFMutableDictionaryRef d) { CFDictionarySetValue(d, CFSTR("tile_width"), CFSTR("16")); }},
      {"width a real",
       [](CFMutableDictionaryRef d) {
         // The value is a whole number, but it is stored as a floating-point CFNumber. The refusal
         // shows that the kind of number counts and not only its value.
         const double value = 16.0;
         CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
         CFDictionarySetValue(d, CFSTR("tile_width"), number.get());
       }},
      {"more than 2^31 - 1 bytes",
       [](CFMutableDictionaryRef d) {
         // Without "raw" the length comparison cannot be what refuses this case. Each field still
         // fits 32 bits; only the product, 96 * 100000000 = 9600000000 bytes, is too large.
         CFDictionaryRemoveValue(d, CFSTR("raw"));
         SetInt64(d, CFSTR("tile_height"), 100000000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFRef<CFMutableDictionaryRef> info(CreateValidInfo());
    c.change(info.get());
    LogCollector log;
    EXPECT_EQ(ZRTileCreateWithInfo(info.get()), nullptr);
    // One event for each refusal: a dictionary is given up at the first broken rule, or at least
    // reported once, and not once for each later check.
    EXPECT_EQ(log.Events(kZRInvalidDataErr), 1);
  }
  // Not a dictionary at all, and no dictionary.
  {
    LogCollector log;
    const void* values[] = {CFSTR("tile_width")};
    CFRef<CFArrayRef> array(CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks));
    // An array passed as a dictionary compiles only through the cast. The function has to check
    // the object's type before it makes any dictionary call on it.
    EXPECT_EQ(ZRTileCreateWithInfo(reinterpret_cast<CFDictionaryRef>(array.get())), nullptr);
    EXPECT_EQ(log.Events(kZRInvalidDataErr), 1);
    EXPECT_EQ(ZRTileCreateWithInfo(nullptr), nullptr);
    // Null is reported with another code than malformed contents: it counts as a bad argument, not
    // as invalid data.
    EXPECT_EQ(log.Events(kZRBadArgumentErr), 1);
  }
}

TEST(TileInterface, AReceivedTileThatDoesNotFitTheImageIsRefused) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 600, 400}, 16, 4, kZRColorSpaceRGB, 1, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  // A copy of the whole image, compared at the end of the test to show that the refused stores
  // wrote nothing, not even part of a tile.
  const std::vector<uint8_t> before = ReadRect(image.get(), ZRRect{0, 0, 600, 400});
  // Three 16-bit planes of pixels cannot fill a four-plane image's rectangle.
  CFRef<CFMutableDictionaryRef> info(CreateValidInfo());
  TileRef narrow(ZRTileCreateWithInfo(info.get()));
  // The dictionary is consistent in itself, so a tile is made. Its 6 bytes a pixel clash with the
  // image's 4 * 2 = 8 only when the two meet in the store.
  ASSERT_NE(narrow.get(), nullptr);
  EXPECT_EQ(ZRImageSetImageTile(image.get(), narrow.get()), kZRBadArgumentErr);
  // A rectangle beyond the image's bounds.
  SetInt64(info.get(), CFSTR("tile_x"), 590);
  // The layout now matches the image, with 8 bytes a pixel, 16 * 8 = 128 a row and 1024 in total.
  // What remains wrong is the place: 590 + 16 = 606 is past the width of 600.
  SetInt64(info.get(), CFSTR("colbytes"), 8);
  SetInt64(info.get(), CFSTR("rowbytes"), 128);
  SetRaw(info.get(), 128 * 8);
  TileRef outside(ZRTileCreateWithInfo(info.get()));
  ASSERT_NE(outside.get(), nullptr);
  EXPECT_EQ(ZRImageSetImageTile(image.get(), outside.get()), kZRBadArgumentErr);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 600, 400}), before);
}

// A dictionary without "raw" asks the image to fill a tile of the size it names; a size
// that does not fit the image (or planes it lacks) is refused before the tile gets memory.
TEST(TileInterface, AnImageFillsOnlyATileThatFitsIt) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 600, 400}, 8, 1, kZRColorSpaceGray, 0, 2, image.out()), 0);
  struct Case {
    const char* name;
    int64_t x, y, width, height;
    // Passed on as the fourth argument of ZRImageGetImageTile2. With -1 the one-plane image fills
    // the tile; 1 is refused, as the image's only plane has index 0.
    int32_t hi;
    int32_t result;
  };
  // At one byte a pixel, 56832 * 23008 is 1307590656 bytes, below 2^31 - 1. The dictionary alone
  // is therefore valid and a tile is made; only the comparison with the 600 x 400 image can refuse
  // it. The same goes for the negative y.
  const Case cases[] = {
      {"inside", 100, 200, 16, 8, -1, 0},
      {"56832 x 23008", 0, 0, 56832, 23008, -1, kZRBadArgumentErr},
      {"over the right edge", 590, 0, 16, 8, -1, kZRBadArgumentErr},
      {"above the top", 0, -4, 16, 8, -1, kZRBadArgumentErr},
      {"a plane the image lacks", 100, 200, 16, 8, 1, kZRBadArgumentErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFRef<CFMutableDictionaryRef> info(CreateValidInfo());
    CFDictionaryRemoveValue(info.get(), CFSTR("raw"));
    SetInt64(info.get(), CFSTR("tile_x"), c.x);
    SetInt64(info.get(), CFSTR("tile_y"), c.y);
    SetInt64(info.get(), CFSTR("tile_width"), c.width);
    SetInt64(info.get(), CFSTR("tile_height"), c.height);
    SetInt64(info.get(), CFSTR("depth"), 8);
    SetInt64(info.get(), CFSTR("colbytes"), 1);
    // With one byte a pixel the row length equals the width. It has to follow the case, or the
    // dictionary would be refused before the image is asked.
    SetInt64(info.get(), CFSTR("rowbytes"), c.width);
    TileRef tile(ZRTileCreateWithInfo(info.get()));
    ASSERT_NE(tile.get(), nullptr);
    // Checked before the call, so that memory found afterwards must come from the fill.
    ASSERT_EQ(ZRTileGetDataPtr(tile.get()), nullptr);
    EXPECT_EQ(ZRImageGetImageTile2(image.get(), tile.get(), 0, c.hi, 0), c.result);
    if (c.result == 0)
      EXPECT_NE(ZRTileGetDataPtr(tile.get()), nullptr);
    else
      EXPECT_EQ(ZRTileGetDataPtr(tile.get()), nullptr) << "no memory for a refused tile";
  }
}

TEST(TileInterface, FlagsCoherenceStatesAndTheUseLock) {
  TileRef tile(ZRTileCreate());
  EXPECT_EQ(ZRTileGetDataPtr(tile.get()), nullptr);
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), kZRCoherenceNotAccessed);
  // Marking the tile dirty changes two things, the flag and the coherence state. The steps below
  // depend on their order, since each state is the one left by the call before it.
  EXPECT_TRUE(ZRTileSetDirty(tile.get(), true));
  EXPECT_TRUE(ZRTileGetDirty(tile.get()));
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), ZRFourCharCode("dbMr"));
  ZRTileSetDirty(tile.get(), false);
  EXPECT_FALSE(ZRTileGetDirty(tile.get()));
  // Clearing the flag does not turn the state back; it stays as the last marking left it. The
  // texture flag below behaves in the same way.
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), ZRFourCharCode("dbMr"));
  ZRTileSetTextureDirty(tile.get(), true);
  EXPECT_TRUE(ZRTileIsTextureDirty(tile.get()));
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), ZRFourCharCode("tiMr"));
  ZRTileSetTextureDirty(tile.get(), false);
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), ZRFourCharCode("tiMr"));
  // The setter returns the state now in force, not the previous one.
  EXPECT_EQ(ZRTileSetCoherenceState(tile.get(), ZRFourCharCode("tiCo")), ZRFourCharCode("tiCo"));
  EXPECT_EQ(ZRTileGetCoherenceState(tile.get()), ZRFourCharCode("tiCo"));
  EXPECT_EQ(ZRTileSetTextureID(tile.get(), 17), 17);
  EXPECT_EQ(ZRTileGetTextureID(tile.get()), 17);

  EXPECT_EQ(ZRTileGetLock(tile.get()), 0);
  ZRTileAcquireUse(tile.get());
  // Only non-zero is required while the tile is in use, so the test does not tie the lock to a
  // particular value. After the matching release it must be 0 again.
  EXPECT_NE(ZRTileGetLock(tile.get()), 0);
  ZRTileReleaseUse(tile.get());
  EXPECT_EQ(ZRTileGetLock(tile.get()), 0);

  // Both calls return the new reference count. The pair is balanced, so the holder's own reference
  // is left to it.
  EXPECT_EQ(ZRTileRetain(tile.get()), 2);
  EXPECT_EQ(ZRTileRelease(tile.get()), 1);
}

TEST(TileInterface, RectangleLayoutAndDataObjects) {
  TileRef tile(ZRTileCreate());
  ZRTileSetBounds(tile.get(), 1, 2, 3, 4);
  // The single setters replace only their own field: after them the origin is (10, 20), while the
  // size 3 x 4 from the earlier call stands.
  ZRTileSetX(tile.get(), 10);
  ZRTileSetY(tile.get(), 20);
  EXPECT_EQ(ZRTileGetX(tile.get()), 10);
  EXPECT_EQ(ZRTileGetY(tile.get()), 20);
  EXPECT_EQ(ZRTileGetWidth(tile.get()), 3);
  EXPECT_EQ(ZRTileGetHeight(tile.get()), 4);
  ZRTileSetDepth(tile.get(), 16);
  // Two 16-bit planes make 4 bytes a pixel, and 3 pixels make a row of 12. These setters are given
  // matching numbers here by hand.
  ZRTileSetColBytes(tile.get(), 4);
  ZRTileSetRowBytes(tile.get(), 12);
  ZRTileSetNumPlanes(tile.get(), 2);
  EXPECT_EQ(ZRTileGetDepth(tile.get()), 16);
  EXPECT_EQ(ZRTileGetColBytes(tile.get()), 4);
  EXPECT_EQ(ZRTileGetRowBytes(tile.get()), 12);
  EXPECT_EQ(ZRTileGetNumPlanes(tile.get()), 2);
  EXPECT_EQ(ZRTileGetDataPtr(tile.get()), nullptr);  // the layout alone gives no memory
  ASSERT_EQ(ZRTileRealloc(tile.get()), 0);
  // 12 bytes a row * 4 rows.
  EXPECT_EQ(CFDataGetLength(ZRTileGetData(tile.get())), 48);

  // A data object set from outside becomes the memory, and the pointer follows it.
  CFRef<CFMutableDataRef> data(CFDataCreateMutable(nullptr, 0));
  // The object must be as long as the layout needs, 48 bytes. Growing it fills the new bytes with
  // zero, so the marker written next stands out.
  CFDataSetLength(data.get(), 48);
  CFDataGetMutableBytePtr(data.get())[0] = 0x42;
  ZRTileSetData(tile.get(), data.get());
  EXPECT_EQ(ZRTileGetData(tile.get()), data.get());
  EXPECT_EQ(static_cast<uint8_t*>(ZRTileGetDataPtr(tile.get()))[0], 0x42);
  // One reference is the test's and one the tile's: the tile retains the object instead of copying
  // its bytes.
  EXPECT_EQ(CFGetRetainCount(data.get()), 2);
}

TEST(TileInterface, DumpsNameTheirColourWordByPlaneCount) {
  const std::string folder = TestFolder("tile-dumps");
  TileRef cmyk(ZRTileCreateWithParams(0, 0, 256, 256, 4, 8, true));
  // The file name is built from the given name, a colour word, the size and the depth. Four planes
  // give the word CMYK; the two-plane tile below has no word, so its name goes straight on to the
  // size.
  ZRTileDumpPathUTF8(cmyk.get(), "t", folder.c_str());
  EXPECT_EQ(FileSize(folder + "/t-CMYK256x256x8bit.raw"), 262144);
  TileRef pair(ZRTileCreateWithParams(0, 0, 16, 8, 2, 8, true));
  ZRTileDumpPathUTF8(pair.get(), "t", folder.c_str());
  EXPECT_EQ(FileSize(folder + "/t-16x8x8bit.raw"), 16 * 8 * 2);
  // A name that would leave the folder dumps nothing.
  ZRTileDumpPathUTF8(pair.get(), "../escape", folder.c_str());
  // This is where the file would land if the "../" were followed out of the dump folder. A size of
  // -1 means that there is no such file.
  EXPECT_EQ(FileSize(TestHome() + "/escape-16x8x8bit.raw"), -1);
}

}  // namespace
