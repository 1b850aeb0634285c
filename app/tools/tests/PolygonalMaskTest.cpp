// The line mask: the rasterised work mask (its box, feather reach, depths, the inside test),
// the corner steps and the history a close or a cancel leaves, and fills inside and outside
// with their undo.
#include "KLEmitter.h"
#include "AppServicesForTests.h"
#include "KLPolygonalMaskCommands.h"
#include "KLPolygonalMaskMgr.h"
#include "KLPolygonalMaskOptionsBar.h"
#include "KLPolygonalMaskToolCtrlr.h"
#include "MaskBugTestSupport.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>

#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRImage.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the image's values as floats, row by row without padding, so the pixel (x, y) sits at (y -
// bounds.y) * width + (x - bounds.x). A failed read is reported but does not stop the test. The
// caller keeps its reference to the image.
std::vector<float> readAll(__ZRImage* image) {
  const ZRRect b = ZRImageGetBounds(image);
  std::vector<float> values(size_t(b.width) * b.height);
  zreffects::FloatView view{values.data(), b, 1, b.width};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return values;
}

TEST(polymask_raster, TheWorkMaskCoversTheBoxGrownByTheFeathersReach) {
  // A triangle, its corners not in order of x: the box is still the true one.
  const std::vector<ZRPointF> corners = {{30.5f, 5.2f}, {10.7f, 40.3f}, {50.9f, 40.3f}};
  // The feather is given in pixels and the depth in bits per value; feathering is tried in 8 bits,
  // the plain shape in all three depths.
  struct Case {
    int feather;
    int depth;
  };
  // The blur radius is twice the feather, so the case with feather 10 is measured against the
  // reach of radius 20. The assertion makes sure that this reach goes beyond the radius itself, so
  // a box grown by the bare radius cannot pass.
  const int32_t reach20 = ZREffectsGetOutset(20.0f, ZREffectsGaussianBlur);
  ASSERT_GT(reach20, 20);
  for (const Case& c : {Case{0, 8}, Case{0, 16}, Case{0, 32}, Case{10, 8}}) {
    SCOPED_TRACE(std::to_string(c.feather) + " feather, depth " + std::to_string(c.depth));
    const int32_t outset = c.feather > 0 ? reach20 : 0;
    __ZRImage* work = nullptr;
    bool inside = false;
    ASSERT_EQ(0, KLPolygonalMaskMgr::sharedInstance()->applyPolygonalMask(
                     KLToolServices(apptest::context()), nullptr, corners, ZRPointF{30, 30}, c.feather, &work, c.depth, &inside));
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(inside);
    EXPECT_EQ(c.depth, ZRImageGetDepth(work));
    // The box (10.7, 5.2) .. (50.9, 40.3) grown by the reach, each value truncated.
    const ZRRect r = ZRImageGetBounds(work);
    // Without feather the box is x 10, y 5, width 40 (from 40.2) and height 35 (from 35.1). With
    // feather the origin turns negative and the cast cuts toward zero: a reach of 21 would give
    // -10.3 and so -10, where rounding down would give -11.
    EXPECT_EQ(int32_t(10.7f - outset), r.x);
    EXPECT_EQ(int32_t(5.2f - outset), r.y);
    EXPECT_EQ(int32_t(40.2f + 2 * outset), r.width);
    EXPECT_EQ(int32_t(35.1f + 2 * outset), r.height);
    // The stored values are read beside the floats, because the floats are scaled to 0..1 and
    // would not show which full value each depth holds. Rows are packed, so a pixel index works
    // for each depth once the buffer is cast to its type.
    std::vector<uint8_t> raw(size_t(r.width) * r.height * size_t(c.depth / 8));
    ASSERT_EQ(0, ZRImageRead2(work, r, 0, 0, raw.data(), r.width * (c.depth / 8), 0));
    const std::vector<float> v = readAll(work);
    // Takes document coordinates; the box's origin has to be subtracted, as it is not 0, 0 and is
    // negative once feathered.
    auto at = [&](int x, int y) { return v[size_t(y - r.y) * r.width + size_t(x - r.x)]; };
    if (c.feather == 0) {
      // The work mask is 0 inside the polygon and full outside it, the reverse of a selection.
      EXPECT_FLOAT_EQ(0.0f, at(30, 30));
      // Beside the triangle in its box: the full value (65535 in 16 bits, 1.0 as float).
      const size_t corner = size_t(7 - r.y) * r.width + size_t(12 - r.x);
      // The pixel (12, 7) is 2 columns and 2 rows into the box at (10, 5), so its index is 2 * 40
      // + 2 = 82.
      if (c.depth == 8) {
        EXPECT_EQ(255, raw[corner]);
      } else if (c.depth == 16) {
        EXPECT_EQ(65535, reinterpret_cast<uint16_t*>(raw.data())[corner]);
      } else {
        EXPECT_EQ(1.0f, reinterpret_cast<float*>(raw.data())[corner]);
      }
    } else {
      // Blurred with radius 20: the grown box's corner stays full, the inside is soft.
      EXPECT_FLOAT_EQ(1.0f, at(r.x, r.y));
      EXPECT_GT(at(30, 30), 0.05f);
      EXPECT_LT(at(30, 30), 0.9f);
    }
    // The work mask belongs to the caller, so each round releases its own.
    ZRImageRelease(work);
  }
}

TEST(polymask_raster, ClicksOnTheEdgeAreInsideAndTheDepthsConvert) {
  const std::vector<ZRPointF> corners = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  struct Click {
    ZRPointF point;
    bool inside;
  };
  // The second and third clicks lie on the right edge and on a corner and count as inside; (21,
  // 10) is one pixel past the edge and does not.
  for (const Click& c : {Click{{10, 10}, true}, Click{{20, 10}, true}, Click{{0, 0}, true}, Click{{21, 10}, false},
                         Click{{-5, -5}, false}}) {
    __ZRImage* work = nullptr;
    // Starts as the opposite of the expected answer, so a call that never writes it fails the
    // check.
    bool inside = !c.inside;
    ASSERT_EQ(0, KLPolygonalMaskMgr::sharedInstance()->applyPolygonalMask(KLToolServices(apptest::context()), nullptr, corners, c.point, 0,
                                                                          &work, 8, &inside));
    EXPECT_EQ(c.inside, inside) << c.point.x << ", " << c.point.y;
    ZRImageRelease(work);
  }
  __ZRImage* work = nullptr;
  // Two corners enclose no area: the call answers 1005 and leaves the work pointer null, so there
  // is nothing to release.
  EXPECT_EQ(1005, KLPolygonalMaskMgr::sharedInstance()->applyPolygonalMask(KLToolServices(apptest::context()), nullptr, {{0, 0}, {5, 5}},
                                                                           ZRPointF{1, 1}, 0, &work, 8, nullptr));
  EXPECT_EQ(nullptr, work);
  // A depth other than 8, 16 or 32 is refused with 1004, as the converter below does for depth 4.
  EXPECT_EQ(1004, KLPolygonalMaskMgr::sharedInstance()->applyPolygonalMask(KLToolServices(apptest::context()), nullptr, corners,
                                                                           ZRPointF{1, 1}, 0, &work, 12, nullptr));

  const cv::Mat matrix = (cv::Mat_<uint8_t>(1, 3) << 0, 128, 255);
  uint8_t bytes[3];
  uint16_t shorts[3];
  float floats[3];
  // The caller provides the buffer, here three values of depth / 8 bytes each; the depth alone
  // tells the converter how to fill it.
  ASSERT_EQ(0, KLPolygonalMaskJob::ConvertBinaryCVMaskToMask(matrix, bytes, 8));
  ASSERT_EQ(0, KLPolygonalMaskJob::ConvertBinaryCVMaskToMask(matrix, reinterpret_cast<unsigned char*>(shorts), 16));
  ASSERT_EQ(0, KLPolygonalMaskJob::ConvertBinaryCVMaskToMask(matrix, reinterpret_cast<unsigned char*>(floats), 32));
  EXPECT_EQ((std::vector<uint8_t>{0, 128, 255}), std::vector<uint8_t>(bytes, bytes + 3));
  // Going to 16 bits multiplies by 257, so 128 becomes 32896 and 255 reaches exactly 65535; a
  // shift by 8 bits would stop at 65280. The middle value also shows that the input is scaled and
  // not cut to two levels.
  EXPECT_EQ((std::vector<uint16_t>{0, 32896, 65535}), std::vector<uint16_t>(shorts, shorts + 3));
  EXPECT_FLOAT_EQ(128.0f / 255.0f, floats[1]);
  EXPECT_EQ(1004, KLPolygonalMaskJob::ConvertBinaryCVMaskToMask(matrix, bytes, 4));
}

class polymask_tool : public maskbugtest::Fixture {
 protected:
  // The tool was handed one of the base fixture's documents, so it is released before the base
  // tears down. The pointer is null in tests that take the tool from the document's tool manager.
  void TearDown() override {
    if (mTool != nullptr) mTool->Release();
    maskbugtest::Fixture::TearDown();
  }
  // Makes the tool directly, outside the document's tool manager, and keeps the one reference in
  // mTool. A further call in the same test overwrites that pointer, so the earlier tool has to be
  // released first.
  KLPolygonalMaskToolCtrlr* toolFor(KLDoc* doc) {
    mTool = new KLPolygonalMaskToolCtrlr(KLToolServices(apptest::context()));
    mTool->SetDoc(doc);
    return mTool;
  }
  // An empty result means that the layer has no brush mask, which keeps that case apart from a
  // mask filled with 0.
  static std::vector<float> maskOf(KLDoc* doc, int32_t layer) {
    const int32_t id = doc->maskWithType(layer, 0);
    if (id < 0) return {};
    __ZRImage* mask = nullptr;
    EXPECT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionRead, mask));
    std::vector<float> values = readAll(mask);
    ZRImageRelease(mask);
    return values;
  }
  // Clicks the square (40, 30) .. (120, 90) closed.
  void closeSquare(KLPolygonalMaskToolCtrlr* tool) {
    // Four clicks set the corners. The fifth, on the first corner with the close flag up, closes
    // the polygon and adds no corner. The flag is lowered again so that the next click is taken as
    // a fill.
    for (ZRPointF p : {ZRPointF{40, 30}, ZRPointF{120, 30}, ZRPointF{120, 90}, ZRPointF{40, 90}}) tool->OnMouseUp(p);
    tool->SetCloseReady(true);
    tool->OnMouseUp({40, 30});
    tool->SetCloseReady(false);
  }
  KLPolygonalMaskToolCtrlr* mTool = nullptr;
};

TEST_F(polymask_tool, CornersAreStepsAndACloseStandsForThem) {
  KLDoc* doc = makeDoc(200, 120);
  KLPolygonalMaskToolCtrlr* tool = toolFor(doc);
  HBXUndoStack* stack = doc->undoStack();
  const int base = stack->count();
  for (ZRPointF p : {ZRPointF{10, 10}, ZRPointF{50, 10}, ZRPointF{50, 50}}) tool->OnMouseUp(p);
  EXPECT_EQ(3u, tool->Corners().size());
  EXPECT_EQ(base + 3, stack->count());
  stack->undo();
  stack->undo();
  // Three corners less two undos leave the first one; the redo brings back the second, and two
  // more undos empty the polygon.
  ASSERT_EQ(1u, tool->Corners().size());
  EXPECT_FLOAT_EQ(10.0f, tool->Corners()[0].x);
  stack->redo();
  EXPECT_EQ(2u, tool->Corners().size());
  stack->undo();
  stack->undo();
  EXPECT_FALSE(tool->IsModified());

  closeSquare(tool);
  EXPECT_TRUE(tool->IsClosed());
  EXPECT_EQ(4u, tool->Corners().size());
  // The three undone corner steps are gone from the history, and the four new ones are replaced by
  // the single close, found at index base.
  ASSERT_EQ(base + 1, stack->count());
  EXPECT_EQ(QStringLiteral("Close Line Mask"), stack->command(base)->text());
  stack->undo();
  // Undoing the close takes the whole polygon away; it does not go back to four open corners.
  EXPECT_FALSE(tool->IsClosed());
  EXPECT_FALSE(tool->IsModified());
}

TEST_F(polymask_tool, EscapeOrLeavingCancelsWithoutAStepLeft) {
  KLDoc* doc = makeDoc(200, 120);
  KLPolygonalMaskToolCtrlr* tool = toolFor(doc);
  HBXUndoStack* stack = doc->undoStack();
  const int base = stack->count();
  // Zigzags through (10, 10), (30, 40), (50, 10), (70, 40) and (90, 10), one step for each corner.
  for (int i = 0; i < 5; ++i) tool->OnMouseUp(ZRPointF{float(10 + 20 * i), float(10 + (i % 2) * 30)});
  ASSERT_EQ(base + 5, stack->count());
  ZRMessageParams key(kZRMessageKeyUp);
  auto* escape = new ZRPreviewKeyEvent(Qt::Key_Escape, 0, false);
  key.AddParam(ZRVariant(static_cast<CBaseCore*>(escape)));
  // The test gives up its own reference before the message is delivered, so the message's
  // parameters have to keep the event alive until then.
  escape->Release();
  tool->OverlayMessage(&key);
  EXPECT_FALSE(tool->IsModified());
  // Cancelled: the next step drops what the cancel undid.
  tool->OnMouseUp({5, 5});
  EXPECT_EQ(base + 1, stack->count());
  // Leaving the tool cancels the single open corner too. The next click then takes the place of
  // that undone step, so the count stays at base + 1 and does not grow to base + 2.
  tool->OrderOut();
  EXPECT_FALSE(tool->IsModified());
  tool->OnMouseUp({5, 5});
  EXPECT_EQ(base + 1, stack->count());

  // A closed polygon left with the tool goes the same way.
  stack->undo();
  tool->OrderOut();
  closeSquare(tool);
  tool->OrderOut();
  EXPECT_FALSE(tool->IsModified());
  tool->OnMouseUp({5, 5});
  EXPECT_EQ(base + 1, stack->count());
}

TEST_F(polymask_tool, FillsInsideAndOutsideByModeAndUndoRestoresMaskAndPolygon) {
  struct Case {
    const char* name;
    ZRBrushMode mode;
    bool existingMask;  // a mask of 0 everywhere; else the layer has none
    ZRPointF click;
    float inside, outside;  // the mask after the fill at (80, 60) and at (10, 10)
  };
  // The click chooses the side that is filled and the mode the value, 0 for painting out and 1 for
  // painting in; the other side keeps what it had. Painting out at (10, 10) without a mask gives 0
  // there, while (80, 60) keeps the 1 of the newly made mask.
  const Case cases[] = {
      {"remove inside, no mask", kZRBrushModePaintOut, false, {80, 60}, 0.0f, 1.0f},
      {"add inside to an empty mask", kZRBrushModePaintIn, true, {80, 60}, 1.0f, 0.0f},
      {"add outside to an empty mask", kZRBrushModePaintIn, true, {10, 10}, 0.0f, 1.0f},
      {"remove outside, no mask", kZRBrushModePaintOut, false, {10, 10}, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = makeDoc(200, 120);
    KLPolygonalMaskToolCtrlr* tool = toolFor(doc);
    const int32_t layer = doc->targetLayer();
    if (c.existingMask) {
      int32_t id = -1;
      ASSERT_EQ(0, doc->makeMask(layer, 0, nullptr, id, false));
      __ZRImage* mask = nullptr;
      ASSERT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionWrite, mask));
      // A new mask is full, and painting in would not show on it; emptied first, it lets the
      // filled side stand out as 1.
      ASSERT_EQ(0, ZRPreviewMaskFillMaskImage(mask, false, 0.0f));
      ZRImageRelease(mask);
    }
    const std::vector<float> before = maskOf(doc, layer);
    tool->SetMode(c.mode);
    closeSquare(tool);
    HBXUndoStack* stack = doc->undoStack();
    // Counted after the close, so the fill has to add a step of its own and not replace the close.
    const int count = stack->count();
    tool->OnMouseUp(c.click);
    EXPECT_EQ(count + 1, stack->count());
    // The fill uses up the polygon; only its undo, checked below, brings the closed corners back.
    EXPECT_FALSE(tool->IsModified());
    std::vector<float> after = maskOf(doc, layer);
    ASSERT_EQ(size_t(200 * 120), after.size());
    EXPECT_FLOAT_EQ(c.inside, after[60 * 200 + 80]);
    EXPECT_FLOAT_EQ(c.outside, after[10 * 200 + 10]);
    stack->undo();
    const std::vector<float> undone = maskOf(doc, layer);
    // Undo does not remove a mask that the fill had to make, so the result cannot be compared with
    // the empty list read before the fill.
    if (c.existingMask) {
      EXPECT_EQ(before, undone);
    } else {
      // The mask the fill made is full again, the state of a new mask.
      EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](float v) { return v == 1.0f; }));
    }
    EXPECT_TRUE(tool->IsClosed());
    EXPECT_EQ(4u, tool->Corners().size());
    stack->redo();
    EXPECT_EQ(after, maskOf(doc, layer));
    // Each case makes a document and a tool of its own; clearing the pointer also keeps TearDown
    // from releasing the last tool twice.
    mTool->Release();
    mTool = nullptr;
  }
}

TEST_F(polymask_tool, AFillOverAMaskOfItsOwnUndoesAndRedoesItExactlyWithItsTileStep) {
  // The tool as the document makes it, with its command factory; a square across the border
  // of the first two tiles of a patterned mask.
  KLDoc* doc = makeDoc(700, 300);
  // The tool manager keeps this tool, so mTool stays null and TearDown leaves it alone.
  auto* tool = dynamic_cast<KLPolygonalMaskToolCtrlr*>(doc->toolManager()->GetTool(KLPolygonalMaskToolCtrlr::kToolID));
  ASSERT_NE(nullptr, tool);
  doc->toolManager()->SetCurrentTool(KLPolygonalMaskToolCtrlr::kToolID, 0);
  const int32_t layer = doc->targetLayer();
  const std::vector<float> before = maskbugtest::patternedBrushMask(doc, layer);
  ASSERT_FALSE(before.empty());
  tool->SetMode(kZRBrushModePaintIn);
  for (ZRPointF p : {ZRPointF{450, 50}, ZRPointF{600, 50}, ZRPointF{600, 200}, ZRPointF{450, 200}}) tool->OnMouseUp(p);
  tool->SetCloseReady(true);
  tool->OnMouseUp({450, 50});
  tool->SetCloseReady(false);
  ASSERT_TRUE(tool->IsClosed());
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();
  tool->OnMouseUp({520, 120});
  ASSERT_EQ(count + 1, stack->count());
  const auto* command = dynamic_cast<const PolygonalMaskCommand*>(stack->command(count));
  ASSERT_NE(nullptr, command);
  // Over an existing mask the fill carries a mask step of its own, and the exact undo and redo
  // below are checked on that path.
  EXPECT_NE(nullptr, command->maskEditedCommand());
  EXPECT_EQ(4u, command->corners().size());
  EXPECT_TRUE(command->clickedInside());
  EXPECT_FALSE(command->removeMode());
  const std::vector<float> after = maskbugtest::brushMaskValues(doc, layer);
  EXPECT_FLOAT_EQ(1.0f, after[size_t(120) * 700 + 520]);
  EXPECT_EQ(before[10], after[10]) << "outside the square the mask is as it was";
  // The first undo follows the original fill, the second follows a redo; the second round
  // therefore shows that a step's stored pixels survive being used. The command stays valid
  // throughout, as no new step is pushed that could drop it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    stack->undo();
    EXPECT_EQ(before, maskbugtest::brushMaskValues(doc, layer));
    EXPECT_EQ(0, command->lastResult());
    stack->redo();
    EXPECT_EQ(after, maskbugtest::brushMaskValues(doc, layer));
    EXPECT_EQ(0, command->lastResult());
  }
}

// The line mask's bar: made once by the tool, showing the tool's values without signalling,
// and acting only while the line mask is the host's current tool.
class polymask_bar : public polymask_tool {};

TEST_F(polymask_bar, TheBarShowsAndSetsTheToolsValuesOnlyWhileItIsCurrent) {
  KLDoc* doc = makeDoc(160, 120);
  KLPolygonalMaskToolCtrlr* tool = toolFor(doc);
  FakeHost host;
  // The host's tool manager is where the current tool is looked up, so it has to be the document's
  // own for SetCurrentTool to count.
  host.toolManagerObject = doc->toolManager();
  tool->SetHost(&host);
  auto* bar = qobject_cast<KLPolygonalMaskOptionsBar*>(tool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(bar, tool->ToolOptionBar()) << "made once";
  EXPECT_EQ(tool, bar->controller());
  QSignalSpy modes(bar, &KLPolygonalMaskOptionsBar::brushModeChanged);

  // Not current: the tool's values stay where the controls leave them alone.
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBug, 0);
  // The tool takes the value even while another tool is current; only the slider does not follow.
  tool->SetFeather(30);
  EXPECT_EQ(0, bar->featherSlider()->value());
  emit bar->brushFeatherChanged(60);
  EXPECT_EQ(30, tool->Feather());
  bar->removeButton()->click();
  EXPECT_EQ(kZRBrushModePaintOut, tool->Mode());
  // This is the click that proves the point: had it been obeyed, the mode would now be painting
  // in.
  bar->keepButton()->click();
  EXPECT_EQ(kZRBrushModePaintOut, tool->Mode());

  doc->toolManager()->SetCurrentTool(KLPolygonalMaskToolCtrlr::kToolID, 0);
  ASSERT_EQ(KLPolygonalMaskToolCtrlr::kToolID, doc->toolManager()->CurrentToolName());
  struct Case {
    int given, kept;
  };
  // Feather is kept within 0..100, so 150 becomes 100 and -5 becomes 0, and the slider now follows
  // the kept value.
  for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{42, 42}}) {
    tool->SetFeather(c.given);
    EXPECT_EQ(c.kept, tool->Feather()) << c.given;
    EXPECT_EQ(c.kept, bar->featherSlider()->value()) << c.given;
  }
  emit bar->brushFeatherChanged(70);
  EXPECT_EQ(70, tool->Feather());
  // The notice reaches the bar alone, so for the moment the slider shows 25 while the tool still
  // holds 70.
  emit KLEmitter::getSharedInstance()->brushFeatherChanged(25);
  EXPECT_EQ(25, bar->featherSlider()->value()) << "the emitter's notice is shown";
  EXPECT_EQ(70, tool->Feather()) << "and only shown";
  bar->keepButton()->click();
  EXPECT_EQ(kZRBrushModePaintIn, tool->Mode());
  // The tool's own changes are shown without a signal.
  const int signalled = modes.count();
  // Toggles from painting in to painting out. The button has to follow silently, since a signal
  // would come back to the tool as if the user had chosen the mode.
  tool->ToggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintOut, tool->Mode());
  EXPECT_TRUE(bar->removeButton()->isChecked());
  EXPECT_EQ(signalled, modes.count());

  // A bar of another class leaves the tool without one; the old bar loses its tool.
  bar->AddRef();
  // The extra reference taken just before keeps the bar alive when the tool lets go of it, so its
  // controller can still be asked for.
  tool->SetTOB(nullptr);
  EXPECT_EQ(nullptr, bar->controller());
  bar->Release();
  // The host is a local of this test and the tool lives on until TearDown, so the tool must forget
  // it here.
  tool->SetHost(nullptr);
}

}  // namespace
