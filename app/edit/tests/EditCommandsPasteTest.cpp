// The settings commands over catalogue photos: paste and sync, reset of everything or of
// one part, on the open photo and on photos of the settings service, with undo, redo and
// the rollback of a pass that fails or is cancelled.
#include "AppTestSupport.h"
#include "EditCommandsTestSupport.h"
#include "PCStackSnapShot.h"
#include "PCUndoCmdDeleteBundle.h"
#include "PCUndoCmdPaste.h"
#include "PCUndoCmdResetPhotoSettings.h"

#include <HBX/HBXUndoStack.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace edittest;

const QString kOtherType = QStringLiteral("com.example.other");

// The photos of the service: g1 with settings of the module (exposure, a blur, a crop),
// g2 with settings of the module and of another module, g3 without any settings.
class edit_commands_paste : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    Ref<PCStackCtrlr> g1 = NewStack();
    g1->colorToneBundle()->setExposure(-0.5f);
    AddBundle(g1.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    SetCrop(g1.get(), ZRRectF{10, 10, 200, 100});
    store("g1", ProcessType(), g1.get());
    Ref<PCStackCtrlr> g2 = NewStack();
    AddBundle(g2.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    store("g2", ProcessType(), g2.get());
    store("g2", kOtherType, g2.get());
    // g4 has settings of the other module only.
    store("g4", kOtherType, g2.get());
    mBefore = snapshot();

    // The copied settings: exposure, a vintage look and a local adjustment.
    Ref<PCStackCtrlr> source = NewStack();
    source->colorToneBundle()->setExposure(1.5f);
    AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleVintage);
    AddBundle(source.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
    mCopied.out() = ArchiveOf(source.get());

    // The open photo: a grain of its own.
    mOpen.reset(NewStack().take());
    AddBundle(mOpen.get(), PCModel::kGroupEffects, PCModel::kBundleTextures);
    mOpenBefore = SummaryOf(mOpen.get());
  }

  void store(const char* guid, const QString& type, PCStackCtrlr* stack) {
    CF<CFDataRef> archive(ArchiveOf(stack));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, mService->setSettingForPhoto(QString::fromLatin1(guid), type, record.get(), false, QString()));
  }
  // What each photo holds: its module summary, or nothing, and whether the other
  // module's record is there.
  struct Photo {
    bool has = false;
    Summary summary;
    bool other = false;
    bool operator==(const Photo& o) const { return has == o.has && summary == o.summary && other == o.other; }
  };
  QMap<QString, Photo> snapshot() {
    QMap<QString, Photo> photos;
    for (const char* guid : {"g1", "g2", "g3", "g4"}) {
      Photo photo;
      Ref<PCStackCtrlr> stack = mService->stackOf(QString::fromLatin1(guid));
      photo.has = stack.get() != nullptr;
      if (stack.get()) photo.summary = SummaryOf(stack.get());
      photo.other = mService->hasRecord(QString::fromLatin1(guid), kOtherType);
      photos.insert(QString::fromLatin1(guid), photo);
    }
    return photos;
  }
  void expectUnchanged(const char* why) {
    const QMap<QString, Photo> now = snapshot();
    for (const QString& guid : mBefore.keys()) {
      EXPECT_TRUE(mBefore.value(guid) == now.value(guid)) << why << ": " << guid.toStdString() << " was "
                                                          << mBefore.value(guid).summary << ", is "
                                                          << now.value(guid).summary;
    }
  }

  const QStringList mPhotos{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3"), QStringLiteral("g4")};
  ServiceScope mService;
  QMap<QString, Photo> mBefore;
  CF<CFDataRef> mCopied;
  Ref<PCStackCtrlr> mOpen;
  Summary mOpenBefore;
  RecordingProgressProvider::Log mLog;
};

TEST_F(edit_commands_paste, AFailedOrCancelledPassLeavesEveryPhotoAsItWasAndNoUndoStep) {
  struct Case {
    const char* name;
    const char* failWrite;  // photo whose writes fail with 1027
    const char* failRead;   // photo whose reads fail with 1028
    int32_t cancelAt;       // update value of "Apply Settings" that cancels, or -1
    int32_t result;
    int writesAtLeast;      // the pass did change photos before it failed
  } cases[] = {
      {"the third photo cannot be written", "g3", nullptr, -1, 1027, 2},
      {"cancelled after the second photo", nullptr, nullptr, 1, 1007, 2},
      {"a record cannot be read before any change", nullptr, "g2", -1, 1028, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mService->clearFailures();
    if (c.failWrite) mService->failWrites(QString::fromLatin1(c.failWrite), 1027);
    if (c.failRead) mService->failReads(QString::fromLatin1(c.failRead), 1028);
    const int writesBefore = mService->writes();
    std::atomic<int> completions{0};
    HBXUndoStack stack;
    auto* command = new PCUndoCmdPaste(
        mService.handed(), mCopied.get(), true, PCStackCtrlr::kPartsEffects | PCStackCtrlr::kPartsDevelop, mOpen.get(),
        mPhotos, new RecordingProgressProvider(&mLog, QStringLiteral("Apply Settings"), c.cancelAt),
        [&completions] { ++completions; });
    stack.push(command);  // the command is gone when it made itself obsolete
    EXPECT_EQ(0, stack.count()) << "no undo step claims a paste that did not happen";
    EXPECT_EQ(0, completions.load());
    EXPECT_GE(mService->writes() - writesBefore, c.writesAtLeast);
    mService->clearFailures();
    expectUnchanged(c.name);
    EXPECT_TRUE(SummaryOf(mOpen.get()) == mOpenBefore) << SummaryOf(mOpen.get());
  }
  // The code of the pass is the command's result, not the rollback's.
  mService->failWrites(QStringLiteral("g3"), 1027);
  PCUndoCmdPaste direct(mService.handed(), mCopied.get(), true, PCStackCtrlr::kPartsEffects, nullptr, mPhotos, nullptr,
                        {});
  direct.redo();
  EXPECT_EQ(1027, direct.result());
  EXPECT_TRUE(direct.isObsolete());
}

TEST_F(edit_commands_paste, PasteThenUndoThenRedoWithThePriorRecordsOfTheFirstRun) {
  std::atomic<int> completions{0};
  HBXUndoStack stack;
  stack.push(new PCUndoCmdPaste(mService.handed(), mCopied.get(), true, PCStackCtrlr::kPartsEffects, mOpen.get(),
                                mPhotos, new RecordingProgressProvider(&mLog), [&completions] { ++completions; }));
  ASSERT_EQ(1, stack.count());
  EXPECT_EQ(1, completions.load());
  {
    QMutexLocker lock(&mLog.lock);
    EXPECT_EQ(QStringList{QStringLiteral("Pasting settings")}, mLog.titles);
    EXPECT_EQ(QList<bool>{true}, mLog.cancelEnabled) << "a redo can be cancelled";
    EXPECT_EQ(QStringLiteral("begin Apply Settings 1 4"), mLog.events.value(0));
  }
  QMap<QString, Photo> after = snapshot();
  // g1 keeps its exposure and crop and takes the copied effects.
  EXPECT_FLOAT_EQ(-0.5f, after["g1"].summary.exposure);
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, after["g1"].summary.effects);
  EXPECT_FLOAT_EQ(200, after["g1"].summary.crop.width);
  EXPECT_TRUE(after["g2"].other) << "the other module's record is left alone";
  // g3 had nothing: it gets only the part selected, not the copied exposure or adjustment.
  ASSERT_TRUE(after["g3"].has);
  EXPECT_FLOAT_EQ(0.0f, after["g3"].summary.exposure);
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, after["g3"].summary.effects);
  EXPECT_TRUE(after["g3"].summary.adjustments.isEmpty());
  // g4 had another module's settings only: after undo it has none of this module's again.
  EXPECT_TRUE(after["g4"].has);
  EXPECT_TRUE(after["g4"].other);
  // The open photo took the effects too.
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, SummaryOf(mOpen.get()).effects);

  stack.undo();
  expectUnchanged("undo");
  EXPECT_TRUE(SummaryOf(mOpen.get()) == mOpenBefore);
  {
    QMutexLocker lock(&mLog.lock);
    EXPECT_EQ(false, mLog.cancelEnabled.value(1)) << "an undo cannot be cancelled";
  }

  // The photo's settings change behind the command's back; redo starts from what it read
  // the first time.
  Ref<PCStackCtrlr> changed = NewStack();
  changed->colorToneBundle()->setExposure(2.0f);
  store("g1", ProcessType(), changed.get());
  stack.redo();
  after = snapshot();
  EXPECT_FLOAT_EQ(-0.5f, after["g1"].summary.exposure);
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, after["g1"].summary.effects);
  stack.undo();
  expectUnchanged("second undo");
  EXPECT_EQ(4, completions.load()) << "once per successful run";
}

TEST_F(edit_commands_paste, SyncGivesEveryPhotoTheArchiveButNeverItsCrop) {
  HBXUndoStack stack;
  stack.push(new PCUndoCmdPaste(mService.handed(), mCopied.get(), false, 2 | 4 | 16, nullptr, mPhotos, nullptr, {}));
  ASSERT_EQ(1, stack.count());
  const QMap<QString, Photo> after = snapshot();
  for (const char* guid : {"g1", "g3"}) {
    SCOPED_TRACE(guid);
    EXPECT_FLOAT_EQ(1.5f, after[guid].summary.exposure);
    EXPECT_EQ(QStringList{PCModel::kBundleVintage}, after[guid].summary.effects);
    EXPECT_EQ(QStringList{PCModel::kBundleAdjustment}, after[guid].summary.adjustments);
  }
  EXPECT_FLOAT_EQ(200, after["g1"].summary.crop.width) << "a sync keeps each photo's crop";
  EXPECT_TRUE(SummaryOf(mOpen.get()) == mOpenBefore) << "no stack controller: the open photo is left alone";
  stack.undo();
  expectUnchanged("undo of a sync");

  // Nothing to paste: no archive, or no part in a merge.
  HBXUndoStack other;
  other.push(new PCUndoCmdPaste(mService.handed(), nullptr, true, 4, nullptr, mPhotos, nullptr, {}));
  other.push(new PCUndoCmdPaste(mService.handed(), mCopied.get(), true, 0, nullptr, mPhotos, nullptr, {}));
  EXPECT_EQ(0, other.count());
  expectUnchanged("nothing pasted");
}

TEST_F(edit_commands_paste, AnUndoGoesOnPastPhotosThatFailAndAnswersTheFirstFailure) {
  HBXUndoStack stack;
  auto* command = new PCUndoCmdPaste(mService.handed(), mCopied.get(), true, PCStackCtrlr::kPartsEffects, nullptr,
                                     mPhotos, nullptr, {});
  stack.push(command);
  ASSERT_EQ(1, stack.count());
  mService->failWrites(QStringLiteral("g1"), 1027);
  mService->failWrites(QStringLiteral("g2"), 1028);
  stack.undo();
  EXPECT_EQ(1027, command->result());
  mService->clearFailures();
  const QMap<QString, Photo> now = snapshot();
  EXPECT_TRUE(now["g3"] == mBefore["g3"]) << "the photos after the failing ones are restored";
  EXPECT_TRUE(now["g4"] == mBefore["g4"]);
  EXPECT_FALSE(now["g1"] == mBefore["g1"]);
}

// ---- Reset ---------------------------------------------------------------------------------------------

TEST_F(edit_commands_paste, ResetEverythingOrOnePartWithUndo) {
  struct Case {
    PCUndoCmdResetPhotoSettingsType type;
    bool g1Has;
    float g1Exposure;
    QStringList g1Effects;
  } cases[] = {
      {kPCResetAll, false, 0, {}},
      {kPCResetDevelop, true, 0.0f, {PCModel::kBundleBlur}},
      {kPCResetEffects, true, -0.5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Ref<PCStackCtrlr> open = NewStack();
    open->colorToneBundle()->setExposure(0.75f);
    AddBundle(open.get(), PCModel::kGroupEffects, PCModel::kBundleGrunge);
    const Summary openBefore = SummaryOf(open.get());
    std::atomic<int> completions{0};
    HBXUndoStack stack;
    stack.push(new PCUndoCmdResetPhotoSettings(mService.handed(), c.type, open.get(), mPhotos,
                                               new RecordingProgressProvider(&mLog),
                                               [&completions] { ++completions; }));
    ASSERT_EQ(1, stack.count());
    EXPECT_EQ(1, completions.load());
    const QMap<QString, Photo> after = snapshot();
    EXPECT_EQ(c.g1Has, after["g1"].has);
    if (c.g1Has) {
      EXPECT_FLOAT_EQ(c.g1Exposure, after["g1"].summary.exposure);
      EXPECT_EQ(c.g1Effects, after["g1"].summary.effects);
    }
    EXPECT_FALSE(after["g3"].has) << "a photo without settings is not touched";
    EXPECT_TRUE(after["g2"].other);
    EXPECT_FALSE(SummaryOf(open.get()) == openBefore) << "the open photo was reset";
    stack.undo();
    expectUnchanged("undo of a reset");
    EXPECT_TRUE(SummaryOf(open.get()) == openBefore) << SummaryOf(open.get());
  }
}

TEST_F(edit_commands_paste, ResetAFailedReadChangesNothingAndOnePartIgnoresTheCancel) {
  // A record that cannot be read: no photo loses its settings (undo could not put them
  // back) and no step is pushed.
  mService->failReads(QStringLiteral("g2"), 1028);
  HBXUndoStack stack;
  stack.push(new PCUndoCmdResetPhotoSettings(mService.handed(), kPCResetAll, nullptr, mPhotos, nullptr, {}));
  EXPECT_EQ(0, stack.count());
  mService->clearFailures();
  expectUnchanged("failed read");

  // Cancelling a reset of one part does nothing: it runs to the end.
  stack.push(new PCUndoCmdResetPhotoSettings(
      mService.handed(), kPCResetEffects, nullptr, mPhotos,
      new RecordingProgressProvider(&mLog, QStringLiteral("Updating Settings"), 1), {}));
  ASSERT_EQ(1, stack.count());
  const QMap<QString, Photo> after = snapshot();
  EXPECT_TRUE(after["g1"].summary.effects.isEmpty());
  EXPECT_TRUE(after["g2"].summary.effects.isEmpty());

  // A reset of everything cancelled after the first photo puts that photo back.
  HBXUndoStack all;
  all.push(new PCUndoCmdResetPhotoSettings(mService.handed(), kPCResetAll, nullptr, mPhotos,
                                           new RecordingProgressProvider(&mLog, QStringLiteral("Resetting Photos"), 0),
                                           {}));
  EXPECT_EQ(0, all.count());
  const QMap<QString, Photo> still = snapshot();
  EXPECT_TRUE(still["g1"].has);
  EXPECT_TRUE(still["g2"].has);
}

TEST_F(edit_commands_paste, EachCommandChangesThePerPhotoSettingsItIsHandedAndNoneOfTheProcesss) {
  // Settings of their own for g1 (with a crop, an exposure and a blur), not the process's.
  ServiceScope process;  // the process's settings during the commands: another stand-in
  FailingNDService* handed = mService.get();
  Ref<PCStackCtrlr> g1 = NewStack();
  g1->colorToneBundle()->setExposure(-0.5f);
  AddBundle(g1.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  SetCrop(g1.get(), ZRRectF{10, 10, 200, 100});
  CF<CFDataRef> archive(ArchiveOf(g1.get()));
  const QStringList photos{QStringLiteral("g1")};
  struct Case {
    const char* name;
    std::function<QUndoCommand*()> make;
  } cases[] = {
      {"paste", [&] { return new PCUndoCmdPaste(mService.handed(), mCopied.get(), true, PCStackCtrlr::kPartsEffects,
                                                nullptr, photos, nullptr, {}); }},
      {"reset", [&] { return new PCUndoCmdResetPhotoSettings(mService.handed(), kPCResetAll, nullptr, photos, nullptr,
                                                             {}); }},
      {"delete the crop", [&] { return new PCUndoCmdDeleteBundle(mService.handed(), PCModel::kGroupDevelop,
                                                                 PCModel::kBundleCrop, QStringLiteral("Crop"), nullptr,
                                                                 photos, nullptr, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, handed->setSettingForPhoto(QStringLiteral("g1"), ProcessType(), record.get(), false, QString()));
    const Summary before = SummaryOf(handed->stackOf(QStringLiteral("g1")).get());
    const int processWrites = process->writes();
    HBXUndoStack stack;
    stack.push(c.make());
    ASSERT_EQ(1, stack.count());
    Ref<PCStackCtrlr> after = handed->stackOf(QStringLiteral("g1"));
    EXPECT_FALSE(after.get() && SummaryOf(after.get()) == before) << "the handed settings of g1 changed";
    stack.undo();
    Ref<PCStackCtrlr> back = handed->stackOf(QStringLiteral("g1"));
    ASSERT_TRUE(back.get());
    EXPECT_TRUE(SummaryOf(back.get()) == before) << "and came back";
    EXPECT_EQ(processWrites, process->writes());
    EXPECT_FALSE(process->hasRecord(QStringLiteral("g1"), ProcessType())) << "the process's settings untouched";
  }
}

}  // namespace
