// Commands on single bundles: deleting the crop from the open photo and from stored photos,
// applying presets (replace and insert), and the mask commands of the personality
// controller.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DPController.h"
#include "EditCommandsTestSupport.h"
#include "PCUndoCmdApplyPreset.h"
#include "PCStackCmdBundleInsertRetouch.h"
#include "PCUndoCmdDeleteBundle.h"
#include "ZRCoreStackBundleOverallSettings.h"

#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace edittest;

// One more reference to `service`, for a command that takes one over.
ZRNDService* withReference(ZRNDService* service) {
  // Without the extra reference, the command's release would use up the one that the test's
  // service scope relies on.
  service->AddRef();
  return service;
}

// Copies the bytes, so the result stays valid after the record that owns the data is released.
// Null data gives an empty array.
QByteArray Bytes(CFDataRef data) {
  return data ? QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data))
              : QByteArray();
}

// Stores photo settings in a fake service and compares them as raw bytes, which shows whether a
// command left a photo untouched or put it back exactly. The test framework builds the fixture
// anew for each test, so stored photos, write counts and planned failures do not carry over.
class edit_commands_bundle : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }

  // Stores settings with or without a crop; the stored archive.
  QByteArray store(const char* guid, bool crop) {
    Ref<PCStackCtrlr> stack = NewStack();
    // The blur goes in with or without a crop, so a photo without a crop still has settings that a
    // command could wrongly rewrite.
    AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    if (crop) SetCrop(stack.get(), ZRRectF{20, 20, 100, 50});
    CF<CFDataRef> archive(ArchiveOf(stack.get()));
    Ref<ZRNDPresetWrapper> record(RecordOf(archive.get()));
    EXPECT_EQ(0, mService->setSettingForPhoto(QString::fromLatin1(guid), ProcessType(), record.get(), false, QString()));
    // Returns what the service holds after the write, not the archive passed in, so later
    // comparisons set like against like.
    return stored(guid);
  }
  QByteArray stored(const char* guid) {
    ZRNDPresetWrapper* record = nullptr;
    // The qualified name calls the base fake's own version directly, bypassing an override in a
    // derived service. A photo without a record yields empty bytes.
    EXPECT_EQ(0, mService->FakeNDService::getSettingForPhotoCopy(QString::fromLatin1(guid), ProcessType(), record));
    const QByteArray bytes = record ? Bytes(record->data()) : QByteArray();
    if (record) record->Release();
    return bytes;
  }
  // Rebuilds a stack from the stored settings and looks for the crop there. The answer is also
  // false when no stack comes back for the photo.
  bool hasCrop(const char* guid) {
    Ref<PCStackCtrlr> stack = mService->stackOf(QString::fromLatin1(guid));
    return stack.get() && stack->cropBundle();
  }

  ServiceScope mService;
};

TEST_F(edit_commands_bundle, DeletingTheCropSkipsPhotosWithoutOneAndUndoWritesTheOldDataBack) {
  const QByteArray g1 = store("g1", true);
  const QByteArray g2 = store("g2", false);
  const QByteArray g3 = store("g3", true);
  Ref<PCStackCtrlr> open = NewStack();
  SetCrop(open.get(), ZRRectF{0, 0, 300, 200});
  // The three store calls above have already written, so the count is taken here and subtracted
  // later.
  const int writes = mService->writes();
  std::atomic<int> completions{0};
  // Declared before the undo stack and therefore destroyed after it: the progress provider given
  // to the command writes into this log.
  RecordingProgressProvider::Log log;
  HBXUndoStack stack;
  // Pushing runs the command at once, so its effects on the stored photos, the open photo and the
  // completion count can be checked right after this statement.
  stack.push(new PCUndoCmdDeleteBundle(mService.handed(), PCModel::kGroupDevelop, PCModel::kBundleCrop,
                                       QStringLiteral("Crop"), open.get(),
                                       {QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")},
                                       new RecordingProgressProvider(&log), [&completions] { ++completions; }));
  ASSERT_EQ(1, stack.count());
  EXPECT_EQ(QStringLiteral("Deleting Crop"), stack.undoText());
  EXPECT_EQ(1, completions.load());
  // Three photos are named but g2 has no crop, which leaves two writes.
  EXPECT_EQ(2, mService->writes() - writes) << "the photo without a crop is not written";
  EXPECT_FALSE(hasCrop("g1"));
  EXPECT_FALSE(hasCrop("g3"));
  EXPECT_EQ(g2, stored("g2"));
  EXPECT_EQ(nullptr, open->cropBundle());

  stack.undo();
  // The bytes must match the stored originals, so undo has to write back the saved data; deleting
  // and re-adding a crop would not be enough to prove that.
  EXPECT_EQ(g1, stored("g1"));
  EXPECT_EQ(g2, stored("g2"));
  EXPECT_EQ(g3, stored("g3"));
  ASSERT_NE(nullptr, open->cropBundle()) << "the same crop back in the open photo";
  ZRCoreStackCropInfo crop;
  ASSERT_EQ(0, open->cropInfo(crop));
  // The open photo's crop is 300 wide and the stored ones are 100, so a crop restored from the
  // wrong photo would show here.
  EXPECT_FLOAT_EQ(300, crop.rect.width);
  stack.redo();
  EXPECT_FALSE(hasCrop("g1"));
  EXPECT_EQ(nullptr, open->cropBundle());
  {
    // The log's lock guards its titles. Reading with value(0) gives an empty string if no title
    // was recorded, so the check fails without an out-of-range access.
    QMutexLocker lock(&log.lock);
    EXPECT_EQ(QStringLiteral("Deleting Crop"), log.titles.value(0));
  }
}

TEST_F(edit_commands_bundle, AFailedDeleteChangesNothingAndLeavesNoStep) {
  const QByteArray g1 = store("g1", true);
  const QByteArray g3 = store("g3", true);
  // The failing photo is the last in the list, so g1 comes before it and must still hold its old
  // bytes afterwards. In the second case nothing is set to fail in the service; the missing crop
  // in the open photo alone stops the command.
  struct Case {
    const char* name;
    bool openHasCrop;
    const char* failWrite;
  } cases[] = {{"the last photo cannot be written", true, "g3"}, {"the open photo has no crop", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one service, so the failure set for g3 would otherwise reach the second
    // case as well.
    mService->clearFailures();
    if (c.failWrite) mService->failWrites(QString::fromLatin1(c.failWrite), 1027);
    Ref<PCStackCtrlr> open = NewStack();
    if (c.openHasCrop) SetCrop(open.get(), ZRRectF{0, 0, 300, 200});
    std::atomic<int> completions{0};
    HBXUndoStack stack;
    stack.push(new PCUndoCmdDeleteBundle(
        mService.handed(), PCModel::kGroupDevelop, PCModel::kBundleCrop, QStringLiteral("Crop"), open.get(),
        {QStringLiteral("g1"), QStringLiteral("g3")}, nullptr, [&completions] { ++completions; }));
    // A command that fails during the push is not kept on the stack, so the user has no empty step
    // to undo. The completion callback is not run either.
    EXPECT_EQ(0, stack.count());
    EXPECT_EQ(0, completions.load());
    EXPECT_EQ(g1, stored("g1"));
    EXPECT_EQ(g3, stored("g3"));
    EXPECT_EQ(c.openHasCrop, open->cropBundle() != nullptr);
  }
}

// ---- Presets ------------------------------------------------------------------------------------------

// +1: a filter preset of one vignette, or a preset of a whole stack with a grunge.
ZRNDPresetWrapper* FilterPreset(const QString& name) {
  Ref<PCStackCtrlr> scratch = NewStack();
  ZRCoreStackBundle* bundle = AddBundle(scratch.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
  CFMutableDictionaryRef info = nullptr;
  // The preset's data is the dictionary of a single bundle written as an XML property list, unlike
  // the archive of a whole stack used below. The dictionary is owned here and released once it has
  // been serialised.
  EXPECT_EQ(0, bundle->createInfo(nullptr, info));
  CF<CFDataRef> data(CFPropertyListCreateXMLData(nullptr, info));
  CFRelease(info);
  auto* preset = new ZRNDPresetWrapper();
  preset->setName(name);
  preset->setUsage(PCStackCtrlr::kUsageFilterPreset);
  preset->setData(data.get());
  return preset;
}
// Its data is a whole stack's archive, holding a grunge in the effects group. The bundle differs
// from the vignette of the filter preset, so the resulting list tells which of the two was
// applied. The caller owns the returned preset.
ZRNDPresetWrapper* StackPreset(const QString& name) {
  Ref<PCStackCtrlr> scratch = NewStack();
  AddBundle(scratch.get(), PCModel::kGroupEffects, PCModel::kBundleGrunge);
  CF<CFDataRef> data(ArchiveOf(scratch.get()));
  auto* preset = new ZRNDPresetWrapper();
  preset->setName(name);
  preset->setUsage(2);
  preset->setData(data.get());
  return preset;
}

TEST_F(edit_commands_bundle, PresetsReplaceOrInsertAtTheTargetAndRedoReusesTheSnapshot) {
  // The open stack starts as blur, textures, borders, with the borders at index 2 as the target.
  // An insert takes that index and moves the borders to 3, which is where "at 2" in the text comes
  // from. A replace drops all three and leaves the preset's own bundle.
  struct Case {
    const char* name;
    bool filter;
    bool insert;
    QString text;
    QStringList effects;
  } cases[] = {
      {"insert a filter", true, true, QStringLiteral("Insert Filter 'Soft' at 2"),
       {PCModel::kBundleBlur, PCModel::kBundleTextures, PCModel::kBundleVignette, PCModel::kBundleBorders}},
      {"insert a preset", false, true, QStringLiteral("Insert Preset 'Soft' at 2"),
       {PCModel::kBundleBlur, PCModel::kBundleTextures, PCModel::kBundleGrunge, PCModel::kBundleBorders}},
      {"replace with a preset", false, false, QStringLiteral("Replace Preset 'Soft'"), {PCModel::kBundleGrunge}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZRNDPresetWrapper> preset(c.filter ? FilterPreset(QStringLiteral("Soft")) : StackPreset(QStringLiteral("Soft")));
    // The command receives just the preset's uuid, so the service has to hold the preset before
    // the push.
    ASSERT_EQ(0, mService->savePreset(preset.get(), false));
    Ref<PCStackCtrlr> open = NewStack();
    for (const QString& id : {PCModel::kBundleBlur, PCModel::kBundleTextures, PCModel::kBundleBorders})
      AddBundle(open.get(), PCModel::kGroupEffects, id);
    // The third bundle of the effects is the target.
    open->setTargetBundle(open->effectsGroup()->bundleAtIndex(2));
    const QStringList before = BundleIDs(open->effectsGroup());
    HBXUndoStack stack;
    stack.push(new PCUndoCmdApplyPreset(open.get(), withReference(mService.get()), preset->uuid().toStdString(), c.insert));
    ASSERT_EQ(1, stack.count());
    EXPECT_EQ(c.text, stack.undoText());
    EXPECT_EQ(c.effects, BundleIDs(open->effectsGroup()));
    stack.undo();
    EXPECT_EQ(before, BundleIDs(open->effectsGroup()));
    // The preset is gone from the service: redo applies what the first run made.
    ASSERT_EQ(0, mService->deletePreset(preset->uuid(), false));
    stack.redo();
    EXPECT_EQ(c.effects, BundleIDs(open->effectsGroup()));
  }

  // A preset that is not there: nothing changes, no step, and an undo of a command that
  // never took its snapshot does nothing.
  Ref<PCStackCtrlr> open = NewStack();
  AddBundle(open.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  HBXUndoStack stack;
  stack.push(new PCUndoCmdApplyPreset(open.get(), withReference(mService.get()), "no-such-preset", false));
  EXPECT_EQ(0, stack.count());
  EXPECT_EQ(QStringList{PCModel::kBundleBlur}, BundleIDs(open->effectsGroup()));
  // This command is not pushed, so its redo has not run and it has nothing recorded when undo is
  // called directly.
  PCUndoCmdApplyPreset never(open.get(), withReference(mService.get()), "no-such-preset", false);
  never.undo();
  EXPECT_EQ(QStringList{PCModel::kBundleBlur}, BundleIDs(open->effectsGroup()));
}

// ---- Masks ---------------------------------------------------------------------------------------------

// A develop controller over a stack without a view: the mask commands need only the stack
// and the undo stack.
class edit_commands_masks : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // take hands over the reference held by the temporary, so mStack becomes the owner without a
    // further count.
    mStack.reset(NewStack().take());
    mController.reset(new DPController(PCServices{apptest::context()}, mUndo));
    mController->setStackCtrlr(mStack.get());
    mBlur = AddBundle(mStack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    // The mask commands take no bundle argument; they work on the stack's target bundle, so it has
    // to be set before a test runs one.
    mStack->setTargetBundle(mBlur);
  }

  // Lists the class ids of the mask group's direct children in order. A bundle without a mask
  // gives an empty list, because the loop condition tests the group before using it.
  QStringList maskIDs(ZRCoreStackBundle* bundle) const {
    QStringList ids;
    ZRCoreStackMaskGroup* mask = bundle->maskGroup();
    for (int32_t i = 0; mask && i < mask->childCount(); ++i) ids.append(mask->nodeAtIndex(i)->classID());
    return ids;
  }

  // Declared ahead of the controller, which is built on it, so that it is destroyed after the
  // controller.
  HBXUndoStack mUndo;
  Ref<PCStackCtrlr> mStack;
  Ref<DPController> mController;
  ZRCoreStackBundle* mBlur = nullptr;
};

TEST_F(edit_commands_masks, EachCommandIsOneStepWhoseUndoRestoresTheBundleAsItWas) {
  const QString luminosity = QString::fromLatin1(ZRCoreStackMaskBundleLuminosity::kMaskBundleClassID);
  // The two pushed commands differ in what undo brings back: after an inverted mask the bundle has
  // no mask at all, after a luminosity mask it keeps the empty one that was made first.
  struct Case {
    const char* name;
    std::function<void(PCController*)> run;
    bool pushed;
    bool maskAfter;
    bool maskAfterUndo;  // the before-state the command recorded
  } cases[] = {
      // The mask is made after the before-state: undo leaves the bundle without one.
      {"invert without a mask", [](PCController* c) { c->invertMask(); }, true, true, false},
      // The empty mask is made first: the before-state holds it.
      {"luminosity without a mask", [](PCController* c) { c->createLuminosityMask(); }, true, true, true},
      {"paste with nothing copied", [](PCController* c) { c->pasteMask(); }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading with null takes the mask away, so each case starts from a bundle without one
    // whatever the previous case left.
    ASSERT_EQ(0, mStack->reloadBundleMask(mBlur, nullptr));
    mUndo.clear();
    c.run(mController.get());
    EXPECT_EQ(c.pushed ? 1 : 0, mUndo.count());
    EXPECT_EQ(c.maskAfter, mBlur->maskGroup() != nullptr);
    // The paste pushed nothing, so there is no step here to undo or redo.
    if (!c.pushed) continue;
    mUndo.undo();
    EXPECT_EQ(c.maskAfterUndo, mBlur->maskGroup() != nullptr);
    mUndo.redo();
    EXPECT_TRUE(mBlur->maskGroup() != nullptr);
  }
  // Copying comes after the loop because the last case there needs a stack with nothing copied.
  mController->createLuminosityMask();
  EXPECT_TRUE(maskIDs(mBlur).contains(luminosity));

  // Copy from one bundle, paste onto another: one step; a bundle that takes no masks never
  // has one pasted.
  mController->copyMask();
  ASSERT_TRUE(mStack->hasCopyPasteMaskInfo());
  ZRCoreStackBundle* borders = AddBundle(mStack.get(), PCModel::kGroupEffects, PCModel::kBundleBorders);
  mStack->setTargetBundle(borders);
  // The expectations follow supportsMask instead of fixing an answer for the borders, so the test
  // holds whether or not that bundle takes masks.
  EXPECT_EQ(borders->supportsMask(), mController->canPasteMask(borders));
  mUndo.clear();
  mController->pasteMask();
  EXPECT_EQ(borders->supportsMask() ? 1 : 0, mUndo.count());
  if (borders->supportsMask()) {
    EXPECT_TRUE(maskIDs(borders).contains(luminosity));
  }
  EXPECT_FALSE(mController->canPasteMask(nullptr));
}

TEST_F(edit_commands_masks, AFailingOperationLeavesTheBundleAsItWasAndPushesNothing) {
  // The overall-settings bundle takes no masks: every operation on it fails.
  ZRCoreStackGroup* effects = nullptr;
  ASSERT_EQ(0, mStack->makeEffectsGroup(effects));
  ZRCoreStackBundle* overall = static_cast<ZRCoreStackBundle*>(mStack->overallSettingsBundle());
  ASSERT_NE(nullptr, overall);
  // The rest of the test depends on this. If the bundle took masks, the commands below would
  // succeed and prove nothing about failure.
  ASSERT_FALSE(overall->supportsMask());
  mStack->setTargetBundle(overall);
  mController->invertMask();
  mController->createLuminosityMask();
  EXPECT_EQ(0, mUndo.count());
  EXPECT_EQ(nullptr, overall->maskGroup()) << "no mask made for a command that was not pushed";
  // Without a target nothing happens.
  mStack->setTargetBundle(nullptr);
  mController->invertMask();
  EXPECT_EQ(0, mUndo.count());
}

}  // namespace

namespace {

using namespace edittest;

// Reads one pixel's first sample of an 8-bit image.
int Sample(__ZRImage* image, int x, int y) {
  // A pixel is three 8-bit samples, hence the row length of 3 bytes. The position is in the
  // image's own coordinates.
  uint8_t rgb[3] = {0, 0, 0};
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, 2, rgb, 3, 0));
  return rgb[0];
}

// Like a plain filled image, but the rectangle also sets the origin, so a tile at 4,4 lies over
// that part of a larger base. The caller releases it.
__ZRImage* Tile(ZRRect rect, float level) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(rect, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &image));
  const float grey[3] = {level, level, level};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  return image;
}

TEST_F(edit_commands_bundle, ARetouchStrokeInsertsItsBundleAndItsPixelsWithUndo) {
  Ref<PCStackCtrlr> stack = NewStack(16, 16);
  __ZRImage* base = Tile(ZRRect{0, 0, 16, 16}, 0.5f);
  stack->setBaseImage(base);
  ZRImageRelease(base);
  ZRCoreStackGroup* retouch = nullptr;
  ASSERT_EQ(0, stack->makeRetouchGroup(retouch));
  ZRCoreStackBundle* blemish = nullptr;
  ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(
                   ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish),
                   blemish));
  // The tiles cover 4 to 7 on both axes. The pixel at 5,5 lies inside and goes from 128 (half of
  // 255, rounded) to 255; the one at 1,1 lies outside and must keep its 128.
  __ZRImage* before = Tile(ZRRect{4, 4, 4, 4}, 0.5f);
  __ZRImage* after = Tile(ZRRect{4, 4, 4, 4}, 1.0f);
  auto* command = new PCStackCmdBundleInsertRetouch(stack.get(), retouch, blemish);
  command->setBeforeTile(before);
  command->setAfterTile(after);
  command->setFirstRedo(true);
  // The command still needs both tiles for undo and redo, so it has to keep references of its own.
  ZRImageRelease(before);
  ZRImageRelease(after);
  HBXUndoStack undo;
  undo.push(command);
  ASSERT_EQ(1, undo.count());
  EXPECT_EQ(QStringLiteral("Insert %1 at index 0").arg(blemish->displayName()), undo.undoText())
      << "an index of -1 takes the bundle's real index";
  EXPECT_EQ(1, retouch->bundleCount());
  EXPECT_EQ(255, Sample(stack->baseImage(), 5, 5));
  EXPECT_EQ(128, Sample(stack->baseImage(), 1, 1)) << "only the tile's pixels change";
  // Undo has two things to take back: the bundle leaves the group, and the before tile's pixels
  // return to the base image.
  undo.undo();
  EXPECT_EQ(0, retouch->bundleCount());
  EXPECT_EQ(128, Sample(stack->baseImage(), 5, 5));
  undo.redo();
  EXPECT_EQ(1, retouch->bundleCount());
  EXPECT_EQ(255, Sample(stack->baseImage(), 5, 5));
  blemish->Release();

  // Without an after tile the push does nothing.
  auto* empty = new PCStackCmdBundleInsertRetouch(stack.get(), retouch, blemish);
  empty->setFirstRedo(true);
  undo.push(empty);
  // The count is still 1, from the redo above: the command without an after tile has added no
  // second bundle.
  EXPECT_EQ(1, retouch->bundleCount());
}

TEST_F(edit_commands_masks, UpdatingAPresetClearsTheHistoryOnlyWhenTheSaveSucceeded) {
  ServiceScope service;
  Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
  preset->setName(QStringLiteral("Warm"));
  preset->setUsage(2);
  // Saved before any failure is set, so the preset exists in both rounds and just the update can
  // fail.
  ASSERT_EQ(0, service->savePreset(preset.get(), false));
  for (int32_t saveResult : {1025, 0}) {
    SCOPED_TRACE(saveResult);
    service->failPresetSaves(saveResult);
    // The failing round leaves its step in the history, so it is emptied before the next round
    // counts from one again.
    mUndo.clear();
    // Puts one step into the history. Without it, a history that was cleared could not be told
    // from one that was left alone.
    mController->invertMask();
    ASSERT_EQ(1, mUndo.count());
    // Supplies the answer 1 to the question that the update asks. It is made anew in each round,
    // so the count of requests below starts from zero.
    apptest::ScopedAnswerer answerer({1});
    mController->updateCurrentPreset(preset->getUUID());
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_EQ(QStringLiteral("update-preset"), answerer.requests[0].kind);
    EXPECT_EQ(saveResult == 0 ? 0 : 1, mUndo.count()) << "the history stays when the preset was not saved";
  }
}

}  // namespace
