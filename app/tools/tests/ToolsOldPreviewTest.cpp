// The view tools of the old preview: the zoom engine over a preview widget, and the
// centering tool's messages.
#include "AppTestSupport.h"
#include "KLCenteringToolCtrlr.h"
#include "KLZoomToolCtrlr.h"
#include "ZRTestSupport.h"

#include <TestKit/FakeDoc.h>

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr ZRPreviewZoomStop kFit = ZRFourCharCode("zFit");
constexpr ZRPreviewZoomStop kOther = ZRFourCharCode("zOth");

// A preview widget of 800 x 600 over a 4000 x 3000 canvas.
struct PreviewFixture {
  PreviewFixture() {
    apptest::App();
    widget = std::make_unique<MavrelPreviewWidget>();
    widget->resize(800, 600);
    model = ZRPreviewModelCreate();
    widget->setImagingModel(model);
    ZRPreviewViewSetCanvasSize(widget->imagingViewRef(), ZRSize{4000, 3000});
  }
  ~PreviewFixture() {
    widget.reset();
    ZRPreviewModelRelease(model);
  }
  ZRPointF visibleCentre() {
    ZRPreviewScene scene{};
    ZRPreviewViewGetVisibleScene(widget->imagingViewRef(), &scene);
    return ZRPointF{scene.rect.x + scene.rect.width / 2, scene.rect.y + scene.rect.height / 2};
  }
  std::unique_ptr<MavrelPreviewWidget> widget;
  __ZRPreviewModel* model = nullptr;
  FakeDoc doc;
};

TEST(hbx_tools_OldPreview, ZoomStopsAndFillingARectangle) {
  PreviewFixture f;
  auto* tool = new KLZoomToolCtrlr();
  ASSERT_EQ(0, tool->Init(f.widget.get(), nullptr, nullptr, &f.doc));
  qRegisterMetaType<ZRPreviewZoomStop>("ZRPreviewZoomStop");
  QSignalSpy stops(tool, &KLZoomToolCtrlr::zoomStopChanged);

  tool->ZoomFitSlot();
  EXPECT_EQ(kFit, tool->ZoomStop());
  ASSERT_EQ(1, stops.count());
  // At fit every resize announces fit again; at another stop nothing.
  tool->ResizeEventSlot(nullptr);
  EXPECT_EQ(2, stops.count());
  EXPECT_EQ(kFit, stops.last().at(0).value<ZRPreviewZoomStop>());

  // A magnification that is a stop is set as that stop, then called other.
  tool->ZoomToMagSlot(1.0f);
  EXPECT_EQ(kOther, tool->ZoomStop());
  EXPECT_FLOAT_EQ(1.0f, ZRPreviewViewGetScreenMag(f.widget->imagingViewRef()));
  tool->ResizeEventSlot(nullptr);
  EXPECT_EQ(kOther, stops.last().at(0).value<ZRPreviewZoomStop>());
  const int afterOther = stops.count();
  tool->ResizeEventSlot(nullptr);
  EXPECT_EQ(afterOther, stops.count());

  // A rectangle partly off the canvas: the part on it (1000 x 1000) fills the view, at
  // 600 / 1000, and is all in sight.
  tool->ZoomFillRectSlot(ZRRect{3000, 2000, 2000, 2000});
  EXPECT_NEAR(0.6f, ZRPreviewViewGetScreenMag(f.widget->imagingViewRef()), 1e-3);
  ZRPreviewScene shown{};
  ZRPreviewViewGetVisibleScene(f.widget->imagingViewRef(), &shown);
  EXPECT_LE(shown.rect.x, 3000.5f);
  EXPECT_LE(shown.rect.y, 2000.5f);
  EXPECT_GE(shown.rect.x + shown.rect.width, 3999.5f);
  EXPECT_GE(shown.rect.y + shown.rect.height, 2999.5f);
  EXPECT_EQ(kOther, tool->ZoomStop());
  const ZRPointF filled = f.visibleCentre();
  // Wholly off the canvas: the view stays and nothing is announced.
  const int before = stops.count();
  const float mag = ZRPreviewViewGetScreenMag(f.widget->imagingViewRef());
  tool->ZoomFillRectSlot(ZRRect{5000, 4000, 300, 300});
  const ZRPointF centre = f.visibleCentre();
  EXPECT_FLOAT_EQ(filled.x, centre.x);
  EXPECT_FLOAT_EQ(filled.y, centre.y);
  EXPECT_FLOAT_EQ(mag, ZRPreviewViewGetScreenMag(f.widget->imagingViewRef()));
  EXPECT_EQ(before, stops.count());

  zrtest::LogCapture log;
  tool->OverlayMessage(nullptr);
  EXPECT_EQ(1, log.events(1005));
  tool->Release();
}

void send(HBXToolCtrlrBase* tool, uint32_t code, int x, int y) {
  ZRMessageParams params(code);
  auto* mouse = new ZRMouse(ZRPoint{x, y}, 1.0f, false);
  params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  mouse->Release();
  tool->SendMessage(&params);
}

TEST(hbx_tools_OldPreview, CenteringReleaseReportsTheLastPressOrDrag) {
  apptest::App();
  FakeDoc doc(ZRRect{0, 0, 200, 100});
  QString name = QStringLiteral("layer");
  ZRRect bounds{0, 0, 200, 100};
  int32_t layerID = -1;
  ASSERT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, layerID));
  auto* tool = new KLCenteringToolCtrlr();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &doc));
  EXPECT_EQ(-1, tool->TargetLayer());
  EXPECT_EQ(0, tool->SetTargetLayer(layerID));
  QSignalSpy changing(tool, &KLCenteringToolCtrlr::centerPointChanging);
  QSignalSpy changed(tool, &KLCenteringToolCtrlr::centerPointChanged);
  send(tool, kZRMessageMouseDown, 50, 50);
  send(tool, kZRMessageMouseDrag, 100, 25);
  send(tool, kZRMessageMouseMove, 150, 75);  // no drag message: not taken
  send(tool, kZRMessageMouseUp, 180, 90);
  ASSERT_EQ(2, changing.count());
  EXPECT_FLOAT_EQ(0.25f, changing.at(0).at(0).toFloat());
  EXPECT_FLOAT_EQ(0.5f, changing.at(0).at(1).toFloat());
  ASSERT_EQ(1, changed.count());
  EXPECT_FLOAT_EQ(0.5f, changed.at(0).at(0).toFloat());
  EXPECT_FLOAT_EQ(0.25f, changed.at(0).at(1).toFloat());
  tool->Release();
}

}  // namespace
