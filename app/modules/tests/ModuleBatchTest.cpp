// Batch steps through the module manager: which modules take them, what the module is
// given, and the preset's recordings chosen for the document's form.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXSettings.h>
#include <TestKit/FakeDoc.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <gtest/gtest.h>

#include <CoreFoundation/CFData.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

// What a batch module was handed on its last call.
struct Call {
  QString kind;  // "apply" or "resize"
  HBXDoc* doc = nullptr;
  HBXPreset* preset = nullptr;
  __ZRProgress* progress = nullptr;
  bool settings = false;
  QString pluginID;
  std::string extended;  // the preset's current recordings
};

class BatchModule : public HBXPluginInterface {
 public:
  BatchModule(const QString& id, bool inBatch) {
    mInfo.pluginID = id;
    // The settings are made for the module's name, which names a product.
    mInfo.name = ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinPortrait);
    mInfo.buttonName = id;
    mInfo.appliesInBatch = inBatch;
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t apply(HBXBatchInfo& batch) override { return record(QStringLiteral("apply"), batch); }
  int32_t createResizeImage(HBXBatchInfo& batch) override { return record(QStringLiteral("resize"), batch); }

  HBXPluginInfo mInfo;
  int calls = 0;
  Call last;
  int32_t result = 0;

 private:
  int32_t record(const QString& kind, HBXBatchInfo& batch) {
    ++calls;
    last = Call{kind, batch.doc, batch.preset(), batch.progress, batch.settings() != nullptr, batch.pluginID, {}};
    if (batch.preset() != nullptr && batch.preset()->extendedData() != nullptr) {
      CFDataRef data = batch.preset()->extendedData();
      last.extended.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
    }
    return result;
  }
};

CFDataRef Data(const char* text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), CFIndex(std::strlen(text)));
}

class ModuleBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mBatch));
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mInteractive));
    // Recordings made on 8-bit documents, on 8-bit documents edited in 16 bits, and on
    // 16-bit documents.
    for (const auto& [sixteen, depth, text] : {std::tuple{false, 8, "eight"}, {true, 8, "eight in sixteen"},
                                               {false, 16, "sixteen"}}) {
      CFDataRef data = Data(text);
      ASSERT_EQ(0, mPreset->setExtendedData(data));
      CFRelease(data);
      ASSERT_EQ(0, mPreset->saveInfoExtended(sixteen, depth));
    }
    ASSERT_EQ(0, mPreset->setExtendedData(nullptr));
  }
  void TearDown() override {
    mPreset->Release();
    KLSettings::destroySharedInstance();
  }

  const QString kBatchID = QStringLiteral("com.example.batch");
  const QString kInteractiveID = QStringLiteral("com.example.interactive");
  BatchModule mBatch{kBatchID, true};
  BatchModule mInteractive{kInteractiveID, false};
  KLPluginMgr mManager{apptest::context()};
  HBXPreset* mPreset = new HBXPreset();
};

TEST_F(ModuleBatchTest, OnlyBatchModulesTakeStepsAndAResizeNeedsADocument) {
  FakeDoc doc;
  const KLBatchDoc withDoc{&doc, false, 8}, noDoc{};
  EXPECT_EQ(-1, mManager.apply(QStringLiteral("com.example.missing"), &withDoc, mPreset, nullptr));
  EXPECT_EQ(-1, mManager.apply(kInteractiveID, &withDoc, mPreset, nullptr));
  EXPECT_EQ(-1, mManager.getResizeImage(kInteractiveID, &withDoc, mPreset, nullptr));
  EXPECT_EQ(-1, mManager.getResizeImage(kBatchID, nullptr, mPreset, nullptr));
  EXPECT_EQ(-1, mManager.getResizeImage(kBatchID, &noDoc, mPreset, nullptr));
  EXPECT_EQ(0, mBatch.calls + mInteractive.calls);
}

TEST_F(ModuleBatchTest, TheModuleGetsTheDocumentPresetProgressSettingsAndItsResult) {
  FakeDoc doc;
  const KLBatchDoc batchDoc{&doc, false, 8};
  __ZRProgress* progress = reinterpret_cast<__ZRProgress*>(&doc);  // passed through, never used
  mBatch.result = 1234;
  EXPECT_EQ(1234, mManager.apply(kBatchID, &batchDoc, mPreset, progress));
  EXPECT_EQ(QStringLiteral("apply"), mBatch.last.kind);
  EXPECT_EQ(&doc, mBatch.last.doc);
  EXPECT_EQ(mPreset, mBatch.last.preset);
  EXPECT_EQ(progress, mBatch.last.progress);
  EXPECT_TRUE(mBatch.last.settings);
  EXPECT_EQ(kBatchID, mBatch.last.pluginID);

  mBatch.result = 0;
  EXPECT_EQ(0, mManager.getResizeImage(kBatchID, &batchDoc, mPreset, nullptr));
  EXPECT_EQ(QStringLiteral("resize"), mBatch.last.kind);
  EXPECT_EQ(&doc, mBatch.last.doc);
  EXPECT_TRUE(mBatch.last.pluginID.isEmpty());

  // A step without a document: the module gets none, and the preset is passed as it is.
  EXPECT_EQ(0, mManager.apply(kBatchID, nullptr, mPreset, nullptr));
  EXPECT_EQ(nullptr, mBatch.last.doc);
  EXPECT_EQ(mPreset, mBatch.last.preset);
  EXPECT_EQ(3, mBatch.calls);
}

TEST_F(ModuleBatchTest, RecordingsOfTheDocumentsFormReplay) {
  FakeDoc doc;
  const struct {
    bool sixteenBitEdit;
    int32_t depth;
    const char* expected;  // empty: nothing recorded for that form
  } cases[] = {{false, 8, "eight"}, {true, 8, "eight in sixteen"}, {false, 16, "sixteen"}, {true, 16, ""},
               {false, 32, ""}};
  for (const auto& c : cases) {
    const KLBatchDoc batchDoc{&doc, c.sixteenBitEdit, c.depth};
    EXPECT_EQ(0, mManager.apply(kBatchID, &batchDoc, mPreset, nullptr)) << c.depth;
    EXPECT_EQ(c.expected, mBatch.last.extended) << c.depth << (c.sixteenBitEdit ? " 16-bit edit" : "");
  }
}

TEST_F(ModuleBatchTest, APresetThatCannotServeTheDocumentStopsTheStep) {
  FakeDoc doc;
  // A depth no recording can be made on, and a damaged recordings block.
  const KLBatchDoc odd{&doc, false, 12};
  EXPECT_EQ(kZRUnsupportedDepthAppErr, mManager.apply(kBatchID, &odd, mPreset, nullptr));
  CFDataRef damaged = Data("not a property list");
  ASSERT_EQ(0, mPreset->setInfoExtended(damaged));
  CFRelease(damaged);
  const KLBatchDoc eight{&doc, false, 8};
  EXPECT_NE(0, mManager.getResizeImage(kBatchID, &eight, mPreset, nullptr));
  EXPECT_EQ(0, mBatch.calls);
}

}  // namespace
