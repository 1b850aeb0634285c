// Masks of the Layers module in the real window, as the milestone asks: the masking brush
// paints a layer's mask out and back in (its mode switched with X), the canvas showing the
// layer below where it is painted out, each stroke one undo step; the document saved with
// File > Save As is read by python3-psd-tools, which finds the same layers, names, mask
// and pixels. The quick mask's box tool from its bar picks the red disc of a two-region
// layer, Grow widens the pick, and the refine brush settles part of its edge.
#include "LayersWindowTest.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersTreeView.h"
#include "KLQuickMaskOptionsBar.h"

#include <HBX/HBXUndoStack.h>

#include <QAbstractButton>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using namespace wintest;

constexpr int kWidth = 400, kHeight = 300;
constexpr int kDiscX = 200, kDiscY = 150, kDiscRadius = 80;

bool inDisc(int x, int y) { return (x - kDiscX) * (x - kDiscX) + (y - kDiscY) * (y - kDiscY) < kDiscRadius * kDiscRadius; }

// The share of the pixels set in the mask (above 0.5) or in the disc that are set in both.
double iouWithDisc(const Plane& mask) {
  int both = 0, either = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool a = mask.at(x, y) > 0.5f, b = inDisc(x, y);
      both += a && b;
      either += a || b;
    }
  return either > 0 ? double(both) / either : 0.0;
}

int setCount(const Plane& mask) {
  int count = 0;
  for (float v : mask.values) count += v > 0.5f;
  return count;
}

class LayersMasking : public LayersWindowTest {
 protected:
  // "Subject": a red disc on a textured blue ground, over "Backdrop": flat grey.
  KLDoc* openScene() {
    const QString psd = homePath(QStringLiteral("Scene.psd"));
    if (!writeLayeredPsd(psd, kWidth, kHeight,
                         {{QStringLiteral("Subject"),
                           [](int x, int y) {
                             if (inDisc(x, y)) return Rgba{220 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
                             const float texture = float((x / 3 + y / 5) % 4) * 20.0f / 255.0f;
                             return Rgba{40 / 255.0f, 80 / 255.0f, 150 / 255.0f + texture, 1};
                           }},
                          {QStringLiteral("Backdrop"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  // Selects a layer by clicking its name in the Layers pane (the pane then has the keys).
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
};

// The masking brush, switched to painting out with X, hides a band of the top layer: its
// mask goes to 0 along the stroke and stays 1 elsewhere, and the canvas shows the grey
// layer below there. X again paints part of the band back in. Each stroke is one step of
// Edit > Undo. Saved as PSD, psd-tools reads the two layers, bottom first, the mask and the
// pixels as the document holds them.
TEST_F(LayersMasking, TheMaskingBrushPaintsTheMaskAndTheSavedPsdCarriesIt) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openScene();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
  selectRow(0);
  press(Qt::Key_X);
  const ZRRect band{60, 30, 280, 8};
  const double blueBand = canvasLuminance(band);
  strokeOnCanvas({{40, 34}, {200, 34}, {360, 34}});
  const Plane out = brushMask(0);
  ASSERT_FALSE(out.empty()) << "the stroke made the layer's mask";
  EXPECT_LT(out.mean(band), 0.1) << "painted out along the stroke";
  EXPECT_GT(out.mean({60, 100, 280, 150}), 0.99) << "shown elsewhere";
  const double greyBand = waitForCanvasNear(band, 0.5 * 255, 12);
  EXPECT_NEAR(0.5 * 255, greyBand, 12) << "the canvas shows the grey layer below the band";
  shot(QStringLiteral("painted-out"));

  press(Qt::Key_X);
  strokeOnCanvas({{200, 34}, {360, 34}});
  const Plane back = brushMask(0);
  EXPECT_GT(back.mean({240, 30, 100, 8}), 0.9) << "painted back in on the right";
  EXPECT_LT(back.mean({60, 30, 80, 8}), 0.1) << "the left of the band stays out";
  shot(QStringLiteral("painted-in"));

  ASSERT_TRUE(undo());
  EXPECT_LT(brushMask(0).mean({240, 30, 100, 8}), 0.1) << "the second stroke undone";
  ASSERT_TRUE(undo());
  const Plane none = brushMask(0);
  EXPECT_TRUE(none.empty() || none.mean(band) > 0.99) << "the first stroke undone";
  EXPECT_NEAR(blueBand, waitForCanvasNear(band, blueBand, 12), 12) << "the canvas shows the band again";
  ASSERT_TRUE(redo());
  ASSERT_TRUE(redo());
  const Plane mask = brushMask(0);
  EXPECT_LT(mask.mean({60, 30, 80, 8}), 0.1);
  EXPECT_GT(mask.mean({240, 30, 100, 8}), 0.9);

  // File > Save As, the chooser answered with a new name.
  const QString saved = homePath(QStringLiteral("Masked.psd"));
  ASSERT_TRUE(saveAs(saved)) << "the PSD is saved";
  EXPECT_EQ(QString(), psdDiffersFromDocument(saved));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// The same on a layer that does not start at the canvas corner: "Subject" lies at (60, 50).
// The stroke paints the mask out under the pointer, not displaced by the layer's offset,
// the canvas shows the grey layer below there, and the saved PSD places the mask over the
// layer where the document has it.
TEST_F(LayersMasking, TheMaskingBrushPaintsUnderThePointerOnAnOffsetLayer) {
  ASSERT_TRUE(startInLayers());
  const ZRRect layer{60, 50, 260, 180};
  const QString psd = homePath(QStringLiteral("Offset.psd"));
  ASSERT_TRUE(writeLayeredPsd(psd, kWidth, kHeight,
                              {{QStringLiteral("Subject"),
                                [](int x, int y) {
                                  const float texture = float((x / 3 + y / 5) % 4) * 20.0f / 255.0f;
                                  return Rgba{40 / 255.0f, 80 / 255.0f, 150 / 255.0f + texture, 1};
                                },
                                layer},
                               {QStringLiteral("Backdrop"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}));
  ASSERT_NE(nullptr, openWithFileMenu(psd));
  ASSERT_EQ(60, layerPixels(0).bounds.x);
  ASSERT_EQ(50, layerPixels(0).bounds.y);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
  selectRow(0);
  press(Qt::Key_X);
  const ZRRect band{100, 96, 180, 8};
  strokeOnCanvas({{80, 100}, {190, 100}, {300, 100}});
  shot(QStringLiteral("stroked"));
  const Plane out = brushMask(0);
  ASSERT_FALSE(out.empty()) << "the stroke made the layer's mask";
  EXPECT_EQ(layer.x, out.bounds.x);
  EXPECT_EQ(layer.y, out.bounds.y);
  EXPECT_LT(out.mean(band), 0.1) << "painted out under the pointer";
  EXPECT_GT(out.mean({100, 130, 180, 95}), 0.99) << "shown below the stroke, where the offset would put it";
  EXPECT_GT(out.mean({62, 52, 10, 10}), 0.99);
  EXPECT_NEAR(0.5 * 255, waitForCanvasNear(band, 0.5 * 255, 12), 12) << "the canvas shows the grey layer there";
  shot(QStringLiteral("painted-out"));

  const QString saved = homePath(QStringLiteral("OffsetMasked.psd"));
  ASSERT_TRUE(saveAs(saved)) << "the PSD is saved";
  EXPECT_EQ(QString(), psdDiffersFromDocument(saved));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// The mask bug on the top layer: a click adds a bug whose mask fades the layer out on one
// side of its line (the bug mask is no longer all showing, and the canvas shows the grey
// layer below there); dragging the bug's centre moves that edge; Undo takes both back.
TEST_F(LayersMasking, TheMaskBugFadesTheLayerAndDraggingItMovesTheEdge) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openScene();
  ASSERT_NE(nullptr, doc);
  selectRow(0);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBugTool")));
  settle(500);
  const auto bugMask = [&] { return maskOfType(0, 1); };

  const auto range = [](const Plane& plane) {
    if (plane.empty()) return 0.0f;
    const auto [low, high] = std::minmax_element(plane.values.begin(), plane.values.end());
    return *high - *low;
  };
  const double before = canvasLuminance({20, 20, 360, 260});
  clickOnCanvas({200, 150});
  settle(1000);
  const Plane added = bugMask();
  shot(QStringLiteral("bug-added"));
  ASSERT_FALSE(added.empty()) << "the click made the layer's bug mask";
  EXPECT_GT(range(added), 0.5f) << "the bug's mask fades the layer, it is not all one value";
  EXPECT_GT(std::abs(waitForCanvasChange({20, 20, 360, 260}, before, 5) - before), 5) << "the canvas shows the fade";

  // The bug's centre dragged 60 pixels down: the fade's edge moves with it.
  strokeOnCanvas({{200, 150}, {200, 180}, {200, 210}});
  settle(1000);
  const Plane moved = bugMask();
  shot(QStringLiteral("bug-moved"));
  ASSERT_FALSE(moved.empty());
  double differs = 0;
  for (size_t i = 0; i < std::min(added.values.size(), moved.values.size()); ++i)
    differs += std::abs(added.values[i] - moved.values[i]);
  EXPECT_GT(differs / double(std::max<size_t>(1, added.values.size())), 0.05) << "dragging the bug changed its mask";

  // Undone, the move and then the bug: the layer shows whole again.
  ASSERT_TRUE(undo());
  ASSERT_TRUE(undo());
  settle(1000);
  const Plane undone = bugMask();
  EXPECT_TRUE(undone.empty() || (range(undone) < 0.01f && undone.values.front() > 0.99f)) << "the fade is gone";
  EXPECT_NEAR(before, waitForCanvasNear({20, 20, 360, 260}, before, 2), 2) << "the canvas shows the layer whole";
}

// A photo of one layer, painted out with the masking brush: the canvas no longer shows the
// layer along the stroke (there is nothing under it), and Undo shows it again. The photo is
// larger than the canvas, so the view draws it from a reduced level of the layer and its
// mask; it comes as a PNG through File > Open and as a PSD of one layer.
TEST_F(LayersMasking, PaintingOutTheOnlyLayerRedrawsTheCanvasAndUndoRedrawsItBack) {
  ASSERT_TRUE(startInLayers());
  constexpr int kLargeWidth = 1600, kLargeHeight = 1200;
  const auto blue = [](int x, int y) {
    const float texture = float((x / 3 + y / 5) % 4) * 20.0f / 255.0f;
    return Rgba{40 / 255.0f, 80 / 255.0f, 150 / 255.0f + texture, 1};
  };
  const QString png = homePath(QStringLiteral("Flat.png"));
  {
    QImage image(kLargeWidth, kLargeHeight, QImage::Format_RGB32);
    for (int y = 0; y < kLargeHeight; ++y)
      for (int x = 0; x < kLargeWidth; ++x) {
        const Rgba c = blue(x, y);
        image.setPixel(x, y, qRgb(int(c.r * 255), int(c.g * 255), int(c.b * 255)));
      }
    ASSERT_TRUE(image.save(png));
  }
  const QString psd = homePath(QStringLiteral("Single.psd"));
  ASSERT_TRUE(writeLayeredPsd(psd, kLargeWidth, kLargeHeight, {{QStringLiteral("Only"), blue}}));

  for (const QString& path : {png, psd}) {
    SCOPED_TRACE(path.toStdString());
    // With the first photo still open, the second comes as a photo of its own.
    if (doc() != nullptr) answerNewPhoto();
    KLDoc* opened = openWithFileMenu(path);
    ASSERT_NE(nullptr, opened);
    ASSERT_EQ(1, layerCount());
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
    auto* out = qobject_cast<QAbstractButton*>(named(QStringLiteral("mPaintOutButton")));
    ASSERT_NE(nullptr, out) << "the masking brush's bar offers painting out";
    click(out);
    settle(300);
    const ZRRect band{200, 100, 1200, 40};
    const double shown = canvasLuminance(band);
    strokeOnCanvas({{100, 120}, {800, 120}, {1500, 120}});
    ASSERT_FALSE(brushMask(0).empty()) << "the stroke made the layer's mask";
    EXPECT_LT(brushMask(0).mean(band), 0.1) << "painted out along the stroke";
    const double hidden = waitForCanvasChange(band, shown, 25);
    shot(QStringLiteral("painted-out-") + QFileInfo(path).suffix());
    EXPECT_GT(std::abs(hidden - shown), 25) << "the canvas still shows the layer where it is painted out";
    EXPECT_NEAR(shown, canvasLuminance({200, 600, 1200, 40}), 6) << "and shows it elsewhere";

    ASSERT_TRUE(undo());
    EXPECT_NEAR(shown, waitForCanvasNear(band, shown, 6), 6) << "Undo shows the layer again";
    shot(QStringLiteral("undone-") + QFileInfo(path).suffix());
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// The quick mask on the two-region layer: its bar's box tool ("Subject") and a box dragged
// around the disc pick the disc; Grow runs once more and keeps it; the refine brush along
// the top of the disc's edge changes the mask only near its stroke. Each is one undo step.
TEST_F(LayersMasking, TheQuickMaskBoxPicksTheDiscGrowKeepsItAndRefineChangesItsEdge) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openScene();
  ASSERT_NE(nullptr, doc);
  selectRow(0);
  ASSERT_TRUE(chooseQuickMaskBox()) << "the quick mask shows its bar with the box";
  auto* bar = find<KLQuickMaskOptionsBar>();
  ASSERT_NE(nullptr, bar);
  shot(QStringLiteral("quick-mask-bar"));
  HBXUndoStack* stack = doc->undoStack();
  const int steps = stack->count();
  strokeOnCanvas({{kDiscX - kDiscRadius - 12.0, kDiscY - kDiscRadius - 12.0},
                  {double(kDiscX), double(kDiscY)},
                  {kDiscX + kDiscRadius + 12.0, kDiscY + kDiscRadius + 12.0}});
  ASSERT_TRUE(waitUntil([&] { return !brushMask(0).empty() && iouWithDisc(brushMask(0)) > 0.5; }, 30000))
      << "the box picked something";
  const Plane picked = brushMask(0);
  EXPECT_GE(iouWithDisc(picked), 0.9);
  EXPECT_EQ(steps + 1, stack->count());
  shot(QStringLiteral("picked"));

  // Grow runs the segmentation once more over the box: one more undo step, and on a disc
  // this crisp the pick stays the disc.
  QAbstractButton* grow = button(QStringLiteral("Grow"), bar);
  ASSERT_NE(nullptr, grow);
  ASSERT_TRUE(grow->isEnabled()) << "Grow is offered once there is a pick";
  click(grow);
  ASSERT_TRUE(waitUntil([&] { return stack->count() == steps + 2; }, 30000)) << "Grow is one undo step";
  const Plane grown = brushMask(0);
  EXPECT_GE(iouWithDisc(grown), 0.85);
  EXPECT_GE(setCount(grown), setCount(picked) * 95 / 100);
  ASSERT_TRUE(undo());
  EXPECT_EQ(setCount(picked), setCount(brushMask(0)));
  shot(QStringLiteral("grow-undone"));

  // The refine brush along the top of the disc's edge: the mask far from the stroke stays.
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonRefineBrushTool")));
  // The undone Grow is dropped by the next step: the stack's position tells the steps apart.
  const int before = stack->index();
  strokeOnCanvas({{kDiscX - 60.0, kDiscY - kDiscRadius + 4.0}, {kDiscX + 60.0, kDiscY - kDiscRadius + 4.0}});
  const bool refinedStep = waitUntil([&] { return stack->index() == before + 1; }, 30000);
  shot(QStringLiteral("refine-stroke"));
  ASSERT_TRUE(refinedStep) << "the refine stroke is one step";
  const Plane refined = brushMask(0);
  EXPECT_GE(iouWithDisc(refined), 0.85);
  for (int y = kDiscY + 20; y < kHeight; y += 9)
    for (int x = 0; x < kWidth; x += 9) ASSERT_NEAR(picked.at(x, y), refined.at(x, y), 0.02) << x << ", " << y;
  shot(QStringLiteral("refined"));
  ASSERT_TRUE(undo());
  const Plane again = brushMask(0);
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_NEAR(picked.at(x, y), again.at(x, y), 0.02) << x << ", " << y;
}

}  // namespace
