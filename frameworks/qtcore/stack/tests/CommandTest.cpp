// The undo commands as panes, tools and the filter tester drive them: the bundle-change
// protocol (record the old state, write, record the new state in either order, set the
// applied flag, push), the structural commands, and commands dropped before their push.
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>
#include <ZRQtStack/ZRCoreStackCmdBundleInsert.h>
#include <ZRQtStack/ZRCoreStackCmdBundleMove.h>
#include <ZRQtStack/ZRCoreStackCmdBundleReset.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "StackTestSupport.h"

#include <functional>
#include <ostream>

#include <QUndoStack>

namespace {

using stacktest::CF;
using stacktest::Ref;

const CFStringRef kExposure = CFSTR(ZRPARAM_ToneEnhancerExposure);

enum class Record { kBeforeWrite, kAfterWrite, kNever };

struct ProtocolCase {
  const char* name;
  bool applied;
  Record record;
};

// Test names and failures show the case by its name.
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

// One adjustment bundle in an effects group, with its exposure to read and write.
class BundleFixture : public testing::Test {
 protected:
  void SetUp() override {
    ctrlr.reset(stacktest::makeStack({stacktest::kEffects}));
    bundle = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_adjustment");
    ASSERT_NE(nullptr, bundle);
    group = ZRCoreStackGroupFromBundle(bundle);
  }
  float exposure() const { return bundle->stackItemAtIndex(0)->paramFloat(kExposure); }
  void write(float value) { bundle->stackItemAtIndex(0)->setParamFloat(kExposure, value); }

  Ref<ZRCoreStackCtrlr> ctrlr;
  ZRCoreStackBundle* bundle = nullptr;
  ZRCoreStackGroup* group = nullptr;
  QUndoStack stack;
};

class BundleChangeProtocol : public BundleFixture, public testing::WithParamInterface<ProtocolCase> {};

TEST_P(BundleChangeProtocol, PushUndoRedo) {
  const ProtocolCase& c = GetParam();
  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, group, bundle);
  command->loadOrigInfoFromBundle(bundle);
  if (c.applied) {
    if (c.record == Record::kBeforeWrite) command->loadInfoFromBundle(bundle);
    write(1.0f);
    if (c.record == Record::kAfterWrite) command->loadInfoFromBundle(bundle);
    write(2.0f);  // a second write of the same gesture, never recorded
    command->applied = true;
  } else {
    // The state to apply, taken from the bundle and put back.
    write(3.0f);
    command->loadInfoFromBundle(bundle);
    write(0.0f);
  }
  const float pushed = c.applied ? 2.0f : 3.0f;

  stack.push(command);
  EXPECT_EQ(pushed, exposure()) << "after the push";
  EXPECT_EQ(1, stack.count());
  stack.undo();
  EXPECT_EQ(0.0f, exposure()) << "undo restores the old state";
  stack.redo();
  EXPECT_EQ(pushed, exposure()) << "redo restores the state of the push";
  stack.undo();
  EXPECT_EQ(0.0f, exposure());
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleChangeProtocol,
                         testing::Values(ProtocolCase{"AppliedRecordedBeforeTheWrite", true, Record::kBeforeWrite},
                                         ProtocolCase{"AppliedRecordedAfterTheWrite", true, Record::kAfterWrite},
                                         ProtocolCase{"AppliedNeverRecorded", true, Record::kNever},
                                         ProtocolCase{"UnappliedAppliesItsState", false, Record::kAfterWrite}),
                         [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

// A mask edit as the masking brush records it: the stroke-before and stroke-after groups
// become the command's masks.
TEST_F(BundleChangeProtocol, StrokeUndoAndRedoRestoreTheMask) {
  ctrlr->setTargetBundle(bundle);
  ZRCoreFilterBrushMaskParams params;
  StrokeElement point;
  point.position = {10, 20};
  point.outerRadius = 5;
  ASSERT_EQ(0, ctrlr->beginStroke(params, point));
  point.position = {30, 40};
  ASSERT_EQ(0, ctrlr->addToStroke(point));
  ASSERT_EQ(0, ctrlr->endStroke());
  auto strokes = [this] {
    auto* brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(bundle->maskGroup()->nodeAtIndex(0));
    return brush ? brush->strokeCount() : -1;
  };
  ASSERT_EQ(1, strokes());

  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, group, bundle);
  command->setOrigMask(bundle->strokeBefore());
  command->setMask(bundle->strokeAfter());
  command->applied = true;
  stack.push(command);
  bundle->setStrokeBefore(nullptr);
  bundle->setStrokeAfter(nullptr);
  EXPECT_EQ(1, strokes());
  stack.undo();
  EXPECT_EQ(0, strokes());
  stack.redo();
  EXPECT_EQ(1, strokes());
}

// Unapplied commands given only part of an after-state: the part given is applied, the
// part not given stays as the bundle has it, and undo and redo move between the two.
struct PartialCase {
  const char* name;
  bool maskBefore;                                                   // the bundle has a mask
  std::function<void(ZRCoreStackCmdBundleChange*, ZRCoreStackBundle*)> record;  // before the push
  bool maskAfterPush;
  float exposureAfterPush;
};

// Test names and failures show the case by its name.
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class UnappliedPartialStates : public BundleFixture,
                               public testing::WithParamInterface<PartialCase> {};

TEST_P(UnappliedPartialStates, PushAppliesWhatItWasGivenAndKeepsTheRest) {
  const PartialCase& c = GetParam();
  if (c.maskBefore) {
    ZRCoreStackMaskGroup* mask = nullptr;
    ASSERT_EQ(0, ctrlr->makeMask(bundle, mask));
  }
  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, group, bundle);
  command->loadOrigInfoFromBundle(bundle);
  command->loadOrigMaskFromBundle(bundle);
  c.record(command, bundle);

  stack.push(command);
  EXPECT_EQ(c.maskAfterPush, bundle->maskGroup() != nullptr) << "after the push";
  EXPECT_EQ(c.exposureAfterPush, exposure());
  stack.undo();
  EXPECT_EQ(c.maskBefore, bundle->maskGroup() != nullptr) << "undo";
  EXPECT_EQ(0.0f, exposure());
  stack.redo();
  EXPECT_EQ(c.maskAfterPush, bundle->maskGroup() != nullptr) << "redo";
  EXPECT_EQ(c.exposureAfterPush, exposure());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnappliedPartialStates,
    testing::Values(
        PartialCase{"OnlyAMaskGiven", false,
                    [](ZRCoreStackCmdBundleChange* command, ZRCoreStackBundle*) {
                      Ref<ZRCoreStackMaskGroup> mask;
                      ASSERT_EQ(0, ZRCoreStackMaskGroup::createDefault(mask.out()));
                      command->setMask(mask);
                    },
                    true, 0.0f},
        PartialCase{"OnlySettingsGivenTheMaskStays", true,
                    [](ZRCoreStackCmdBundleChange* command, ZRCoreStackBundle* bundle) {
                      bundle->stackItemAtIndex(0)->setParamFloat(kExposure, 3.0f);
                      command->loadInfoFromBundle(bundle);
                      bundle->stackItemAtIndex(0)->setParamFloat(kExposure, 0.0f);
                    },
                    true, 3.0f}),
    [](const testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

// A command dropped before its push (a cancelled preview) is deleted by its maker and lets
// go of everything it held.
TEST_F(BundleChangeProtocol, DroppedCommandLetsGoOfWhatItHeld) {
  ZRCoreStackMaskGroup* mask = nullptr;
  ASSERT_EQ(0, ctrlr->makeMask(bundle, mask));
  Ref<ZRCoreStackMaskGroup> before;
  ASSERT_EQ(0, mask->createCopy(before.out()));
  const int32_t bundleRefs = bundle->GetRefCount();
  const int32_t groupRefs = group->GetRefCount();
  const int32_t ctrlrRefs = ctrlr->GetRefCount();
  const int32_t maskRefs = before->GetRefCount();

  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, group, bundle);
  command->loadOrigInfoFromBundle(bundle);
  command->setOrigMask(before);
  command->loadMaskFromBundle(bundle);
  write(1.0f);
  command->loadInfoFromBundle(bundle);
  command->undo();  // a preview is undone before it is dropped
  EXPECT_EQ(0.0f, exposure());
  EXPECT_GT(bundle->GetRefCount(), bundleRefs);
  delete command;

  EXPECT_EQ(bundleRefs, bundle->GetRefCount());
  EXPECT_EQ(groupRefs, group->GetRefCount());
  EXPECT_EQ(ctrlrRefs, ctrlr->GetRefCount());
  EXPECT_EQ(maskRefs, before->GetRefCount());
}

// The structural commands: what redo and undo leave in the group, as class ids in order.
class StructuralCommands : public testing::Test {
 protected:
  void SetUp() override {
    ctrlr.reset(stacktest::makeStack({stacktest::kEffects}));
    for (const char* id : {"bundle_vintage", "bundle_blur", "bundle_photo_filter"})
      stacktest::addBundle(ctrlr, stacktest::kEffects, id);
    group = ctrlr->groupWithClassID(QString::fromLatin1(stacktest::kEffects));
  }
  std::string order() const {
    std::string text;
    for (int32_t i = 0; i < group->bundleCount(); ++i) {
      text += (i ? " " : "") + group->bundleAtIndex(i)->classID().mid(7).toStdString();
    }
    return text;
  }
  ZRCoreStackBundle* at(int32_t index) const { return group->bundleAtIndex(index); }

  Ref<ZRCoreStackCtrlr> ctrlr;
  ZRCoreStackGroup* group = nullptr;
  QUndoStack stack;
};

TEST_F(StructuralCommands, InsertDeleteMoveAndResetUndoAndRedo) {
  ctrlr->setTargetBundle(at(0));
  auto* insert = new ZRCoreStackCmdBundleInsert(ctrlr, group, nullptr);
  insert->setBundleInfo(ZRCoreStackCtrlr::bundleInfoWithClassID(QStringLiteral("group_effects"),
                                                                QStringLiteral("bundle_noise_reduction")));
  insert->setIndex(1);
  EXPECT_EQ("bundle_noise_reduction", insert->classID().toStdString());
  stack.push(insert);
  EXPECT_EQ("vintage noise_reduction blur photo_filter", order());
  EXPECT_EQ(at(1), ctrlr->targetBundle()) << "the new bundle is the target";

  auto* move = new ZRCoreStackCmdBundleMove(ctrlr, group, at(0));
  move->setIndex(-1);
  stack.push(move);
  EXPECT_EQ("noise_reduction blur photo_filter vintage", order());

  stack.push(new ZRCoreStackCmdBundleDelete(ctrlr, group, at(1)));
  EXPECT_EQ("noise_reduction photo_filter vintage", order());

  at(0)->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_NoiseReductionLumaAmount), 0.75f);
  auto* reset = new ZRCoreStackCmdBundleReset(ctrlr, group, at(0));
  EXPECT_EQ("bundle_noise_reduction", reset->classID().toStdString());
  stack.push(reset);
  EXPECT_EQ(0.0f, at(0)->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_NoiseReductionLumaAmount)));

  stack.undo();
  EXPECT_EQ(0.75f, at(0)->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_NoiseReductionLumaAmount)));
  stack.undo();
  EXPECT_EQ("noise_reduction blur photo_filter vintage", order());
  stack.undo();
  EXPECT_EQ("vintage noise_reduction blur photo_filter", order());
  stack.undo();
  EXPECT_EQ("vintage blur photo_filter", order());
  EXPECT_EQ(at(0), ctrlr->targetBundle()) << "the target before the insert";
  stack.redo();
  EXPECT_EQ("vintage noise_reduction blur photo_filter", order());
}

// The forms in which callers name the bundle an insert makes: a row, a class id found in
// the group's table, or both (the filter tester's form), which must agree.
TEST_F(StructuralCommands, InsertMakesTheBundleOfItsRowOrClassID) {
  struct Case {
    const char* name;
    const char* row;      // null: none set
    const char* classID;  // null: none set
    const char* order;    // the group after the push
  };
  for (const Case& c : {Case{"Row", "bundle_noise_reduction", nullptr, "noise_reduction vintage blur photo_filter"},
                        Case{"ClassID", nullptr, "bundle_adjustment", "adjustment vintage blur photo_filter"},
                        Case{"Both", "bundle_blur", "bundle_blur", "blur vintage blur photo_filter"},
                        Case{"Disagreeing", "bundle_blur", "bundle_vintage", "vintage blur photo_filter"},
                        Case{"UnknownClassID", nullptr, "bundle_from_elsewhere", "vintage blur photo_filter"}}) {
    SCOPED_TRACE(c.name);
    QUndoStack local;
    auto* insert = new ZRCoreStackCmdBundleInsert(ctrlr, group, nullptr);
    if (c.row) {
      insert->setBundleInfo(ZRCoreStackCtrlr::bundleInfoWithClassID(QString::fromLatin1(stacktest::kEffects),
                                                                    QString::fromLatin1(c.row)));
    }
    if (c.classID) insert->setClassID(QString::fromLatin1(c.classID));
    insert->setIndex(0);
    local.push(insert);
    EXPECT_EQ(c.order, order());
    const bool made = std::string(c.order) != "vintage blur photo_filter";
    EXPECT_EQ(made ? 1 : 0, local.count());
    local.undo();
    EXPECT_EQ("vintage blur photo_filter", order());
  }
}

TEST_F(StructuralCommands, PermanentAndNonDeletableBundlesAreNotDeleted) {
  at(0)->setPermanent(true);
  at(1)->setNonDeletable(true);
  stack.push(new ZRCoreStackCmdBundleDelete(ctrlr, group, at(0)));
  stack.push(new ZRCoreStackCmdBundleDelete(ctrlr, group, at(1)));
  EXPECT_EQ("vintage blur photo_filter", order());
  EXPECT_EQ(0, stack.count()) << "a delete that did nothing leaves no undo step";
}

}  // namespace
