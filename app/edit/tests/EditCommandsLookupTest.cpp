// The per-photo settings lookup: which settings groups a photo's settings use, kept for at
// most 216 photos with the oldest forgotten first, moved on renames.
#include "AppTestSupport.h"
#include "EditCommandsTestSupport.h"
#include "KLPhotoSettingsLookup.h"
#include "PCStackSettings.h"

#include <TestKit/FakeCatalogue.h>

#include <ZRQtExplore/ZRExploreService.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace edittest;

// Runs the shared lookup and reads its answers back as bit fields, one number per photo. Small
// builders make settings records with known contents, and the fixture empties the lookup around
// each test because the instance outlives them. Lookups give 0 both for a photo that is not cached
// and for one cached without settings, so the tests also use count() and the result of
// clearPhotoSettings() to tell the two apart. The last test goes past the cache and fills a
// summary from a settings service and a fake catalogue.
ZRExploreKey Key(int i) { return ZRExploreKey(QStringLiteral("/photos/%1.jpg").arg(i)); }

// Settings records: effects only; develop, crop and local adjustments; all default.
ZRNDPresetWrapper* EffectsRecord() {
  Ref<PCStackCtrlr> stack = NewStack();
  AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  return RecordOf(archive.get());
}
// Exposure, a crop and an adjustment bundle in one record give 1 | 4 | 16, that is 21. Like the
// other builders it returns a raw pointer that the caller puts in a Ref.
ZRNDPresetWrapper* DevelopRecord() {
  Ref<PCStackCtrlr> stack = NewStack();
  stack->colorToneBundle()->setExposure(0.5f);
  SetCrop(stack.get(), ZRRectF{10, 10, 100, 100});
  AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  return RecordOf(archive.get());
}
// A readable archive of an untouched stack. It is not the same as unreadable data: this record can
// clear a cached photo, while a broken one leaves the photo's field as it was.
ZRNDPresetWrapper* DefaultRecord() {
  Ref<PCStackCtrlr> stack = NewStack();
  CF<CFDataRef> archive(ArchiveOf(stack.get()));
  return RecordOf(archive.get());
}

// The lookup is one per process, so entries left by one test would change the counts and the
// eviction order of the next. It is therefore emptied both before and after each test.
class edit_commands_lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mLookup = KLPhotoSettingsLookup::sharedInstance();
    mLookup->clear();
    mEffects.reset(EffectsRecord());
  }
  void TearDown() override { mLookup->clear(); }

  KLPhotoSettingsLookup* mLookup = nullptr;
  Ref<ZRNDPresetWrapper> mEffects;
};

TEST_F(edit_commands_lookup, FieldsFromTheSettingsAndTheSummaryMapping) {
  EXPECT_EQ(KLPhotoSettingsLookup::sharedInstance(), mLookup) << "one instance per process";
  Ref<ZRNDPresetWrapper> develop(DevelopRecord());
  ASSERT_TRUE(mLookup->addPhotoSettings(Key(1), mEffects.get()));
  ASSERT_TRUE(mLookup->addPhotoSettings(Key(2), develop.get()));
  EXPECT_EQ(2u, mLookup->lookupPhotoSettings(Key(1)));
  // 16 is the bit this record shares with the summary further down, the one for local adjustments;
  // 1 and 4 come from the exposure and the crop.
  EXPECT_EQ(1u | 4u | 16u, mLookup->lookupPhotoSettings(Key(2)));
  // Key 3 was never added: an unknown photo reads as 0, not as an error.
  EXPECT_EQ(0u, mLookup->lookupPhotoSettings(Key(3)));

  // Only the five "used" flags count; the gradient-mask flags and the rectangle do not.
  Ref<PCStackSettings> summary(new PCStackSettings());
  summary->effectsMasks = true;
  summary->localAdjustments = true;
  summary->filteredRect = ZRRectF{0, 0, 10, 10};
  EXPECT_EQ(0u, KLPhotoSettingsLookup::stackSettingsToBitfield(*summary.get()));
  summary->retouch = true;
  summary->hasLocalAdjustments = true;
  // Retouch gives 8 and hasLocalAdjustments gives 16, so 24 in all. The three fields set earlier
  // are still set and still add nothing.
  EXPECT_EQ(8u | 16u, KLPhotoSettingsLookup::stackSettingsToBitfield(*summary.get()));

  // Bad arguments and unreadable settings change nothing.
  Ref<ZRNDPresetWrapper> broken(new ZRNDPresetWrapper());
  // 11 is the length of the text without its closing zero byte.
  CF<CFDataRef> garbage(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("not a plist"), 11));
  broken->setData(garbage.get());
  EXPECT_FALSE(mLookup->addPhotoSettings(ZRExploreKey(), mEffects.get()));
  EXPECT_FALSE(mLookup->addPhotoSettings(Key(4), nullptr));
  // Key 1 already holds 2 here, so the check shows that a failed add keeps the old field instead
  // of clearing it.
  EXPECT_FALSE(mLookup->addPhotoSettings(Key(1), broken.get()));
  EXPECT_EQ(2u, mLookup->lookupPhotoSettings(Key(1)));
  // Still the two photos added at the start: neither the empty key nor key 4 got an entry.
  EXPECT_EQ(2, mLookup->count());
}

TEST_F(edit_commands_lookup, DefaultSettingsClearOnlyACachedPhoto) {
  Ref<ZRNDPresetWrapper> none(DefaultRecord());
  EXPECT_FALSE(mLookup->addPhotoSettings(Key(1), none.get())) << "not cached: nothing added";
  EXPECT_EQ(0, mLookup->count());
  ASSERT_TRUE(mLookup->addPhotoSettings(Key(1), mEffects.get()));
  EXPECT_TRUE(mLookup->addPhotoSettings(Key(1), none.get())) << "cached: cleared";
  EXPECT_EQ(0u, mLookup->lookupPhotoSettings(Key(1)));
  EXPECT_EQ(1, mLookup->count()) << "a cleared photo keeps its entry";
  EXPECT_TRUE(mLookup->clearPhotoSettings(Key(1)));
  EXPECT_FALSE(mLookup->clearPhotoSettings(Key(9)));
  EXPECT_FALSE(mLookup->clearPhotoSettings(ZRExploreKey()));
}

TEST_F(edit_commands_lookup, TheOldestEntryGoesAndAddReplaceAndClearMakeAPhotoTheNewest) {
  struct Case {
    const char* name;
    // What happens to photo 0 after the first 216 are in: 0 nothing, 1 refreshed with
    // settings, 2 cleared.
    int touch;
    // Untouched, photo 0 is the oldest and goes. Once it is refreshed or cleared it counts as the
    // newest, which leaves photo 1 as the oldest.
    int evicted;  // the photo the 217th evicts
  } cases[] = {{"untouched", 0, 0}, {"replaced", 1, 1}, {"cleared", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLookup->clear();
    // Keys 0 to 215 fill the lookup exactly, added in order so that a lower number means an older
    // entry.
    for (int i = 0; i < KLPhotoSettingsLookup::kCapacity; ++i) ASSERT_TRUE(mLookup->addPhotoSettings(Key(i), mEffects.get()));
    EXPECT_EQ(216, mLookup->count());
    if (c.touch == 1) {
      EXPECT_TRUE(mLookup->addPhotoSettings(Key(0), mEffects.get()));
    }
    if (c.touch == 2) {
      EXPECT_TRUE(mLookup->clearPhotoSettings(Key(0)));
    }
    // Key 1000 lies outside 0 to 215, so this is a new entry that needs room and not a
    // replacement.
    ASSERT_TRUE(mLookup->addPhotoSettings(Key(1000), mEffects.get()));
    EXPECT_EQ(216, mLookup->count());
    EXPECT_EQ(0u, mLookup->lookupPhotoSettings(Key(c.evicted)));
    // A lookup of 0 alone would also fit a cleared photo that is still cached; the false result
    // shows that the entry is gone.
    EXPECT_FALSE(mLookup->clearPhotoSettings(Key(c.evicted))) << "no longer cached";
    EXPECT_EQ(2u, mLookup->lookupPhotoSettings(Key(1000)));
  }
}

TEST_F(edit_commands_lookup, RekeyMovesChainsAndSwapsWithoutLosingAField) {
  Ref<ZRNDPresetWrapper> develop(DevelopRecord());
  const uint32_t effects = 2u, developed = 1u | 4u | 16u;
  ASSERT_TRUE(mLookup->addPhotoSettings(Key(1), mEffects.get()));
  ASSERT_TRUE(mLookup->addPhotoSettings(Key(2), develop.get()));

  // A swap: a → b and b → a at once.
  EXPECT_EQ(0, mLookup->rekey({Key(1), Key(2)}, {Key(2), Key(1)}));
  // The old fields have to be read before new ones are written. Moving one pair at a time would
  // put key 1's 2 over key 2's 21 and then copy that 2 back, losing the 21.
  EXPECT_EQ(developed, mLookup->lookupPhotoSettings(Key(1)));
  EXPECT_EQ(effects, mLookup->lookupPhotoSettings(Key(2)));

  // A chain 1 → 2 → 3: each field moves one on; the first old key stays, cleared.
  EXPECT_EQ(0, mLookup->rekey({Key(1), Key(2)}, {Key(2), Key(3)}));
  // Before the chain key 1 held 21 and key 2 held 2. Key 1 is no photo's new key, so nothing
  // refills it and it ends at 0.
  EXPECT_EQ(0u, mLookup->lookupPhotoSettings(Key(1)));
  EXPECT_EQ(developed, mLookup->lookupPhotoSettings(Key(2)));
  EXPECT_EQ(effects, mLookup->lookupPhotoSettings(Key(3)));

  // Lists of different lengths change nothing; an uncached old key is skipped; an old key
  // cached with 0 stores nothing under its new key.
  EXPECT_EQ(1005, mLookup->rekey({Key(2)}, {Key(7), Key(8)}));
  EXPECT_EQ(developed, mLookup->lookupPhotoSettings(Key(2)));
  // Key 40 was never cached, and key 1 is cached with the 0 that the chain left.
  EXPECT_EQ(0, mLookup->rekey({Key(40), Key(1)}, {Key(41), Key(42)}));
  EXPECT_EQ(0u, mLookup->lookupPhotoSettings(Key(41)));
  EXPECT_FALSE(mLookup->clearPhotoSettings(Key(42))) << "nothing stored under the new key";
  // Keys 1, 2 and 3, with key 1 holding 0.
  EXPECT_EQ(3, mLookup->count());
}

TEST_F(edit_commands_lookup, SummaryStraightFromTheSettingsService) {
  ServiceScope service;
  auto* catalogue = new FakeCatalogue();
  ZRExploreService::setSharedInstance(catalogue);
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("a.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(path, false), item, made, nullptr));
  // Key and guid are copied before the item is released. The call under test takes the key, while
  // the service stores settings and failures under the guid.
  const ZRExploreKey key = item->key();
  const QString guid = item->guid();
  item->Release();

  Ref<PCStackSettings> summary(new PCStackSettings());
  // Having no settings is a success with code 0, unlike the failing read below, whose code 1027
  // comes back unchanged.
  EXPECT_EQ(0, KLPhotoSettingsLookup::availablePhotoSettingsForKey(key, *summary.get()));
  EXPECT_TRUE(summary->hasDefaultSettings()) << "a photo without settings leaves the summary alone";
  ASSERT_EQ(0, service->setSettingForPhoto(guid, ProcessType(), mEffects.get(), false, QString()));
  EXPECT_EQ(0, KLPhotoSettingsLookup::availablePhotoSettingsForKey(key, *summary.get()));
  EXPECT_TRUE(summary->effects);
  EXPECT_FALSE(summary->develop);
  service->failReads(guid, 1027);
  EXPECT_EQ(1027, KLPhotoSettingsLookup::availablePhotoSettingsForKey(key, *summary.get()));

  // The shared pointer is cleared before the test gives up its own reference, so the service is
  // not left pointing at a catalogue that may be gone.
  ZRExploreService::setSharedInstance(nullptr);
  catalogue->Release();
}

}  // namespace
