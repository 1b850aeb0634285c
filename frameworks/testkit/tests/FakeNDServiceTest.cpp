// The in-memory settings service: it answers as the real one does where modules rely on
// it (unknown photos, the messages of a change, render requests without a processor,
// presets by category) and records what it cannot do in memory.
#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeNDService.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

namespace {

// Flattens the messages into their kinds in order of arrival, so batch boundaries are not kept.
class Recorder : public ZRNDService::Listener {
 public:
  void message(const QList<ZRNDServiceMsg>& messages) override {
    for (const ZRNDServiceMsg& message : messages) kinds.append(message.kind());
  }
  QList<int32_t> kinds;
};

// Builds a record from the text's bytes without the closing zero, so "look" gives 4 bytes. The
// caller owns the result and must release it.
ZRNDPresetWrapper* makeRecord(const char* archive) {
  auto* record = new ZRNDPresetWrapper();
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(archive), static_cast<CFIndex>(strlen(archive)));
  record->setData(data);
  // CFDataCreate returns an owned reference, which is given up once the record has been handed the
  // data.
  CFRelease(data);
  return record;
}

class FakeNDServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZRNDService::setSharedInstance(fake);
    fake->Release();
    fake->addListener(&recorder, 0);
  }
  void TearDown() override {
    fake->removeListener(&recorder);
    ZRNDService::setSharedInstance(nullptr);
    // A test may also have installed a catalogue; clearing that slot keeps it from reaching the
    // next test.
    ZRExploreService::setSharedInstance(nullptr);
  }
  FakeNDService* fake = new FakeNDService();
  Recorder recorder;
};

}  // namespace

TEST_F(FakeNDServiceTest, KeepsSettingsOfKnownPhotosAndAnnouncesThem) {
  auto* catalogue = new FakeCatalogue();
  // The settings service recognises a photo through the shared catalogue, so this has to be in
  // place before a setting is stored.
  ZRExploreService::setSharedInstance(catalogue);
  ZRExploreBaseItem* photo = nullptr;
  bool made = false;
  ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(QStringLiteral("/pics/a.jpg")), photo, made, nullptr));
  const QString guid = photo->guid();
  photo->Release();
  catalogue->Release();

  ZRNDPresetWrapper* record = makeRecord("look");
  // No photo has this guid, so nothing is stored and no message is sent.
  EXPECT_EQ(kZRNotFoundErr, fake->setSettingForPhoto(QStringLiteral("stranger"), QStringLiteral("type"), record, false, QString()));
  ASSERT_EQ(0, fake->setSettingForPhoto(guid, QStringLiteral("type"), record, false, QStringLiteral("CloseDoc")));
  // Storing the same record again is announced again. Each store sends changed and replaced, and
  // the delete sends changed alone, which makes the five kinds expected below.
  ASSERT_EQ(0, fake->setSettingForPhoto(guid, QStringLiteral("type"), record, false, QStringLiteral("CloseDoc")));
  record->Release();
  ZRNDPresetWrapper* stored = nullptr;
  ASSERT_EQ(0, ZRNDService::sharedInstance()->getSettingForPhotoCopy(ZRQtPath(QStringLiteral("/pics/a.jpg")),
                                                                   QStringLiteral("type"), stored));
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(kZRNDUsagePhotoSettings, stored->usage());
  stored->Release();
  ASSERT_EQ(0, fake->deletePhoto(guid));
  EXPECT_EQ((QList<int32_t>{kZRNDMsgSettingsChanged, kZRNDMsgSettingsReplaced, kZRNDMsgSettingsChanged,
                            kZRNDMsgSettingsReplaced, kZRNDMsgSettingsChanged}),
            recorder.kinds);
  EXPECT_EQ(0, fake->updateSidecar(guid, true, false));
  // The log holds this one line, so the successful store and delete calls before it are not
  // recorded there.
  EXPECT_EQ(QStringList{QStringLiteral("updateSidecar:%1:1:0").arg(guid)}, fake->calls());
}

TEST_F(FakeNDServiceTest, RendersOnlyWithAProcessorAndFilesPresetsByCategory) {
  auto* params = new ZRNDApplyParams();
  ZRNDPresetWrapper* preset = makeRecord("stack");
  params->setPreset(preset);
  __ZRImage* image = nullptr;
  // No processor was set, so rendering fails with this code.
  EXPECT_EQ(kZRObjectNotObtainedErr, fake->applySync(params, image));
  params->Release();

  auto* category = new ZRNDPresetCategory();
  category->setName(QStringLiteral("Mine"));
  category->setType(QStringLiteral("User"));
  ASSERT_EQ(0, fake->saveCategory(category));
  preset->setName(QStringLiteral("Soft"));
  // Membership goes by the category's uuid, which is how presetsByCategoryCopy finds the preset.
  preset->addCategoryMembership(category->uuid());
  ASSERT_EQ(0, fake->savePreset(preset, true));
  IZRNDServicePresetIterator* presets = nullptr;
  ASSERT_EQ(0, fake->presetsByCategoryCopy(category, presets));
  ASSERT_EQ(1, presets->count());
  EXPECT_EQ(QStringLiteral("Soft"), presets->next()->name());
  presets->Release();
  // Saving the category sends no message; the single one comes from savePreset.
  EXPECT_EQ(QList<int32_t>{kZRNDMsgPresetChanged}, recorder.kinds);
  preset->Release();
  category->Release();
}
