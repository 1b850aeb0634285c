// The first-generation brush base: a stroke from its overlay's pointer messages paints the
// target mask and leaves one undo step of the tiles it touched.
#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class MaskBrush : public HBXBrushToolCtrlrBase {
 public:
  MaskBrush() : HBXBrushToolCtrlrBase(ZRFourCharCode("PTmb")) {}
  void willStartBrushStroke() override { ++started; }
  void didEndBrushStroke(bool ok) override { ended.push_back(ok); }
  int started = 0;
  std::vector<bool> ended;
};

void send(HBXToolCtrlrBase* tool, uint32_t code, int x, int y) {
  ZRMessageParams params(code);
  auto* mouse = new ZRMouse(ZRPoint{x, y}, 1.0f, false);
  params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  mouse->Release();
  tool->SendMessage(&params);
}

uint8_t at(__ZRImage* image, int x, int y) {
  uint8_t value = 0;
  ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, 0, &value, 1, 0);
  return value;
}

TEST(hbx_brush, OverlayStrokePaintsTheTargetMaskAndPushesOneUndoStep) {
  FakeDoc doc(ZRRect{0, 0, 1600, 600}, 8, 4);
  QString name = QStringLiteral("layer");
  ZRRect bounds{0, 0, 1600, 600};
  int32_t layerID = -1, maskID = -1;
  ASSERT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, layerID));
  ASSERT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBrush, nullptr, maskID, false));
  __ZRImage* mask = nullptr;
  ASSERT_EQ(0, doc.maskPixels(layerID, maskID, 0, kHBXPixelOptionRead, mask));
  ZRImageFill(mask, 0);

  auto* tool = new MaskBrush();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &doc));
  EXPECT_TRUE(tool->IsBrushTool());
  tool->SetBrushSize(40);
  tool->SetTargetMaskID(layerID, maskID);
  send(tool, kZRMessageMouseDown, 100, 300);
  EXPECT_TRUE(tool->IsInBrushStroke());
  send(tool, kZRMessageMouseDrag, 900, 300);
  send(tool, kZRMessageMouseDrag, 1500, 320);
  send(tool, kZRMessageMouseUp, 1500, 320);
  EXPECT_FALSE(tool->IsInBrushStroke());
  EXPECT_EQ(1, tool->started);
  EXPECT_EQ(std::vector<bool>({true}), tool->ended);

  HBXUndoStack* stack = doc.undoStack();
  ASSERT_EQ(1, stack->count());
  struct Probe {
    int x, y;
    uint8_t painted;
  } probes[] = {{100, 300, 255}, {520, 300, 255}, {1200, 310, 255}, {800, 330, 0}, {50, 50, 0}};
  for (const Probe& p : probes) EXPECT_EQ(p.painted, at(mask, p.x, p.y)) << p.x << "," << p.y;
  stack->undo();
  for (const Probe& p : probes) EXPECT_EQ(0, at(mask, p.x, p.y)) << p.x << "," << p.y;
  stack->redo();
  for (const Probe& p : probes) EXPECT_EQ(p.painted, at(mask, p.x, p.y)) << p.x << "," << p.y;

  // Without its mask the brush does not start and leaves nothing to undo.
  tool->SetTargetMaskID(layerID, maskID + 100);
  send(tool, kZRMessageMouseDown, 100, 100);
  send(tool, kZRMessageMouseUp, 100, 100);
  EXPECT_FALSE(tool->IsInBrushStroke());
  EXPECT_EQ(1, stack->count());
  EXPECT_EQ(0, at(mask, 100, 100));
  tool->Release();
}

}  // namespace
