// The core view's crop tool: the crop record read into the tool and written back, one undo
// step per crop (commit or cancel), keeping the crop on the turned photo, straightening,
// and the arrow keys' turns held within the fine angles.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"
#include "KLCropOptionsBar.h"
#include "KLCropToolCtrlr.h"
#include "KLCropToolCtrlr2.h"
#include "KLCursorChanger.h"
#include "KLDoc.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/ZRWidgetsImages.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using edittest::NewStack;
using edittest::Ref;

constexpr ZRCropOverlayGripper grip(const char (&text)[5]) { return ZRFourCharCode(text); }

ZRCropOverlayGripper code(const char* text) {
  return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24 | static_cast<unsigned char>(text[1]) << 16 |
         static_cast<unsigned char>(text[2]) << 8 | static_cast<unsigned char>(text[3]);
}

ZRCoreStackCropInfo recordOf(PCStackCtrlr* stack) {
  ZRCoreStackCropInfo info;
  EXPECT_EQ(0, stack->cropInfo(info));
  return info;
}

void expectRect(ZRRectF want, ZRRectF got, float tolerance = 1e-3f) {
  EXPECT_NEAR(want.x, got.x, tolerance);
  EXPECT_NEAR(want.y, got.y, tolerance);
  EXPECT_NEAR(want.width, got.width, tolerance);
  EXPECT_NEAR(want.height, got.height, tolerance);
}

// Whether every corner of the rectangle lies on the photo (600 x 400 at the origin) turned
// by `angle` about the rectangle's centre.
bool onTurnedPhoto(ZRRectF r, float angle) {
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const float a = -angle * 3.14159265f / 180.0f;
  for (ZRPointF p : {ZRPointF{r.x, r.y}, ZRPointF{r.x + r.width, r.y}, ZRPointF{r.x, r.y + r.height},
                     ZRPointF{r.x + r.width, r.y + r.height}}) {
    const float x = p.x - cx, y = p.y - cy;
    const float px = cx + x * std::cos(a) - y * std::sin(a), py = cy + x * std::sin(a) + y * std::cos(a);
    if (px < -0.01f || py < -0.01f || px > 600.01f || py > 400.01f) return false;
  }
  return true;
}

class crop_tool2 : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mTool = new KLCropToolCtrlr2(KLToolServices(apptest::context()));
    ASSERT_EQ(0, mTool->Init(nullptr, nullptr, nullptr, nullptr));
    mTool->setStackCtrlr(mStack.get());
    mTool->SetUndoStack(&mUndo);
  }
  void TearDown() override {
    mTool->setStackCtrlr(nullptr);
    mTool->Release();
  }
  void start() { mTool->InitializeAttributes(kHBXCropTypeDocument, ZRPreviewScene{}, ZROrientation{}); }

  Ref<PCStackCtrlr> mStack = NewStack(600, 400);
  HBXUndoStack mUndo;
  KLCropToolCtrlr2* mTool = nullptr;
};

TEST_F(crop_tool2, AStoredCropComesBackIntoTheToolAndGoesBackUnchanged) {
  ASSERT_EQ(0, mStack->setCropInfo({true, 10.0f, {100, 80, 300, 200}}));
  start();
  EXPECT_FALSE(recordOf(mStack.get()).enabled);  // the whole photo shows while cropping
  EXPECT_FLOAT_EQ(10.0f, mTool->GetCropAngle());
  const ZRRectF inTool = mTool->GetCropRect();
  EXPECT_FLOAT_EQ(300.0f, inTool.width);
  // The record's centre (250, 180) turned back by 10 degrees about the photo's centre.
  const float a = -10 * 3.14159265f / 180.0f;
  const float x = 250 - 300, y = 180 - 200;
  EXPECT_NEAR(300 + x * std::cos(a) - y * std::sin(a), inTool.x + 150, 1e-3f);
  EXPECT_NEAR(200 + x * std::sin(a) + y * std::cos(a), inTool.y + 100, 1e-3f);

  mTool->ApplyCrop();
  const ZRCoreStackCropInfo written = recordOf(mStack.get());
  EXPECT_TRUE(written.enabled);
  EXPECT_FLOAT_EQ(10.0f, written.angle);
  expectRect(ZRRectF{100, 80, 300, 200}, written.rect);
  start();
  expectRect(inTool, mTool->GetCropRect());
}

// A photo shown in the core view starts its crop through the document as the editing
// module asks for it: the core view's tool becomes current and takes up the stored crop;
// the layers preview's crop state of the document stays untouched.
TEST_F(crop_tool2, TheDocumentStartsTheCoreViewCropOnTheStoredRecord) {
  ASSERT_EQ(0, mStack->setCropInfo({true, 0.0f, {100, 80, 300, 200}}));
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerCoreView);
  HBXToolManager* tools = doc->toolManager();
  ASSERT_NE(nullptr, tools);
  auto* tool = qobject_cast<KLCropToolCtrlr2*>(tools->GetTool(kHBXPreviewerToolCrop2));
  ASSERT_NE(nullptr, tool);
  tool->setStackCtrlr(mStack.get());
  tool->SetUndoStack(&mUndo);
  doc->initCropTool(kHBXCropTypeDocument, true);
  EXPECT_EQ(kHBXPreviewerToolCrop2, tools->CurrentToolName());
  EXPECT_EQ(kHBXCropTypeDocument, tool->CropType());
  expectRect(ZRRectF{100, 80, 300, 200}, tool->GetCropRect());
  EXPECT_FALSE(recordOf(mStack.get()).enabled);  // the whole photo shows while cropping
  EXPECT_EQ(kHBXCropTypeNone, doc->canvas().cropType());
  tool->ApplyCrop();
  expectRect(ZRRectF{100, 80, 300, 200}, recordOf(mStack.get()).rect);
  tool->setStackCtrlr(nullptr);
  doc->Release();
}

// Each handle shows its picture (hot spot at the picture's corner); no handle, or the
// "none" code, shows the arrow. Both crop tools show the same pictures.
TEST(crop_tool_cursors, EachHandleShowsItsPicture) {
  apptest::App();
  class RecordingCursors : public KLCursorChanger {
   public:
    void setCursorImage(const QString& image, int x, int y) override {
      path = image;
      hotX = x;
      hotY = y;
    }
    QString path;
    int hotX = 7, hotY = 7;
  };
  struct Case {
    const char* gripper;
    const char* file;
  };
  const Case cases[] = {
      {"grTL", "TransformTopLeft.png"},    {"grTR", "TransformTopRight.png"}, {"grBL", "TransformBottomLeft.png"},
      {"grBR", "TransformBottomRight.png"}, {"grTC", "TransformTop.png"},      {"grBC", "TransformBottom.png"},
      {"grCL", "TransformLeft.png"},       {"grCR", "TransformRight.png"},    {"grDB", "Pan_Cursor.png"},
      {"grRO", "TransformRotate.png"},     {"grLV", "Level_Cursor.png"},      {"grBO", nullptr},
  };
  RecordingCursors cursors;
  auto* core = new KLCropToolCtrlr2(KLToolServices(apptest::context()));
  ASSERT_EQ(0, core->Init(nullptr, &cursors, nullptr, nullptr));
  auto* old = new KLCropToolCtrlr(KLToolServices(apptest::context()));
  ASSERT_EQ(0, old->Init(nullptr, &cursors, nullptr, nullptr));
  for (HBXCropToolCtrlr* tool : std::initializer_list<HBXCropToolCtrlr*>{core, old}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.gripper);
      tool->SetGripperCursor(code(c.gripper));
      if (c.file == nullptr) {
        EXPECT_TRUE(cursors.path.isEmpty());
        continue;
      }
      EXPECT_EQ(QStringLiteral(":/ZRWidgets/Cursors/") + QLatin1String(c.file), cursors.path);
      EXPECT_EQ(0, cursors.hotX);
      EXPECT_EQ(QSize(32, 32), ZRWidgetsLoadPixmap(cursors.path).size()) << "the picture is in the resources";
    }
    tool->SetGripperCursor(0);
    EXPECT_TRUE(cursors.path.isEmpty());
    EXPECT_EQ(-1, cursors.hotX);
  }
  core->Release();
  old->Release();
}

TEST_F(crop_tool2, ManyDragsAreOneUndoStepBackToTheCropOfTheStart) {
  ASSERT_EQ(0, mStack->setCropInfo({true, 0.0f, {50, 40, 400, 300}}));
  start();
  mTool->SetGripperCursor(grip("grBR"));
  mTool->OnMouseDown(ZRPointF{450, 340});
  mTool->OnMouseDrag(ZRPointF{440, 330});
  mTool->OnMouseDrag(ZRPointF{430, 320});
  mTool->OnMouseUp(ZRPointF{430, 320});
  expectRect(ZRRectF{50, 40, 360, 260}, mTool->GetCropRect());
  mTool->ApplyCrop();
  ASSERT_EQ(1, mUndo.count());
  expectRect(ZRRectF{50, 40, 360, 260}, recordOf(mStack.get()).rect);
  mUndo.undo();
  expectRect(ZRRectF{50, 40, 400, 300}, recordOf(mStack.get()).rect);
  mUndo.redo();
  expectRect(ZRRectF{50, 40, 360, 260}, recordOf(mStack.get()).rect);

  // Locked with a ratio that has no height part, a resize is refused.
  mTool->SetCropLock(true);
  mTool->SetGripperCursor(grip("grBR"));
  mTool->OnMouseDown(ZRPointF{410, 300});
  mTool->SetAspectRatio(3, 0);
  mTool->OnMouseDrag(ZRPointF{400, 290});
  expectRect(ZRRectF{50, 40, 360, 260}, mTool->GetCropRect());
  mTool->SetCropLock(false);

  // Nothing left to finish.
  EXPECT_EQ(kZRNotFoundErr, mTool->EndUndo());
  EXPECT_EQ(1, mUndo.count());
}

TEST_F(crop_tool2, CancellingACroppedPhotoIsAnUndoStepToo) {
  ASSERT_EQ(0, mStack->setCropInfo({true, 5.0f, {100, 80, 300, 200}}));
  start();
  mTool->ResetState();
  ZRCoreStackCropInfo now = recordOf(mStack.get());
  expectRect(ZRRectF{0, 0, 600, 400}, now.rect);
  EXPECT_FLOAT_EQ(0.0f, now.angle);
  ASSERT_EQ(1, mUndo.count());
  mUndo.undo();
  now = recordOf(mStack.get());
  expectRect(ZRRectF{100, 80, 300, 200}, now.rect);
  EXPECT_FLOAT_EQ(5.0f, now.angle);
}

TEST_F(crop_tool2, MovesOffTheTurnedPhotoAreRefusedAndTurnsShrinkAboutTheCentre) {
  start();
  const ZRRectF whole{0, 0, 600, 400};
  // At a whole turn any part outside the photo refuses the proposal.
  expectRect(whole, mTool->ConstrainCropRect(ZRRectF{1, 0, 600, 400}, whole, whole, 0, true));
  expectRect(whole, mTool->ConstrainCropRect(ZRRectF{0, 0, 600, 400.5f}, whole, whole, 90, true));
  const ZRRectF inside{100, 100, 200, 100};
  expectRect(inside, mTool->ConstrainCropRect(inside, inside, whole, 0, true));

  // Turned by 10 degrees: a body drag of a crop that just fits is refused exactly.
  mTool->SetCropAngle(10);
  const ZRRectF fitted = mTool->ConstrainCropRect(whole, whole, whole, 10, false);
  EXPECT_LT(fitted.width, 600.0f);
  EXPECT_NEAR(300.0f, fitted.x + fitted.width / 2, 1e-3f);
  EXPECT_NEAR(200.0f, fitted.y + fitted.height / 2, 1e-3f);
  EXPECT_NEAR(1.5f, fitted.width / fitted.height, 1e-3f);
  EXPECT_TRUE(onTurnedPhoto(fitted, 10));
  mTool->SetCropRect(fitted);
  mTool->SetGripperCursor(grip("grDB"));
  mTool->OnMouseDown(ZRPointF{300, 200});
  mTool->OnMouseDrag(ZRPointF{300, 230});
  expectRect(fitted, mTool->GetCropRect(), 0.0f);
  // Where there is room the photo follows the pointer.
  mTool->SetCropRect(ZRRectF{200, 150, 200, 100});
  mTool->OnMouseDown(ZRPointF{300, 200});
  mTool->OnMouseDrag(ZRPointF{310, 195});
  expectRect(ZRRectF{190, 155, 200, 100}, mTool->GetCropRect());

  // A turn with the handle outside shrinks the crop about its centre, held at 45.
  mTool->SetCropAngle(0);
  mTool->SetCropRect(whole);
  mTool->SetGripperCursor(grip("grRO"));
  mTool->OnMouseDown(ZRPointF{600, 200});
  mTool->OnMouseDrag(ZRPointF{300, 500});
  EXPECT_FLOAT_EQ(45.0f, mTool->GetCropAngle());
  const ZRRectF shrunk = mTool->GetCropRect();
  EXPECT_NEAR(300.0f, shrunk.x + shrunk.width / 2, 1e-3f);
  EXPECT_NEAR(200.0f, shrunk.y + shrunk.height / 2, 1e-3f);
  EXPECT_TRUE(onTurnedPhoto(shrunk, 45));
}

TEST_F(crop_tool2, AStraightenLineNearUprightIsMeasuredAgainstTheVertical) {
  start();
  mTool->SetLevelState(true);
  const float a = 40 * 3.14159265f / 180.0f;
  mTool->OnMouseDown(ZRPointF{100, 100});
  mTool->OnMouseUp(ZRPointF{100 + 200 * std::cos(a), 100 + 200 * std::sin(a)});
  // -50 from the vertical: the angle grows by 50, held at 45.
  EXPECT_FLOAT_EQ(45.0f, mTool->GetCropAngle());
  EXPECT_FALSE(mTool->GetDisplayStraightenTool());
  EXPECT_TRUE(onTurnedPhoto(mTool->GetCropRect(), 45));
}

TEST_F(crop_tool2, ArrowTurnsAreHeldWithinTheFineAnglesAndKeepTheCropOnThePhoto) {
  start();
  for (int i = 0; i < 60; ++i) mTool->OnKeyDown(Qt::Key_Right, Qt::AltModifier);
  EXPECT_FLOAT_EQ(45.0f, mTool->GetCropAngle());
  EXPECT_TRUE(onTurnedPhoto(mTool->GetCropRect(), 45));
  for (int i = 0; i < 100; ++i) mTool->OnKeyDown(Qt::Key_Left, Qt::AltModifier);
  EXPECT_FLOAT_EQ(-45.0f, mTool->GetCropAngle());
  EXPECT_TRUE(onTurnedPhoto(mTool->GetCropRect(), -45));
  // A nudge past the edge is refused.
  mTool->SetCropAngle(0);
  mTool->SetCropRect(ZRRectF{0, 0, 600, 400});
  mTool->OnKeyDown(Qt::Key_Left, Qt::ShiftModifier);
  expectRect(ZRRectF{0, 0, 600, 400}, mTool->GetCropRect(), 0.0f);
}

TEST_F(crop_tool2, TheBarFollowsTheCropFromStartToCommit) {
  auto* bar = static_cast<KLCropOptionsBar*>(mTool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_FALSE(bar->isApplyResetEnabled());
  ASSERT_EQ(0, mStack->setCropInfo({true, 0.0f, {50, 40, 400, 300}}));
  start();
  EXPECT_TRUE(bar->isApplyResetEnabled());
  EXPECT_DOUBLE_EQ(400.0, bar->widthValue());
  EXPECT_DOUBLE_EQ(300.0, bar->heightValue());
  bar->applyButton()->click();  // the module's commit handler then applies the crop
  mTool->ApplyCrop();
  EXPECT_FALSE(bar->isApplyResetEnabled());
}

}  // namespace
