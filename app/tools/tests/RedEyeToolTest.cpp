// The red-eye tool: one click takes the red out of a pupil and leaves the skin around it
// (with "Protect Skin"), undo gives the pixels back, a click that changes nothing (off the
// layer, or on skin alone) records nothing, and sizes are held to 1 .. 500.
#include "AppServicesForTests.h"
#include "FakeAppServices.h"
#include "KLEmitter.h"
#include "KLRedEyeBrushToolCtrlr.h"
#include "LayerGeometryTestSupport.h"

#include <ZRQtBase/ZRServiceDoor.h>

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Skin and pupil share the red value 0.8, so only green and blue tell them apart: red to green is
// about 1.33 on skin and 8 in the pupil. The limit of 1.2 in the tests therefore asks for a pupil
// less red than the skin itself.
constexpr float kSkin[3] = {0.8f, 0.6f, 0.5f};
constexpr float kRed[3] = {0.8f, 0.1f, 0.1f};
constexpr int kSide = 96;
constexpr float kCentre = 48, kRadius = 16;  // a 32-pixel pupil

// Measures from the pixel's middle, hence the 0.5. On row 48, x = 63 lies about 15.5 from the
// centre and is in; x = 64 lies about 16.5 away and is out.
bool inDisc(int x, int y) { return std::hypot(x + 0.5f - kCentre, y + 0.5f - kCentre) <= kRadius; }

class redeye_tool : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // The layer is 80 wide on a 96-wide canvas, which leaves a strip from x = 80 where a click is
    // on the canvas but off the layer.
    mDoc = mDocs.make(kSide, kSide, {{"Face", {kSkin[0], kSkin[1], kSkin[2], 1}, 255, ZRRect{0, 0, 80, kSide}}});
    mDoc->SetTargetLayer(0);
    __ZRImage* image = ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef());
    std::vector<float> pixels = layertest::readAll(image);
    // Rows are 80 pixels long, the layer's width and not kSide, with four floats to a pixel. Alpha
    // keeps its value because c stops at 2.
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < 80; ++x)
        if (inDisc(x, y))
          for (int c = 0; c < 3; ++c) pixels[(static_cast<size_t>(y) * 80 + x) * 4 + c] = kRed[c];
    layertest::writeAll(image, pixels);
    mWidget = std::make_unique<MavrelPreviewWidget>();
    mWidget->resize(200, 200);
    ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{kSide, kSide});
    ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
    mTool = new KLRedEyeBrushToolCtrlr(apptest::services().emitter());
    // A fatal failure here makes gtest skip the test body but still run TearDown, which can
    // release mTool because it is already set.
    ASSERT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
  }
  void TearDown() override {
    // The tool was given the raw widget pointer in Init, so it goes first, while the widget still
    // exists.
    mTool->Release();
    mWidget.reset();
  }
  std::vector<float> pixels() const { return layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef())); }
  // The disc's mean red-to-green ratio and the skin's largest change.
  void measure(const std::vector<float>& before, float& ratio, float& skinChange) const {
    const std::vector<float> now = pixels();
    double sum = 0;
    int count = 0;
    skinChange = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < 80; ++x) {
        const size_t i = (static_cast<size_t>(y) * 80 + x) * 4;
        if (inDisc(x, y)) {
          // The floor of 1e-4 keeps a pixel with no green from dividing by zero.
          sum += now[i] / std::max(now[i + 1], 1e-4f);
          ++count;
        } else if (std::hypot(x + 0.5f - kCentre, y + 0.5f - kCentre) > kRadius + 1.5f) {
          // Skin counts only from 17.5 pixels out. The ring between 16 and 17.5 is in neither
          // measure, so a soft edge of the correction cannot fail the skin limit.
          for (int c = 0; c < 3; ++c) skinChange = std::max(skinChange, std::abs(now[i + c] - before[i + c]));
        }
      }
    ratio = static_cast<float>(sum / count);
  }

  geometrytest::Documents mDocs;
  KLDoc* mDoc = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLRedEyeBrushToolCtrlr* mTool = nullptr;
};

TEST_F(redeye_tool, AClickWithProtectSkinTakesTheRedOutOfThePupilAndLeavesTheSkin) {
  EXPECT_EQ(70, mTool->BrushSize());
  EXPECT_EQ(150, mTool->ColorThresholdValue());
  EXPECT_EQ(100, mTool->Brightness());
  EXPECT_EQ(25, mTool->Feather());
  const std::vector<float> before = pixels();
  // A size of 60 is wider than the 32-pixel pupil, so skin lies under the brush and its protection
  // is really put to the test.
  mTool->SetBrushSize(60);
  ASSERT_EQ(0, mTool->Click(ZRPoint{48, 48}, mDoc->GetLayerAtIndex(0)->GetLayerID()));
  ASSERT_EQ(1, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Red Eye Tool"), mDoc->undoStack()->text(0));
  float ratio = 0, skin = 0;
  measure(before, ratio, skin);
  EXPECT_LT(ratio, 1.2f);
  EXPECT_LT(skin, 0.01f);
  mDoc->undoStack()->undo();
  EXPECT_EQ(before, pixels());
}

TEST_F(redeye_tool, WithoutProtectSkinTheSkinUnderTheBrushIsCorrectedToo) {
  const std::vector<float> before = pixels();
  mTool->SetColorThresholdValue(100);
  mTool->SetBrushSize(60);
  ASSERT_EQ(0, mTool->Click(ZRPoint{48, 48}, mDoc->GetLayerAtIndex(0)->GetLayerID()));
  float ratio = 0, skin = 0;
  measure(before, ratio, skin);
  EXPECT_LT(ratio, 1.2f);
  // This is the largest change of a single channel, not a mean, so one clearly altered skin pixel
  // is enough.
  EXPECT_GT(skin, 0.05f);
}

TEST_F(redeye_tool, AClickThatChangesNothingRecordsNothing) {
  const std::vector<float> before = pixels();
  const int32_t layer = mDoc->GetLayerAtIndex(0)->GetLayerID();
  mTool->SetBrushSize(10);
  struct Case {
    const char* name;
    ZRPoint at;
  };
  // Off the layer (which ends at x = 80), and on skin alone.
  for (const Case& c : {Case{"off the layer", ZRPoint{90, 10}}, Case{"skin alone", ZRPoint{10, 10}}}) {
    SCOPED_TRACE(c.name);
    // Click answers 0 for a click without effect too, so only the undo count and the pixels show
    // that nothing happened.
    EXPECT_EQ(0, mTool->Click(c.at, layer));
    EXPECT_EQ(0, mDoc->undoStack()->count());
    EXPECT_EQ(before, pixels());
  }
}

TEST_F(redeye_tool, SizesAreHeldToOneToFiveHundredAndTheHubHearsTheSizeKept) {
  std::vector<int> heard;
  // The fixture built the tool on the services' emitter while this listens on the shared instance,
  // so the test also relies on both being the same hub.
  QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::brushSizeChanged, mTool,
                   [&](int size) { heard.push_back(size); });
  for (int size : {0, 1, 250, 500, 900}) mTool->SetBrushSize(size);
  // Five calls give five announcements: 0 is heard as 1 and 900 as 500, and a size equal to the
  // one before is announced again.
  EXPECT_EQ((std::vector<int>{1, 1, 250, 500, 500}), heard);
  EXPECT_EQ(500, mTool->BrushSize());
}

// A tool made on a stand-in hub announces there, and neither on the process's hub nor
// through any other service of the process.
TEST(redeye_tool_handed_hub, TheSizeKeptIsHeardOnTheHandedHubOnly) {
  apptest::App();
  apptest::FakeAppServices fakes;
  auto* tool = new KLRedEyeBrushToolCtrlr(fakes.emitter());
  std::vector<int> handed, process;
  QObject::connect(&fakes.emitter(), &KLEmitter::brushSizeChanged, tool, [&](int size) { handed.push_back(size); });
  QObject::connect(&apptest::services().emitter(), &KLEmitter::brushSizeChanged, tool,
                   [&](int size) { process.push_back(size); });
  {
    // The watch covers the SetBrushSize calls alone; making the tool and connecting to the
    // process's hub happen before it starts.
    ZRServiceDoor::Watch watch;
    for (int size : {0, 900}) tool->SetBrushSize(size);
    EXPECT_TRUE(watch.reached().isEmpty()) << watch.reached().join(QStringLiteral(", ")).toStdString();
  }
  EXPECT_EQ((std::vector<int>{1, 500}), handed);
  EXPECT_TRUE(process.empty());
  tool->Release();
}

}  // namespace
