// The raw-development data of documents and the least of the metadata record.
#include "DocTestSupport.h"

#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include "CImageDocRawData.h"

#include <ZRCore/CColorProfileTypes.h>

#include <cstring>

using namespace doctest;

namespace {

// A stand-in for the raw engine's record: the fields the document library reads, at their
// offsets, in a block the engine would own.
struct FakeRecord {
  // Zero-filled, so any field that MakeRecord doesn't write reads as 0. The alignment suits the
  // pointers and 64-bit values put inside, and every offset plus its field's size has to stay
  // within the 64 bytes.
  alignas(8) uint8_t bytes[64] = {};
};

// Builds a record on the heap by copying each field to its byte offset, since the block has no
// named members to assign. The result is owned by whoever receives it and has to be freed through
// ReleaseRecord, which knows its real type.
ZRLumexData* MakeRecord(void* proxy, void* source, ZRSize size, uint64_t rawProxy, int32_t orientation) {
  auto* record = new FakeRecord();
  std::memcpy(record->bytes + CImageDocRawData::kProxyOffset, &proxy, sizeof(proxy));
  std::memcpy(record->bytes + CImageDocRawData::kSourceOffset, &source, sizeof(source));
  std::memcpy(record->bytes + CImageDocRawData::kFullFrameSizeOffset, &size, sizeof(size));
  std::memcpy(record->bytes + CImageDocRawData::kRawProxyOffset, &rawProxy, sizeof(rawProxy));
  std::memcpy(record->bytes + CImageDocRawData::kOrientationOffset, &orientation, sizeof(orientation));
  return reinterpret_cast<ZRLumexData*>(record);
}

// Counts the records the engine was asked to release; SetUp sets it back to zero for each test.
int gReleased = 0;

int32_t ReleaseRecord(ZRLumexData* data) {
  ++gReleased;
  // The pointer must be cast back to the type it was allocated as before it is deleted.
  delete reinterpret_cast<FakeRecord*>(data);
  return 0;
}

// Duplicates the whole block, so the copy is a separate record, but the proxy and source pointers
// inside it still point to the same things.
int32_t CopyRecord(ZRLumexData* data, ZRLumexData** copy) {
  *copy = reinterpret_cast<ZRLumexData*>(new FakeRecord(*reinterpret_cast<FakeRecord*>(data)));
  return 0;
}

class RawDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CImageDocRawData::EngineProcs engine{ReleaseRecord, CopyRecord};
    CImageDocRawData::SetEngine(&engine);
    gReleased = 0;
  }
  // The engine is shared by the whole process, so it is taken out again to keep tests outside this
  // fixture from calling these functions.
  void TearDown() override { CImageDocRawData::SetEngine(nullptr); }
};

}  // namespace

TEST_F(RawDataTest, RectangleAt100TurnsWithTheQuarterTurnOrientations) {
  // Orientations 6 and 8 are quarter turns and swap the sides, 6000 x 4000 becoming 4000 x 6000.
  // Orientation 3 is a half turn and keeps them, and so does 0, which is no valid orientation.
  const std::pair<int32_t, ZRSize> cases[] = {{1, {6000, 4000}}, {3, {6000, 4000}}, {6, {4000, 6000}},
                                              {8, {4000, 6000}}, {0, {6000, 4000}}};
  for (const auto& [orientation, expected] : cases) {
    CImageDocRawData* rawData = ZRDocRawDataCreate(MakeRecord(nullptr, nullptr, {6000, 4000}, 0, orientation));
    // Filled with 9s so that the zero origin checked below must have been written by the call.
    ZRRect rect{9, 9, 9, 9};
    ASSERT_EQ(ZRDocRawDataCalcRawOrigImageRectAt100(rawData, &rect), 0);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, expected.width) << orientation;
    EXPECT_EQ(rect.height, expected.height) << orientation;
    ZRDocRawDataRelease(rawData);
  }
  // One release for each of the five cases: dropping the last reference to the raw data also hands
  // its record back to the engine.
  EXPECT_EQ(gReleased, 5);
}

TEST_F(RawDataTest, FieldsOfTheRecordAndNullArguments) {
  // These two variables just lend distinct addresses to compare; their contents are not used.
  int proxy = 0;
  int source = 0;
  ZRLumexData* record = MakeRecord(&proxy, &source, {300, 200}, 1, 1);
  CImageDocRawData* rawData = ZRDocRawDataCreate(record);
  void* value = nullptr;
  ASSERT_EQ(ZRDocRawDataGetProxy(rawData, &value), 0);
  EXPECT_EQ(value, &proxy);
  ASSERT_EQ(ZRDocRawDataGetSource(rawData, &value), 0);
  EXPECT_EQ(value, &source);
  ZRSize size{0, 0};
  ASSERT_EQ(ZRDocRawDataGetFullFrameSize(rawData, &size), 0);
  EXPECT_EQ(size.width, 300);
  ZRLumexData* lent = nullptr;
  ASSERT_EQ(ZRDocRawDataGetLumexData(rawData, &lent), 0);
  // The same pointer comes back, not a copy. It is lent, so the test doesn't release it.
  EXPECT_EQ(lent, record);
  bool isProxy = false;
  ASSERT_EQ(ZRDocRawDataIsRawProxy(rawData, &isProxy), 0);
  EXPECT_TRUE(isProxy);

  // Set to true first, so the false below proves that the failed call cleared its output.
  isProxy = true;
  EXPECT_EQ(ZRDocRawDataIsRawProxy(nullptr, &isProxy), kZRBadArgumentErr);
  EXPECT_FALSE(isProxy);
  EXPECT_EQ(ZRDocRawDataGetProxy(rawData, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRDocRawDataGetFullFrameSize(nullptr, &size), kZRBadArgumentErr);
  EXPECT_EQ(ZRDocRawDataCalcRawOrigImageRectAt100(rawData, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRDocRawDataGetRetainCount(nullptr), kZRBadArgumentErr);

  // A document is staged for the GPU when both proxy and source are present.
  Doc doc(ZRDocCreate());
  // Starts as true so that a call that wrote nothing would be noticed. A document without raw data
  // answers false and still succeeds.
  bool staged = true;
  ASSERT_EQ(ZRDocGetStagedForGPU(doc, &staged), 0);
  EXPECT_FALSE(staged);
  ASSERT_EQ(ZRDocSetRawData(doc, rawData), 0);
  ASSERT_EQ(ZRDocGetStagedForGPU(doc, &staged), 0);
  EXPECT_TRUE(staged);
  // The document lends its raw data: nothing is released for this pointer, and the final count of
  // one release shows that no extra reference was taken.
  CImageDocRawData* held = nullptr;
  ASSERT_EQ(ZRDocGetRawData(doc, &held), 0);
  EXPECT_EQ(held, rawData);
  EXPECT_EQ(ZRDocGetRawData(doc, nullptr), kZRBadArgumentErr);
  // Null is refused, so this call is not a way to clear a document's raw data.
  EXPECT_EQ(ZRDocSetRawData(doc, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRDocGetStagedForGPU(nullptr, &staged), kZRBadArgumentErr);

  ZRDocRawDataRelease(rawData);
  EXPECT_EQ(gReleased, 0);  // the document still holds it
  doc.reset();
  // Two holders shared the object, yet the record is released once, when the last of them lets go.
  EXPECT_EQ(gReleased, 1);
}

TEST_F(RawDataTest, CopiesAreTheEnginesCopies) {
  // Orientation 6 turns 10 x 20 into 20 x 10, so the width of 20 read from the copy shows that the
  // orientation was copied too.
  CImageDocRawData* rawData = ZRDocRawDataCreate(MakeRecord(nullptr, nullptr, {10, 20}, 0, 6));
  CImageDocRawData* copy = nullptr;
  ASSERT_EQ(ZRDocRawDataCreateCopy(rawData, &copy), 0);
  ZRLumexData* original = nullptr;
  ZRLumexData* copied = nullptr;
  ZRDocRawDataGetLumexData(rawData, &original);
  ZRDocRawDataGetLumexData(copy, &copied);
  EXPECT_NE(copied, original);
  ZRRect rect{};
  ASSERT_EQ(ZRDocRawDataCalcRawOrigImageRectAt100(copy, &rect), 0);
  EXPECT_EQ(rect.width, 20);
  ZRDocRawDataRelease(copy);
  ZRDocRawDataRelease(rawData);
  // Each object releases the record it owns, the original and the engine's copy.
  EXPECT_EQ(gReleased, 2);

  // Without a raw engine there is no one to copy the record.
  CImageDocRawData::SetEngine(nullptr);
  // This record lives on the stack, so ReleaseRecord must not get it, as it would delete it. The
  // engine therefore has to be removed before the raw data is created and released.
  FakeRecord orphan;
  rawData = ZRDocRawDataCreate(reinterpret_cast<ZRLumexData*>(&orphan));
  // The copy fails but still sets its output to an object without a record, which the caller has
  // to release.
  ASSERT_EQ(ZRDocRawDataCreateCopy(rawData, &copy), kZRRawEntryPointErr);
  ASSERT_NE(copy, nullptr);
  ZRDocRawDataGetLumexData(copy, &copied);
  EXPECT_EQ(copied, nullptr);
  ZRDocRawDataRelease(copy);
  ZRDocRawDataRelease(rawData);
}

TEST(MetaDataTest, CopiesHoldTheFieldsButNoSmartResource) {
  __ZRMetaData* meta = ZRMetaDataCreate();
  // A colour space that was never set makes the getter return false and overwrite this 7 with 0.
  uint32_t code = 7;
  EXPECT_FALSE(ZRMetaDataGetColorSpace(meta, &code));
  EXPECT_EQ(code, 0u);
  ZRMetaDataSetColorSpace(meta, kZRColorProfileAdobeRGB1998);
  __ZRSmartRSRC* resource = ZRSmartRSRCCreate();
  ZRMetaDataSetSmartRSRC(meta, resource);
  EXPECT_EQ(ZRMetaDataGetSmartRSRC(meta), resource);
  // The metadata holds its own reference, so the test can give up the one from creation.
  ZRSmartRSRCRelease(resource);

  // A non-null pointer that is never dereferenced: the call must replace it with the new copy.
  __ZRMetaData* copy = reinterpret_cast<__ZRMetaData*>(&code);
  ASSERT_EQ(ZRMetaDataCreateCopy(meta, &copy), 0);
  ASSERT_NE(copy, meta);
  EXPECT_TRUE(ZRMetaDataGetColorSpace(copy, &code));
  EXPECT_EQ(code, kZRColorProfileAdobeRGB1998);
  EXPECT_EQ(ZRMetaDataGetSmartRSRC(copy), nullptr);
  // The copy is its own: a change to it leaves the source.
  ZRMetaDataSetColorSpace(copy, 1);
  EXPECT_TRUE(ZRMetaDataGetColorSpace(meta, &code));
  EXPECT_EQ(code, kZRColorProfileAdobeRGB1998);
  ZRMetaDataRelease(copy);

  EXPECT_EQ(ZRMetaDataCreateCopy(nullptr, &copy), kZRBadArgumentErr);
  // After a failure the output is null, so the pointer to the copy released above doesn't linger.
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(ZRMetaDataGetColorSpace(meta, nullptr));
  EXPECT_FALSE(ZRMetaDataGetColorSpace(nullptr, &code));
  EXPECT_EQ(ZRMetaDataGetSmartRSRC(nullptr), nullptr);
  ZRMetaDataRelease(meta);
}
