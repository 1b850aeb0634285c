// Masks of bundles through the controller: made on demand, inverted, copied and pasted as
// independent copies, reset, turned into luminosity masks; strokes recorded with their
// before and after states and bounded in size.
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include "StackTestSupport.h"

#include <ZRImaging/ZRPreviewBugModel.h>

#include <QUndoStack>

namespace {

using stacktest::Ref;

// The class ids of a mask's bundles, in order ("none" without a mask).
std::string kinds(ZRCoreStackBundle* bundle) {
  if (!bundle->maskGroup()) return "none";
  std::string text;
  for (int32_t i = 0; i < bundle->maskGroup()->childCount(); ++i) {
    // The first fifteen characters of each class ID are cut off, so tests compare only its tail.
    // The space goes before every entry but the first.
    text += (i ? " " : "") + bundle->maskGroup()->nodeAtIndex(i)->classID().mid(15).toStdString();
  }
  return text;
}

// Each test gets a fresh stack with two effects bundles, which accept masks, and one develop
// bundle, which refuses them with 1025.
class StackMasks : public testing::Test {
 protected:
  void SetUp() override {
    ctrlr.reset(stacktest::makeStack({stacktest::kEffects, stacktest::kDevelop}));
    a = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_vintage");
    b = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_blur");
    develop = stacktest::addBundle(ctrlr, stacktest::kDevelop, "bundle_color_tone");
  }
  Ref<ZRCoreStackCtrlr> ctrlr;
  // The fixture releases none of these three pointers; it holds on to the stack through ctrlr
  // alone.
  ZRCoreStackBundle* a = nullptr;
  ZRCoreStackBundle* b = nullptr;
  ZRCoreStackBundle* develop = nullptr;
};

TEST_F(StackMasks, MaskOperations) {
  EXPECT_EQ("none", kinds(a));
  EXPECT_EQ(0, ctrlr->invertMask(a));
  EXPECT_EQ("brush invert", kinds(a)) << "a missing mask is made first";
  // A second inversion removes the invert bundle instead of appending another one.
  EXPECT_EQ(0, ctrlr->invertMask(a));
  EXPECT_EQ("brush", kinds(a)) << "inverting twice gives the mask back";

  ZRCoreStackMaskGroup* copied = nullptr;
  EXPECT_EQ(1016, ctrlr->copyMask(b, copied)) << "nothing to copy";
  // The mask is a lone brush again here, so this inversion gives the copy two bundles and lets the
  // later reset of a be told apart from b.
  ctrlr->invertMask(a);
  ASSERT_EQ(0, ctrlr->copyMask(a, copied));
  Ref<ZRCoreStackMaskGroup> copy(copied);
  EXPECT_EQ(0, ctrlr->pasteMask(b, copy));
  EXPECT_EQ("brush invert", kinds(b));
  // Resetting leaves a plain brush rather than no mask at all.
  ctrlr->resetMask(a);
  EXPECT_EQ("brush", kinds(a));
  EXPECT_EQ("brush invert", kinds(b)) << "a pasted mask is a copy of its own";
  EXPECT_EQ(0, ctrlr->pasteMask(a, copy));
  EXPECT_TRUE(*a->maskGroup() == *b->maskGroup());

  EXPECT_EQ(0, ctrlr->makeLuminosityMask(a));
  // The mask was "brush invert" after the paste, so the invert bundle is gone and the luminosity
  // bundle comes ahead of the brush.
  EXPECT_EQ("luminosity brush", kinds(a));
  EXPECT_TRUE(a->maskGroup()->usesPixels());

  EXPECT_EQ(1025, ctrlr->pasteMask(develop, copy)) << "the develop bundle takes no mask";
  // Inverting makes a missing mask on other bundles, so the refusal has to come before anything is
  // created.
  EXPECT_EQ(1025, ctrlr->invertMask(develop));
  EXPECT_EQ("none", kinds(develop));
}

TEST_F(StackMasks, StrokesKeepTheMaskBeforeAndAfter) {
  StrokeElement point;
  point.outerRadius = 3;
  EXPECT_EQ(1016, ctrlr->beginStroke({}, point)) << "no target";
  // Without an open stroke the answer is 1005, unlike the 1016 that beginning one without a target
  // gives.
  EXPECT_EQ(1005, ctrlr->addToStroke(point));
  EXPECT_EQ(1005, ctrlr->endStroke());

  ctrlr->setTargetBundle(a);
  ASSERT_EQ(0, ctrlr->beginStroke({}, point));
  for (int i = 1; i < 10; ++i) {
    point.position = {float(i), float(i)};
    ASSERT_EQ(0, ctrlr->addToStroke(point));
  }
  ASSERT_EQ(0, ctrlr->endStroke());
  auto* brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(a->maskGroup()->nodeAtIndex(0));
  ASSERT_NE(nullptr, brush);
  ASSERT_EQ(1, brush->strokeCount());
  // The point given to beginStroke counts as the first element, and the loop adds nine more.
  EXPECT_EQ(10, brush->strokeAt(0).elements().size());
  // The bundle had no mask when the stroke began, yet a before state exists; a bug edit begun the
  // same way leaves it null.
  ASSERT_NE(nullptr, a->strokeBefore());
  ASSERT_NE(nullptr, a->strokeAfter());
  EXPECT_TRUE(*a->strokeAfter() == *a->maskGroup());
  EXPECT_FALSE(*a->strokeBefore() == *a->maskGroup());
  EXPECT_EQ(nullptr, a->strokeBefore()->parent()) << "the before and after groups are detached copies";
}

// A round bug model at a relative centre (+1).
__ZRPreviewBugModel* roundBug(float x, float y) {
  // The caller owns the new model and has to release it, even after a bundle has taken it as a
  // bug.
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  ZRPreviewBugModelSetBugShape(model, kZRPreviewBugShapeRound);
  ZRPreviewBugModelSetBugCenterRI(model, ZRPointF{x, y});
  return model;
}

TEST_F(StackMasks, BugEditsNeedATargetThatTakesMasks) {
  __ZRPreviewBugModel* model = roundBug(0.5f, 0.5f);
  EXPECT_EQ(1016, ctrlr->startBug());
  // The target is checked before the model: the same model gives 1016 without a target and 1025
  // with the develop bundle.
  EXPECT_EQ(1016, ctrlr->addBug(model));
  EXPECT_EQ(1016, ctrlr->deleteBug(model));
  ctrlr->setTargetBundle(develop);
  EXPECT_EQ(1025, ctrlr->startBug());
  EXPECT_EQ(1025, ctrlr->addBug(model));
  EXPECT_EQ("none", kinds(develop));
  ctrlr->setTargetBundle(a);
  EXPECT_EQ(1005, ctrlr->addBug(nullptr));
  EXPECT_EQ(1005, ctrlr->deleteBug(model)) << "not a bug of the target";
  EXPECT_EQ(1005, a->endBug()) << "no edit is open";
  ZRPreviewBugModelRelease(model);
}

TEST_F(StackMasks, ABugEditIsOneUndoStepFromNoMaskToTheBugAndBack) {
  ctrlr->setTargetBundle(a);
  ASSERT_EQ(0, ctrlr->startBug());
  EXPECT_EQ(nullptr, a->strokeBefore()) << "no mask before the edit";
  __ZRPreviewBugModel* model = roundBug(0.25f, 0.75f);
  ASSERT_EQ(0, ctrlr->addBug(model));
  EXPECT_EQ(1, a->bugCount());
  EXPECT_EQ(model, a->bugModelAtIndex(0)) << "the model is kept, not copied";
  EXPECT_EQ(model, a->selectedBug());
  // An edit of the model reaches the stored shape through invalidateBug.
  ZRPreviewBugModelSetBugCenterRI(model, ZRPointF{0.5f, 0.5f});
  // The centre moves from (0.25, 0.75) to (0.5, 0.5) after the bug was added; the values read back
  // after the redo show that the move was stored.
  ctrlr->invalidateBug(model);
  ASSERT_EQ(0, a->endBug());
  EXPECT_FALSE(a->bugEditOpen());
  ASSERT_NE(nullptr, a->strokeAfter());
  EXPECT_TRUE(*a->strokeAfter() == *a->maskGroup());

  QUndoStack undo;
  auto* command = new ZRCoreStackCmdBundleChange(ctrlr, ZRCoreStackGroupFromBundle(a), a);
  // This is null because the edit began without a mask, and undo therefore has to remove the whole
  // mask, not just the bug.
  command->setOrigMask(a->strokeBefore());
  command->setMask(a->strokeAfter());
  // QUndoStack::push calls redo at once, and the edit is already in the bundle, so the command is
  // marked as applied before it is pushed.
  command->applied = true;
  undo.push(command);
  EXPECT_EQ(1, a->bugCount());
  undo.undo();
  EXPECT_EQ("none", kinds(a)) << "undo takes the mask away again";
  EXPECT_EQ(nullptr, a->selectedBug());
  undo.redo();
  // Redo brings the bug back from the after state with a different model object, so the pointer
  // held here no longer identifies it.
  ASSERT_EQ(1, a->bugCount());
  EXPECT_EQ(nullptr, a->selectedBug()) << "the old model is no bug of the new mask";
  const ZRPointF centre = ZRPreviewBugModelGetBugCenterRI(a->bugModelAtIndex(0));
  EXPECT_FLOAT_EQ(0.5f, centre.x);
  EXPECT_FLOAT_EQ(0.5f, centre.y);
  ZRPreviewBugModelRelease(model);
}

TEST_F(StackMasks, BugsAreCountedDeletedAndHeldToTheMaximum) {
  ctrlr->setTargetBundle(a);
  // The maximum is static and outlives this test's bundles, which is why it is set again at the
  // end.
  ZRCoreStackBundle::setMaximumBugs(2);
  __ZRPreviewBugModel* first = roundBug(0.2f, 0.2f);
  __ZRPreviewBugModel* second = roundBug(0.4f, 0.4f);
  __ZRPreviewBugModel* third = roundBug(0.6f, 0.6f);
  ASSERT_EQ(0, ctrlr->invertMask(a));  // bugs are counted among other mask bundles
  EXPECT_EQ(0, ctrlr->addBug(first));
  // Only one of two places is taken, so this refusal comes from the duplicate and not from the
  // maximum, which answers 1025.
  EXPECT_EQ(1005, ctrlr->addBug(first)) << "one model is one bug";
  EXPECT_EQ(0, ctrlr->addBug(second));
  EXPECT_EQ(1025, ctrlr->addBug(third));
  EXPECT_EQ(2, a->bugCount());
  // Bug indexes skip other mask bundles: with a brush and an invert bundle present, the two bugs
  // are still 0 and 1.
  EXPECT_EQ(second, a->bugModelAtIndex(1));
  EXPECT_EQ(nullptr, a->bugModelAtIndex(2));
  EXPECT_EQ(nullptr, a->bugModelAtIndex(-1));
  // The refused third model did not take over the selection.
  EXPECT_EQ(second, a->selectedBug());
  EXPECT_EQ(0, ctrlr->deleteBug(second));
  EXPECT_EQ(nullptr, a->selectedBug()) << "a deleted bug is no longer selected";
  EXPECT_EQ(1, a->bugCount());
  EXPECT_EQ(first, a->bugModelAtIndex(0));
  // A stored shape read again keeps the model a tool holds, with the new values.
  ZRCoreStackMaskBundleBug* bug = a->bugBundleForModel(first);
  ASSERT_NE(nullptr, bug);
  __ZRPreviewBugModel* moved = roundBug(0.9f, 0.1f);
  CFDictionaryRef shape = ZRPreviewBugModelCreateDictionaryFromModel(moved);
  ASSERT_EQ(0, bug->setShape(shape));
  CFRelease(shape);
  // The pointer is unchanged while its centre is now the one from the dictionary, so the shape was
  // written into the existing model.
  EXPECT_EQ(first, bug->bugModel());
  EXPECT_FLOAT_EQ(0.9f, ZRPreviewBugModelGetBugCenterRI(first).x);
  ZRCoreStackBundle::setMaximumBugs(6);
  // These are the test's own references, including those to models that were deleted from the mask
  // or never added.
  for (__ZRPreviewBugModel* model : {first, second, third, moved}) ZRPreviewBugModelRelease(model);
}

TEST(StackStroke, HoldsABoundedNumberOfPoints) {
  ZRCoreStackStroke stroke;
  StrokeElement point;
  point.innerRadius = -4;
  point.outerRadius = 1e20f;
  point.opacity = 7;
  // Out-of-range values do not make a point fail, and identical points are not merged, so the same
  // point fills the stroke to its limit.
  for (int32_t i = 0; i < ZRCoreStackStroke::kMaxElements; ++i) ASSERT_TRUE(stroke.addElement(point));
  EXPECT_FALSE(stroke.addElement(point));
  const StrokeElement& kept = stroke.elements().first();
  // Values are clamped as they are stored: -4 becomes 0, 1e20 becomes kMaxRadius and an opacity of
  // 7 becomes 1.
  EXPECT_EQ(0.0f, kept.innerRadius);
  EXPECT_EQ(ZRCoreStackStroke::kMaxRadius, kept.outerRadius);
  EXPECT_EQ(1.0f, kept.opacity);
}

}  // namespace
