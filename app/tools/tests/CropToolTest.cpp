// The crop tool of the old preview: units at a resolution, ratio fits and flips, presets
// turned like the photo, one edit step of each kind of handle with its limits, turning
// and straightening, whole turns, keys, and the commit that crops the document.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLCropOptionsBar.h"
#include "KLCropToolCtrlr.h"
#include "KLSettings.h"

#include <ZRWidgets/MavrelCustomSizesDialog.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs the old preview's crop controller against a real document and preview widget, and the crop
// options bar both alone and bound to the tool. The fixture's start builds document, widget and
// tool in that order; a test then places a crop scene, sends mouse, key or bar input, and reads
// the result back. Two states matter throughout: the crop rectangle, and the document's
// orientation (offset, centre, angle), since many edits move or turn the photo under the crop
// instead of the crop itself. ApplyCrop is what finally changes the document's pixels, as an undo
// step.
constexpr ZRCropOverlayGripper grip(const char (&text)[5]) { return ZRFourCharCode(text); }

ZRPreviewScene scene(float x, float y, float w, float h) { return ZRPreviewScene{ZRRectF{x, y, w, h}, 1, 1}; }

class crop_tool : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  // The tool goes first because Init gave it the widget and the document; the widget and the
  // document go before the models they were bound to. The null checks let this run when start was
  // not called or when a test has already cleaned up.
  void TearDown() override {
    if (mTool != nullptr) mTool->Release();
    mWidget.reset();
    if (mDoc != nullptr) mDoc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
    if (mDocModel != nullptr) ZRPreviewModelRelease(mDocModel);
  }
  // A photo of the size at the density, in a preview at screen magnification 1, with the
  // tool started on its whole canvas.
  KLCropToolCtrlr* start(int32_t width, int32_t height, double density = 300) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, {{"Photo", {1, 0, 0, 1}}});
    ZRDocSetDensityX(native, density);
    ZRDocSetDensityY(native, density);
    // With unit 1 the density counts as pixels per inch, so 300 here becomes a tool resolution of
    // 300 without conversion.
    ZRDocSetDensityUnit(native, 1);
    mDoc = new KLDoc(apptest::context());
    mDocModel = ZRPreviewModelCreate();
    mDoc->bindPreviewModel(mDocModel);
    EXPECT_EQ(0, mDoc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    // Only this function's own reference is dropped; the document goes on using the native one it
    // has loaded.
    ZRDocRelease(native);
    mDoc->canvas().setCropType(kHBXCropTypeDocument);
    mWidget = std::make_unique<MavrelPreviewWidget>();
    mWidget->resize(800, 600);
    mModel = ZRPreviewModelCreate();
    mWidget->setImagingModel(mModel);
    ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{width, height});
    // Magnification 1 makes pointer positions equal to full-size document points, so the tests can
    // write drags in the photo's pixels.
    ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
    // The settings are one shared object and the units test leaves per-centimetre behind, so both
    // units are set again before the tool is created.
    KLSettings::sharedInstance()->setCropResolutionUnits(1);
    KLSettings::sharedInstance()->setCropDimensionUnits(100);
    mTool = new KLCropToolCtrlr(KLToolServices(apptest::context()));
    EXPECT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
    mTool->InitializeAttributes(kHBXCropTypeDocument, scene(0, 0, float(width), float(height)),
                                ZROrientation{0, 0, 1, 1, width / 2.0f, height / 2.0f, 0});
    return mTool;
  }
  // Drags a handle from a to b (full-size points at magnification 1).
  void drag(ZRCropOverlayGripper gripper, ZRPointF a, ZRPointF b) {
    // The handle has to be chosen before the press, as it decides what the drag edits. There is no
    // release, so the caller reads the crop in mid-drag and sends OnMouseUp itself where the drag
    // must end.
    mTool->SetGripperCursor(gripper);
    mTool->OnMouseDown(a);
    mTool->OnMouseDrag(b);
  }

  // start overwrites these pointers without releasing what they held, so a second start within one
  // test needs a TearDown before it.
  KLDoc* mDoc = nullptr;
  __ZRPreviewModel* mDocModel = nullptr;
  __ZRPreviewModel* mModel = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLCropToolCtrlr* mTool = nullptr;
};

TEST_F(crop_tool, UnitsConvertAtTheResolution) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  ASSERT_EQ(300, tool->GetResolution());
  struct Case {
    int units;
    float value, reference, pixels;
  };
  // At 300 per inch, 4 inches are 1200 pixels and 10 cm are 10 / 2.54 * 300 = 1181.1. The
  // reference length matters only for percent: 50 of 3000 is 1500. Each row is checked in both
  // directions.
  const Case cases[] = {
      {kHBXCropDimensionUnitsInches, 4, 3000, 1200},
      {kHBXCropDimensionUnitsCentimeters, 10, 3000, 1181.1f},
      {kHBXCropDimensionUnitsMillimeters, 100, 3000, 1181.1f},
      {kHBXCropDimensionUnitsPercent, 50, 3000, 1500},
      {kHBXCropDimensionUnitsPixels, 640, 3000, 640},
      // Nothing converts through an unknown unit or a zero reference.
      {123, 7, 3000, 7},
      {kHBXCropDimensionUnitsPercent, 50, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " " + std::to_string(c.value));
    EXPECT_NEAR(c.pixels, tool->FromDimensionUnits(c.value, c.units, c.reference), 0.05f);
    EXPECT_NEAR(c.value, tool->ToDimensionUnits(c.pixels, c.units, c.reference), 0.05f);
  }
  // A new resolution keeps the printed size: the target follows.
  tool->SetCropScene(scene(0, 0, 1200, 1800));
  tool->SetCropLock(true);
  tool->SetResolution(150);
  // 1200 x 1800 at 300 per inch is 4 x 6 inches, which at 150 per inch takes 600 x 900 pixels.
  EXPECT_EQ(600.0f, tool->targetWidth());
  EXPECT_EQ(900.0f, tool->targetHeight());
  // Typed per centimetre, held per inch.
  tool->SetResolutionUnits(2);
  tool->SetResolution(118);
  // 118 per centimetre is 118 * 2.54 = 299.72 per inch, and the fraction is cut off, not rounded.
  // The zero that follows is refused and leaves the 299 standing.
  EXPECT_EQ(299, tool->GetResolution());
  tool->SetResolution(0);
  EXPECT_EQ(299, tool->GetResolution());
}

TEST_F(crop_tool, ADocumentWithoutDensityKeeps300PixelsPerInch) {
  // A density of zero cannot be used to convert sizes, so the tool falls back to 300.
  EXPECT_EQ(300, start(3000, 2000, 0)->GetResolution());
}

TEST_F(crop_tool, RatiosFitCentredAndFlipsTurnTheTarget) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  // The height is what limits a 2:3 crop on 3000 x 2000: the width becomes 2000 * 2 / 3 = 1333.33,
  // and half of the remaining 1666.67 goes to each side, so x is 833.33.
  tool->SetAspectRatio(2, 3);
  const ZRPreviewScene fitted = tool->GetCropScene();
  EXPECT_NEAR(833.33f, fitted.rect.x, 0.01f);
  EXPECT_NEAR(0.0f, fitted.rect.y, 0.01f);
  EXPECT_NEAR(1333.33f, fitted.rect.width, 0.01f);
  EXPECT_NEAR(2000.0f, fitted.rect.height, 0.01f);

  tool->SetCropScene(scene(0, 0, 1200, 1800));
  tool->SetCropLock(true);
  tool->FlipWidthHeight();
  EXPECT_EQ(1800.0f, tool->targetWidth());
  EXPECT_EQ(1200.0f, tool->targetHeight());
  // The flip must refit the crop as well as swap the target numbers: 1800 / 1200 is 1.5, and the
  // rectangle has to have that ratio too.
  const ZRPreviewScene flipped = tool->GetCropScene();
  EXPECT_NEAR(1.5f, flipped.rect.width / flipped.rect.height, 1e-4f);
}

TEST_F(crop_tool, ASizePresetIsTurnedLikeThePhoto) {
  struct Case {
    const char* name;
    int32_t width, height;
    float wantWidth, wantHeight;
  };
  // 4 x 6 inches at 300 per inch is 1200 x 1800. Only the landscape photo swaps the sides; a
  // square one keeps the preset as it was stored.
  const Case cases[] = {
      {"landscape", 3000, 2000, 1800, 1200},
      {"portrait", 2000, 3000, 1200, 1800},
      {"square", 3000, 3000, 1200, 1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLCropToolCtrlr* tool = start(c.width, c.height);
    HBXCropToolData postcard(QStringLiteral("Postcard"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 4, 6);
    // The saved list becomes the "Custom" category, so the postcard is chosen below as its index
    // 0.
    tool->SaveUserPresets({&postcard});
    tool->SetPreset(QStringLiteral("Custom"), 0);
    EXPECT_EQ(kHBXCropModeSize, tool->cropMode());
    EXPECT_TRUE(tool->IsCropLocked());
    EXPECT_NEAR(c.wantWidth, tool->targetWidth(), 0.01f);
    EXPECT_NEAR(c.wantHeight, tool->targetHeight(), 0.01f);
    const ZRPreviewScene crop = tool->GetCropScene();
    EXPECT_NEAR(c.wantWidth / c.wantHeight, crop.rect.width / crop.rect.height, 1e-3f);
    // A preset that is not there changes nothing.
    tool->SetPreset(QStringLiteral("No such category"), 3);
    EXPECT_NEAR(c.wantWidth, tool->targetWidth(), 0.01f);
    TearDown();
    // TearDown has released these objects and the fixture will call it once more after the test,
    // so the pointers must be null or they would be released twice. The widget's owner was already
    // emptied by reset.
    mTool = nullptr;
    mDoc = nullptr;
    mModel = mDocModel = nullptr;
  }
}

TEST_F(crop_tool, ASideDragWidensAboutTheCentreAndTooSmallIsRefused) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  tool->SetCropScene(scene(1000, 500, 1000, 800));
  // The pointer moves 10 to the right and both sides move out by 10: x goes from 1000 to 990 and
  // the width from 1000 to 1020. The photo's offset becomes -10 and its turning centre goes from
  // 1500 to 1510.
  drag(grip("grCR"), ZRPointF{2000, 900}, ZRPointF{2010, 900});
  ZRPreviewScene crop = tool->GetCropScene();
  EXPECT_FLOAT_EQ(990.0f, crop.rect.x);
  EXPECT_FLOAT_EQ(1020.0f, crop.rect.width);
  EXPECT_FLOAT_EQ(800.0f, crop.rect.height);
  ZROrientation o = tool->GetDocumentOrientation();
  EXPECT_FLOAT_EQ(-10.0f, o.offsetX);
  EXPECT_FLOAT_EQ(1510.0f, o.centerX);

  // A width of 62 is refused whole.
  tool->SetCropScene(scene(1000, 500, 70, 800));
  // The first drag has shifted the photo already, so the refused one is compared with the offset
  // as it is now, not with zero. A refusal has to leave both the photo and the crop alone; here 4
  // pixels inwards on both sides would make 70 into 62.
  const ZROrientation before = tool->GetDocumentOrientation();
  drag(grip("grCR"), ZRPointF{1070, 900}, ZRPointF{1066, 900});
  crop = tool->GetCropScene();
  EXPECT_FLOAT_EQ(70.0f, crop.rect.width);
  EXPECT_FLOAT_EQ(before.offsetX, tool->GetDocumentOrientation().offsetX);
  // A corner dragged past the canvas follows the pointer only as far as the canvas goes.
  tool->SetCropScene(scene(0, 0, 3000, 2000));
  drag(grip("grBR"), ZRPointF{3000, 2000}, ZRPointF{2990, 2100});
  // The axes are limited separately: 10 pixels inwards take 20 off the width, while the height,
  // which would grow by 200, stays at the canvas's 2000.
  EXPECT_FLOAT_EQ(2980.0f, tool->GetCropScene().rect.width);
  EXPECT_FLOAT_EQ(2000.0f, tool->GetCropScene().rect.height);
}

TEST_F(crop_tool, TheDocumentTurnsAboutTheCropCentreWithinTheFineAngles) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  tool->SetCropScene(scene(1000, 600, 800, 600));
  // The centre of the crop, 1000 + 800 / 2 and 600 + 600 / 2. The helper below puts the pointer on
  // a circle of radius 100 around it, so the angle between two pointer positions is exactly the
  // turn asked for.
  const ZRPointF centre{1400, 900};
  auto turned = [&](float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return ZRPointF{centre.x + 100 * std::cos(r), centre.y + 100 * std::sin(r)};
  };
  struct Case {
    const char* name;
    int global;
    float turn, want;
  };
  const Case cases[] = {
      {"a small turn", 0, 20, 20},
      {"a large turn is held at 45", 0, 60, 45},
      {"the other way", 0, -60, -45},
      {"about a whole turn of 90", 90, 60, 135},
      {"back about a whole turn of 90", 90, -60, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tool->SetCropScene(scene(1000, 600, 800, 600));
    // Each case starts from a fresh crop and angle, since the previous turn changed both. The
    // orientation's angle includes the whole turn, and the limit of 45 applies to the rest: 90
    // with a turn of 60 ends at 90 + 45 = 135.
    tool->SetDocumentOrientation(ZROrientation{0, 0, 1, 1, 1500, 1000, float(c.global)});
    tool->SetGlobalDocumentAngle(c.global);
    drag(grip("grRO"), turned(0), turned(c.turn));
    EXPECT_NEAR(c.want, tool->GetDocumentOrientation().angle, 0.01f);
    // Ends the drag, so that the next case's press starts a new one.
    tool->OnMouseUp(turned(c.turn));
  }
}

TEST_F(crop_tool, ATurnShrinksTheCropOntoThePhotoAndTurningBackRestoresIt) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  const ZRPreviewScene whole = tool->GetCropScene();
  tool->SetGripperCursor(grip("grRO"));
  // The press begins the turn while the crop is still whole. LimitRotate is then called directly
  // on local copies, which it changes in place.
  tool->OnMouseDown(ZRPointF{2600, 1000});
  ZRPreviewScene crop = tool->GetCropScene();
  ZROrientation o = tool->GetDocumentOrientation();
  o.angle = 5;
  tool->LimitRotate(crop, o);
  EXPECT_LT(crop.rect.width, whole.rect.width);
  // Shrunk evenly about the centre.
  EXPECT_NEAR(1500.0f, crop.rect.x + crop.rect.width / 2, 0.5f);
  EXPECT_NEAR(1000.0f, crop.rect.y + crop.rect.height / 2, 0.5f);
  // An even shrink leaves margins in the photo's own proportions, so x over 3000 and y over 2000
  // must be about equal.
  EXPECT_NEAR(crop.rect.x / 3000.0f, crop.rect.y / 2000.0f, 0.02f);
  // Its corners lie on or inside the turned photo, one of them on its edge: taken back
  // into the photo's own coordinates, every corner is within it and one is on a side.
  const ZRAffineTransform back = ZRAffineTransformInvert(KLDoc::OrientationToTransform(o));
  float nearest = 1e9f;
  for (ZRPointF corner : {ZRPointF{crop.rect.x, crop.rect.y}, ZRPointF{crop.rect.x + crop.rect.width, crop.rect.y},
                          ZRPointF{crop.rect.x, crop.rect.y + crop.rect.height},
                          ZRPointF{crop.rect.x + crop.rect.width, crop.rect.y + crop.rect.height}}) {
    const ZRPointF p = ZRAffineTransformTransformPointF(corner, back);
    EXPECT_GE(p.x, -0.5f);
    EXPECT_GE(p.y, -0.5f);
    EXPECT_LE(p.x, 3000.5f);
    EXPECT_LE(p.y, 2000.5f);
    nearest = std::min({nearest, std::fabs(p.x), std::fabs(p.y), std::fabs(3000 - p.x), std::fabs(2000 - p.y)});
  }
  // Corners inside the photo alone would also allow a crop that is far too small. The smallest
  // distance from a corner to a side being almost zero shows that the crop is as large as the turn
  // permits.
  EXPECT_LT(nearest, 0.5f);
  // The crop passed in is the shrunken one, so the full size can only come back from what the tool
  // has kept. The angle is nearly zero but not quite: a strict fit at 0.005 degrees would still
  // cost a fraction of a pixel, and the exact comparison would fail.
  o.angle = 0.005f;
  tool->LimitRotate(crop, o);
  EXPECT_FLOAT_EQ(whole.rect.width, crop.rect.width);
  EXPECT_FLOAT_EQ(whole.rect.x, crop.rect.x);
}

TEST_F(crop_tool, StraighteningMeasuresAgainstTheNearerAxis) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  struct Case {
    float degrees, want;
  };
  // Lines drawn right and down (y grows downwards).
  const Case cases[] = {{30, -30}, {80, 10}, {-20, 20}};
  // A line at 30 degrees is nearer the horizontal and is turned back by 30; one at 80 is 10 short
  // of the vertical and is turned on by 10. The orientation is made anew for each line so that the
  // angles do not add up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const float r = c.degrees * 3.14159265f / 180.0f;
    ZROrientation o{0, 0, 1, 1, 1500, 1000, 0};
    tool->StraightenDocument(ZRPointF{1000, 1000}, ZRPointF{1000 + 400 * std::cos(r), 1000 + 400 * std::sin(r)}, o);
    EXPECT_NEAR(c.want, o.angle, 0.01f);
  }
}

TEST_F(crop_tool, WholeTurnsWrapWithinAHalfTurn) {
  KLCropToolCtrlr* tool = start(300, 200);
  // Four quarter turns make 360, which wraps to 0. The range includes 180 but not -180: 270 is
  // held as -90, and a further -90 from there gives 180.
  for (int i = 0; i < 4; ++i) tool->RotateDocument(90);
  EXPECT_EQ(0, tool->GetGlobalDocumentAngle());
  tool->RotateDocument(90);
  tool->RotateDocument(90);
  EXPECT_EQ(180, tool->GetGlobalDocumentAngle());
  tool->RotateDocument(90);
  EXPECT_EQ(-90, tool->GetGlobalDocumentAngle());
  tool->RotateDocument(-90);
  EXPECT_EQ(180, tool->GetGlobalDocumentAngle());
}

TEST_F(crop_tool, KeysApplyResetNudgeTurnAndLockWhileShiftIsHeld) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  QSignalSpy applied(tool, &KLCropToolCtrlr::applyCropSignal);
  QSignalSpy reset(tool, &KLCropToolCtrlr::resetCropSignal);
  tool->OnKeyDown(Qt::Key_Escape, 0);
  tool->OnKeyDown(Qt::Key_Return, 0);
  tool->OnKeyDown(Qt::Key_Enter, 0);
  EXPECT_EQ(1, reset.count());
  EXPECT_EQ(2, applied.count());

  // The lock comes from the Shift modifier that arrives with the key press, and a key release
  // without modifiers takes it off again.
  tool->OnKeyDown(Qt::Key_A, Qt::ShiftModifier);
  EXPECT_TRUE(tool->IsCropLocked());
  tool->OnKeyUp(0);
  EXPECT_FALSE(tool->IsCropLocked());

  // A nudge moves the photo under a crop with room: 10 with Shift, else 1.
  tool->SetCropScene(scene(1000, 500, 1000, 800));
  // The arrows move the photo's offset, positive to the right and negative upwards, while the
  // crop's own x stays at 1000.
  tool->OnKeyDown(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(10.0f, tool->GetDocumentOrientation().offsetX);
  tool->OnKeyDown(Qt::Key_Up, 0);
  EXPECT_FLOAT_EQ(-1.0f, tool->GetDocumentOrientation().offsetY);
  EXPECT_FLOAT_EQ(1000.0f, tool->GetCropScene().rect.x);

  // Option and an arrow turn by a degree, held at 45.
  for (int i = 0; i < 60; ++i) tool->OnKeyDown(Qt::Key_Right, Qt::AltModifier);
  EXPECT_FLOAT_EQ(45.0f, tool->GetDocumentOrientation().angle);
}

TEST_F(crop_tool, ApplyRemembersThePresetAndApplyCropCropsTheDocument) {
  KLCropToolCtrlr* tool = start(3000, 4000);
  tool->Apply();
  EXPECT_EQ(QString(), KLSettings::sharedInstance()->cropCurrentPresetCategory());
  // No preset was chosen, so the stored category is empty and the name is the generic "Custom".
  EXPECT_EQ(QStringLiteral("Custom"), KLSettings::sharedInstance()->cropCurrentPresetName());

  // A free-form crop keeps the document's density.
  tool->SetCropScene(scene(300, 200, 2400, 3600));
  tool->ApplyCrop();
  ASSERT_EQ(1, mDoc->undoStack()->count());
  ZRRect bounds = ZRDocGetBounds(mDoc->nativeDoc());
  EXPECT_EQ(2400, bounds.width);
  EXPECT_EQ(3600, bounds.height);
  mDoc->undoStack()->undo();
  EXPECT_EQ(3000, ZRDocGetBounds(mDoc->nativeDoc()).width);

  // A size of 1200 x 1800 pixels from a crop of 2400 x 3600: half the pixels, at the tool's
  // resolution.
  HBXCropToolData size(QStringLiteral("Half"), kHBXCropModeSize, kHBXCropDimensionUnitsPixels, 1200, 1800);
  // The photo is portrait, like the size, so 1200 x 1800 is not turned when the preset is chosen.
  tool->SaveUserPresets({&size});
  tool->SetPreset(QStringLiteral("Custom"), 0);
  tool->SetResolution(240);
  tool->SetCropScene(scene(300, 200, 2400, 3600));
  ASSERT_EQ(960.0f, tool->GetWidth());  // the target followed the resolution
  // The target goes from 1200 to 1200 * 240 / 300 = 960 and back to 1200, so the applied crop has
  // to come out at exactly the preset's size.
  tool->SetResolution(300);
  tool->ApplyCrop();
  bounds = ZRDocGetBounds(mDoc->nativeDoc());
  EXPECT_EQ(1200, bounds.width);
  EXPECT_EQ(1800, bounds.height);
  EXPECT_EQ(300.0, ZRDocGetDensityX(mDoc->nativeDoc()));
  mDoc->undoStack()->undo();
  EXPECT_EQ(3000, ZRDocGetBounds(mDoc->nativeDoc()).width);
}

// What the preset menu holds, in order: "-" a separator, an item's text, "P[a b]" a submenu.
QStringList menuOf(QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      out << QStringLiteral("-");
    } else if (QMenu* sub = action->menu()) {
      QStringList items;
      for (QAction* item : sub->actions()) items << item->text();
      out << action->text() + QLatin1Char('[') + items.join(QLatin1Char(' ')) + QLatin1Char(']');
    } else {
      out << action->text();
    }
  }
  return out;
}

TEST(crop_options_bar, ThePresetMenuListsFlatEntriesThenSubmenusAndUnitsMapToIndexes) {
  apptest::App();
  KLCropOptionsBar* bar = new KLCropOptionsBar(nullptr, nullptr);
  // The last "Custom" entry, "c", must not appear in the menu. "Freeform" and "Ratio" are listed
  // flat, while "P" and "Custom" become submenus.
  const HBXCropPresets::CategoryMap categories = {{QStringLiteral("Custom"), {"a", "b", "c"}},
                                                  {QStringLiteral("Freeform"), {"Freeform"}},
                                                  {QStringLiteral("P"), {"p1", "p2"}},
                                                  {QStringLiteral("Ratio"), {"r1", "r2"}}};
  bar->loadPresetCombo(categories, false);
  EXPECT_EQ((QStringList{"-", HBXCropPresets::GetPresetName("Freeform"), "-", "-", "r1", "r2", "-", "P[p1 p2]", "-",
                         HBXCropPresets::GetPresetName("Custom") + "[a b]"}),
            menuOf(bar->presetMenu()));
  // Loading again replaces the menu instead of adding to it, and true leaves both submenus out.
  bar->loadPresetCombo(categories, true);
  EXPECT_EQ((QStringList{"-", HBXCropPresets::GetPresetName("Freeform"), "-", "-", "r1", "r2", "-"}),
            menuOf(bar->presetMenu()));
  // Menu data names the category and the index.
  QAction* r2 = bar->presetMenu()->actions().at(5);
  EXPECT_EQ((QStringList{"Ratio", "1"}), r2->data().toStringList());

  // Known codes map to their index; an unknown code such as 999 gives index 0, and an index past
  // the end gives the default unit, 100 for dimensions and 1 for resolution.
  EXPECT_EQ(3, bar->dimensionUnitsToIndex(350));
  EXPECT_EQ(0, bar->dimensionUnitsToIndex(999));
  EXPECT_EQ(1, bar->resolutionUnitsToIndex(2));
  EXPECT_EQ(100, bar->indexToDimensionUnits(9));
  EXPECT_EQ(1, bar->indexToResolutionUnits(5));
  // Unbound, a choice does nothing.
  emit bar->presetMenu()->triggered(r2);
  bar->Release();
}

TEST_F(crop_tool, TheBoundBarDrivesTheToolAndShowsItsState) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  auto* bar = static_cast<KLCropOptionsBar*>(tool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(tool, bar->cropToolCtrlr());
  EXPECT_FALSE(bar->isApplyResetEnabled());
  // A crop that differs from the committed one can be applied or reset.
  tool->SetCropScene(scene(100, 100, 1000, 800));
  EXPECT_TRUE(bar->isApplyResetEnabled());
  tool->RefreshTOB();
  EXPECT_DOUBLE_EQ(1000.0, bar->widthValue());
  EXPECT_DOUBLE_EQ(800.0, bar->heightValue());

  // A size from the menu becomes the tool's preset.
  HBXCropToolData postcard(QStringLiteral("Postcard"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 4, 6);
  tool->SaveUserPresets({&postcard});
  // An entry's data is its category followed by its index as text; the menu's handler finds the
  // preset through these two strings.
  QAction* chosen = bar->addPreset(QStringLiteral("Postcard"), QStringList{"Custom", "0"});
  emit bar->presetMenu()->triggered(chosen);
  EXPECT_EQ(kHBXCropModeSize, tool->cropMode());
  EXPECT_NEAR(1800.0f, tool->targetWidth(), 0.01f);
  // With the index left out of the data the choice is ignored, and the size mode set by the
  // postcard stays.
  QAction* broken = bar->addPreset(QStringLiteral("Broken"), QStringList{"Custom"});
  emit bar->presetMenu()->triggered(broken);
  EXPECT_EQ(kHBXCropModeSize, tool->cropMode());

  bar->rotateDocumentCWClickedSignal();
  EXPECT_EQ(90, tool->GetGlobalDocumentAngle());
  QSignalSpy applied(tool, &KLCropToolCtrlr::applyCropSignal);
  // A new crop makes the apply button enabled, which the click needs: Qt ignores click() on a
  // disabled button. Applying makes this crop the committed one, so the button goes off again.
  tool->SetCropScene(scene(0, 0, 500, 500));
  bar->applyButton()->click();
  EXPECT_EQ(1, applied.count());
  EXPECT_FALSE(bar->isApplyResetEnabled());
}

// The custom sizes as the tool lists them, without the manage entry and the internal one.
QStringList customSizes(KLCropToolCtrlr* tool) {
  std::vector<HBXCropToolData*> list;
  tool->GetCustomPresetList(list);
  QStringList out;
  // The last two entries are left out. Written as i + 2 < size() because size() - 2 is unsigned
  // and would wrap to a huge number for a list shorter than two.
  for (size_t i = 0; i + 2 < list.size(); ++i)
    out << QStringLiteral("%1 %2x%3 %4")
               .arg(list[i]->presetName())
               .arg(list[i]->horizontalValue())
               .arg(list[i]->verticalValue())
               .arg(list[i]->dimensionUnits());
  return out;
}

TEST_F(crop_tool, TheManageEntryEditsTheCustomSizesAndStoresThemOnlyWhenAccepted) {
  KLCropToolCtrlr* tool = start(3000, 2000);
  auto* bar = static_cast<KLCropOptionsBar*>(tool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  HBXCropToolData postcard(QStringLiteral("Postcard"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 4, 6);
  tool->SaveUserPresets({&postcard});
  tool->SetCropScene(scene(0, 0, 1000, 800));
  // With one saved size at index 0, the manage entry follows at index 1.
  ASSERT_TRUE(tool->IsManageSizePreset(QStringLiteral("Custom"), 1));
  QAction* manage = bar->addPreset(QStringLiteral("Manage Custom Sizes"), QStringList{"Custom", "1"});
  const QStringList before = customSizes(tool);
  ASSERT_EQ(QStringList{QStringLiteral("Postcard 4x6 200")}, before);

  // The dialog is run modally; the test edits it from inside its loop.
  auto whileShown = [](const std::function<void(MavrelCustomSizesDialog*)>& edit) {
    // The timer is queued before the menu entry is triggered and fires inside the dialog's own
    // event loop, because the trigger returns only once the dialog has closed. Each edit must
    // therefore end in accept or reject. The function is captured by value, as it runs after this
    // lambda has returned.
    QTimer::singleShot(0, [edit] {
      auto* dialog = qobject_cast<MavrelCustomSizesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, dialog);
      edit(dialog);
    });
  };
  // Cancelled: whatever was edited, the sizes stay.
  QStringList shown;
  whileShown([&shown](MavrelCustomSizesDialog* dialog) {
    QStringList names, units;
    QList<double> widths, heights;
    dialog->getcustomSizesValues(names, widths, heights, units);
    shown = names;
    // A size is added before the rejection, so the unchanged list afterwards shows that the edit
    // was really dropped.
    dialog->addSize();
    dialog->reject();
  });
  emit bar->presetMenu()->triggered(manage);
  EXPECT_EQ(QStringList{QStringLiteral("Postcard")}, shown) << "the dialog lists the user's sizes";
  EXPECT_EQ(before, customSizes(tool));

  // Accepted: a new size from the crop's current one, named by the user, and the old one
  // removed.
  whileShown([](MavrelCustomSizesDialog* dialog) {
    dialog->addSize();
    // Two sizes of one name cannot be stored: OK waits until the name differs.
    dialog->table()->item(1, 0)->setText(QStringLiteral("postcard"));
    // Names are compared without regard to case: "postcard" in the new row 1 clashes with
    // "Postcard" in row 0.
    EXPECT_FALSE(dialog->sizesValid());
    dialog->table()->item(1, 0)->setText(QStringLiteral("Screen"));
    EXPECT_TRUE(dialog->sizesValid());
    dialog->table()->selectRow(0);
    dialog->removeSelectedSizes();
    dialog->accept();
  });
  emit bar->presetMenu()->triggered(manage);
  // The new size took the crop's 1000 x 800 in the current dimension unit, 100, which start had
  // set.
  EXPECT_EQ(QStringList{QStringLiteral("Screen 1000x800 100")}, customSizes(tool));
}

}  // namespace
