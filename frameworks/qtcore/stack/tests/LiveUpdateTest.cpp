// Live updates: the writes of one gesture between beginLiveUpdate and endLiveUpdate make
// no undo step of their own; end tells whether a value changed; the gesture's one command
// undoes all of it.
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "StackTestSupport.h"

#include <ostream>

#include <QUndoStack>

#include <functional>

namespace {

using stacktest::Ref;

// One gesture: the writes made while the live update is open, and what endLiveUpdate must then
// return.
struct Gesture {
  const char* name;
  const char* bundleClass;
  std::function<void(ZRCoreStackItem*, ZRCoreStackItem*)> writes;  // the bundle's item, another bundle's
  bool changed;
};

// Test names and failures show the case by its name.
void PrintTo(const Gesture& c, std::ostream* os) { *os << c.name; }

class LiveUpdates : public testing::TestWithParam<Gesture> {};

// Each case runs the whole cycle: record the bundle's state, open the live update, write, close
// it, then push one command and undo it. The bundle must end as it began whether or not the
// gesture changed a value.
TEST_P(LiveUpdates, EndReportsAChangeOnlyWhenAValueChanged) {
  Ref<ZRCoreStackCtrlr> ctrlr(stacktest::makeStack({stacktest::kEffects}));
  ZRCoreStackBundle* bundle = stacktest::addBundle(ctrlr, stacktest::kEffects, GetParam().bundleClass);
  ZRCoreStackBundle* other = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_blur");
  QUndoStack stack;
  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, ZRCoreStackGroupFromBundle(bundle), bundle);
  // The original state has to be recorded before the first write, or undo would bring back a value
  // from the middle of the gesture.
  command->loadOrigInfoFromBundle(bundle);
  // The test keeps its own copy to compare with after the undo, independent of what the command
  // does with its dictionary.
  stacktest::CF<CFDictionaryRef> before(CFDictionaryCreateCopy(nullptr, command->origInfo()));

  ctrlr->beginLiveUpdate(bundle);
  EXPECT_TRUE(ctrlr->liveUpdate());
  ctrlr->beginLiveUpdate(bundle);  // a second begin of the same gesture changes nothing
  GetParam().writes(bundle->stackItemAtIndex(0), other->stackItemAtIndex(0));
  EXPECT_EQ(0, stack.count()) << "live writes make no undo step";
  EXPECT_EQ(GetParam().changed, ctrlr->endLiveUpdate());
  EXPECT_FALSE(ctrlr->liveUpdate());
  // A second end returns false even in the case where the first returned true, so the result of a
  // gesture can be read only once.
  EXPECT_FALSE(ctrlr->endLiveUpdate()) << "nothing open";

  // QUndoStack::push calls redo at once, while the bundle already holds the gesture's values, so
  // the flag must be set before the push.
  command->applied = true;
  // The undo stack owns the command from here on and deletes it.
  stack.push(command);
  EXPECT_EQ(1, stack.count());
  stack.undo();
  stacktest::CF<CFMutableDictionaryRef> undone;
  ASSERT_EQ(0, bundle->createInfoUndo(undone.out()));
  EXPECT_TRUE(CFEqual(before, undone));
}

// The result depends on the values at begin and end, not on the number of writes, and only on the
// bundle given to beginLiveUpdate: setting the other bundle's radius to 12 still gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveUpdates,
    testing::Values(
        Gesture{"NoWrite", "bundle_vintage", [](ZRCoreStackItem*, ZRCoreStackItem*) {}, false},
        Gesture{"ManyWrites", "bundle_vintage",
                [](ZRCoreStackItem* item, ZRCoreStackItem*) {
                  // Three writes in one gesture, ending at 0.4 instead of the starting 0, count as
                  // a single change.
                  for (float v : {0.1f, 0.2f, 0.4f}) item->setParamFloat(CFSTR(ZRPARAM_VintageAmount), v);
                },
                true},
        Gesture{"WrittenAndBroughtBack", "bundle_vintage",
                [](ZRCoreStackItem* item, ZRCoreStackItem*) {
                  item->setParamFloat(CFSTR(ZRPARAM_VintageAmount), 0.3f);
                  // This relies on a new bundle's amount being 0: the value goes from 0 to 0.3 and
                  // back, so the end finds no difference.
                  item->setParamFloat(CFSTR(ZRPARAM_VintageAmount), 0.0f);
                },
                false},
        Gesture{"OnlyAPreviewSwitch", "bundle_noise_reduction",
                [](ZRCoreStackItem* item, ZRCoreStackItem*) {
                  // The write itself must succeed; otherwise the expected false could come from a
                  // refused write instead of from the switch not counting as a change.
                  EXPECT_TRUE(item->setParamBool(CFSTR(ZRPARAM_NoiseReductionShowEdgesOnly), true));
                },
                false},
        Gesture{"AnotherBundleWritten", "bundle_vintage",
                [](ZRCoreStackItem*, ZRCoreStackItem* other) { other->setParamInt(CFSTR(ZRPARAM_GaussianBlurRadius), 12); },
                false}),
    [](const testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

}  // namespace
