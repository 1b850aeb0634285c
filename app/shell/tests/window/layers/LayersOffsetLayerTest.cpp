// The Layers tools on a layer that does not start at the canvas corner: "Subject" lies at
// (60, 50) over a grey "Backdrop". Each tool works where the pointer is: what it changes
// in the layer's pixels or in its brush mask (measured where the layer lies on the canvas)
// stays around the pointer's path, not displaced by the layer's offset.
#include "LayersWindowTest.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersTreeView.h"

#include <HBX/HBXUndoStack.h>

#include <QAbstractButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace wintest;

constexpr int kWidth = 400, kHeight = 300;
constexpr ZRRect kLayer{60, 50, 280, 200};
// A red disc on the layer, a dark spot beside it; textured blue around them.
constexpr int kDiscX = 200, kDiscY = 150, kDiscRadius = 50;
constexpr int kSpotX = 110, kSpotY = 200;

Rgba subject(int x, int y) {
  if ((x - kDiscX) * (x - kDiscX) + (y - kDiscY) * (y - kDiscY) < kDiscRadius * kDiscRadius)
    return Rgba{220 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
  if ((x - kSpotX) * (x - kSpotX) + (y - kSpotY) * (y - kSpotY) < 36) return Rgba{0.08f, 0.08f, 0.08f, 1};
  const float texture = float((x / 3 + y / 5) % 4) * 20.0f / 255.0f;
  return Rgba{40 / 255.0f, 80 / 255.0f, 150 / 255.0f + texture, 1};
}

// The canvas rectangle holding every pixel in which two planes differ (by more than a
// little in any plane); empty when they do not differ.
ZRRect changedArea(const Plane& before, const Plane& after) {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  const int planes = std::max(before.planes, after.planes);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int p = 0; p < planes; ++p) {
        // A layer without a mask shows all of itself, as a mask of ones would.
        const float a = before.empty() ? 1.0f : before.at(x, y, p), b = after.empty() ? 1.0f : after.at(x, y, p);
        if (std::abs(a - b) <= 0.02f) continue;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
  return right < 0 ? ZRRect{0, 0, 0, 0} : ZRRect{left, top, right - left + 1, bottom - top + 1};
}

bool inside(ZRRect inner, ZRRect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string describe(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

class LayersOffsetLayer : public LayersWindowTest {
 protected:
  KLDoc* openScene() {
    const QString psd = homePath(QStringLiteral("Offset.psd"));
    if (!writeLayeredPsd(psd, kWidth, kHeight,
                         {{QStringLiteral("Subject"), subject, kLayer},
                          {QStringLiteral("Backdrop"), [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1}; }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  void selectTopRow() {
    click(layersList()->viewport(), rowRect(0).center());
    settle(200);
  }
  // A band painted out of the mask with the masking brush across the disc: an edge for the
  // refining brushes to work on.
  void paintOutABand() {
    chooseTool(QStringLiteral("ButtonMaskingBrushTool"));
    auto* out = qobject_cast<QAbstractButton*>(named(QStringLiteral("mPaintOutButton")));
    if (out != nullptr) click(out);
    strokeOnCanvas({{100, 150}, {200, 150}, {300, 150}});
    waitUntil([&] { return !brushMask(0).empty(); }, 10000);
    settle(300);
  }
};

struct ToolCase {
  const char* name;
  const char* button;
  std::function<void()> prepare;  // what the work needs first, the tool chosen last
  std::function<void()> work;
  bool inMask;  // measured in the brush mask, else in the layer's pixels
  ZRRect near;  // where the pointer went, grown by the brush's reach
  bool picksDisc = false;  // a quick mask's pick: the disc apart from the blue beside it
};

TEST_F(LayersOffsetLayer, EveryToolWorksUnderThePointer) {
  ASSERT_TRUE(startInLayers());
  ASSERT_NE(nullptr, openScene());
  ASSERT_EQ(kLayer.x, layerPixels(0).bounds.x);
  ASSERT_EQ(kLayer.y, layerPixels(0).bounds.y);
  selectTopRow();
  const auto stroke = [this](std::vector<QPointF> points) { return [this, points] { strokeOnCanvas(points); }; };
  // The band first, then the tool that works on its edge.
  const auto band = [this](const char* tool) {
    return [this, tool] {
      paintOutABand();
      ASSERT_TRUE(chooseTool(QString::fromLatin1(tool)));
    };
  };
  const std::vector<ToolCase> cases = {
      // Across the band's lower edge, down the middle of the disc: the default sizes reach
      // some 30 pixels to either side.
      {"blur brush", "ButtonBlurBrushTool", band("ButtonBlurBrushTool"), stroke({{200, 140}, {200, 165}, {200, 190}}), true,
       {160, 100, 80, 130}},
      {"chisel brush", "ButtonChiselBrushTool", band("ButtonChiselBrushTool"), stroke({{200, 140}, {200, 165}, {200, 190}}), true,
       {160, 100, 80, 130}},
      {"refine brush", "ButtonRefineBrushTool", band("ButtonRefineBrushTool"), stroke({{150, 165}, {200, 165}, {250, 165}}), true,
       {90, 100, 220, 130}},
      {"blemish brush", "ButtonBlemishBrushTool", nullptr, stroke({{104, 200}, {110, 200}, {116, 200}}), false,
       {70, 160, 80, 80}},
      {"quick mask box", "ButtonQuickMaskTool",
       [this] { ASSERT_TRUE(chooseQuickMaskBox()); },
       stroke({{kDiscX - kDiscRadius - 10.0, kDiscY - kDiscRadius - 10.0},
               {double(kDiscX), double(kDiscY)},
               {kDiscX + kDiscRadius + 10.0, kDiscY + kDiscRadius + 10.0}}),
       true, kLayer, true},
      {"quick mask brush", "ButtonQuickMaskTool", nullptr,
       stroke({{kDiscX - 30.0, double(kDiscY)}, {double(kDiscX), kDiscY + 10.0}, {kDiscX + 30.0, double(kDiscY)}}), true,
       kLayer, true},
  };

  HBXUndoStack* stack = doc()->undoStack();
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int base = stack->index();
    // Choosing the current tool again would start it afresh: the preparation chooses it.
    if (c.prepare) c.prepare();
    else ASSERT_TRUE(chooseTool(QString::fromLatin1(c.button)));
    settle(300);
    const int prepared = stack->index();
    const Plane before = c.inMask ? brushMask(0) : layerPixels(0);
    c.work();
    ASSERT_TRUE(waitUntil([&] { return stack->index() > prepared; }, 30000)) << "the work made no undo step";
    settle(500);
    const Plane after = c.inMask ? brushMask(0) : layerPixels(0);
    shot(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
    const ZRRect changed = changedArea(before, after);
    ASSERT_GT(changed.width, 0) << "nothing changed";
    EXPECT_TRUE(inside(changed, c.near)) << "changed " << describe(changed) << ", the pointer went over "
                                         << describe(c.near);
    if (c.picksDisc) {
      // The disc is told apart from the blue beside it (kept or dropped, as the brush's mode
      // says): the mask is one value inside it and the other on either side.
      const float centre = after.at(kDiscX, kDiscY);
      EXPECT_GT(std::abs(centre - after.at(kDiscX + kDiscRadius + 20, kDiscY)), 0.8f);
      EXPECT_GT(std::abs(centre - after.at(kDiscX - kDiscRadius - 20, kDiscY)), 0.8f);
    }
    while (stack->index() > base) {
      const int was = stack->index();
      ASSERT_TRUE(undo());
      ASSERT_TRUE(waitUntil([&] { return stack->index() < was; }, 5000));
    }
    settle(300);
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
