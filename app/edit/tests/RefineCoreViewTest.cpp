// The refine brush of the core view: a stroke over the target adjustment's mask adds one
// refine step after the mask painted so far, has it refined once (with the brush mode's
// flags) and is one undo step whose redo takes the kept pixels back without refining
// again; a stroke that cannot be refined leaves the mask as it was and no step.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"

#include "KLRefineBrushToolCtrlr2.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackMaskBundleRefine.h"

#include <HBX/HBXUndoStack.h>
#include <ZRTestSupport.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using edittest::Ref;

constexpr int32_t kWidth = 96, kHeight = 64;
constexpr float kRefined = 0.25f;

__ZRImage* greyPhoto() {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 8, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  return image;
}

// The largest value of a one-plane image within a rectangle.
float largest(__ZRImage* image, ZRRect rect) {
  rect = ZRRectIntersect(rect, ZRImageGetBounds(image));
  std::vector<float> values(size_t(zreffects::pixelCount(rect)));
  EXPECT_EQ(0, zreffects::readPixels(image, zreffects::FloatView{values.data(), rect, 1, rect.width}));
  return values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
}

// Runs the refinement on this thread so that a test can see what it was given.
class Tool : public KLRefineBrushToolCtrlr2 {
 public:
  Tool() : KLRefineBrushToolCtrlr2(KLToolServices(apptest::context())) {}

 protected:
  int32_t runConfiguration(PCStackConfig& config, bool synchronous) override {
    (void)synchronous;
    return KLRefineBrushToolCtrlr2::runConfiguration(config, true);
  }
};

class refine_coreview : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mStack.reset(edittest::NewStack(kWidth, kHeight).take());
    mStack->setModelID(QStringLiteral("refine-coreview-photo"));
    __ZRImage* photo = greyPhoto();
    mStack->setBaseImage(photo);
    ZRImageRelease(photo);
    mBundle = edittest::AddBundle(mStack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
    ASSERT_NE(nullptr, mBundle);
    mStack->setTargetBundle(mBundle);
    // The mask painted so far: the left third of the photo.
    ZRCoreStackMaskGroup* mask = nullptr;
    ASSERT_EQ(0, mBundle->makeMask(mask));
    auto* painted = dynamic_cast<ZRCoreStackMaskBundleBrush*>(mask->maskBundleAtIndex(0));
    ASSERT_NE(nullptr, painted);
    ZRCoreFilterBrushMaskParams params;
    params.paintMode = kZRCorePaintModeIn;
    params.imageRect = mStack->origImageRectAt100();
    ASSERT_EQ(0, painted->beginStroke(params, StrokeElement{{10, 32}, 24, 26, 1.0f, Qt::NoModifier}));

    ZRCoreStackMaskBundleRefine::setRefiner([this](__ZRImage*, __ZRImage*, ZRRect bounds, __ZRImage*,
                                                   __ZRImage* mask, int32_t flags, __ZRProgress*) {
      ++mRefinements;
      mFlags = flags;
      mPaintedSoFar = largest(mask, ZRRect{0, 0, 30, kHeight});
      if (mAnswer != 0) return mAnswer;
      __ZRImage* fill = nullptr;
      int32_t result = ZRImageCreateWithParams2(bounds, 32, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &fill);
      if (result != 0) return result;
      const float value = kRefined;
      ZRImageFillColor(fill, &value, 0, 0);
      result = ZRImageBlit(fill, bounds, mask, bounds, 1);
      ZRImageRelease(fill);
      return result;
    });
    mTool = new Tool();
    mTool->setStackCtrlr(mStack.get());
    mTool->SetUndoStack(&mUndo);
    mTool->setBrushSize(20);
  }
  void TearDown() override {
    mUndo.clear();
    mTool->Release();
    ZRCoreStackMaskBundleRefine::setRefiner({});
  }
  void stroke(QPointF from, QPointF to) {
    const auto send = [this](QEvent::Type type, QPointF at) {
      QMouseEvent event(type, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      if (type == QEvent::MouseButtonPress) mTool->handleMouseDown(&event);
      else if (type == QEvent::MouseMove) mTool->handleMouseMove(&event);
      else mTool->handleMouseUp(&event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
  }
  int maskSteps() const { return mBundle->maskGroup() ? mBundle->maskGroup()->childCount() : 0; }
  ZRCoreStackMaskBundleRefine* refineStep() const {
    ZRCoreStackMaskGroup* mask = mBundle->maskGroup();
    return mask ? dynamic_cast<ZRCoreStackMaskBundleRefine*>(mask->maskBundleAtIndex(mask->childCount() - 1))
                : nullptr;
  }

  Ref<PCStackCtrlr> mStack;
  ZRCoreStackBundle* mBundle = nullptr;  // lent by the stack
  HBXUndoStack mUndo;
  Tool* mTool = nullptr;  // one reference
  int mRefinements = 0;
  int32_t mFlags = -1;
  int32_t mAnswer = 0;
  float mPaintedSoFar = -1.0f;
};

TEST_F(refine_coreview, AStrokeRefinesTheMaskSoFarOnceAndIsOneStepThatRedoesFromTheKeptPixels) {
  struct Case {
    ZRBrushMode mode;
    int32_t flags;
  };
  for (const Case& c : {Case{kZRBrushModePaintIn, 1}, Case{kZRBrushModePaintOut, 2}}) {
    SCOPED_TRACE(c.flags);
    mUndo.clear();
    mRefinements = 0;
    mTool->setBrushMode(c.mode);
    EXPECT_EQ(c.flags, mTool->flags());
    ASSERT_EQ(1, maskSteps());
    // Across the painted edge.
    stroke(QPointF(30, 32), QPointF(40, 32));

    ASSERT_EQ(1, mUndo.count());
    ASSERT_EQ(2, maskSteps()) << "the refinement follows the painted mask";
    ZRCoreStackMaskBundleRefine* refine = refineStep();
    ASSERT_NE(nullptr, refine);
    EXPECT_EQ(c.flags, refine->flags());
    EXPECT_EQ(1, mRefinements);
    EXPECT_EQ(c.flags, mFlags);
    EXPECT_GT(mPaintedSoFar, 0.5f) << "the refiner saw the mask as painted so far";
    ASSERT_EQ(1, refine->strokes().size());
    EXPECT_EQ(2, refine->strokes()[0].elements().size()) << "the press and the move";

    // Undo takes the step out of the mask; redo puts it back with its pixels, which a
    // render takes from the store.
    mUndo.undo();
    EXPECT_EQ(1, maskSteps());
    EXPECT_EQ(nullptr, refineStep());
    mUndo.redo();
    ASSERT_EQ(2, maskSteps());
    ZRCoreStackCreateImageParams params;
    params.modelID = mStack->modelID();
    ZRCoreImage* mask = nullptr;
    ASSERT_EQ(0, mStack->createBundleMaskImage(mBundle, params, mask));
    mask->Release();
    EXPECT_EQ(1, mRefinements) << "the kept pixels serve the redo";
    EXPECT_TRUE(refineStep()->hasPixels());
    mUndo.undo();
  }
}

TEST_F(refine_coreview, AStrokeThatCannotBeRefinedLeavesTheMaskAndNoStep) {
  struct Case {
    const char* name;
    bool target;         // the stack has a target bundle
    int32_t answer;      // the refiner's code
    QPointF at;          // where the stroke is drawn
    int32_t loggedCode;  // logged event, 0 for none
    int refinements;
  };
  const Case cases[] = {
      {"no target", false, 0, {30, 32}, 1026, 0},
      {"off the photo", true, 0, {-400, -400}, 0, 0},
      {"cancelled", true, 1007, {30, 32}, 0, 1},
      {"refinement failed", true, 1027, {30, 32}, 1027, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRefinements = 0;
    mAnswer = c.answer;
    mStack->setTargetBundle(c.target ? mBundle : nullptr);
    zrtest::LogCapture log;
    stroke(c.at, c.at + QPointF(4, 0));
    EXPECT_EQ(0, mUndo.count());
    EXPECT_EQ(1, maskSteps());
    EXPECT_EQ(nullptr, refineStep());
    EXPECT_EQ(c.refinements, mRefinements);
    if (c.loggedCode) {
      EXPECT_EQ(1, log.events(c.loggedCode)) << log.all();
    } else {
      EXPECT_EQ(0, log.total()) << log.all();
    }
  }
}

}  // namespace
