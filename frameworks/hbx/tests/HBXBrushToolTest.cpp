// The first-generation brush base: a stroke from its overlay's pointer messages paints the
// target mask and leaves one undo step of the tiles it touched; pen pressure, the smart
// brush, clone painting, recordings, and brushes that take the pointer themselves.
#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXLayerImageEditedCommand.h>
#include <HBX/HBXRecording.h>
#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class MaskBrush : public HBXBrushToolCtrlrBase {
 public:
  MaskBrush() : HBXBrushToolCtrlrBase(ZRFourCharCode("PTmb")) {}
  void willStartBrushStroke() override { ++started; }
  void didEndBrushStroke(bool ok) override { ended.push_back(ok); }
  using HBXBrushToolCtrlrBase::SetDrivesStrokeFromMessages;
  int started = 0;
  std::vector<bool> ended;
};

void send(HBXToolCtrlrBase* tool, uint32_t code, int x, int y, float pressure = 1.0f, bool tablet = false) {
  ZRMessageParams params(code);
  auto* mouse = new ZRMouse(ZRPoint{x, y}, pressure, tablet);
  params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  mouse->Release();
  tool->SendMessage(&params);
}

uint8_t at(__ZRImage* image, int x, int y, int plane = 0) {
  uint8_t value = 0;
  ZRImageRead2(image, ZRRect{x, y, 1, 1}, plane, plane, &value, 1, 0);
  return value;
}

std::vector<uint8_t> pixelsOf(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int planes = ZRImageGetNumPlanes(image);
  std::vector<uint8_t> pixels(size_t(bounds.width) * bounds.height * planes);
  EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, -1, pixels.data(), bounds.width * planes, 0));
  return pixels;
}

// An 8-bit document of one 1600 x 600 layer (four planes) with a brush mask of zeros.
struct BrushFixture {
  BrushFixture() : doc(ZRRect{0, 0, 1600, 600}, 8, 4) {
    QString name = QStringLiteral("layer");
    ZRRect bounds{0, 0, 1600, 600};
    EXPECT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, layerID));
    EXPECT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBrush, nullptr, maskID, false));
    ZRImageFill(mask(), 0);
    tool = new MaskBrush();
    EXPECT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &doc));
    tool->SetTargetMaskID(layerID, maskID);
  }
  ~BrushFixture() { tool->Release(); }
  __ZRImage* mask() {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc.maskPixels(layerID, maskID, 0, kHBXPixelOptionRead, image));
    return image;
  }
  __ZRImage* layer() {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc.layerPixels(layerID, 0, kHBXPixelOptionRead, image));
    return image;
  }
  // Fills the layer's four planes with a value per column.
  void paintLayer(const std::function<uint8_t(int x)>& value) {
    std::vector<uint8_t> pixels(1600 * 600 * 4);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 1600; ++x)
        for (int p = 0; p < 4; ++p) pixels[(size_t(y) * 1600 + x) * 4 + p] = value(x);
    EXPECT_EQ(0, ZRImageWrite2(layer(), ZRRect{0, 0, 1600, 600}, 0, -1, pixels.data(), 1600 * 4, 0));
  }

  FakeDoc doc;
  int32_t layerID = -1, maskID = -1;
  MaskBrush* tool = nullptr;
};

TEST(hbx_brush, OverlayStrokePaintsTheTargetMaskAndPushesOneUndoStep) {
  BrushFixture f;
  EXPECT_TRUE(f.tool->IsBrushTool());
  f.tool->SetBrushSize(40);
  send(f.tool, kZRMessageMouseDown, 100, 300);
  EXPECT_TRUE(f.tool->IsInBrushStroke());
  send(f.tool, kZRMessageMouseDrag, 900, 300);
  send(f.tool, kZRMessageMouseDrag, 1500, 320);
  send(f.tool, kZRMessageMouseUp, 1500, 320);
  EXPECT_FALSE(f.tool->IsInBrushStroke());
  EXPECT_EQ(1, f.tool->started);
  EXPECT_EQ(std::vector<bool>({true}), f.tool->ended);

  HBXUndoStack* stack = f.doc.undoStack();
  ASSERT_EQ(1, stack->count());
  struct Probe {
    int x, y;
    uint8_t painted;
  } probes[] = {{100, 300, 255}, {520, 300, 255}, {1200, 310, 255}, {800, 330, 0}, {50, 50, 0}};
  __ZRImage* mask = f.mask();
  for (const Probe& p : probes) EXPECT_EQ(p.painted, at(mask, p.x, p.y)) << p.x << "," << p.y;
  stack->undo();
  for (const Probe& p : probes) EXPECT_EQ(0, at(mask, p.x, p.y)) << p.x << "," << p.y;
  stack->redo();
  for (const Probe& p : probes) EXPECT_EQ(p.painted, at(mask, p.x, p.y)) << p.x << "," << p.y;

  // Without its mask the brush does not start and leaves nothing to undo.
  f.tool->SetTargetMaskID(f.layerID, f.maskID + 100);
  send(f.tool, kZRMessageMouseDown, 100, 100);
  send(f.tool, kZRMessageMouseUp, 100, 100);
  EXPECT_FALSE(f.tool->IsInBrushStroke());
  EXPECT_EQ(1, stack->count());
  EXPECT_EQ(0, at(mask, 100, 100));
}

TEST(hbx_brush, PenPressureScalesSizeAndOpacityWithinTheStrokeOnly) {
  struct Case {
    const char* name;
    bool tablet, sizeByPressure, opacityByPressure;
    float pressure;
    int sizeDuring, opacityDuring;
    int paintedAtDrag;  // the mask under the drag's dab; -1: a dab of one pixel covers part of it
  } cases[] = {
      {"mouse: nothing changes", false, true, true, 0.5f, 40, 80, 204},
      {"pen, size at half pressure", true, true, false, 0.5f, 20, 80, 204},
      {"pen, no pressure gives the smallest size", true, true, false, 0.0f, 1, 80, -1},
      {"pen, opacity at half pressure", true, false, true, 0.5f, 40, 40, 102},
      {"pen without pressure switches", true, false, false, 0.25f, 40, 80, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrushFixture f;
    f.tool->SetBrushSize(40);
    f.tool->SetOpacity(80);
    f.tool->SetPressureControlsBrushSize(c.sizeByPressure);
    f.tool->SetPressureControlsBrushOpacity(c.opacityByPressure);
    send(f.tool, kZRMessageMouseDown, 100, 100, c.pressure, c.tablet);
    send(f.tool, kZRMessageMouseDrag, 400, 300, c.pressure, c.tablet);
    EXPECT_EQ(c.sizeDuring, f.tool->BrushSize());
    EXPECT_EQ(c.opacityDuring, f.tool->Opacity());
    send(f.tool, kZRMessageMouseUp, 400, 300, c.pressure, c.tablet);
    EXPECT_EQ(40, f.tool->BrushSize());
    EXPECT_EQ(80, f.tool->Opacity());
    const int painted = at(f.mask(), 400, 300);
    if (c.paintedAtDrag >= 0) EXPECT_EQ(c.paintedAtDrag, painted);
    else EXPECT_TRUE(painted > 0 && painted < 204) << painted;
  }
}

TEST(hbx_brush, BrushValuesAreHeldToTheirRanges) {
  BrushFixture f;
  const struct {
    std::function<void()> set;
    std::function<int()> get;
    int expected;
  } rows[] = {
      {[&] { f.tool->SetBrushSize(0); }, [&] { return f.tool->BrushSize(); }, 1},
      {[&] { f.tool->SetBrushSize(3000); }, [&] { return f.tool->BrushSize(); }, 2500},
      {[&] { f.tool->SetBrushSizeWithoutLimits(3000); }, [&] { return f.tool->BrushSize(); }, 3000},
      {[&] { f.tool->SetBrushSizeWithoutLimits(-5); }, [&] { return f.tool->BrushSize(); }, 1},
      {[&] { f.tool->SetSmartBrushThreshold(250); }, [&] { return f.tool->GetSmartBrushThreshold(); }, 100},
      {[&] { f.tool->SetSmartBrushTransition(-1); }, [&] { return f.tool->GetSmartBrushTransition(); }, 0},
  };
  for (const auto& row : rows) {
    row.set();
    EXPECT_EQ(row.expected, row.get());
  }
  // Paint in and out swap; erasing toggles to paint in.
  for (auto [from, to] : {std::pair{kZRBrushModePaintIn, kZRBrushModePaintOut},
                          std::pair{kZRBrushModePaintOut, kZRBrushModePaintIn},
                          std::pair{kZRBrushModeErase, kZRBrushModePaintIn}}) {
    f.tool->SetMode(from);
    f.tool->ToggleBrushMode();
    EXPECT_EQ(to, f.tool->Mode());
  }
}

TEST(hbx_brush, SmartBrushStopsAtTheEdgeOfTheLayersColours) {
  // Two regions: dark left of x = 800, light from there on. A stroke 15 pixels left of the
  // edge with a brush of radius 40 reaches 25 pixels into the light region.
  for (bool smart : {false, true}) {
    SCOPED_TRACE(smart ? "smart" : "ordinary");
    BrushFixture f;
    f.paintLayer([](int x) { return uint8_t(x < 800 ? 50 : 200); });
    f.tool->SetBrushSize(80);
    f.tool->SetSmartBrushEnabled(smart);
    f.tool->SetSrcImageLayerID(f.layerID);
    send(f.tool, kZRMessageMouseDown, 785, 100);
    send(f.tool, kZRMessageMouseDrag, 785, 500);
    send(f.tool, kZRMessageMouseUp, 785, 500);
    __ZRImage* mask = f.mask();
    EXPECT_EQ(255, at(mask, 760, 300));  // dark side, inside the brush
    EXPECT_EQ(255, at(mask, 799, 300));
    EXPECT_EQ(smart ? 0 : 255, at(mask, 800, 300));
    EXPECT_EQ(smart ? 0 : 255, at(mask, 815, 300));
    EXPECT_EQ(0, at(mask, 830, 300));  // beyond the brush either way
  }
}

TEST(hbx_brush, SmartWeightFadesFromTheThresholdOverItsTransition) {
  const struct {
    float distance, threshold, transition, expected;
  } cases[] = {
      {0, 4, 90, 1}, {4, 4, 90, 1}, {5.8f, 4, 90, 0.5f}, {7.6f, 4, 90, 0}, {50, 4, 90, 0},
      {0.25f, 0, 90, 0.5f},  // a threshold of 0 still fades over half a percent
      {4.25f, 4, 0, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.expected, HBXRoundBrush::SmartWeight(c.distance, c.threshold, c.transition), 1e-5)
        << c.distance << " " << c.threshold << " " << c.transition;
}

TEST(hbx_brush, CloneStrokeCopiesTheSourceAsItWasAndUndoesByTheLayersTiles) {
  BrushFixture f;
  // A ramp across the layer, so every copied pixel tells where it came from.
  f.paintLayer([](int x) { return uint8_t(x / 8); });
  int32_t hiddenID = -1;
  ASSERT_EQ(0, f.doc.makeMask(f.layerID, kHBXMaskTypeHidden, nullptr, hiddenID, false));
  __ZRImage* hidden = nullptr;
  ASSERT_EQ(0, f.doc.maskPixels(f.layerID, hiddenID, 0, kHBXPixelOptionRead, hidden));
  ZRImageFill(hidden, 0);
  const std::vector<uint8_t> original = pixelsOf(f.layer());
  const std::vector<uint8_t> hiddenOriginal = pixelsOf(hidden);

  f.tool->SetTargetMaskID(f.layerID, hiddenID);
  f.tool->SetTargetImageLayerID(f.layerID);
  f.tool->SetSrcImageLayerID(f.layerID);
  f.tool->SetCloneBrushEnabled(true);
  // The source lies 80 pixels to the right: the stroke runs over the pixels it copies
  // from, which must come from before the stroke.
  f.tool->SetCloneBrushAnchorVec(ZRPoint{80, 0});
  f.tool->SetBrushSize(20);
  // Leftwards in short steps: each step copies from where an earlier one painted.
  send(f.tool, kZRMessageMouseDown, 700, 300);
  for (int x = 650; x >= 100; x -= 50) send(f.tool, kZRMessageMouseDrag, x, 300);
  send(f.tool, kZRMessageMouseUp, 100, 300);

  __ZRImage* layer = f.layer();
  for (int x : {100, 400, 650, 700}) {
    for (int plane : {0, 3}) EXPECT_EQ((x + 80) / 8, at(layer, x, 300, plane)) << x << " plane " << plane;
  }
  EXPECT_EQ(300 / 8, at(layer, 300, 330));  // beside the stroke
  EXPECT_EQ(900 / 8, at(layer, 900, 300));  // past its end
  EXPECT_EQ(hiddenOriginal, pixelsOf(hidden));  // the working mask is as it was

  HBXUndoStack* stack = f.doc.undoStack();
  ASSERT_EQ(1, stack->count());
  const std::vector<uint8_t> cloned = pixelsOf(layer);
  stack->undo();
  EXPECT_EQ(original, pixelsOf(layer));
  stack->redo();
  EXPECT_EQ(cloned, pixelsOf(layer));

  // Once the layer is gone the step refuses and writes nothing.
  auto* command = dynamic_cast<const HBXLayerImageEditedCommand*>(stack->command(0));
  ASSERT_NE(nullptr, command);
  const int changes = f.doc.count(QStringLiteral("layerImagePixelsChanged"));
  ASSERT_EQ(0, f.doc.deleteLayer(f.layerID));
  stack->undo();
  EXPECT_EQ(1016, command->lastResult());
  EXPECT_EQ(changes, f.doc.count(QStringLiteral("layerImagePixelsChanged")));
}

TEST(hbx_brush, AStartedRecordingTakesTheDabsAndGoesWithTheUndoStep) {
  BrushFixture f;
  auto* recording = new HBXRecordingBlemish();
  f.tool->SetRecording(recording);
  f.tool->SetBrushSize(30);
  send(f.tool, kZRMessageMouseDown, 100, 100);  // not started yet: nothing recorded
  send(f.tool, kZRMessageMouseUp, 100, 100);
  EXPECT_TRUE(recording->dabs().empty());
  recording->start(kZRBrushModePaintOut);
  send(f.tool, kZRMessageMouseDown, 200, 100);
  send(f.tool, kZRMessageMouseDrag, 300, 100);
  send(f.tool, kZRMessageMouseUp, 300, 100);
  recording->writeFinalSettings(30, 75);
  recording->end();
  ASSERT_EQ(2u, recording->dabs().size());
  EXPECT_EQ(300.0f, recording->dabs()[1].x);
  EXPECT_EQ(15.0f, recording->dabs()[1].radius);
  EXPECT_EQ(kZRBrushModePaintOut, recording->mode());
  auto* command = dynamic_cast<const HBXToolUndoRedoCommand*>(f.doc.undoStack()->command(1));
  ASSERT_NE(nullptr, command);
  EXPECT_EQ(recording, command->recording());
  f.tool->SetRecording(nullptr);
  recording->Release();
}

// A brush whose class takes the pointer itself, as the masking brushes do: it calls the
// base's handling first, then strokes on its own.
class OwnStrokeBrush : public MaskBrush {
 public:
  OwnStrokeBrush() { SetDrivesStrokeFromMessages(false); }
  void OverlayMessage(ZRMessageParams* params) override {
    HBXBrushToolCtrlrBase::OverlayMessage(params);
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != 0) return;
    if (params->GetCode() == kZRMessageMouseDown) {
      if (IsInBrushStroke()) return;
      StartBrushStroke(mouse->point);
    } else if (params->GetCode() == kZRMessageMouseDrag) {
      RenderBrushStroke(mouse->point);
    } else if (params->GetCode() == kZRMessageMouseUp) {
      EndBrushStroke();
    }
  }
};

TEST(hbx_brush, ABrushThatStrokesItselfGetsOneStrokePerGesture) {
  BrushFixture f;
  auto* tool = new OwnStrokeBrush();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  tool->SetTargetMaskID(f.layerID, f.maskID);
  send(tool, kZRMessageMouseMove, 50, 50);
  const ZRRect outline = tool->BrushRect();  // the outline follows the pointer
  EXPECT_EQ(23, outline.x);
  EXPECT_EQ(23, outline.y);
  EXPECT_EQ(54, outline.width);
  send(tool, kZRMessageMouseDown, 100, 100);
  send(tool, kZRMessageMouseDrag, 300, 100);
  send(tool, kZRMessageMouseUp, 300, 100);
  EXPECT_EQ(1, tool->started);
  EXPECT_EQ(1, f.doc.undoStack()->count());
  EXPECT_EQ(255, at(f.mask(), 200, 100));
  tool->Release();
}

}  // namespace
