// The quick mask's segmentation: the label conversions, the edge band and the trimap, the
// graph cut on a two-region image, and runs on a document: the mask a first stroke makes,
// its undo and redo, and a failed refinement that leaves everything as it was.
#include "KLLayersController.h"
#include "AppServicesForTests.h"
#include "KLQuickMaskOptionsBar.h"
#include "KLQuickMaskParts.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLRefineMaskMgr.h"
#include "KLSettings.h"
#include "MaskBugTestSupport.h"
#include "QuickMaskCommand.h"

#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>

#include <ZRCore/ZRImage.h>

#include <opencv2/imgproc.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Tool = KLQuickMaskToolCtrlr;

// Flattens row by row so that a whole matrix can be compared with a vector in one check, which
// prints both on a mismatch. The matrix must be CV_8UC1, because at<uint8_t> would misread other
// cell types.
std::vector<uint8_t> cells(const cv::Mat& m) {
  std::vector<uint8_t> out;
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x) out.push_back(m.at<uint8_t>(y, x));
  return out;
}

// Labels follow OpenCV's grabCut numbering: 0 fixed background, 1 fixed foreground, 2 probable
// background, 3 probable foreground. A plain mask gives 0 or 3. A stroke fixes the cells it
// touches (1 for keep, 0 for drop) and gives the others the opposite, probable label (2 or 3).
TEST(quickmask_labels, MaskValuesBecomeLabelsByModeThresholdAndDepth) {
  struct Case {
    const char* name;
    bool strokeMode, invert, trimask;
    std::vector<uint8_t> expected;  // for the values 0, 127, 128, 255
  };
  const std::vector<uint8_t> values = {0, 127, 128, 255};
  const Case cases[] = {
      {"plain", false, false, false, {0, 0, 3, 3}},
      {"plain, inverted has no effect", false, true, false, {0, 0, 3, 3}},
      {"keep stroke", true, false, false, {2, 2, 1, 1}},
      {"drop stroke", true, true, false, {3, 3, 0, 0}},
      // A trimask's unknown (128) is not set.
      {"trimask", false, false, true, {0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 9 is no label, so a cell the conversion failed to write would show up in the comparison.
    cv::Mat labels(1, 4, CV_8UC1, cv::Scalar(9));
    // The flags go in as invert, trimask, stroke mode, which is not the order of the fields in
    // Case. All three are bool, so the compiler would not notice a swap.
    ASSERT_EQ(0, Tool::ConvertMasktoCVMask(values.data(), labels, {0, 0, 4, 1}, 8, c.invert, c.trimask, c.strokeMode));
    EXPECT_EQ(c.expected, cells(labels));
  }
  // 0.5 itself is not set, in float and in 16 bits; cells outside the matrix are skipped.
  const float floats[3] = {0.5f, 0.5001f, 1.0f};
  // The matrix is one cell narrower than the 3 x 1 rectangle passed below, so the value 1.0f has
  // no cell to go to and must not be written past the end.
  cv::Mat labels(1, 2, CV_8UC1, cv::Scalar(9));
  ASSERT_EQ(0, Tool::ConvertMasktoCVMask(reinterpret_cast<const unsigned char*>(floats), labels, {0, 0, 3, 1}, 32,
                                         false, false, false));
  EXPECT_EQ((std::vector<uint8_t>{0, 3}), cells(labels));
  // These two lie on either side of the half: 32767 / 65535 is just under 0.5 and gives 0, 32768 /
  // 65535 is just over it and gives 3.
  const uint16_t shorts[2] = {32767, 32768};
  ASSERT_EQ(0, Tool::ConvertMasktoCVMask(reinterpret_cast<const unsigned char*>(shorts), labels, {0, 0, 2, 1}, 16,
                                         false, false, false));
  EXPECT_EQ((std::vector<uint8_t>{0, 3}), cells(labels));
  // Another depth: refused, the labels as they were.
  EXPECT_EQ(1004, Tool::ConvertMasktoCVMask(values.data(), labels, {0, 0, 2, 1}, 12, false, false, false));
  // Read as 8-bit values, the first two entries, 0 and 127, would have given {0, 0}. The 3 still
  // standing shows that nothing was written.
  EXPECT_EQ((std::vector<uint8_t>{0, 3}), cells(labels));
}

TEST(quickmask_labels, ColoursInvertsBinariesAndTheAllOneKindTest) {
  // Red, green, blue in three depths arrive as blue-green-red.
  const uint8_t rgba8[8] = {200, 100, 50, 255, 1, 2, 3, 4};
  // The high bytes hold the 8-bit values: 0xC8 = 200, 0x64 = 100, 0x32 = 50. The low bytes differ
  // on purpose of the check: 0xC8FF must still give 200, not round up to 201.
  const uint16_t rgba16[8] = {0xC8FF, 0x6400, 0x3280, 0xFFFF, 0x0100, 0x0200, 0x0300, 0};
  const float rgba32[8] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 0};
  const unsigned char* sources[3] = {rgba8, reinterpret_cast<const unsigned char*>(rgba16),
                                     reinterpret_cast<const unsigned char*>(rgba32)};
  const int depths[3] = {8, 16, 32};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(depths[i]);
    cv::Mat bgr(1, 2, CV_8UC3);
    ASSERT_EQ(0, Tool::ConvertRGBAtoRGB(sources[i], bgr, depths[i]));
    EXPECT_EQ(cv::Vec3b(50, 100, 200), bgr.at<cv::Vec3b>(0, 0));
    EXPECT_EQ(cv::Vec3b(3, 2, 1), bgr.at<cv::Vec3b>(0, 1));
  }
  cv::Mat bgr(1, 1, CV_8UC3);
  EXPECT_EQ(1004, Tool::ConvertRGBAtoRGB(rgba8, bgr, 24));

  cv::Mat labels = (cv::Mat_<uint8_t>(1, 4) << 0, 1, 2, 3);
  // Inverting flips the lowest bit only, so 0 and 1 change places and so do 2 and 3. Foreground
  // becomes background, while a fixed label stays fixed and a probable one stays probable.
  EXPECT_EQ(0, Tool::InvertCVMask(labels));
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 3, 2}), cells(labels));
  cv::Mat binary, normal;
  Tool::CreateBinaryMask(labels, binary);
  Tool::CreateNormalMask(labels, normal);
  // Both masks look at the lowest bit alone, so labels 1 and 3 count as set. The inverted labels
  // {1, 0, 3, 2} therefore give {1, 0, 1, 0}, with 255 in place of 1 in the normal mask.
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0}), cells(binary));
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 255, 0}), cells(normal));

  // Any value other than 0 counts as set: 7 becomes the full 65535 just as 1 does. The length
  // passed below, 3, counts cells and not bytes, since all three 16-bit cells must be filled.
  const uint8_t bits[3] = {0, 1, 7};
  uint16_t wide[3] = {9, 9, 9};
  ASSERT_EQ(0, Tool::ConvertBinaryMaskToTriMask(bits, reinterpret_cast<unsigned char*>(wide), 3, 16));
  EXPECT_EQ((std::vector<uint16_t>{0, 65535, 65535}), std::vector<uint16_t>(wide, wide + 3));
  EXPECT_EQ(1004, Tool::ConvertBinaryMaskToTriMask(bits, reinterpret_cast<unsigned char*>(wide), 3, 4));

  // The answer is 0 or 1 only when all cells carry that same fixed label. Cells that are all 3
  // give -1, because probable labels still leave the graph cut something to decide.
  struct Kind {
    std::vector<uint8_t> values;
    int answer;
  };
  for (const Kind& k : {Kind{{0, 0, 0}, 0}, Kind{{1, 1, 1}, 1}, Kind{{0, 1, 0}, -1}, Kind{{3, 3, 3}, -1},
                        Kind{{1, 1, 2}, -1}}) {
    // A cv::Mat built from a vector is a single column over the vector's own memory; reshape turns
    // it into one row without copying, so k.values has to live through the call.
    EXPECT_EQ(k.answer, Tool::CVMaskIsAllBackgroundOrForeground(cv::Mat(k.values).reshape(1, 1)));
  }
}

TEST(quickmask_labels, TheEdgeBandAndTheTrimap) {
  // A 20 x 20 mask with a filled square 6 .. 13: the band follows its edge, inside and out.
  cv::Mat mask(20, 20, CV_8UC1, cv::Scalar(0));
  mask(cv::Rect(6, 6, 8, 8)).setTo(255);
  cv::Mat band;
  // In the band 0 marks cells near the edge and 255 the rest. The checks below pass row before
  // column: row 3 is three cells above the square's first row and in the band, whereas row 10, in
  // the middle of the square, is already out of it.
  Tool::StrokeAlongMaskEdge(mask, band);
  EXPECT_EQ(0, band.at<uint8_t>(6, 6));    // on the edge
  EXPECT_EQ(0, band.at<uint8_t>(3, 10));   // just outside
  EXPECT_EQ(0, band.at<uint8_t>(7, 10));   // just inside
  EXPECT_EQ(255, band.at<uint8_t>(0, 0));  // far outside
  EXPECT_EQ(255, band.at<uint8_t>(10, 10));  // deep inside
  // A mask of one value has no edge, so all 10 x 10 = 100 cells must be 255. The image's own
  // border must not count as an edge, even when the mask is filled right up to it.
  for (int fill : {0, 255}) {
    cv::Mat flat(10, 10, CV_8UC1, cv::Scalar(fill));
    Tool::StrokeAlongMaskEdge(flat, band);
    EXPECT_EQ(100, cv::countNonZero(band)) << fill;
  }

  // The trimap of a mask: the band's cells at the depth's unknown level.
  Tool::StrokeAlongMaskEdge(mask, band);
  struct Depth {
    int depth;
    float unknown;
  };
  // The integer levels are a quarter of the full value rounded down: 255 / 4 gives 63 and 65535 /
  // 4 gives 16383. Float does not follow that pattern and uses 0.3.
  for (const Depth& d : {Depth{8, 63 / 255.0f}, Depth{16, 16383 / 65535.0f}, Depth{32, 0.3f}}) {
    SCOPED_TRACE(d.depth);
    __ZRImage* image = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 20, 20}, d.depth, 1, ZRColorSpaceType(0), 0,
                                          ZRImageDataSourceType(0), &image));
    // The source is 1.0 everywhere, so in the trimap a cell at another level can only come from
    // the band.
    const float full[1] = {1.0f};
    ASSERT_EQ(0, ZRImageFillColor(image, full, 0, 0));
    __ZRImage* trimap = Tool::CreateTriMap(band, image, d.depth);
    ASSERT_NE(nullptr, trimap);
    std::vector<float> v(400);
    zreffects::FloatView view{v.data(), {0, 0, 20, 20}, 1, 20};
    ASSERT_EQ(0, zreffects::readPixels(trimap, view));
    // The values lie row by row, so row 6, column 6 is at 6 * 20 + 6 = 126. That is the corner of
    // the square, where the band is 0.
    EXPECT_NEAR(d.unknown, v[6 * 20 + 6], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, v[0]);
    EXPECT_FLOAT_EQ(1.0f, v[10 * 20 + 10]);
    // The trimap is an image of its own that belongs to the caller, so it is released as well as
    // the source.
    ZRImageRelease(trimap);
    ZRImageRelease(image);
  }
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 4, 4}, 8, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image));
  EXPECT_EQ(nullptr, Tool::CreateTriMap(band, image, 12));
  ZRImageRelease(image);
}

// A red disc over textured blue, 160 x 120, as the graph cut sees it.
cv::Mat discScene(cv::Mat& truth) {
  cv::Mat image(120, 160, CV_8UC3);
  truth = cv::Mat(120, 160, CV_8UC1, cv::Scalar(0));
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      // The comparison is strict, so the disc covers columns 46 to 114 and rows 26 to 94. The 90 x
      // 90 box at (35, 15) used below holds all of it with a margin of background around it.
      const bool inside = (x - 80) * (x - 80) + (y - 60) * (y - 60) < 35 * 35;
      // Gives 0, 20, 40 or 60 in small blocks, so the background's blue runs from 150 to 210 and
      // is not one flat colour. At x = 10, y = 12: (3 + 2) % 4 = 1, which adds 20 and makes 170.
      const int texture = ((x / 3 + y / 5) % 4) * 20;
      image.at<cv::Vec3b>(y, x) = inside ? cv::Vec3b(30, 20, 220) : cv::Vec3b(uint8_t(150 + texture), 80, 40);
      if (inside) truth.at<uint8_t>(y, x) = 1;
    }
  }
  return image;
}

// Intersection over union of the two foregrounds: 95 shared cells out of 100 set in either give
// 0.95. The lowest bit makes both fixed (1) and probable (3) labels count as foreground. With no
// foreground in either, the answer is 0 rather than a division by zero.
double iou(const cv::Mat& labels, const cv::Mat& truth) {
  int both = 0, either = 0;
  for (int y = 0; y < truth.rows; ++y) {
    for (int x = 0; x < truth.cols; ++x) {
      const bool a = (labels.at<uint8_t>(y, x) & 1) != 0, b = truth.at<uint8_t>(y, x) != 0;
      both += a && b;
      either += a || b;
    }
  }
  return either > 0 ? double(both) / either : 0.0;
}

TEST(quickmask_grabcut, ABoxAroundADiscFindsTheDiscAndNarrowBoxesAreWidened) {
  // The tool is given up with Release and not deleted. This test uses EXPECT checks only, since a
  // failed ASSERT returns at once and would skip the Release at the end.
  auto* tool = new Tool(KLToolServices(apptest::context()));
  cv::Mat truth;
  // Setting the image matrix directly lets the cut run without a document.
  tool->ImageMatrix() = discScene(truth);
  // The last argument works like the modes of OpenCV's grabCut: 0 starts from the box, 1 from the
  // labels already in the matrix, 2 goes on with the models of the run before. That makes the
  // order matter: a call with 2 needs an earlier run.
  tool->GrabCut(cv::Rect(35, 15, 90, 90), 1, 0);
  EXPECT_TRUE(tool->CVMaskInitialized());
  EXPECT_GE(iou(tool->MaskMatrix(), truth), 0.95);
  // Grow goes on from the kept models over the same box.
  tool->GrabCut(tool->LastBox(), 1, 2);
  EXPECT_GE(iou(tool->MaskMatrix(), truth), 0.95);

  tool->GrabCut(cv::Rect(70, 50, 2, 1), 1, 0);
  EXPECT_EQ(3, tool->LastBox().width);
  EXPECT_EQ(3, tool->LastBox().height);
  // Labels of one kind only: no cut, the labels stay.
  tool->MaskMatrix().setTo(cv::Scalar(1));
  // OpenCV's grabCut needs samples of both foreground and background to build its colour models
  // and raises an error without them, so the tool has to notice labels of one kind before it calls
  // the cut.
  tool->GrabCut(cv::Rect(), 1, 1);
  EXPECT_EQ(1, Tool::CVMaskIsAllBackgroundOrForeground(tool->MaskMatrix()));
  tool->Release();
}

// Stands in for the matte step of the refinement and touches none of its images. The code 1020 is
// expected back unchanged from ApplyStrokes.
int32_t failingMatte(__ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, uint32_t, ZRRect, __ZRProgress*) {
  return 1020;
}

// Runs a tool created by the test itself, not the one registered with the document's tool manager,
// so the fixture has to release it.
class quickmask_runs : public maskbugtest::Fixture {
 protected:
  void TearDown() override {
    // The tool goes before the base fixture is torn down, because SetDoc has tied it to the
    // document. TearDown also runs after a failed ASSERT, so the tests need no release of their
    // own.
    if (mTool != nullptr) mTool->Release();
    maskbugtest::Fixture::TearDown();
  }
  // Call this once per test: mTool holds a single tool, and a second call would overwrite the
  // pointer to the first, which would then never be released.
  Tool* toolFor(KLDoc* doc) {
    mTool = new Tool(KLToolServices(apptest::context()));
    mTool->SetDoc(doc);
    mTool->SetShowProgress(false);
    return mTool;
  }
  // +1: an 8-bit stroke image over the document with a disc painted at (cx, cy).
  static __ZRImage* strokeImage(ZRRect bounds, int cx, int cy, int radius) {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image));
    // The loops count from the image's own corner, so cx and cy do too. They equal document
    // coordinates only while bounds starts at (0, 0), as it does for the callers here.
    std::vector<uint8_t> pixels(size_t(bounds.width) * bounds.height, 0);
    for (int y = 0; y < bounds.height; ++y)
      for (int x = 0; x < bounds.width; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius) pixels[size_t(y) * bounds.width + x] = 255;
    EXPECT_EQ(0, ZRImageWrite2(image, bounds, 0, 0, pixels.data(), bounds.width, 0));
    return image;
  }
  // Gives the values of the layer's mask of type 0 row by row, so a pixel is at y * width + x. A
  // layer without such a mask gives an empty vector, which lets the tests compare "no mask" like
  // any other state.
  static std::vector<float> maskOf(KLDoc* doc, int32_t layer) {
    const int32_t id = doc->maskWithType(layer, 0);
    if (id < 0) return {};
    __ZRImage* mask = nullptr;
    EXPECT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionRead, mask));
    const ZRRect b = ZRImageGetBounds(mask);
    std::vector<float> values(size_t(b.width) * b.height);
    zreffects::FloatView view{values.data(), b, 1, b.width};
    EXPECT_EQ(0, zreffects::readPixels(mask, view));
    ZRImageRelease(mask);
    return values;
  }
  Tool* mTool = nullptr;
};

TEST_F(quickmask_runs, AFirstKeepStrokeMakesTheMaskAndUndoGivesAFullMaskRedoTheResult) {
  KLDoc* doc = makeDoc(200, 120);
  Tool* tool = toolFor(doc);
  const int32_t layer = doc->targetLayer();
  ASSERT_GE(layer, 0);
  ASSERT_LT(doc->maskWithType(layer, 0), 0);
  HBXUndoStack* stack = doc->undoStack();
  const int before = stack->count();

  __ZRImage* stroke = strokeImage({0, 0, 200, 120}, 100, 60, 20);
  // The rectangle runs from (80, 40) for 40 cells each way and so encloses the disc of radius 20
  // around (100, 60).
  ASSERT_EQ(0, tool->ApplyStrokes({stroke}, {80, 40, 40, 40}, kZRBrushModePaintIn));
  ZRImageRelease(stroke);
  EXPECT_EQ(before + 1, stack->count());
  EXPECT_TRUE(tool->CVMaskInitialized());
  // The keep stroke's cells are fixed foreground, the rest of its rectangle probable
  // background; cells elsewhere stay probable foreground (a layer without a mask).
  EXPECT_EQ(1, tool->MaskMatrix().at<uint8_t>(15, 25));
  const std::vector<float> result = maskOf(doc, layer);
  ASSERT_FALSE(result.empty());
  EXPECT_FLOAT_EQ(1.0f, result[60 * 200 + 100]);
  // A plain copy of a cv::Mat shares its cells, so without clone the undo and redo below could
  // change the labels kept for comparison.
  const cv::Mat labelsAfter = tool->MaskMatrix().clone();

  stack->undo();
  const std::vector<float> undone = maskOf(doc, layer);
  // Undo does not take away the mask the stroke made: it stays, at the same size, with 1.0 in
  // every cell.
  ASSERT_EQ(result.size(), undone.size());
  EXPECT_TRUE(std::all_of(undone.begin(), undone.end(), [](float v) { return v == 1.0f; }));
  // The labels are those before the stroke: none yet.
  EXPECT_FALSE(tool->CVMaskInitialized());

  stack->redo();
  EXPECT_EQ(result, maskOf(doc, layer));
  ASSERT_TRUE(tool->CVMaskInitialized());
  EXPECT_EQ(cells(labelsAfter), cells(tool->MaskMatrix()));
}

TEST_F(quickmask_runs, AFailedRefinementPushesNothingAndLeavesMaskAndLabels) {
  KLDoc* doc = makeDoc(200, 120);
  Tool* tool = toolFor(doc);
  const int32_t layer = doc->targetLayer();
  HBXUndoStack* stack = doc->undoStack();
  // The mask manager belongs to the services other tests use too, so the former function is kept
  // here and put back after the loop.
  KLRefineMaskMgr::MatteFunction former = apptest::services().refineMasks().setMatteFunction(&failingMatte);
  struct Case {
    const char* name;
    bool withMask;
  };
  // The order counts, because both cases share one document: the second adds a mask to the layer,
  // after which "no mask yet" could no longer be tried.
  for (const Case& c : {Case{"no mask yet", false}, Case{"a mask of its own", true}}) {
    SCOPED_TRACE(c.name);
    int32_t id = -1;
    if (c.withMask) {
      ASSERT_EQ(0, doc->makeMask(layer, 0, nullptr, id, false));
      __ZRImage* mask = nullptr;
      ASSERT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionWrite, mask));
      // 0.25 is neither empty nor full, so a failed run that cleared or filled the mask would be
      // noticed.
      const float half[1] = {0.25f};
      ASSERT_EQ(0, ZRImageFillColor(mask, half, 0, 0));
      ZRImageRelease(mask);
    }
    // Empty in the first case, so the comparison after the run also proves that no mask was left
    // behind. The step count is read after makeMask for the same reason: only the run itself may
    // change it.
    const std::vector<float> was = maskOf(doc, layer);
    const int count = stack->count();
    __ZRImage* stroke = strokeImage({0, 0, 200, 120}, 100, 60, 20);
    EXPECT_EQ(1020, tool->ApplyStrokes({stroke}, {80, 40, 40, 40}, kZRBrushModePaintOut));
    ZRImageRelease(stroke);
    EXPECT_EQ(count, stack->count());
    EXPECT_FALSE(tool->CVMaskInitialized());
    EXPECT_EQ(c.withMask, doc->maskWithType(layer, 0) >= 0);
    EXPECT_EQ(was, maskOf(doc, layer));
    EXPECT_FALSE(tool->IsInModalState());
  }
  apptest::services().refineMasks().setMatteFunction(former);
}

}  // namespace

namespace {

class quickmask_tool : public maskbugtest::Fixture {
 protected:
  // Returns the tool the document's manager holds, so the tests do not release it. The cast gives
  // null when the name is unknown or belongs to another class, hence the ASSERT_NE that follows
  // each use.
  static KLQuickMaskToolCtrlr* toolOf(KLDoc* doc) {
    return dynamic_cast<KLQuickMaskToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolQuickMask));
  }
};

TEST_F(quickmask_tool, TheBrushPartIsRegisteredAndTheSubjectButtonSwitchesParts) {
  KLDoc* doc = makeDoc(200, 120);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  EXPECT_EQ(kHBXPreviewerToolQuickMaskBrush, tool->GetCompositeToolName(0));
  EXPECT_EQ(kHBXPreviewerToolUnknown, tool->GetCompositeToolName(1));
  EXPECT_EQ(nullptr, tool->GetCompositeToolController(1));
  // Asking the manager for the brush part by name must give the very object the composite tool
  // holds, or strokes would go to a part the tool knows nothing of.
  EXPECT_EQ(static_cast<HBXToolCtrlrBase*>(tool->BrushPart()),
            doc->toolManager()->GetTool(kHBXPreviewerToolQuickMaskBrush));
  EXPECT_TRUE(tool->IsBrushTool());

  // No brush mask yet: no question, the box part takes over; back without a question.
  tool->TOBSubjectToolToggle();
  EXPECT_TRUE(tool->BoxPartActive());
  EXPECT_FALSE(tool->IsBrushTool());
  tool->TOBSubjectToolToggle();
  EXPECT_FALSE(tool->BoxPartActive());
  // With a brush mask and the warning switched off, no question either.
  ASSERT_EQ(0, doc->createMaskForBrushing(doc->GetTargetLayer()));
  KLSettings::sharedInstance()->setWarnQuickMaskResetBrushMask(0);
  tool->TOBSubjectToolToggle();
  EXPECT_TRUE(tool->BoxPartActive());
  // The settings are one shared instance, so the warning is switched on again for whatever runs
  // next.
  KLSettings::sharedInstance()->setWarnQuickMaskResetBrushMask(1);
}

TEST_F(quickmask_tool, KeepStrokesAreGreenDropStrokesRed) {
  KLDoc* doc = makeDoc(200, 120);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  // The filled cursor circle depends on the part being enabled; the last check switches it off and
  // expects the fill to go.
  tool->BrushPart()->SetEnabled(true);
  tool->SetBrushMode(kZRBrushModePaintOut);
  EXPECT_EQ(QColor(200, 20, 20, 200), tool->BrushPart()->OverlayBrushColor());
  EXPECT_TRUE(tool->BrushPart()->FillCursorCircle());
  tool->SetBrushMode(kZRBrushModePaintIn);
  EXPECT_EQ(QColor(20, 200, 20, 200), tool->BrushPart()->OverlayBrushColor());
  tool->BrushPart()->SetEnabled(false);
  EXPECT_FALSE(tool->BrushPart()->FillCursorCircle());
}

TEST_F(quickmask_tool, AStrokeOfTheBrushPartRunsTheSegmentationAndResetIsOneStep) {
  KLDoc* doc = makeDoc(200, 120);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  KLQuickMaskBrushOverlayToolCtrlr* brush = tool->BrushPart();
  tool->SetBrushMode(kZRBrushModePaintIn);
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();
  // One stroke from (80, 60) to (120, 60), made by calling the part in order: start, render, end.
  // The steps are counted only after HandleUndoRedo.
  ASSERT_EQ(0, brush->StartBrushOverlayStroke({80, 60}, 0));
  brush->RenderBrushOverlayStroke({120, 60}, false);
  brush->EndBrushOverlayStroke();
  brush->HandleUndoRedo();
  EXPECT_EQ(count + 1, stack->count());
  EXPECT_GE(doc->maskWithType(doc->targetLayer(), 0), 0);
  ASSERT_TRUE(tool->CVMaskInitialized());

  const std::vector<float> result = maskbugtest::brushMaskValues(doc, doc->targetLayer());
  tool->TOBResetMask();
  EXPECT_EQ(count + 2, stack->count());
  EXPECT_FALSE(tool->CVMaskInitialized());
  stack->undo();
  EXPECT_TRUE(tool->CVMaskInitialized());
  // The Layers controller's own steps put masks back; the tool's step keeps the mask as it is.
  EXPECT_EQ(result, maskbugtest::brushMaskValues(doc, doc->targetLayer()));
}

TEST_F(quickmask_tool, ARunOverAMaskOfItsOwnUndoesAndRedoesItExactlyWithItsTileStep) {
  // Two tiles wide: the mask's own step holds the tiles of the run, and undo and redo put
  // back every value of the patterned mask.
  KLDoc* doc = makeDoc(700, 300);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  tool->SetShowProgress(false);
  const int32_t layer = doc->targetLayer();
  const std::vector<float> before = maskbugtest::patternedBrushMask(doc, layer);
  ASSERT_FALSE(before.empty());
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();
  __ZRImage* stroke = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 700, 300}, 8, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0),
                                        &stroke));
  std::vector<uint8_t> painted(size_t(700) * 300, 0);
  for (int y = 100; y < 200; ++y)
    for (int x = 450; x < 600; ++x) painted[size_t(y) * 700 + x] = 255;
  ASSERT_EQ(0, ZRImageWrite2(stroke, {0, 0, 700, 300}, 0, 0, painted.data(), 700, 0));
  ASSERT_EQ(0, tool->ApplyStrokes({stroke}, {450, 100, 150, 100}, kZRBrushModePaintIn));
  ZRImageRelease(stroke);
  ASSERT_EQ(count + 1, stack->count());
  // Commands are indexed from 0, so the count taken before the run is the index of the step it
  // pushed. The pointer stays good through the rounds below because undo and redo keep the command
  // on the stack.
  const auto* command = dynamic_cast<const QuickMaskCommand*>(stack->command(count));
  ASSERT_NE(nullptr, command);
  ASSERT_NE(nullptr, command->maskEditedCommand());
  const std::vector<float> after = maskbugtest::brushMaskValues(doc, layer);
  // If the run had changed nothing, the undo and redo checks below would pass without proving
  // anything.
  ASSERT_NE(before, after);
  // The second round shows that a redo leaves the step able to undo again with the same values.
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

TEST_F(quickmask_tool, ResetAndInvertChangeTheTargetLayersMasksAsOneStepEachAndAnotherTargetDropsTheMatrices) {
  KLDoc* doc = makeDoc(200, 120);
  FakeHost host;
  host.target = doc;
  host.toolManagerObject = doc->toolManager();
  // Reset and invert work on the layer's masks through the Layers controller, which therefore
  // needs this document as its target. The host is a local object, so uninitialize has to come
  // before the test returns.
  apptest::services().layersCtrlr().initialize(&host, doc->toolManager(), nullptr);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  tool->SetShowProgress(false);
  const int32_t layer = doc->targetLayer();
  const std::vector<float> pattern = maskbugtest::patternedBrushMask(doc, layer);
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();

  tool->TOBInvertAllMasks();
  ASSERT_EQ(count + 1, stack->count());
  const std::vector<float> inverted = maskbugtest::brushMaskValues(doc, layer);
  ASSERT_EQ(pattern.size(), inverted.size());
  // The inverse may be off by one 8-bit step, 1 / 255, through rounding. The undo after it gets no
  // such leeway and must restore the exact values.
  EXPECT_NEAR(1.0f - pattern[57], inverted[57], 1.0f / 255.0f);
  stack->undo();
  EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, layer));

  tool->TOBResetMask();
  ASSERT_EQ(count + 1, stack->count()) << "the undone invert gives way to the reset";
  EXPECT_NE(pattern, maskbugtest::brushMaskValues(doc, layer));
  stack->undo();
  EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, layer));

  // A run leaves both matrices; another target layer empties them.
  ASSERT_EQ(0, tool->ApplyBox({60, 30, 80, 60}));
  ASSERT_TRUE(tool->CVImageInitialized());
  ASSERT_TRUE(tool->CVMaskInitialized());
  doc->ClearTargetLayer();
  EXPECT_FALSE(tool->CVImageInitialized());
  EXPECT_FALSE(tool->CVMaskInitialized());
  apptest::services().layersCtrlr().uninitialize();
}

TEST_F(quickmask_tool, TheBarFollowsTheBrushPartOnlyWhileItIsCurrentAndItsButtonsRunTheTool) {
  KLDoc* doc = makeDoc(200, 120);
  KLQuickMaskToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  tool->SetShowProgress(false);
  FakeHost host;
  host.toolManagerObject = doc->toolManager();
  tool->SetHost(&host);
  KLSettings* settings = KLSettings::sharedInstance();
  // Starts from a known state, since the settings are shared: the click on the pressure box
  // further down is a toggle and must turn it on.
  settings->setPressureControlsQuickMaskBrushSize(false);
  auto* bar = qobject_cast<KLQuickMaskOptionsBar*>(tool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(bar), tool->ToolOptionBar()) << "made once";
  EXPECT_EQ(tool, bar->controller());

  // The brush part current: the bar shows and sets its values.
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolQuickMaskBrush, 0);
  tool->SetBrushMode(kZRBrushModePaintIn);
  tool->SetBrushSize(40);
  tool->RefreshTOB();
  EXPECT_EQ(40, bar->sizeSlider()->value());
  EXPECT_EQ(uint32_t(kZRBrushModePaintIn), bar->modeBox()->currentData().toUInt());
  EXPECT_TRUE(bar->sizeSlider()->isEnabled());
  EXPECT_FALSE(bar->subjectButton()->isChecked());
  EXPECT_FALSE(bar->growButton()->isEnabled()) << "no labels yet";
  // Emitting the bar's signal checks the connection to the tool on its own, without moving the
  // slider.
  emit bar->brushSizeChanged(77);
  EXPECT_EQ(77, tool->BrushSize());
  emit bar->brushModeChanged(kZRBrushModePaintOut);
  EXPECT_EQ(kZRBrushModePaintOut, tool->BrushMode());
  EXPECT_EQ(uint32_t(kZRBrushModePaintOut), settings->quickMaskBrushMode());
  bar->sizePressureBox()->click();
  EXPECT_TRUE(tool->BrushPart()->PressureControlsBrushSize());
  EXPECT_TRUE(settings->pressureControlsQuickMaskBrushSize());

  // The box part current: size, pressure and mode are off and change nothing.
  bar->subjectButton()->click();
  ASSERT_TRUE(tool->BoxPartActive());
  EXPECT_EQ(kHBXPreviewerToolQuickMask, doc->toolManager()->CurrentToolName());
  EXPECT_TRUE(bar->subjectButton()->isChecked());
  EXPECT_FALSE(bar->sizeSlider()->isEnabled());
  EXPECT_FALSE(bar->modeBox()->isEnabled());
  // Signals emitted by hand get through even though the controls are disabled, so these checks
  // show that the tool itself ignores them while the box part is current: size 77 and the drop
  // mode stay.
  emit bar->brushSizeChanged(12);
  emit bar->brushModeChanged(kZRBrushModePaintIn);
  EXPECT_EQ(77, tool->BrushSize());
  EXPECT_EQ(kZRBrushModePaintOut, tool->BrushMode());
  bar->subjectButton()->click();
  EXPECT_FALSE(tool->BoxPartActive());
  EXPECT_EQ(kHBXPreviewerToolQuickMaskBrush, doc->toolManager()->CurrentToolName());

  // A run leaves labels: Grow is on and grows as one step; Reset is one step and turns it off.
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();
  ASSERT_EQ(0, tool->ApplyBox({60, 30, 80, 60}));
  ASSERT_TRUE(tool->CVMaskInitialized());
  EXPECT_TRUE(bar->growButton()->isEnabled());
  bar->growButton()->click();
  // The box run is one step and the grow another. A click on a disabled button does nothing, so
  // the growth also depends on the button having been enabled by the run.
  EXPECT_EQ(count + 2, stack->count());
  bar->resetButton()->click();
  EXPECT_EQ(count + 3, stack->count());
  EXPECT_FALSE(bar->growButton()->isEnabled());
  stack->undo();
  EXPECT_TRUE(bar->growButton()->isEnabled()) << "undo brings the labels back";
  bar->invertButton()->click();
  EXPECT_EQ(count + 3, stack->count()) << "the undone reset gives way to the invert";
  bar->resize(bar->sizeHint());
  // The picture is for looking at only; whether it was saved is not checked. grab draws the widget
  // without its being shown, which is why it is given its size first.
  bar->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/quick-mask-bar.png"));
  settings->setPressureControlsQuickMaskBrushSize(false);
  // The host is a local object and the tool lives on with the document, so the tool has to let go
  // of it here.
  tool->SetHost(nullptr);
}

}  // namespace

// The bar squeezed to its least width, as a narrow window's options row gives it, keeps a
// size slider long enough to be dragged.
TEST(quickmask_bar, TheSizeSliderKeepsItsLengthInASqueezedBar) {
  // Qt needs its application object before the first widget is built.
  apptest::App();
  KLQuickMaskOptionsBar bar{KLToolServices(apptest::context())};
  bar.resize(bar.minimumSizeHint().width(), bar.sizeHint().height());
  bar.show();
  // Lets the pending layout work run; before that the slider's width would not yet reflect the
  // squeezed bar.
  QCoreApplication::processEvents();
  // The limit follows the font rather than a fixed number of pixels: with an average character 7
  // pixels wide, the slider must be at least 56 pixels long.
  EXPECT_GE(bar.sizeSlider()->width(), 8 * bar.sizeSlider()->fontMetrics().averageCharWidth()) << bar.sizeSlider()->width();
}
