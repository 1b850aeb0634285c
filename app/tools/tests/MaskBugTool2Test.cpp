// The editing module's mask bug tool on the core view: presses that add, select and drag
// bugs, each edit one undo step (and a click that changes nothing none), the six-bug
// limit, live edits from the bar, the buttons, the hover cursors and keys.
#include "EditCommandsTestSupport.h"
#include "AppServicesForTests.h"
#include "KLCursorChanger.h"
#include "KLEmitter.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugToolCtrlr2.h"
#include "MaskBugTestSupport.h"
#include "PCModel.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "../../../frameworks/qtcore/view/tests/ViewTestSupport.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeDoc.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class Cursors : public KLCursorChanger {
 public:
  void setArrowCursor() override { last = "arrow"; }
  void setArrows0Cursor() override { last = "arrows0"; }
  void setArrows45Cursor() override { last = "arrows45"; }
  void setArrows90Cursor() override { last = "arrows90"; }
  void setArrows135Cursor() override { last = "arrows135"; }
  void setHandPointingCursor() override { last = "hand"; }
  void setMaskingBugAddCursor() override { last = "add"; }
  std::string last;
};

constexpr float kWidth = 600, kHeight = 400;

class maskbug_tool2 : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    maskbugtest::installFactoryPresets();
    stack.reset(edittest::NewStack(kWidth, kHeight).take());
    bundle = edittest::AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
    ASSERT_NE(nullptr, bundle);
    stack->setTargetBundle(bundle);
    provider.reset(new viewtest::FakeProvider(ZRRectF{0, 0, kWidth, kHeight}));
    view.reset(new ZRCoreViewController());
    view->setViewSize(QSize(int(kWidth), int(kHeight)));
    view->setDataProvider(provider, true);
    doc.setViewController(view);
    tool = new KLMaskBugToolCtrlr2(KLToolServices(apptest::context()));
    ASSERT_EQ(0, tool->Init(nullptr, &cursors, nullptr, &doc));
    tool->setStackCtrlr(stack.get());
    tool->SetUndoStack(&undo);
    bar = new KLMaskBugOptionsBar(KLToolServices(apptest::context()), nullptr, nullptr);
    tool->setTOB(bar);
    ASSERT_EQ(static_cast<KLMaskBugBarTool*>(tool), bar->maskBugToolCtrlr());
  }
  void TearDown() override {
    tool->setTOB(nullptr);
    bar->Release();
    tool->Release();
    viewtest::waitForRenders(view);
    doc.setViewController(nullptr);
  }

  // Pointer input at a point of the photo (world coordinates at 100 %).
  void mouse(QEvent::Type type, float x, float y) {
    const ZRPointF local = tool->bugOverlay()->worldToLocal100(ZRPointF{x, y});
    QMouseEvent event(type, QPointF(local.x, local.y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    tool->bugOverlay()->mouseEvent(&event);
  }
  void click(float x, float y) {
    mouse(QEvent::MouseMove, x, y);
    mouse(QEvent::MouseButtonPress, x, y);
    mouse(QEvent::MouseButtonRelease, x, y);
  }
  void dragFrom(float x, float y, float toX, float toY) {
    mouse(QEvent::MouseMove, x, y);
    mouse(QEvent::MouseButtonPress, x, y);
    mouse(QEvent::MouseMove, toX, toY);
    mouse(QEvent::MouseButtonRelease, toX, toY);
  }
  // New bugs are small round ones, so bugs placed side by side are hit apart (a linear
  // bug's line crosses the whole picture).
  void smallRoundTemplate() {
    tool->SetShape(kZRPreviewBugShapeRound);
    tool->SetHorzExtentPercent(0.03f);
    tool->SetVertExtentPercent(0.03f);
  }
  ZRPointF centreOf(int index) { return ZRPreviewBugModelGetBugCenterRI(bundle->bugModelAtIndex(index)); }
  // The edit left nothing behind for a later step to take.
  void expectNoEditLeft() {
    EXPECT_FALSE(bundle->bugEditOpen());
    EXPECT_EQ(nullptr, bundle->strokeBefore());
    EXPECT_EQ(nullptr, bundle->strokeAfter());
    EXPECT_FALSE(tool->LiveEditOpen());
  }

  edittest::Ref<PCStackCtrlr> stack;
  ZRCoreStackBundle* bundle = nullptr;
  viewtest::Ref<viewtest::FakeProvider> provider;
  viewtest::Ref<ZRCoreViewController> view;
  FakeDoc doc;
  Cursors cursors;
  KLMaskBugToolCtrlr2* tool = nullptr;
  KLMaskBugOptionsBar* bar = nullptr;
  HBXUndoStack undo;
};

TEST_F(maskbug_tool2, APressAddsABugThatTheDragMovesInOneUndoStep) {
  mouse(QEvent::MouseMove, 300, 200);
  EXPECT_EQ("add", cursors.last);
  mouse(QEvent::MouseButtonPress, 300, 200);
  ASSERT_EQ(1, bundle->bugCount());
  EXPECT_TRUE(tool->Dragging());
  EXPECT_EQ("hand", cursors.last);
  EXPECT_EQ(bundle->bugModelAtIndex(0), tool->SelectedBug()) << "the new bug is selected";
  EXPECT_FLOAT_EQ(0.5f, centreOf(0).x);
  EXPECT_FLOAT_EQ(0.5f, centreOf(0).y);
  mouse(QEvent::MouseMove, 330, 220);
  mouse(QEvent::MouseButtonRelease, 330, 220);
  EXPECT_FALSE(tool->Dragging());
  EXPECT_NEAR(0.55f, centreOf(0).x, 1e-5f);
  EXPECT_NEAR(0.55f, centreOf(0).y, 1e-5f);
  EXPECT_EQ(1, undo.count()) << "adding and dragging is one step";
  expectNoEditLeft();

  // A click on the bug's centre mark selects it and drags it as its body; a click that
  // moves nothing is no step.
  mouse(QEvent::MouseMove, 330, 220);
  mouse(QEvent::MouseButtonPress, 330, 220);
  EXPECT_EQ(kZRPreviewBugPartBody, tool->HitRecord().part);
  mouse(QEvent::MouseButtonRelease, 330, 220);
  EXPECT_EQ(1, undo.count());
  expectNoEditLeft();

  dragFrom(330, 220, 300, 200);
  EXPECT_EQ(2, undo.count());
  undo.undo();
  ASSERT_EQ(1, bundle->bugCount());
  EXPECT_NEAR(0.55f, centreOf(0).x, 1e-5f);
  undo.undo();
  EXPECT_EQ(0, bundle->bugCount());
  EXPECT_EQ(nullptr, bundle->maskGroup()) << "the first bug made the mask; its undo takes it away";
  // A hover kept from before the undo hits nothing: the press adds a new bug.
  mouse(QEvent::MouseButtonPress, 300, 200);
  mouse(QEvent::MouseButtonRelease, 300, 200);
  EXPECT_EQ(1, bundle->bugCount());
  undo.undo();
  undo.redo();
  ASSERT_EQ(1, bundle->bugCount());
  EXPECT_FLOAT_EQ(0.5f, centreOf(0).x);
}

TEST_F(maskbug_tool2, SixBugsAtMostWhilePressesOnABugStillDragIt) {
  QSignalSpy warned(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMaxMaskBugs);
  smallRoundTemplate();
  EXPECT_FALSE(bar->deleteButton()->isEnabled());
  for (int i = 0; i < 6; ++i) click(50.0f + 100.0f * i, 100);
  ASSERT_EQ(6, bundle->bugCount());
  EXPECT_EQ(6, undo.count());
  EXPECT_FALSE(bar->addButton()->isEnabled());
  EXPECT_TRUE(bar->deleteButton()->isEnabled());
  tool->TOBAddBugButtonClicked();
  click(300, 350);
  EXPECT_EQ(2, warned.count());
  EXPECT_EQ(6, bundle->bugCount());
  EXPECT_EQ(6, undo.count());
  dragFrom(250, 100, 250, 300);
  EXPECT_EQ(7, undo.count());
  EXPECT_NEAR(0.75f, centreOf(2).y, 1e-5f);
  EXPECT_EQ(2, warned.count());
}

TEST_F(maskbug_tool2, BarEditsOfASelectedBugAreOneStepPerEdit) {
  // Without a selected bug the bar's values go to the template and make no step.
  tool->TOBOpacitySliderChanging(40);
  tool->TOBOpacitySliderChanged(40);
  EXPECT_EQ(40, tool->MaskOpacity());
  EXPECT_EQ(0, undo.count());
  tool->TOBAddBugButtonClicked();
  ASSERT_EQ(1, bundle->bugCount());
  __ZRPreviewBugModel* bug = bundle->bugModelAtIndex(0);
  EXPECT_EQ(40, int(ZRPreviewBugModelGetMaskOpacityPercent(bug) * 100 + 0.5f)) << "a copy of the template";
  EXPECT_EQ(ZRPointF({0.5f, 0.5f}).x, ZRPreviewBugModelGetBugCenterRI(bug).x);
  ASSERT_EQ(1, undo.count());

  struct Edit {
    const char* name;
    std::function<void()> gesture;
  };
  const Edit edits[] = {
      {"opacity drag",
       [&] {
         for (int v : {50, 60, 70}) tool->TOBOpacitySliderChanging(v);
         tool->TOBOpacitySliderChanged(70);
         tool->TOBOpacitySliderReleased();
       }},
      {"feather drag closed by its release",
       [&] {
         for (int v : {10, 20}) tool->TOBFeatherSliderChanging(v);
         tool->TOBFeatherSliderReleased();
       }},
      {"feather change", [&] { tool->TOBFeatherSliderChanged(35); }},
      {"shape",
       [&] {
         tool->TOBBugShapePopupChanging(kZRPreviewBugShapeRound);
         tool->TOBBugShapePopupChanged(kZRPreviewBugShapeRoundInverted);
       }},
      {"preset", [&] { tool->TOBBugPresetChanged(1); }},
  };
  int steps = 1;
  for (const Edit& e : edits) {
    e.gesture();
    EXPECT_EQ(++steps, undo.count()) << e.name;
    expectNoEditLeft();
  }
  EXPECT_EQ(1, tool->CurrentPreset()) << "the bug took the vignette";
  EXPECT_EQ(kZRPreviewBugShapeRoundInverted, ZRPreviewBugModelGetBugShape(bug));
  // An edit whose end never came is closed, with its own step, by the next edit.
  tool->TOBOpacitySliderChanging(20);
  EXPECT_TRUE(tool->LiveEditOpen());
  tool->TOBDeleteBugButtonClicked();
  EXPECT_EQ(steps + 2, undo.count());
  EXPECT_EQ(0, bundle->bugCount());
  expectNoEditLeft();
  undo.undo();
  ASSERT_EQ(1, bundle->bugCount());
  EXPECT_EQ(20, int(ZRPreviewBugModelGetMaskOpacityPercent(bundle->bugModelAtIndex(0)) * 100 + 0.5f));
  // Back over the 20 %, the preset and the shape edit (popup changing and changed, one step).
  for (int i = 0; i < 3; ++i) undo.undo();
  EXPECT_EQ(kZRPreviewBugShapeLinear, ZRPreviewBugModelGetBugShape(bundle->bugModelAtIndex(0)));
  EXPECT_EQ(35, int(ZRPreviewBugModelGetFeatherAmountPercent(bundle->bugModelAtIndex(0)) * 100 + 0.5f));
}

TEST_F(maskbug_tool2, ResetDeletesEveryBugInOneStepAndDeleteNeedsASelection) {
  QSignalSpy resets(tool, &KLMaskBugToolCtrlr2::bugCtrlrResetMaskSignal);
  smallRoundTemplate();
  tool->TOBResetMaskButtonClicked();
  tool->TOBDeleteBugButtonClicked();
  EXPECT_EQ(0, undo.count()) << "nothing to reset or delete";
  EXPECT_EQ(0, resets.count());
  for (float x : {100.0f, 300.0f, 500.0f}) click(x, 200);
  ASSERT_EQ(3, bundle->bugCount());
  tool->TOBResetMaskButtonClicked();
  EXPECT_EQ(0, bundle->bugCount());
  EXPECT_EQ(4, undo.count());
  EXPECT_EQ(1, resets.count());
  expectNoEditLeft();
  undo.undo();
  EXPECT_EQ(3, bundle->bugCount());
  // After the undo no bug of the new mask is selected: delete does nothing.
  tool->TOBDeleteBugButtonClicked();
  EXPECT_EQ(3, bundle->bugCount());
  click(300, 200);
  tool->TOBDeleteBugButtonClicked();
  EXPECT_EQ(2, bundle->bugCount());
  EXPECT_FALSE(tool->HitRecord().hit());
}

TEST_F(maskbug_tool2, AnEditIsClosedOnTheBundleItWasOpenedOn) {
  click(300, 200);
  ASSERT_EQ(1, undo.count());
  ZRCoreStackBundle* other = edittest::AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  ASSERT_NE(nullptr, other);
  tool->TOBOpacitySliderChanging(10);
  stack->setTargetBundle(other);
  EXPECT_EQ(0, tool->CurrentBugModelSelectorSize());
  EXPECT_EQ(2, undo.count()) << "a new target ends the edit on the old one";
  tool->TOBOpacitySliderChanged(10);
  EXPECT_EQ(2, undo.count());
  EXPECT_FALSE(bundle->bugEditOpen());
  EXPECT_EQ(nullptr, other->maskGroup()) << "the other bundle is untouched";
  undo.undo();
  EXPECT_EQ(100, int(ZRPreviewBugModelGetMaskOpacityPercent(bundle->bugModelAtIndex(0)) * 100 + 0.5f));
}

TEST_F(maskbug_tool2, HoverCursorsFollowThePartAndTheBarsDirection) {
  __ZRPreviewBugModel* linear = maskbugtest::makeBug({});
  ZRPreviewBugModelSetVertTopExtentPercent(linear, 0.25f);  // the top bar 100 from the line
  ASSERT_EQ(0, stack->addBug(linear));
  struct Case {
    float degrees;
    const char* cursor;
  };
  for (const Case& c : {Case{0, "arrows90"}, Case{45, "arrows135"}, Case{90, "arrows0"}, Case{135, "arrows45"},
                        Case{180, "arrows90"}, Case{315, "arrows45"}, Case{30, "arrow"}}) {
    const float radians = c.degrees * float(M_PI) / 180.0f;
    ZRPreviewBugModelSetRotationAngle(linear, radians);
    mouse(QEvent::MouseMove, 300 + 100 * std::sin(radians), 200 - 100 * std::cos(radians));
    EXPECT_EQ(c.cursor, cursors.last) << c.degrees;
  }
  mouse(QEvent::MouseMove, 300, 200);
  EXPECT_EQ("hand", cursors.last);
  mouse(QEvent::MouseMove, 20, 390);
  EXPECT_EQ("add", cursors.last);
  ZRPreviewBugModelRelease(linear);
}

TEST_F(maskbug_tool2, ShiftConstrainsTheCurrentBugUntilAKeyIsReleased) {
  click(300, 200);
  __ZRPreviewBugModel* bug = tool->CurrentBug();
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  tool->bugOverlay()->keyEvent(&shift);
  EXPECT_EQ(kZRPreviewBugConstraintShift, ZRPreviewBugModelGetConstraintBitfield(bug));
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
  tool->bugOverlay()->keyEvent(&other);
  EXPECT_EQ(0u, ZRPreviewBugModelGetConstraintBitfield(bug));
  tool->bugOverlay()->keyEvent(&shift);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  tool->bugOverlay()->keyEvent(&up);
  EXPECT_EQ(0u, ZRPreviewBugModelGetConstraintBitfield(bug));
}

TEST_F(maskbug_tool2, StartsWithTheDefaultPresetAndLeavingKeepsAnOpenDrag) {
  EXPECT_EQ(3, tool->CurrentPreset()) << "the template starts as the linear top preset";
  mouse(QEvent::MouseMove, 300, 200);
  mouse(QEvent::MouseButtonPress, 300, 200);
  mouse(QEvent::MouseMove, 300, 260);
  tool->OrderOut();
  EXPECT_FALSE(tool->Dragging());
  EXPECT_EQ(1, undo.count());
  expectNoEditLeft();
}

// The develop check of the masks: a mask bug confines one local adjustment, a brush stroke
// another, and both come back the same when the photo's settings are read again.
class maskbug_develop : public maskbug_tool2 {
 protected:
  void SetUp() override {
    maskbug_tool2::SetUp();
    static const bool profiles = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      return true;
    }();
    (void)profiles;
    base = grey();
    stack->setBaseImage(base);
  }
  void TearDown() override {
    ZRImageRelease(base);
    maskbug_tool2::TearDown();
  }
  static __ZRImage* grey() {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, int32_t(kWidth), int32_t(kHeight)}, 16, 3, kZRColorSpaceRGB, 0,
                                          kZRImageDataSourceTiled, &image));
    const float level[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(0, ZRImageFillColor(image, level, 0, 2));
    return image;
  }
  // The red sample of the developed photo at each point.
  static std::vector<int> render(PCStackCtrlr* from, const std::vector<ZRPoint>& points) {
    PCPlugin plugin{apptest::context()};
    plugin.setStackCtrlr(from);
    __ZRImage* image = nullptr;
    __ZRColorProfile* profile = nullptr;
    ZRSize size{0, 0};
    std::vector<int> samples;
    EXPECT_EQ(0, plugin.createCompositeImage(false, &image, &profile, size, nullptr));
    plugin.setStackCtrlr(nullptr);
    if (!image) return samples;
    EXPECT_EQ(16, ZRImageGetDepth(image));
    for (const ZRPoint& p : points) {
      uint16_t rgb[3] = {0, 0, 0};
      EXPECT_EQ(0, ZRImageRead2(image, ZRRect{p.x, p.y, 1, 1}, 0, 2, rgb, 6, 0));
      samples.push_back(rgb[0]);
    }
    ZRImageRelease(image);
    if (profile) ZRColorProfileRelease(profile);
    return samples;
  }
  __ZRImage* base = nullptr;
};

TEST_F(maskbug_develop, ABugAndAStrokeConfineTheirAdjustmentsAndSurviveReopening) {
  // Far above the bug, far below it, inside the stroke, and beside the stroke on the bug's
  // unchanged side.
  const std::vector<ZRPoint> points = {{300, 20}, {300, 380}, {125, 330}, {500, 330}};
  const std::vector<int> untouched = render(stack.get(), points);
  ASSERT_EQ(4u, untouched.size());

  // The bug: the default linear gradient placed by a click at the centre.
  click(300, 200);
  ASSERT_EQ(1, bundle->bugCount());
  const std::vector<int> bugged = render(stack.get(), points);
  ASSERT_EQ(4u, bugged.size());
  // Without a mask the adjustment darkens the whole photo; the bug gives one side of its
  // line back to the photo and keeps the other under the adjustment.
  const int photo = 32768;
  EXPECT_LT(untouched[0], photo);
  EXPECT_EQ(untouched[0], untouched[1]);
  EXPECT_NE(bugged[0] == photo, bugged[1] == photo) << bugged[0] << " " << bugged[1];
  const int open = bugged[0] == photo ? 0 : 1;  // the side the bug leaves alone
  EXPECT_EQ(untouched[1 - open], bugged[1 - open]);

  // The stroke: a second local adjustment painted in on the side the bug leaves alone.
  ZRCoreStackBundle* painted = edittest::AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  ASSERT_NE(nullptr, painted);
  ZRCoreStackMaskGroup* mask = nullptr;
  ASSERT_EQ(0, stack->makeMask(painted, mask));
  stack->setTargetBundle(painted);
  KLMaskBrushToolCtrlr2* brush = new KLMaskBrushToolCtrlr2(apptest::services().emitter());
  brush->setStackCtrlr(stack.get());
  brush->SetUndoStack(&undo);
  brush->setBrushSize(40);
  brush->setBrushMode(kZRBrushModePaintIn);
  const float strokeY = open == 1 ? 330.0f : 70.0f;
  // A fresh brush mask is empty: the new adjustment shows only where it is painted.
  std::vector<ZRPoint> samplePoints = points;
  samplePoints[2] = ZRPoint{125, int32_t(strokeY)};
  samplePoints[3] = ZRPoint{500, int32_t(strokeY)};
  const std::vector<int> beforeStroke = render(stack.get(), samplePoints);
  brush->beginStroke(QPointF(100, strokeY), Qt::NoModifier);
  brush->moveStroke(QPointF(150, strokeY), Qt::NoModifier);
  brush->endStroke(QPointF(150, strokeY));
  brush->setStackCtrlr(nullptr);
  brush->Release();
  const std::vector<int> developed = render(stack.get(), samplePoints);
  ASSERT_EQ(4u, developed.size());
  EXPECT_LT(developed[2], beforeStroke[2]) << "the stroke darkens where it went";
  EXPECT_EQ(beforeStroke[3], developed[3]) << "and nowhere else";

  // Leaving and reopening: the settings as archived, read into a new stack of the photo.
  CFDataRef archive = nullptr;
  ASSERT_EQ(0, stack->createArchive(nullptr, archive));
  edittest::Ref<PCStackCtrlr> reopened(edittest::NewStack(kWidth, kHeight).take());
  reopened->setBaseImage(base);
  ASSERT_EQ(0, reopened->loadArchive(archive));
  CFRelease(archive);
  EXPECT_EQ(developed, render(reopened.get(), samplePoints));
}

}  // namespace
