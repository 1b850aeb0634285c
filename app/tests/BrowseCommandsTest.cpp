// The browse module's settings commands over catalogue photos: a preset applied to the
// selected photos as one undo step, its rollback when a photo fails or the user cancels,
// and undo returning every photo to the records it had before.
#include "AppTestSupport.h"
#include "BRUndoCmdApplyPreset.h"
#include "EditCommandsTestSupport.h"
#include "PCStackSettings.h"

#include <QCoreApplication>
#include <QThread>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace edittest;

const QString kOtherType = QStringLiteral("com.example.other");

// g1 has settings of the editing module (exposure, a blur, a crop), g2 only a record of
// another module, g3 none. The preset holds a vintage look in the effects group only.
class browse_commands_apply_preset : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    Ref<PCStackCtrlr> g1 = NewStack();
    g1->colorToneBundle()->setExposure(-0.5f);
    AddBundle(g1.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    SetCrop(g1.get(), ZRRectF{10, 10, 200, 100});
    store("g1", ProcessType(), g1.get());
    Ref<PCStackCtrlr> other = NewStack();
    AddBundle(other.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    store("g2", kOtherType, other.get());
    mBefore = snapshot();
  }

  void store(const char* guid, const QString& type, PCStackCtrlr* stack) {
    CF<CFDataRef> archive(ArchiveOf(stack));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, mService->setSettingForPhoto(QString::fromLatin1(guid), type, record.get(), false, QString()));
  }

  // Saves a preset of the effects part with a vintage look, naming the modules; its path.
  std::string savePreset(const QStringList& modules) {
    Ref<PCStackCtrlr> source = NewStack();
    source->colorToneBundle()->setExposure(2.0f);
    AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleVintage);
    Ref<PCStackSettings> parts(new PCStackSettings());
    parts->effects = true;
    CF<CFDataRef> archive;
    EXPECT_EQ(0, source->createPresetArchive(parts.get(), archive.out()));
    Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
    preset->setName(QStringLiteral("Vintage"));
    preset->setUsage(2);
    preset->setPluginID(modules);
    preset->setData(archive.get());
    EXPECT_EQ(0, mService->savePreset(preset.get(), false));
    return preset->getUUID();
  }

  struct Photo {
    bool has = false;
    Summary summary;
    bool other = false;
    bool operator==(const Photo& o) const { return has == o.has && summary == o.summary && other == o.other; }
  };
  QMap<QString, Photo> snapshot() {
    QMap<QString, Photo> photos;
    for (const char* guid : {"g1", "g2", "g3"}) {
      Photo photo;
      Ref<PCStackCtrlr> stack = mService->stackOf(QString::fromLatin1(guid));
      photo.has = stack.get() != nullptr;
      if (stack.get()) photo.summary = SummaryOf(stack.get());
      photo.other = mService->hasRecord(QString::fromLatin1(guid), kOtherType);
      photos.insert(QString::fromLatin1(guid), photo);
    }
    return photos;
  }
  void expectAsBefore(const std::string& why) {
    const QMap<QString, Photo> now = snapshot();
    for (const QString& guid : mBefore.keys())
      EXPECT_TRUE(mBefore.value(guid) == now.value(guid))
          << why << ": " << guid.toStdString() << " was " << mBefore.value(guid).summary << " (record "
          << mBefore.value(guid).has << "), is " << now.value(guid).summary << " (record " << now.value(guid).has
          << ")";
  }
  // After an apply: every photo has the vintage look as its only effect; g1 keeps its
  // exposure and crop, the others have the stack's defaults there; g2 keeps its record of
  // the other module.
  void expectApplied(const std::string& why) {
    const QMap<QString, Photo> now = snapshot();
    for (const char* guid : {"g1", "g2", "g3"}) {
      const Photo photo = now.value(QString::fromLatin1(guid));
      ASSERT_TRUE(photo.has) << why << ": " << guid;
      EXPECT_EQ(QStringList{PCModel::kBundleVintage}, photo.summary.effects) << why << ": " << guid;
      EXPECT_EQ(mBefore.value(QString::fromLatin1(guid)).other, photo.other) << why << ": " << guid;
    }
    const Summary g1 = now.value(QStringLiteral("g1")).summary;
    EXPECT_FLOAT_EQ(-0.5f, g1.exposure) << why << ": the preset holds no develop part";
    EXPECT_EQ(200.0f, g1.crop.width) << why;
  }

  const QList<QString> mPhotos{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")};
  ServiceScope mService;
  QMap<QString, Photo> mBefore;
  RecordingProgressProvider::Log mLog;
};

TEST_F(browse_commands_apply_preset, RedoUndoRedoUndoReturnsEveryPhotoToItsRecordsWhateverModuleThePresetNames) {
  // The redo writes the editing module's record in both cases; undo must take that record
  // away from the photos that had none, also when the preset names another module.
  for (const QString& module : {ProcessType(), kOtherType}) {
    const std::string why = module.toStdString();
    const std::string path = savePreset({module});
    std::atomic<int> completions{0};
    QUndoStack stack;
    auto* command = new BRUndoCmdApplyPreset(path, mPhotos, new RecordingProgressProvider(&mLog),
                                             [&completions] { ++completions; });
    stack.push(command);
    ASSERT_EQ(0, command->result()) << why;
    EXPECT_EQ(module, command->presetModule());
    expectApplied(why + " first redo");
    stack.undo();
    EXPECT_EQ(0, command->result()) << why;
    expectAsBefore(why + " first undo");
    stack.redo();
    expectApplied(why + " second redo");
    stack.undo();
    expectAsBefore(why + " second undo");
    EXPECT_EQ(4, completions.load()) << why;
  }
}

TEST_F(browse_commands_apply_preset, AFailedOrCancelledApplyIsRolledBackOverAllPhotosAndLeavesNoUndoStep) {
  struct Case {
    const char* name;
    const char* failWrite;  // photo whose writes fail with 1027
    int32_t cancelAt;       // step of "Updating Settings" that answers Cancel, or -1
    int32_t result;
  } cases[] = {
      {"the second of three photos cannot be written", "g2", -1, 1027},
      {"cancelled after the first photo", nullptr, 0, 1007},
      {"cancelled after the last photo", nullptr, 2, 1007},
  };
  const std::string path = savePreset({ProcessType()});
  for (const Case& c : cases) {
    mService->clearFailures();
    if (c.failWrite) mService->failWrites(QString::fromLatin1(c.failWrite), 1027);
    BRUndoCmdApplyPreset command(
        path, mPhotos, new RecordingProgressProvider(&mLog, QStringLiteral("Updating Settings"), c.cancelAt), {});
    command.redo();
    // The failure reaches the caller although the rollback itself succeeded, and the undo
    // stack drops the command.
    EXPECT_EQ(c.result, command.result()) << c.name;
    EXPECT_TRUE(command.isObsolete()) << c.name;
    mService->clearFailures();
    expectAsBefore(c.name);
  }
}

TEST_F(browse_commands_apply_preset, APresetNamingNoModuleOrSeveralIsRefusedWithNothingWritten) {
  struct Case {
    const char* name;
    QStringList modules;
  } cases[] = {
      {"no module", {}},
      {"two modules", {ProcessType(), kOtherType}},
  };
  for (const Case& c : cases) {
    const std::string path = savePreset(c.modules);
    const int writes = mService->writes();
    bool completed = false;
    BRUndoCmdApplyPreset command(path, mPhotos, nullptr, [&completed] { completed = true; });
    command.redo();
    EXPECT_EQ(1003, command.result()) << c.name;
    EXPECT_EQ(writes, mService->writes()) << c.name;
    EXPECT_FALSE(completed) << c.name;
    expectAsBefore(c.name);
  }
}

TEST_F(browse_commands_apply_preset, OnePhotoRunsHereWithoutAWindowSeveralOnTheCommandsThreadUnderOne) {
  const std::string path = savePreset({ProcessType()});
  {
    QThread* completedOn = nullptr;
    BRUndoCmdApplyPreset command(path, {QStringLiteral("g3")}, new RecordingProgressProvider(&mLog),
                                 [&completedOn] { completedOn = QThread::currentThread(); });
    command.redo();
    EXPECT_EQ(0, command.result());
    EXPECT_EQ(QThread::currentThread(), completedOn);
    QMutexLocker lock(&mLog.lock);
    EXPECT_TRUE(mLog.titles.isEmpty());
    EXPECT_TRUE(mLog.events.isEmpty());
  }
  {
    std::atomic<QThread*> completedOn{nullptr};
    BRUndoCmdApplyPreset command(path, mPhotos, new RecordingProgressProvider(&mLog),
                                 [&completedOn] { completedOn = QThread::currentThread(); });
    command.redo();
    command.undo();
    EXPECT_EQ(0, command.result());
    EXPECT_NE(QThread::currentThread(), completedOn.load());
    QMutexLocker lock(&mLog.lock);
    // Cancel is offered while applying, never while taking back.
    EXPECT_EQ((QStringList{QStringLiteral("Updating settings"), QStringLiteral("Updating settings")}), mLog.titles);
    EXPECT_EQ((QList<bool>{true, false}), mLog.cancelEnabled);
    EXPECT_EQ((QStringList{QStringLiteral("begin Updating Settings 0 3"), QStringLiteral("update 0"),
                           QStringLiteral("update 1"), QStringLiteral("update 2"),
                           QStringLiteral("begin Updating Settings 0 3"), QStringLiteral("update 0"),
                           QStringLiteral("update 1"), QStringLiteral("update 2")}),
              mLog.events);
  }
}

}  // namespace
