// Masks of bundles through the controller: made on demand, inverted, copied and pasted as
// independent copies, reset, turned into luminosity masks; strokes recorded with their
// before and after states and bounded in size.
#include <ZRQtCore/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtCore/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtCore/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtCore/ZRCoreStackMaskGroup.h>

#include "StackTestSupport.h"

namespace {

using stacktest::Ref;

// The class ids of a mask's bundles, in order ("none" without a mask).
std::string kinds(ZRCoreStackBundle* bundle) {
  if (!bundle->maskGroup()) return "none";
  std::string text;
  for (int32_t i = 0; i < bundle->maskGroup()->childCount(); ++i) {
    text += (i ? " " : "") + bundle->maskGroup()->nodeAtIndex(i)->classID().mid(15).toStdString();
  }
  return text;
}

class StackMasks : public testing::Test {
 protected:
  void SetUp() override {
    ctrlr.reset(stacktest::makeStack({stacktest::kEffects, stacktest::kDevelop}));
    a = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_vintage");
    b = stacktest::addBundle(ctrlr, stacktest::kEffects, "bundle_blur");
    develop = stacktest::addBundle(ctrlr, stacktest::kDevelop, "bundle_color_tone");
  }
  Ref<ZRCoreStackCtrlr> ctrlr;
  ZRCoreStackBundle* a = nullptr;
  ZRCoreStackBundle* b = nullptr;
  ZRCoreStackBundle* develop = nullptr;
};

TEST_F(StackMasks, MaskOperations) {
  EXPECT_EQ("none", kinds(a));
  EXPECT_EQ(0, ctrlr->invertMask(a));
  EXPECT_EQ("brush invert", kinds(a)) << "a missing mask is made first";
  EXPECT_EQ(0, ctrlr->invertMask(a));
  EXPECT_EQ("brush", kinds(a)) << "inverting twice gives the mask back";

  ZRCoreStackMaskGroup* copied = nullptr;
  EXPECT_EQ(1016, ctrlr->copyMask(b, copied)) << "nothing to copy";
  ctrlr->invertMask(a);
  ASSERT_EQ(0, ctrlr->copyMask(a, copied));
  Ref<ZRCoreStackMaskGroup> copy(copied);
  EXPECT_EQ(0, ctrlr->pasteMask(b, copy));
  EXPECT_EQ("brush invert", kinds(b));
  ctrlr->resetMask(a);
  EXPECT_EQ("brush", kinds(a));
  EXPECT_EQ("brush invert", kinds(b)) << "a pasted mask is a copy of its own";
  EXPECT_EQ(0, ctrlr->pasteMask(a, copy));
  EXPECT_TRUE(*a->maskGroup() == *b->maskGroup());

  EXPECT_EQ(0, ctrlr->makeLuminosityMask(a));
  EXPECT_EQ("luminosity brush", kinds(a));
  EXPECT_TRUE(a->maskGroup()->usesPixels());

  EXPECT_EQ(1025, ctrlr->pasteMask(develop, copy)) << "the develop bundle takes no mask";
  EXPECT_EQ(1025, ctrlr->invertMask(develop));
  EXPECT_EQ("none", kinds(develop));
}

TEST_F(StackMasks, StrokesKeepTheMaskBeforeAndAfter) {
  StrokeElement point;
  point.outerRadius = 3;
  EXPECT_EQ(1016, ctrlr->beginStroke({}, point)) << "no target";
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
  EXPECT_EQ(10, brush->strokeAt(0).elements().size());
  ASSERT_NE(nullptr, a->strokeBefore());
  ASSERT_NE(nullptr, a->strokeAfter());
  EXPECT_TRUE(*a->strokeAfter() == *a->maskGroup());
  EXPECT_FALSE(*a->strokeBefore() == *a->maskGroup());
  EXPECT_EQ(nullptr, a->strokeBefore()->parent()) << "the before and after groups are detached copies";
}

TEST(StackStroke, HoldsABoundedNumberOfPoints) {
  ZRCoreStackStroke stroke;
  StrokeElement point;
  point.innerRadius = -4;
  point.outerRadius = 1e20f;
  point.opacity = 7;
  for (int32_t i = 0; i < ZRCoreStackStroke::kMaxElements; ++i) ASSERT_TRUE(stroke.addElement(point));
  EXPECT_FALSE(stroke.addElement(point));
  const StrokeElement& kept = stroke.elements().first();
  EXPECT_EQ(0.0f, kept.innerRadius);
  EXPECT_EQ(ZRCoreStackStroke::kMaxRadius, kept.outerRadius);
  EXPECT_EQ(1.0f, kept.opacity);
}

}  // namespace
