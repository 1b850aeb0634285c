// Visits on a real application document of three layers (red over a half-transparent
// green, a hidden blue at the bottom): leaving by Cancel after a 300 % preview gives the
// document back as it was, and Done at 300 % with the fractal algorithm makes it three
// times larger.
#include "ModuleTestSupport.h"

#include "DialogMessage.h"
#include "ScaleDialogController.h"

#include "KLDoc.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <gtest/gtest.h>

namespace {

struct LayerState {
  QString name;
  bool visible;
  ZRRect bounds;
  std::vector<uint8_t> pixels;
};

std::vector<LayerState> StateOf(KLDoc* doc) {
  std::vector<LayerState> state;
  for (int32_t index = 0; index < doc->layerCount(); ++index) {
    const int32_t id = doc->layerIDAtIndex(index);
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, doc->layerPixels(id, 0, kHBXPixelOptionRead, image));
    state.push_back(LayerState{doc->layerName(id), doc->layerVisible(id, 1), doc->layerBounds(id),
                               image ? krtest::ReadAll(image) : std::vector<uint8_t>{}});
  }
  return state;
}

class RealDoc : public ::testing::Test {
 protected:
  void SetUp() override {
    krtest::App();
    const ZRRect bounds{0, 0, 60, 40};
    __ZRDoc* native = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, 8, 3, 1, 72.0, 72.0);
    ZRDocSetOriginalDepth(native, 8);
    const struct {
      const char* name;
      float colour[4];
    } layers[] = {{"Red", {1, 0, 0, 1}}, {"Green", {0, 1, 0, 0.5f}}, {"Blue", {0, 0, 1, 1}}};
    for (const auto& l : layers) {
      CFStringRef text = CFStringCreateWithCString(nullptr, l.name, kCFStringEncodingUTF8);
      __ZRLayer* layer = ZRDocAddLayerParams(native, text, bounds, false, 1, 0, -1);
      CFRelease(text);
      __ZRImage* image = nullptr;
      ASSERT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
      ASSERT_EQ(0, ZRImageFillColor(image, l.colour, 0, 3));
      ZRLayerSetImage(layer, image);
      ZRImageRelease(image);
    }
    doc = new KLDoc();
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    doc->setLayerVisible(doc->layerIDAtIndex(2), false, 1);
    doc->setTargetLayer(doc->layerIDAtIndex(0));
    host.target = doc;
    host.toolManagerObject = &tools;
    plugin = std::make_unique<KRPlugin>();
    plugin->setSettleInterval(0);
    plugin->startup(&host, nullptr);
  }
  void TearDown() override {
    plugin.reset();
    if (doc) doc->Release();
  }
  int32_t enter() {
    run = std::make_unique<HBXRunInfo>();
    HBXSettings* settings = nullptr;
    if (HBXSettings::create(QStringLiteral("KestinResizeRealDoc"), settings) == 0) run->setSettings(settings);
    return plugin->activate(*run);
  }
  void preview300() {
    ScaleDialogController* controller = plugin->controller();
    controller->SendMessage(DM_AGORITHM_POPUP_CHANGED, 1, 0.0);
    controller->SendMessage(DM_SCROLL_LOOP_STOP, 0, 0.0);
    ASSERT_EQ(0, controller->SendMessage(DM_WIDTH_TEXT_CHANGED, 400, 300.0));
    ASSERT_NEAR(300, plugin->Model()->WidthD(DU_PERCENT), 0.5);
  }

  krtest::WithApp app;
  FakeHost host;
  krtest::FakeCropTool crop;
  krtest::FakeToolManager tools{&crop};
  KLDoc* doc = nullptr;
  std::unique_ptr<KRPlugin> plugin;
  std::unique_ptr<HBXRunInfo> run;
};

TEST_F(RealDoc, CancelAfterAPreviewAt300PercentLeavesTheDocumentAsItWas) {
  const std::vector<LayerState> before = StateOf(doc);
  ASSERT_EQ(0, enter());
  preview300();
  ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeCancel));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 60, 40}, doc->canvasRect()));
  const std::vector<LayerState> after = StateOf(doc);
  ASSERT_EQ(before.size(), after.size()) << "the preview layer is gone";
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name.toStdString());
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].visible, after[i].visible);
    EXPECT_TRUE(ZRRectEqual(before[i].bounds, after[i].bounds));
    EXPECT_EQ(before[i].pixels, after[i].pixels);
  }
}

TEST_F(RealDoc, DoneAt300PercentWithTheFractalAlgorithmMakesItThreeTimesLarger) {
  const std::vector<LayerState> before = StateOf(doc);
  ASSERT_EQ(0, enter());
  preview300();
  ASSERT_EQ(0, plugin->deactivate(*run, kHBXExitModeApply));
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 180, 120}, doc->canvasRect()));
  const std::vector<LayerState> after = StateOf(doc);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].name.toStdString());
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].visible, after[i].visible);
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 180, 120}, after[i].bounds));
  }
}

}  // namespace
