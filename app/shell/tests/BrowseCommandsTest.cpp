// The browse module's settings commands over catalogue photos: a preset applied to the
// selected photos as one undo step, its rollback when a photo fails or the user cancels,
// and undo returning every photo to the records it had before.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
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

// Stands for a module other than the one whose records `ProcessType()` names. It serves twice: as
// the type of g2's stored record, which no apply may disturb, and as the module a preset names in
// the tests below.
const QString kOtherType = QStringLiteral("com.example.other");

// g1 has settings of the editing module (exposure, a blur, a crop), g2 only a record of
// another module, g3 none. The preset holds a vintage look in the effects group only.
class browse_commands_apply_preset : public ::testing::Test {
 protected:
  // The snapshot has to come last, as it is the baseline that `expectAsBefore` compares with. g3
  // is given nothing, so undo has to remove its new record; putting default settings back would
  // not do.
  void SetUp() override {
    apptest::App();
    Ref<PCStackCtrlr> g1 = NewStack();
    // The value has to differ from the 2.0 that `savePreset` puts into its source stack. If the
    // develop part slipped into the preset, g1 would read 2.0 after an apply instead of -0.5.
    g1->colorToneBundle()->setExposure(-0.5f);
    AddBundle(g1.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    SetCrop(g1.get(), ZRRectF{10, 10, 200, 100});
    store("g1", ProcessType(), g1.get());
    Ref<PCStackCtrlr> other = NewStack();
    AddBundle(other.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    store("g2", kOtherType, other.get());
    mBefore = snapshot();
  }

  // Stores a stack the way the service keeps it: stack to archive, archive to record, record under
  // the photo's guid and a type. The ASSERT leaves only this helper, so a failed store marks the
  // test as failed while `SetUp` runs on.
  void store(const char* guid, const QString& type, PCStackCtrlr* stack) {
    CF<CFDataRef> archive(ArchiveOf(stack));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, mService->setSettingForPhoto(QString::fromLatin1(guid), type, record.get(), false, QString()));
  }

  // The per-photo settings service the commands are handed: the process's, which the
  // fixture replaces with its own.
  static KLServiceAsk<ZRNDService*> photoSettings() {
    return KLServiceAsk(apptest::context(), &KLAppContext::photoSettingsAddRef);
  }

  // Saves a preset of the effects part with a vintage look, naming the modules; its path.
  std::string savePreset(const QStringList& modules) {
    // The exposure is a decoy. Only `effects` is set in the parts, so the archive must leave the
    // 2.0 out, and `expectApplied` finds out by checking that g1 still has -0.5.
    Ref<PCStackCtrlr> source = NewStack();
    source->colorToneBundle()->setExposure(2.0f);
    AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleVintage);
    Ref<PCStackSettings> parts(new PCStackSettings());
    parts->effects = true;
    CF<CFDataRef> archive;
    // EXPECT and not ASSERT, here and at the save below, because gtest's ASSERT macros return
    // without a value and so cannot be used in a function that returns a string.
    EXPECT_EQ(0, source->createPresetArchive(parts.get(), archive.out()));
    Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
    preset->setName(QStringLiteral("Vintage"));
    preset->setUsage(2);
    preset->setPluginID(modules);
    preset->setData(archive.get());
    EXPECT_EQ(0, mService->savePreset(preset.get(), false));
    // What the tests pass to the command as `path` is this UUID, so the preset must have been
    // saved under it before a command is made.
    return preset->getUUID();
  }

  // `has` is compared along with the summary because a photo without a record keeps a default
  // `Summary`. Without it, a record left behind that holds nothing but defaults could pass for no
  // record at all.
  struct Photo {
    bool has = false;
    Summary summary;
    bool other = false;
    bool operator==(const Photo& o) const { return has == o.has && summary == o.summary && other == o.other; }
  };
  // Reads the state back through the service, so it sees what was stored and not what a command
  // believes it stored. The editing module's settings and the other module's record are looked up
  // separately, as a photo may have either one without the other.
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
  // Compares whole `Photo` values over the keys of the baseline. As EXPECT_TRUE would print just
  // true or false, the message spells out both summaries and both `has` flags.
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
    // Exposure and crop are checked against the figures `SetUp` gave g1, the other module's record
    // against `mBefore`. A guid absent from the map would give a default `Photo`, whose false
    // `has` stops the check at the ASSERT.
    const QMap<QString, Photo> now = snapshot();
    for (const char* guid : {"g1", "g2", "g3"}) {
      const Photo photo = now.value(QString::fromLatin1(guid));
      ASSERT_TRUE(photo.has) << why << ": " << guid;
      // The whole list is compared, so the preset has to replace the effects part and not add to
      // it: g1 goes from blur to vintage alone, and a result of blur and vintage fails.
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
  // The progress providers write into this log through a pointer. It is a member so that it
  // outlives the commands, which are local to the test bodies or owned by an undo stack that is.
  RecordingProgressProvider::Log mLog;
};

// Runs redo, undo, redo, undo for each of the two module names. The second round matters because a
// redo after an undo must find the same starting records as the first and must save them again for
// the next undo.
TEST_F(browse_commands_apply_preset, RedoUndoRedoUndoReturnsEveryPhotoToItsRecordsWhateverModuleThePresetNames) {
  // The redo writes the editing module's record in both cases; undo must take that record
  // away from the photos that had none, also when the preset names another module.
  for (const QString& module : {ProcessType(), kOtherType}) {
    const std::string why = module.toStdString();
    const std::string path = savePreset({module});
    // Atomic because the callback does not run on this thread when there are several photos; the
    // threading test further down shows which thread it gets.
    std::atomic<int> completions{0};
    QUndoStack stack;
    auto* command = new BRUndoCmdApplyPreset(photoSettings(), path, mPhotos, new RecordingProgressProvider(&mLog),
                                             [&completions] { ++completions; });
    // `push` takes ownership and calls `redo()` at once, so the result read on the next line is
    // that of the first apply. The raw pointer is good for as long as the command stays on
    // `stack`, which here is to the end of the loop's turn.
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
    // Undo reports completion just as redo does: two redos and two undos make four calls.
    EXPECT_EQ(4, completions.load()) << why;
  }
}

// Each row stops the apply at another point: a write that fails on g2, a Cancel at step 0, and a
// Cancel at step 2, the last of the three photos. The last row shows that a Cancel counts even
// when no photo is left to do.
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
  // One preset serves all the rows. That works because each row must end with the photos as they
  // were, so the next one starts from the same baseline.
  const std::string path = savePreset({ProcessType()});
  for (const Case& c : cases) {
    mService->clearFailures();
    if (c.failWrite) mService->failWrites(QString::fromLatin1(c.failWrite), 1027);
    // The name given to the provider has to be that of the progress step, "Updating Settings" with
    // a capital S, and not the window's title, "Updating settings"; with the title the Cancel
    // would not be tied to the step recorded in the log.
    BRUndoCmdApplyPreset command(photoSettings(), path, mPhotos,
                                 new RecordingProgressProvider(&mLog, QStringLiteral("Updating Settings"), c.cancelAt), {});
    // `redo()` is called directly and the command is a local, because a `QUndoStack` deletes a
    // command that turns obsolete while it is pushed, and then neither the result nor the flag
    // could be read.
    command.redo();
    // The failure reaches the caller although the rollback itself succeeded, and the undo
    // stack drops the command.
    EXPECT_EQ(c.result, command.result()) << c.name;
    EXPECT_TRUE(command.isObsolete()) << c.name;
    mService->clearFailures();
    expectAsBefore(c.name);
  }
}

// A command needs exactly one module to know what it applies. With none or two it must refuse with
// 1003 before it touches a photo, and it must not report completion either.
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
    // Counted after `savePreset`, so that saving the preset cannot blur the figure. The counter
    // says more than `expectAsBefore` does: writes that were made and then rolled back would leave
    // the photos equal but the count higher.
    const int writes = mService->writes();
    bool completed = false;
    BRUndoCmdApplyPreset command(photoSettings(), path, mPhotos, nullptr, [&completed] { completed = true; });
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
    // A plain pointer is enough here: with a single photo the callback runs on this thread, inside
    // `redo()`. The empty titles and events show that the provider was handed over but never used.
    QThread* completedOn = nullptr;
    BRUndoCmdApplyPreset command(photoSettings(), path, {QStringLiteral("g3")}, new RecordingProgressProvider(&mLog),
                                 [&completedOn] { completedOn = QThread::currentThread(); });
    command.redo();
    EXPECT_EQ(0, command.result());
    EXPECT_EQ(QThread::currentThread(), completedOn);
    QMutexLocker lock(&mLog.lock);
    EXPECT_TRUE(mLog.titles.isEmpty());
    EXPECT_TRUE(mLog.events.isEmpty());
  }
  {
    // With three photos the callback comes from another thread, hence the atomic. Both `redo()`
    // and `undo()` have finished their work when they return, so the results can be read straight
    // after the calls.
    std::atomic<QThread*> completedOn{nullptr};
    BRUndoCmdApplyPreset command(photoSettings(), path, mPhotos, new RecordingProgressProvider(&mLog),
                                 [&completedOn] { completedOn = QThread::currentThread(); });
    command.redo();
    command.undo();
    EXPECT_EQ(0, command.result());
    EXPECT_NE(QThread::currentThread(), completedOn.load());
    // The log is shared with the command's thread and is read under its lock. Being declared last,
    // the lock is released before the command is destroyed.
    QMutexLocker lock(&mLog.lock);
    // Cancel is offered while applying, never while taking back.
    EXPECT_EQ((QStringList{QStringLiteral("Updating settings"), QStringLiteral("Updating settings")}), mLog.titles);
    // The first entry belongs to the redo, the second to the undo. A rollback that the user could
    // cancel would leave some photos changed and others not.
    EXPECT_EQ((QList<bool>{true, false}), mLog.cancelEnabled);
    // The range is 0 to the number of photos and there is one update per photo, counted from 0.
    // Three photos give updates 0, 1 and 2, once for the redo and once for the undo.
    EXPECT_EQ((QStringList{QStringLiteral("begin Updating Settings 0 3"), QStringLiteral("update 0"),
                           QStringLiteral("update 1"), QStringLiteral("update 2"),
                           QStringLiteral("begin Updating Settings 0 3"), QStringLiteral("update 0"),
                           QStringLiteral("update 1"), QStringLiteral("update 2")}),
              mLog.events);
  }
}

}  // namespace

// ---- The controller's photo-settings commands -----------------------------------------------------

#include "BrowsePhotosFixture.h"
#include "BRModelAdaptor.h"
#include "KLCopyPasteBuffer.h"
#include "NdeMenuContext.h"
#include "DocTestSupport.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLOpenInfo.h"
#include "KLPresetProcessor.h"
#include "KLShutdownCmd.h"

#include <HBX/HBXMenuItemStatus.h>
#include <TestKit/FakePresetBrowser.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/ZRNDUndoCmdSaveSettings.h>
#include <ZRWidgets/ZRSelectionKeyStatePair.h>

#include <algorithm>

namespace {

using namespace edittest;

// The photo-settings mask both ways: the four dialog parts and nothing else.
TEST(browse_commands_masks, TheFourDialogPartsGoBothWaysAndRetouchAndCropNever) {
  // A row names a flag by member pointer along with the mask bit it should give. Bit 0 marks a
  // flag that has no place in the mask, so setting it must still give `parts()` of 0.
  struct Case {
    const char* name;
    bool PCStackSettings::*flag;
    int32_t bit;
  } cases[] = {
      {"develop", &PCStackSettings::develop, 2},
      {"effects", &PCStackSettings::effects, 4},
      {"effects gradient masks", &PCStackSettings::effectsMasks, 8},
      {"local-adjustment gradient masks", &PCStackSettings::localAdjustments, 16},
      {"retouch", &PCStackSettings::retouch, 0},
      {"local adjustments", &PCStackSettings::hasLocalAdjustments, 0},
      {"crop", &PCStackSettings::crop, 0},
  };
  // Checks three ways for each flag. Effects, for example, gives 4 from the flag alone, is set by
  // `fromParts(255)`, and comes back as 4 from `fromParts(4)`. Crop gives 0 and stays false from
  // 255, although bits beyond the four parts are set there.
  for (const Case& c : cases) {
    Ref<PCStackSettings> one(new PCStackSettings());
    (*one.get()).*c.flag = true;
    EXPECT_EQ(c.bit, one->parts()) << c.name;
    Ref<PCStackSettings> back(PCStackSettings::fromParts(255));
    EXPECT_EQ(c.bit != 0, (*back.get()).*c.flag) << c.name << " from 255";
    if (c.bit != 0) {
      Ref<PCStackSettings> alone(PCStackSettings::fromParts(c.bit));
      EXPECT_EQ(c.bit, alone->parts()) << c.name;
    }
  }
  Ref<PCStackSettings> one(PCStackSettings::fromParts(1));
  EXPECT_EQ(0, one->parts()) << "value 1 is no part";
}

// The copy buffer is shared by the whole process, so a copy left in it would enable Paste in a
// later test. It is emptied on the way in and on the way out. The reference taken by
// `sharedInstanceAddRef` is given back by `Release`, after which the pointer must not be used;
// hence the clearing comes first.
class CopyBufferScope {
 public:
  CopyBufferScope() : mBuffer(KLCopyPasteBuffer::sharedInstanceAddRef()) { mBuffer->setCopyOfSettings(nullptr); }
  ~CopyBufferScope() {
    mBuffer->setCopyOfSettings(nullptr);
    mBuffer->Release();
  }
  KLCopyPasteBuffer* operator->() const { return mBuffer; }

 private:
  KLCopyPasteBuffer* mBuffer;
};

TEST(browse_commands_availability, EachCommandFollowsTheSelectedPhotosTheirSettingsAndTheCopyBuffer) {
  // These bits belong to the table alone and are not the photo-settings mask tested above: develop
  // is 1 here and 2 there. 31 is all five together.
  enum Flag { kDevelop = 1, kEffects = 2, kRetouch = 4, kLocal = 8, kCrop = 16 };
  struct Case {
    const char* name;
    int photos;
    int flags;
    bool copied;
    bool preset;
    const char* enabled;  // the predicates that answer true, in the order of `names`
  } cases[] = {
      {"nothing selected, everything held", 0, 31, true, true, ""},
      {"one photo without settings", 1, 0, false, false, "reset-all"},
      {"one photo without settings, a copy held", 1, 0, true, true, "paste reset-all"},
      {"one photo with develop", 1, kDevelop, false, false, "copy save reset-all reset-develop"},
      {"one photo with develop, a preset", 1, kDevelop, false, true, "copy save update reset-all reset-develop"},
      {"one photo with effects", 1, kEffects, false, false, "copy save reset-all reset-effects"},
      {"one photo with retouching", 1, kRetouch, false, false, "copy save reset-all reset-retouch"},
      {"one photo with local adjustments", 1, kLocal, false, false, "copy save reset-all reset-local"},
      {"one photo with a crop", 1, kCrop, false, false, "copy save reset-all reset-crop"},
      {"two photos with everything", 2, 31, true, true,
       "copy save update paste sync reset-all reset-develop reset-effects reset-retouch reset-local reset-crop"},
      {"two photos without settings", 2, 0, false, false, "reset-all"},
  };
  // The order of this list fixes the order of the words in the `enabled` column, as the two are
  // compared as joined strings. The predicates are static and take all they need from the context
  // and the shared copy buffer, so no controller has to be started.
  const QList<QPair<QString, bool (*)(const NdeMenuContext&)>> names = {
      {"copy", &BRController::canCopyPhotoSettings},
      {"save", &BRController::canSaveCurrentSettingsAsPreset},
      {"update", &BRController::canUpdatePresetWithCurrentSettings},
      {"paste", &BRController::canPastePhotoSettings},
      {"sync", &BRController::canSyncPhotoSettings},
      {"reset-all", &BRController::canResetAllSettings},
      {"reset-develop", &BRController::canResetDevelopSettings},
      {"reset-effects", &BRController::canResetEffectsSettings},
      {"reset-retouch", &BRController::canResetRetouchSettings},
      {"reset-local", &BRController::canResetLocalAdjustments},
      {"reset-crop", &BRController::canResetCrop},
  };
  apptest::App();
  CopyBufferScope buffer;
  // One byte, which is no settings archive. It will do because the predicates are expected to ask
  // whether a copy is held, not to read it.
  CF<CFDataRef> archive(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("x"), 1));
  for (const Case& c : cases) {
    buffer->setCopyOfSettings(c.copied ? archive.get() : nullptr);
    // A fresh context for each row, so no flag carries over. Take develop with a preset: photos 1,
    // flags 1, no copy gives "copy save update reset-all reset-develop"; Update needs both
    // settings and a preset, and Sync stays out since it needs a second photo.
    NdeMenuContext context;
    context.photoCount = c.photos;
    context.hasSelectedPreset = c.preset;
    context.base->develop = (c.flags & kDevelop) != 0;
    context.base->effects = (c.flags & kEffects) != 0;
    context.base->retouch = (c.flags & kRetouch) != 0;
    context.base->hasLocalAdjustments = (c.flags & kLocal) != 0;
    context.base->crop = (c.flags & kCrop) != 0;
    QStringList enabled;
    for (const auto& name : names)
      if (name.second(context)) enabled << name.first;
    EXPECT_EQ(QString::fromLatin1(c.enabled), enabled.join(QLatin1Char(' '))) << c.name;
  }
}

// A started browse module over "a.jpg", "b.jpg" and "c.jpg" of the real catalogue, with the
// fake settings service: a.jpg has exposure and a crop, b.jpg a blur, c.jpg no settings.
class browse_commands_controller : public apptest::BrowsePhotos {
 protected:
  void SetUp() override {
    BrowsePhotos::SetUp();
    // The lambda holds `this`, so `TearDown` has to remove it before the fixture goes. Warnings
    // and dialogs are both recorded in `mAsked`, which lets the tests count the questions as well
    // as answer them.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      mAsked.append(request.kind + QLatin1Char(':') + request.title);
      // A failure's box is closed; a settings dialog gets the test's answer.
      return request.kind == QLatin1String("warning") ? 0 : mAnswer;
    });
    open({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    Ref<PCStackCtrlr> a = NewStack();
    a->colorToneBundle()->setExposure(-0.5f);
    SetCrop(a.get(), ZRRectF{10, 10, 200, 100});
    store("a.jpg", a.get());
    Ref<PCStackCtrlr> b = NewStack();
    AddBundle(b.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    store("b.jpg", b.get());
  }
  void TearDown() override {
    // The module is taken down first, while the answerer is still there to reply to anything asked
    // on the way; only then is the answerer taken out.
    BrowsePhotos::TearDown();
    ZRAlertAnswerer::setAnswerer({});
  }

  // Settings are stored under the catalogue's guid while the tests speak of file names, so each
  // lookup goes from name to key to guid. The photo must be in the catalogue already, which is why
  // `SetUp` calls `open` before it stores anything.
  QString guidOf(const QString& name) {
    QString guid;
    EXPECT_EQ(0, service()->guidForKey(keyOf(name), guid));
    EXPECT_FALSE(guid.isEmpty()) << name.toStdString();
    return guid;
  }
  void store(const QString& name, PCStackCtrlr* stack) {
    CF<CFDataRef> archive(ArchiveOf(stack));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    ASSERT_EQ(0, mService->setSettingForPhoto(guidOf(name), ProcessType(), record.get(), false, QString()));
  }
  // The photo's settings, or {} with `has` false.
  Summary summaryOf(const QString& name, bool* has = nullptr) {
    // A photo without a record gives the same empty `Summary` as one asked for by mistake would,
    // so a test that cares whether a record exists must pass `has` and not judge by the summary.
    Ref<PCStackCtrlr> stack = mService->stackOf(guidOf(name));
    if (has) *has = stack.get() != nullptr;
    return stack.get() ? SummaryOf(stack.get()) : Summary();
  }
  // The selection with `most` as the most-selected item.
  void selectWithMost(const QStringList& names, const QString& most) {
    // Replaces the whole selection. `most` has to be one of `names`, since the state is given
    // while walking that list; otherwise no item is the most selected and the ASSERT at the end
    // fails.
    ZRSelectionKeyStatePairList pairs;
    for (const QString& name : names)
      pairs.append({keyOf(name), name == most ? kZRSelectionStateMostSelected : kZRSelectionStateSelected});
    grid()->clearAndSetBrowserSelection(pairs);
    ASSERT_EQ(keyOf(most), grid()->mostSelectedKey());
  }

  ServiceScope mService;
  CopyBufferScope mBuffer;
  // What a settings dialog is answered with. The tests below show the meaning of two values: 2
  // chooses the develop part, the same bit as in the photo-settings mask, and 0 cancels.
  int mAnswer = 1;
  QStringList mAsked;
};

TEST_F(browse_commands_controller, CopyTakesTheMostSelectedPhotoAndAPhotoWithoutSettingsIsReported) {
  // Both photos have settings, and different ones: a.jpg an exposure and a crop, b.jpg a blur.
  // Finding the blur in the buffer therefore proves that the most selected photo was the source
  // and not the first in the list.
  selectWithMost({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, QStringLiteral("b.jpg"));
  mController->copyPhotoSettings();
  CF<CFDataRef> copied(mBuffer->getCopyOfSettings());
  ASSERT_NE(nullptr, copied.get());
  Ref<PCStackCtrlr> stack = StackOf(copied.get());
  EXPECT_EQ(QStringList{PCModel::kBundleBlur}, SummaryOf(stack.get()).effects);
  EXPECT_TRUE(mAsked.isEmpty()) << mAsked.join(',').toStdString();

  // c.jpg has nothing to copy: the user hears of it once and the copy stays.
  selectWithMost({QStringLiteral("c.jpg")}, QStringLiteral("c.jpg"));
  mController->copyPhotoSettings();
  CF<CFDataRef> still(mBuffer->getCopyOfSettings());
  // Compares the pointers, so the buffer must still hold the very same archive; replacing it by an
  // equal one would fail as well.
  EXPECT_EQ(copied.get(), still.get());
  EXPECT_EQ(1, mAsked.size()) << mAsked.join(',').toStdString();

  // Nothing selected is no failure.
  mAsked.clear();
  // Unlike a photo without settings, an empty selection must pass in silence. `mAsked` was emptied
  // above so that the earlier report does not count here.
  mController->selectNone();
  mController->copyPhotoSettings();
  EXPECT_TRUE(mAsked.isEmpty()) << mAsked.join(',').toStdString();
}

TEST_F(browse_commands_controller, SyncGivesTheOthersTheMostSelectedSettingsAndAloneDoesNothing) {
  // Taken after `SetUp` has stored its settings, so that the comparison covers the lone sync and
  // nothing before it. The undo count is checked too, as a step that does nothing would still show
  // up in the user's history.
  const int writes = mService->writes();
  selectWithMost({QStringLiteral("b.jpg")}, QStringLiteral("b.jpg"));
  mController->syncPhotoSettings();
  EXPECT_EQ(writes, mService->writes()) << "one photo has nobody to sync with";
  EXPECT_EQ(0, BRPlugin::sharedInstance()->undoStack()->count());

  const Summary before = summaryOf(QStringLiteral("c.jpg"));
  selectWithMost({QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}, QStringLiteral("b.jpg"));
  // b.jpg is the source and c.jpg the one target. c.jpg had no record, so the sync creates one
  // with the blur, and undo has to delete it again instead of writing an empty one.
  mController->syncPhotoSettings();
  bool has = false;
  EXPECT_EQ(QStringList{PCModel::kBundleBlur}, summaryOf(QStringLiteral("c.jpg"), &has).effects);
  EXPECT_TRUE(has);
  BRPlugin::sharedInstance()->undoStack()->undo();
  summaryOf(QStringLiteral("c.jpg"), &has);
  EXPECT_FALSE(has) << "undo takes the synced record away again";
  EXPECT_TRUE(mAsked.isEmpty()) << mAsked.join(',').toStdString();
}

TEST_F(browse_commands_controller, APresetGoesOntoTheSelectedPhotosInTheGridAndUndoTakesItBack) {
  Ref<PCStackCtrlr> source = NewStack();
  AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleVintage);
  // 4 is the effects bit of the mask, so the preset carries the vintage look and no develop part.
  // That is why a.jpg is expected to keep its -0.5 after the preset is applied.
  Ref<PCStackSettings> parts(PCStackSettings::fromParts(4));
  CF<CFDataRef> archive;
  ASSERT_EQ(0, source->createPresetArchive(parts.get(), archive.out()));
  Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
  preset->setName(QStringLiteral("Vintage"));
  preset->setUsage(2);
  preset->setPluginID({ProcessType()});
  preset->setData(archive.get());
  ASSERT_EQ(0, mService->savePreset(preset.get(), false));

  selectWithMost({QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}, QStringLiteral("a.jpg"));
  // Calls the controller's handler for a chosen preset, which works on the grid's selection. a.jpg
  // and c.jpg are selected and b.jpg is not, so the blur on b.jpg tells whether the command kept
  // to the selection.
  mController->PresetChanged(preset->getUUID(), 0);
  const Summary a = summaryOf(QStringLiteral("a.jpg"));
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, a.effects);
  EXPECT_FLOAT_EQ(-0.5f, a.exposure);
  EXPECT_EQ(QStringList{PCModel::kBundleVintage}, summaryOf(QStringLiteral("c.jpg")).effects);
  EXPECT_EQ(QStringList{PCModel::kBundleBlur}, summaryOf(QStringLiteral("b.jpg")).effects) << "not selected";
  BRPlugin::sharedInstance()->undoStack()->undo();
  // Starts as the opposite of what is expected, so the check below can pass only if `summaryOf`
  // really wrote the answer.
  bool has = true;
  summaryOf(QStringLiteral("c.jpg"), &has);
  EXPECT_FALSE(has);
  EXPECT_TRUE(summaryOf(QStringLiteral("a.jpg")).effects.isEmpty());
}

TEST_F(browse_commands_controller, UpdatingAPresetClearsTheHistoryOnlyWhenThePresetWasSaved) {
  // The preset is saved without any data, so whatever data is found in it later can only have come
  // from the update.
  Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
  preset->setName(QStringLiteral("Mine"));
  preset->setUsage(2);
  preset->setPluginID({ProcessType()});
  ASSERT_EQ(0, mService->savePreset(preset.get(), false));
  // An earlier step of the browse history.
  selectWithMost({QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}, QStringLiteral("b.jpg"));
  mController->syncPhotoSettings();
  // A step has to be there first, or an empty history later on would prove nothing. The sync above
  // supplies it.
  ASSERT_EQ(1, BRPlugin::sharedInstance()->undoStack()->count());

  selectWithMost({QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"));
  mService->failPresetSaves(1027);
  mAnswer = 2;  // develop only
  // The order is dialog, save, then clearing the history. With the save failing, the dialog and
  // the warning make two entries in `mAsked`, and the step from the sync must survive.
  mController->updatePresetWithCurrentSettings(preset->getUUID());
  EXPECT_EQ(1, BRPlugin::sharedInstance()->undoStack()->count()) << "the failed save keeps the history";
  EXPECT_EQ(2, mAsked.size()) << mAsked.join(',').toStdString() << ": the dialog, then the failure";

  mService->failPresetSaves(0);
  mController->updatePresetWithCurrentSettings(preset->getUUID());
  EXPECT_EQ(0, BRPlugin::sharedInstance()->undoStack()->count());
  Ref<ZRNDPresetWrapper> saved;
  ASSERT_EQ(0, mService->getPresetCopy(preset->uuid(), saved.out()));
  ASSERT_NE(nullptr, saved.get());
  ASSERT_NE(nullptr, saved->data());
  // The temporary from `StackOf` lives to the end of this statement, long enough for `SummaryOf`
  // to read it. The summary is a value and stays valid afterwards.
  const Summary summary = SummaryOf(StackOf(saved->data()).get());
  EXPECT_FLOAT_EQ(-0.5f, summary.exposure);
  EXPECT_EQ(2, KLSettings::sharedInstance()->mPhotoSettingsSelectionMask) << "the choice is offered next time";

  // A cancelled dialog changes nothing.
  mAnswer = 0;
  mController->syncPhotoSettings();
  // The mask is still 2 from the update that succeeded. A cancelled dialog must not overwrite it
  // with its answer of 0, or the next dialog would open with nothing chosen. The sync before it
  // has a single photo selected and so does nothing.
  mController->updatePresetWithCurrentSettings(preset->getUUID());
  EXPECT_EQ(2, KLSettings::sharedInstance()->mPhotoSettingsSelectionMask);
}

TEST_F(browse_commands_controller, SavingSettingsAsAPresetWritesOnlyTheChosenParts) {
  selectWithMost({QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"));
  mAnswer = 2;
  mController->savePhotoSettingsAsPreset();
  ASSERT_EQ(1, BRPlugin::sharedInstance()->undoStack()->count());
  // The new preset's UUID is known to the command alone, so the command is fetched from the
  // history. `QUndoStack::command` hands out a const pointer, hence the const in the cast.
  auto* command = dynamic_cast<const ZRNDUndoCmdSaveSettings*>(BRPlugin::sharedInstance()->undoStack()->command(0));
  ASSERT_NE(nullptr, command);
  ASSERT_EQ(0, command->result());
  Ref<ZRNDPresetWrapper> saved;
  ASSERT_EQ(0, mService->getPresetCopy(command->presetUUID(), saved.out()));
  ASSERT_NE(nullptr, saved.get());
  EXPECT_EQ(QStringList{ProcessType()}, saved->pluginIDs());
  Ref<PCStackSettings> parts(new PCStackSettings());
  // Asks the saved archive which parts it holds. a.jpg has both an exposure and a crop, so a false
  // `crop` shows that the crop was left out and not that there was none to save.
  ASSERT_EQ(0, StackOf(saved->data())->availableSettings(parts.get()));
  EXPECT_TRUE(parts->develop);
  EXPECT_FALSE(parts->crop) << "the crop is never part of a preset";
  EXPECT_EQ(2, KLSettings::sharedInstance()->mPhotoSettingsSelectionMask);
  EXPECT_TRUE(mAsked.size() == 1 && mAsked.first().contains(QLatin1String("Save"), Qt::CaseInsensitive))
      << mAsked.join(',').toStdString();
}

TEST_F(browse_commands_controller, ResetsTakeThePhotosInViewAndResettingToNoSettingsIsAStepEvenForNone) {
  HBXUndoStack* history = BRPlugin::sharedInstance()->undoStack();
  mController->selectNone();
  // Goes through the three resets by member pointer with nothing selected. They must not push an
  // empty step, whereas `resetPreset` below does push one, which is why the count is 1 after it
  // and not 0.
  for (void (BRController::*reset)() : {&BRController::resetAllPhotoSettings, &BRController::resetDevelopPhotoSettings,
                                        &BRController::resetCrop}) {
    (mController.get()->*reset)();
    EXPECT_EQ(0, history->count()) << "nothing in view, nothing pushed";
  }
  mController->resetPreset({});
  EXPECT_EQ(1, history->count());

  selectWithMost({QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"));
  // a.jpg has a crop 200 wide and an exposure of -0.5. The reset takes the width to 0 and leaves
  // the exposure; undo brings the 200 back.
  mController->resetCrop();
  const Summary a = summaryOf(QStringLiteral("a.jpg"));
  EXPECT_EQ(0.0f, a.crop.width) << "the crop went";
  EXPECT_FLOAT_EQ(-0.5f, a.exposure) << "the rest stayed";
  history->undo();
  EXPECT_EQ(200.0f, summaryOf(QStringLiteral("a.jpg")).crop.width);
}

TEST_F(browse_commands_controller, MenuStatesFollowTheSelectionAndLeaveOtherEntriesAlone) {
  FakePresetBrowser presets;
  // The host is given the address of a local, so the pointer is set back to null at the end of the
  // test, before `presets` goes and the tear-down runs.
  mHost.presetBrowserObject = &presets;
  const QStringList known = {IZRNDMenuProvider::kCopySettings,         IZRNDMenuProvider::kPasteSettings,
                             IZRNDMenuProvider::kSyncSettings,         IZRNDMenuProvider::kSaveSettingsAsPreset,
                             IZRNDMenuProvider::kResetAllSettings,     IZRNDMenuProvider::kResetCropSettings,
                             IZRNDMenuProvider::kResetEffectsSettings, IZRNDMenuProvider::kDeletePreset};
  // `values` owns the states and `map` holds pointers into it, taken once all entries are in. Each
  // entry starts enabled, so one that ends up disabled was switched off by `menuItemState`, and
  // the unknown key shows that foreign entries are not touched.
  auto states = [&] {
    QMap<QString, HBXMenuItemStatus> values;
    QMap<QString, HBXMenuItemStatus*> map;
    for (const QString& key : known) values[key].setEnabled(true);
    values[QStringLiteral("someone.else")].setEnabled(true);
    for (auto it = values.begin(); it != values.end(); ++it) map.insert(it.key(), &it.value());
    mController->menuItemState(map);
    QStringList enabled;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
      if (it.value().isEnabled()) enabled << it.key();
    return enabled;
  };
  mController->selectNone();
  EXPECT_EQ(QStringList{QStringLiteral("someone.else")}, states());
  // Deleting a preset depends on the current preset and not on the photos, so it is the one known
  // command that comes on while the selection is empty.
  presets.currentPreset = "p1";
  EXPECT_EQ((QStringList{IZRNDMenuProvider::kDeletePreset, QStringLiteral("someone.else")}), states());

  selectWithMost({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, QStringLiteral("a.jpg"));
  QStringList expected = {IZRNDMenuProvider::kCopySettings,     IZRNDMenuProvider::kSyncSettings,
                          IZRNDMenuProvider::kSaveSettingsAsPreset, IZRNDMenuProvider::kResetAllSettings,
                          IZRNDMenuProvider::kResetCropSettings, IZRNDMenuProvider::kDeletePreset,
                          QStringLiteral("someone.else")};
  // `states()` lists the keys in the sorted order of a `QMap`, so the expected list has to be
  // sorted too. Paste is missing because the fixture's copy buffer is empty. Reset Effects is
  // missing although b.jpg has a blur, since a.jpg is the most selected photo.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, states()) << "a.jpg has a crop and develop settings, no effects";
  mHost.presetBrowserObject = nullptr;
}

// The mean of the picture's red, green and blue.
double meanOf(const QString& file) {
  // Gives -1 for a file that cannot be read, a value no real picture has. One pixel of 30, 60 and
  // 90 gives 180 / 3 = 60; the 3.0 keeps the division in floating point.
  QImage image(file);
  if (image.isNull()) return -1;
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      sum += qRed(pixel) + qGreen(pixel) + qBlue(pixel);
    }
  return sum / (3.0 * image.width() * image.height());
}

TEST_F(browse_commands_controller, QuickExportSavesTheOneSelectedPhotoAsACopyWithItsSettings) {
  KLMainWindow window{apptest::context()};
  ASSERT_EQ(0, window.initialize());
  KLDocMgr* docs = &apptest::services().docMgr();
  mService->installPresetProcessor(new KLPresetProcessor());
  Ref<PCStackCtrlr> dark = NewStack();
  dark->colorToneBundle()->setExposure(-2.0f);
  store(QStringLiteral("c.jpg"), dark.get());
  // A CMYK photo, which the documents cannot hold.
  __ZRDoc* cmyk = doctest::makeLayeredDoc(16, 12, 8, {{"Ink", {0.2f, 0.4f, 0.1f, 0.3f}}}, kZRColorSpaceCMYK);
  ASSERT_TRUE(doctest::writeDoc(cmyk, pathOf(QStringLiteral("cmyk.psd")), kZRImageFormatPSD));
  ZRDocRelease(cmyk);
  ZRExploreParams params;
  ZRExploreKey folderKey;
  // cmyk.psd was written after the fixture had opened its three photos, so the folder is explored
  // again to bring it into the catalogue before the preview shows it and the test selects it.
  ASSERT_EQ(0, service()->explore(ZRQtPath(folder(), true), params, folderKey, nullptr));
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(folder(), true), true, {}));

  // The user is working on b.jpg.
  KLOpenInfo request;
  request.mPhotoPaths = QStringList{pathOf(QStringLiteral("b.jpg"))};
  request.mShowDialog = false;
  request.mUseLastOptions = false;
  request.mEditOptions.mAction = kKLDocEditOriginal;
  ASSERT_EQ(1, docs->loadDocs(request));
  KLDoc* working = docs->current();
  ASSERT_NE(nullptr, working);

  QStringList asked;
  // Takes the place of the fixture's answerer for this test. For a save dialog it records the
  // proposed path, for the others title and text. It refers to the local `asked`, and is replaced
  // further down before that list goes out of scope.
  ZRAlertAnswerer::setAnswerer([&asked](const ZRAlertRequest& request) {
    asked.append(request.kind + QLatin1Char(':') +
                 (request.kind == QLatin1String("save-file") ? request.text : request.title + QLatin1Char(' ') + request.text));
    // The proposed name is taken, and the JPEG quality as offered; a failure's box is
    // closed (Cancel).
    return request.kind == QLatin1String("save-file") || request.kind == QLatin1String("jpeg-quality") ? 0 : -1;
  });
  // Kept as bytes, not as a decoded picture: the photo must not be rewritten at all, and saving a
  // JPEG again could leave it looking the same.
  const QByteArray original = apptest::readBytes(pathOf(QStringLiteral("c.jpg")));

  // Two photos, or none, export nothing.
  selectWithMost({QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}, QStringLiteral("c.jpg"));
  mController->onQuickExport();
  mController->selectNone();
  mController->onQuickExport();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(',').toStdString();

  // One photo: a copy's name is proposed beside it, never the photo itself; the copy carries
  // the photo's settings (two stops darker) and the photo is untouched.
  selectWithMost({QStringLiteral("c.jpg")}, QStringLiteral("c.jpg"));
  mController->onQuickExport();
  const QString copy = pathOf(QStringLiteral("c copy.jpg"));
  // A JPEG copy asks for its quality.
  EXPECT_EQ((QStringList{QStringLiteral("save-file:") + copy, QStringLiteral("jpeg-quality:Format Options 100")}), asked);
  // Asserted before the brightness is compared, because `meanOf` answers -1 for a missing file and
  // that would count as darker than any photo.
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(original, apptest::readBytes(pathOf(QStringLiteral("c.jpg"))));
  const double before = meanOf(pathOf(QStringLiteral("c.jpg")));
  const double after = meanOf(copy);
  // The bound is relative to the photo itself: a mean of 120 would have to fall below 72. That is
  // far more than saving a JPEG again changes, so the copy must have had the exposure of -2
  // applied.
  EXPECT_LT(after, before * 0.6) << before << " -> " << after;
  EXPECT_EQ(working, docs->current()) << "the document worked on is current again";
  // The export opens a document of its own to render the photo. A count of 1 shows that it was
  // closed again, leaving the user's b.jpg.
  EXPECT_EQ(1, docs->count());

  // A photo the document builder cannot hold is reported, and nothing is saved.
  asked.clear();
  selectWithMost({QStringLiteral("cmyk.psd")}, QStringLiteral("cmyk.psd"));
  mController->onQuickExport();
  // Exactly one question, the warning: the photo is refused before a name is asked for. The ASSERT
  // also guards the `front()` below, which must not be called on an empty list.
  ASSERT_EQ(1, asked.size());
  EXPECT_TRUE(asked.front().startsWith(QStringLiteral("warning:Unsupported Color Mode"))) << asked.front().toStdString();
  EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("cmyk copy.psd"))));
  EXPECT_EQ(working, docs->current());

  // Cancelling the name saves nothing either.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return 1; });
  // The copy of the earlier export has to go first, or the file would exist whether or not the
  // cancelled export wrote anything.
  QFile::remove(copy);
  selectWithMost({QStringLiteral("c.jpg")}, QStringLiteral("c.jpg"));
  mController->onQuickExport();
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(working, docs->current());

  while (docs->current() != nullptr) docs->close(kKLCloseWithoutSaving);
  KLShutdownCmd shutdown;
  // The window adds its own steps to the command, which runs them while the window still exists.
  // The documents were closed without saving just before, so no step meets an open one.
  window.addShutdownSteps(shutdown);
  shutdown.execute();
}

}  // namespace

// ---- Backspace ------------------------------------------------------------------------------------

#include <HBX/HBXRunInfo.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The module started and active in a shown host window that holds, beside the central
// browse widget, stand-ins for the panes: a list, a tree and a text field.
class browse_commands_backspace : public apptest::BrowsePhotos {
 protected:
  void SetUp() override {
    BrowsePhotos::SetUp();
    for (const char* name : {"a.jpg", "b.jpg"})
      ASSERT_TRUE(apptest::writeBytes(pathOf(QString::fromLatin1(name)), apptest::jpegOf(qRgb(90, 90, 140))));
    ZRExploreParams params;
    ZRExploreKey key;
    ASSERT_EQ(0, service()->explore(ZRQtPath(folder(), true), params, key, nullptr));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    // The views go into the host before `startup`, which receives the host. The grid is put in as
    // a view of its own besides the preview that contains it.
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
    {
      // Activation looks for a default source; none is chosen.
      apptest::ScopedAnswerer none({-1});
      // Activated inside a scope of its own, so that the answerer for the missing source is gone
      // before the tests set up theirs and count the requests.
      HBXRunInfo run;
      ASSERT_EQ(0, plugin()->activate(run));
    }
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(folder(), true), true, {}));
    mAlbums = new QListWidget();
    mFolders = new QTreeWidget();
    mFilterText = new QLineEdit();
    QWidget* window = mHost.hostWindow();
    auto* layout = new QHBoxLayout(window);
    layout->addWidget(mAlbums);
    layout->addWidget(mFolders);
    layout->addWidget(mFilterText);
    layout->addWidget(mPreview.get());
    mAlbums->addItem(QStringLiteral("Holidays"));
    mFolders->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Trip")}));
    window->show();
    // Keyboard focus exists only in an active window. Without the wait,
    // `QApplication::focusWidget()` could still be null when a test checks it.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    plugin()->controller()->gridController()->clearAndSetBrowserSelection(keysOf({QStringLiteral("a.jpg")}));
  }
  void TearDown() override {
    HBXRunInfo run;
    // Goes backwards through `SetUp`: deactivate, then shut down, then take the window apart. It
    // expects an active module, so a test that deactivates it has to activate it again before it
    // ends.
    plugin()->deactivate(run, kHBXExitModeCancel);
    plugin()->shutdown();
    delete mHost.hostWindow()->layout();
    // The layout made the preview a child of the host window, yet `mPreview` owns it. Taking it
    // out of the window keeps the window from deleting it a second time. Deleting the layout above
    // does not delete the widgets it arranged.
    if (mPreview) mPreview->setParent(nullptr);
    delete mAlbums;
    delete mFolders;
    delete mFilterText;
    BrowsePhotos::TearDown();
  }
  static BRPlugin* plugin() { return BRPlugin::sharedInstance(); }

  // Children of the host window while the test runs; deleted by the tear-down.
  QListWidget* mAlbums = nullptr;
  QTreeWidget* mFolders = nullptr;
  QLineEdit* mFilterText = nullptr;
};

TEST_F(browse_commands_backspace, OnlyTheBrowseViewsTrashTheSelectionAndEveryOtherWidgetKeepsTheKey) {
  // The shortcut exists only while the module is active, as the null after `deactivate` shows.
  // Asserted first, since without it the three rows that expect no question would pass for the
  // wrong reason.
  ASSERT_NE(nullptr, plugin()->shortcut(1));
  struct Case {
    const char* name;
    QWidget* focus;
    bool asks;  // the trash's question comes
  } cases[] = {
      {"the albums list", mAlbums, false},
      {"the folders tree", mFolders, false},
      {"the filter text field", mFilterText, false},
      {"the grid", mPreview->gridView(), true},
  };
  for (const Case& c : cases) {
    // Set anew for each row, which also puts the cursor at the end. In the text field's own row,
    // Backspace then turns "sky" into "sk", while the trash must not be asked about.
    mFilterText->setText(QStringLiteral("sky"));
    // The question is answered No: nothing goes to the trash here.
    apptest::ScopedAnswerer answers({-1});
    c.focus->setFocus(Qt::OtherFocusReason);
    // The outcome depends on which widget has the focus, so a row is worth nothing if the focus
    // did not arrive.
    ASSERT_EQ(c.focus, QApplication::focusWidget()) << c.name;
    QTest::keyClick(c.focus, Qt::Key_Backspace);
    EXPECT_EQ(c.asks ? 1u : 0u, answers.requests.size()) << c.name;
    EXPECT_EQ(keysOf({QStringLiteral("a.jpg")}), plugin()->controller()->gridController()->selectionKeys()) << c.name;
    if (c.focus == mFilterText) {
      EXPECT_EQ(QStringLiteral("sk"), mFilterText->text()) << "the text field keeps its Backspace";
    }
  }
  EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("a.jpg"))));

  // Once the module is no longer active the key does nothing in the grid either.
  HBXRunInfo run;
  plugin()->deactivate(run, kHBXExitModeCancel);
  EXPECT_EQ(nullptr, plugin()->shortcut(1));
  apptest::ScopedAnswerer answers({-1});
  mPreview->gridView()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(mPreview->gridView(), Qt::Key_Backspace);
  EXPECT_TRUE(answers.requests.empty());
  // Active again for the tear-down, which deactivates the module itself.
  ASSERT_EQ(0, plugin()->activate(run));
}

}  // namespace

// ---- Edit-in entries -------------------------------------------------------------------------------

#include "BRActionMap.h"
#include "BREditInMenu.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <QMenu>

namespace {

// The pairs are written name first, then id, and are swapped when they go into the personality.
// {"Develop", "dev"} therefore shows as "Edit in Develop" and switches to "dev".
HBXPluginInfo Module(const QString& name, const QString& id, const QList<QPair<QString, QString>>& personalities = {}) {
  HBXPluginInfo info;
  info.name = name;
  info.pluginID = id;
  for (const auto& personality : personalities)
    info.personalities.append({id, personality.second, personality.first, QString(), QString(), QString()});
  return info;
}

TEST(browse_menus_edit_in, EntriesFollowTheModuleNamesAndPersonalitiesAndChoosingOneSwitches) {
  apptest::App();
  const QList<HBXPluginInfo> modules = {
      Module(QStringLiteral("layers"), QStringLiteral("com.test.layers")),
      Module(QStringLiteral("Browse"), ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse)),
      Module(QStringLiteral("Effects"), QStringLiteral("com.test.effects"),
             {{QStringLiteral("Looks"), QStringLiteral("looks")}, {QStringLiteral("Develop"), QStringLiteral("dev")}}),
      Module(QStringLiteral("Lights & Shadows"), QStringLiteral("com.test.ls")),
  };
  QMenu menu;
  BRActionMap actions;
  QStringList switched;
  // Sorted by name the modules come as Browse, Effects, Lights & Shadows, layers. Browse is
  // dropped and Effects gives one entry for each personality, Looks before Develop as listed,
  // which makes four entries. The ampersand is doubled because a menu would take a single one as
  // the mark of a mnemonic.
  BREditInMenu::build(&menu, actions, modules, [&switched](const QString& plugin, const QString& personality) {
    switched << plugin + QLatin1Char('/') + personality;
  });
  QStringList texts;
  for (QAction* action : menu.actions()) {
    texts << action->text();
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << ": disabled until the menu's refresh";
  }
  // Upper case sorts before lower case; the browse module is never offered; a personality
  // keeps its place in its module's list.
  EXPECT_EQ((QStringList{QStringLiteral("Edit in Looks"), QStringLiteral("Edit in Develop"),
                         QStringLiteral("Edit in Lights && Shadows"), QStringLiteral("Edit in layers")}),
            texts);
  // Ids are handed out from 601 in menu order, so 602 is Develop and 604 is layers. A module
  // without personalities passes an empty one, hence the bare slash at the end of
  // "com.test.layers/".
  EXPECT_EQ((QList<int>{601, 602, 603, 604}), actions.dynamicIDs());
  actions.action(602)->trigger();
  actions.action(604)->trigger();
  EXPECT_EQ((QStringList{QStringLiteral("com.test.effects/dev"), QStringLiteral("com.test.layers/")}), switched);
}

TEST(browse_menus_edit_in, EveryDynamicEntryFollowsTheSelectionHoweverManyThereAre) {
  apptest::App();
  QList<HBXPluginInfo> modules;
  // The names are padded to three digits so that sorting them as text keeps them in number order.
  // 120 entries starting at 601 end at 601 + 119 = 720.
  for (int i = 0; i < 120; ++i)
    modules.append(Module(QStringLiteral("Module %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("m%1").arg(i)));
  QMenu menu;
  BRActionMap actions;
  BREditInMenu::build(&menu, actions, modules, {});
  ASSERT_EQ(120, actions.dynamicIDs().size());
  EXPECT_EQ(720, actions.dynamicIDs().last());
  // Enabled first, because the entries start out disabled: checking false alone would pass even if
  // `setDynamicEnabled` did nothing. The loop covers all 120 ids, so an upper limit on the range
  // would show.
  for (bool selected : {true, false}) {
    actions.setDynamicEnabled(selected);
    for (int id : actions.dynamicIDs()) EXPECT_EQ(selected, actions.action(id)->isEnabled()) << id;
  }
}

}  // namespace
