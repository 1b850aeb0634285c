/*
 * Checks how reference-counted records and plain settings are owned, and what the module interface
 * answers when a module overrides almost nothing. The lifetime tests begin with creation
 * references, let maps, messages and run or batch records add their own, and read GetRefCount
 * between steps, so a leaked or doubly dropped reference shows up as a wrong number. Inner blocks
 * destroy the stack records before the closing counts are read. The transaction test matches
 * results to queued items by source path, and the defaults test fills outputs with stale values
 * first to see them reset.
 */
#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDocContext.h>
#include <HBX/HBXDocSaveMsg.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPluginTransaction.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

namespace {

TEST(HBXRecords, ContextMapsAndSaveNoticesHoldTheirContexts) {
  auto* context = new HBXDocContext(QStringLiteral("album:1234"), 1);
  auto* map = new HBXDocContextMap();
  map->setContext(QStringLiteral("/photos/a.jpg"), context);
  // One reference from creation and one held by the map.
  EXPECT_EQ(2, context->GetRefCount());
  // Setting the same context again for its path keeps it alive and counted once.
  map->setContext(QStringLiteral("/photos/a.jpg"), context);
  EXPECT_EQ(2, context->GetRefCount());
  EXPECT_EQ(context, map->context(QStringLiteral("/photos/a.jpg")));
  EXPECT_EQ(nullptr, map->context(QStringLiteral("/photos/b.jpg")));
  {
    HBXDocSaveMsg message(QStringLiteral("/photos/a-edit.jpg"), QStringLiteral("/photos/a.jpg"), context);
    HBXDocSaveMsg copy(message);
    HBXDocSaveMsg assigned;
    assigned = copy;
    HBXDocSaveMsg& same = assigned;  // a self-assignment must keep its one reference
    assigned = same;
    // Creation, the map, message, copy and assigned make 1 + 1 + 3 = 5. A copy or assignment that
    // shared the pointer without counting it would give less and later release too often.
    EXPECT_EQ(5, context->GetRefCount());
    EXPECT_EQ(QStringLiteral("album:1234"), assigned.context()->text());
    EXPECT_EQ(1, assigned.context()->type());
  }
  EXPECT_EQ(2, context->GetRefCount());
  // A null context removes the path's entry, so the count drops to 0 and the map's reference goes
  // with it.
  map->setContext(QStringLiteral("/photos/a.jpg"), nullptr);
  EXPECT_EQ(0, map->count());
  EXPECT_EQ(1, context->GetRefCount());
  map->setContext(QStringLiteral("/photos/c.jpg"), context);
  // The map still holds an entry here; destroying it must give that reference back too.
  map->Release();
  EXPECT_EQ(1, context->GetRefCount());
  context->Release();
}

TEST(HBXRecords, TransactionRecordsResultsOnce) {
  auto* transaction = new HBXPluginTransaction();
  transaction->addItems({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/a.jpg")});
  ASSERT_EQ(3, transaction->numItems());
  EXPECT_TRUE(transaction->updateItemCompleted(QStringLiteral("/a.jpg"), QStringLiteral("/a-1.jpg")));
  // The second item of the same source takes the next result.
  EXPECT_TRUE(transaction->updateItemCompleted(QStringLiteral("/a.jpg"), QStringLiteral("/a-2.jpg")));
  // Both "/a.jpg" items now have a result, so a third one finds no open item and must not
  // overwrite an earlier result.
  EXPECT_FALSE(transaction->updateItemCompleted(QStringLiteral("/a.jpg"), QStringLiteral("/a-3.jpg")));
  EXPECT_FALSE(transaction->updateItemCompleted(QStringLiteral("/x.jpg"), QStringLiteral("/x-1.jpg")));
  EXPECT_EQ(QStringLiteral("/a-1.jpg"), transaction->itemAtIndex(0).result);
  EXPECT_EQ(QString(), transaction->itemAtIndex(1).result);
  EXPECT_EQ(QStringLiteral("/a-2.jpg"), transaction->itemAtIndex(2).result);
  // Index 3 equals the item count and -1 lies below the range; both yield an empty item instead of
  // reading outside the list.
  EXPECT_EQ(QString(), transaction->itemAtIndex(3).source);
  EXPECT_EQ(QString(), transaction->itemAtIndex(-1).source);
  EXPECT_FALSE(transaction->canceled());
  transaction->cancel();
  EXPECT_TRUE(transaction->canceled());
  transaction->Release();
}

TEST(HBXRecords, RunAndBatchRecordsHoldTheirPresetAndOwnTheirSettings) {
  auto* preset = new HBXPreset();
  auto* other = new HBXPreset();
  {
    HBXRunInfo run;
    HBXBatchInfo batch;
    run.setPreset(preset);
    batch.setPreset(preset);
    // Creation, the run and the batch: 1 + 1 + 1 = 3.
    EXPECT_EQ(3, preset->GetRefCount());
    run.setPreset(preset);  // the same preset again
    EXPECT_EQ(3, preset->GetRefCount());
    run.setPreset(other);
    // Switching to another preset drops only the run's reference; the batch still holds the first
    // one.
    EXPECT_EQ(2, preset->GetRefCount());
    EXPECT_EQ(2, other->GetRefCount());

    HBXSettings* first = nullptr;
    HBXSettings* second = nullptr;
    ASSERT_EQ(0, HBXSettings::create(QStringLiteral("RunRecord"), first));
    ASSERT_EQ(0, HBXSettings::create(QStringLiteral("RunRecord"), second));
    // The run takes ownership of the settings, which is why the test deletes neither object
    // itself.
    run.setSettings(first);
    run.setSettings(first);  // no double free
    run.setSettings(second);  // the first is deleted here (checked under the sanitizers)
    EXPECT_EQ(second, run.settings());
    auto* transaction = new HBXPluginTransaction();
    run.setTransaction(transaction);
    // Once the creation reference is gone, the run's own reference alone keeps the transaction
    // alive, hence the count of 1 below.
    transaction->Release();
    EXPECT_EQ(1, run.transaction()->GetRefCount());
  }
  EXPECT_EQ(1, preset->GetRefCount());
  EXPECT_EQ(1, other->GetRefCount());
  preset->Release();
  other->Release();
}

// The module interface's defaults never pass a missing result off as a made one.
class DescribedModule : public HBXPluginInterface {
 public:
  int32_t info(HBXPluginInfo&) override { return 0; }
};

TEST(HBXRecords, ModuleInterfaceDefaultsAreNeutral) {
  DescribedModule module;
  HBXRunInfo run;
  HBXBatchInfo batch;
  EXPECT_TRUE(module.shouldDeactivate(run, kHBXExitModeLeave));
  EXPECT_EQ(kZRNotSupportedErr, module.apply(batch));
  EXPECT_EQ(kZRNotSupportedErr, module.createResizeImage(batch));
  // The value 1 is only a non-null marker and is not dereferenced here. A default that left the
  // output untouched would hand this bogus pointer back to its caller.
  __ZRImage* image = reinterpret_cast<__ZRImage*>(1);
  __ZRColorProfile* profile = reinterpret_cast<__ZRColorProfile*>(1);
  ZRSize size{5, 5};
  EXPECT_EQ(kZRNotSupportedErr, module.createCompositeImage(false, &image, &profile, size, nullptr));
  EXPECT_EQ(nullptr, image);
  EXPECT_EQ(nullptr, profile);
  EXPECT_EQ(0, size.width);
  // Starts as true so that the refusal has to be written by the default, although the call itself
  // reports success.
  bool canSwitch = true;
  EXPECT_EQ(0, module.canSwitchPersonality(canSwitch));
  EXPECT_FALSE(canSwitch);
  QStringList files{QStringLiteral("/stale.jpg")};
  HBXDocContextMap* contexts = reinterpret_cast<HBXDocContextMap*>(1);
  EXPECT_EQ(0, module.filesToOpenOnSwitch(files, contexts));
  EXPECT_TRUE(files.isEmpty());
  EXPECT_EQ(nullptr, contexts);
  QString path = QStringLiteral("stale");
  EXPECT_FALSE(module.inputFilePath(path));
  EXPECT_TRUE(path.isEmpty());
  CFDataRef settings = reinterpret_cast<CFDataRef>(1);
  EXPECT_EQ(0, module.makeCurrentNonDestructiveSettings(settings));
  EXPECT_EQ(nullptr, settings);
  EXPECT_EQ(nullptr, module.createApplyInterface());
}

}  // namespace
