// The preview widget over the imaging view: its input reaches the overlays as messages,
// calls from other threads are queued to the main thread, its point mapping and composite
// magnification, and what it paints.
#include "support/WidgetsTestSupport.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewDataSource.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <thread>

namespace {

// Records what reaches an overlay's handler, and on which thread.
struct Recorder {
  std::vector<uint32_t> codes;
  std::vector<ZRPoint> points;
  std::vector<QThread*> threads;
  static void Handler(ZRMessageParams* params) {
    auto* self = static_cast<Recorder*>(params->GetHandlerData());
    if (params->GetCode() == kZRMessageDraw) return;
    self->codes.push_back(params->GetCode());
    self->threads.push_back(QThread::currentThread());
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) == 0) self->points.push_back(mouse->point);
  }
};

// A w x h model of one opaque red layer, served from a float image.
struct RedDocument {
  explicit RedDocument(int32_t w, int32_t h) : width(w), height(h) {
    ZRImageCreateWithParams2(ZRRect{0, 0, w, h}, 32, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, &image);
    std::vector<float> red(static_cast<size_t>(w) * h * 4, 0.0f);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 1.0f;
    ZRImageWrite2(image, ZRRect{0, 0, w, h}, 0, -1, red.data(), 0, 0);
    ZRPreviewDataSourceCallbacks table{};
    table.version = kZRPreviewDataSourceCallbacksVersion;
    table.getImageBlock = [](void*, int32_t, int32_t, int32_t, int32_t, void*) -> int32_t { return kZRNotSupportedErr; };
    table.getMinMipLevel = [](void*) -> int32_t { return 0; };
    table.getMaxMipLevel = [](void*) -> int32_t { return 0; };
    table.getImageAtMipLevel = [](void* context, int32_t, __ZRImage** out) -> int32_t {
      *out = static_cast<RedDocument*>(context)->image;
      return 0;
    };
    source = ZRPreviewDataSourceCreate();
    ZRPreviewDataSourceInit(source, w, h, kZRPreviewImageModeRGBA16, &table, this);
    layer = ZRPreviewLayerCreate();
    ZRPreviewLayerInit(layer, 1, w, h, kZRPreviewImageModeRGBA16, source);
    model = ZRPreviewModelCreate();
    ZRPreviewModelInsertLayer(model, layer, kZRPreviewInsertTop, 0);
  }
  ~RedDocument() {
    ZRPreviewModelRelease(model);
    ZRPreviewLayerRelease(layer);
    ZRPreviewDataSourceInvalidate(source);
    ZRPreviewDataSourceRelease(source);
    ZRImageRelease(image);
  }
  int32_t width, height;
  __ZRImage* image = nullptr;
  __ZRPreviewDataSource* source = nullptr;
  __ZRPreviewLayer* layer = nullptr;
  __ZRPreviewModel* model = nullptr;
};

// A pointer move delivered to the widget as the window system would.
void Move(QWidget* widget, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class imaging_view_widget : public ::testing::Test {
 protected:
  void SetUp() override { widgetstest::App(); }
};

// Presses, drags, releases, moves and keys on the widget arrive at the overlay as the six
// input messages, at the widget's own coordinates.
TEST_F(imaging_view_widget, InputBecomesOverlayMessages) {
  MavrelPreviewWidget widget;
  widget.resize(200, 100);
  Recorder recorder;
  __ZRPreviewOverlay* overlay = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  ASSERT_EQ(ZRPreviewOverlayInit(overlay, nullptr, widget.imagingViewRef(), &Recorder::Handler, &recorder), 0);
  Move(&widget, QPoint(5, 6), Qt::NoButton);
  QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  Move(&widget, QPoint(30, 40), Qt::LeftButton);
  QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  QTest::keyPress(&widget, Qt::Key_Shift);
  QTest::keyRelease(&widget, Qt::Key_Shift);
  const std::vector<uint32_t> expected = {kZRMessageMouseMove, kZRMessageMouseDown, kZRMessageMouseDrag,
                                          kZRMessageMouseUp, kZRMessageKeyDown, kZRMessageKeyUp};
  EXPECT_EQ(recorder.codes, expected);
  ASSERT_GE(recorder.points.size(), 2u);
  EXPECT_EQ(recorder.points[1].x, 10);
  EXPECT_EQ(recorder.points[1].y, 20);
  ZRPreviewOverlayRelease(overlay);
}

// A window that opens during a press (a message box the press raised) takes the button's
// release: the next move without a button ends the press at the overlay with a release
// first, so no stroke goes on with the pointer. The pointer records carry the keyboard
// modifiers held with them.
TEST_F(imaging_view_widget, APressWhoseReleaseWentElsewhereEndsAtTheNextMove) {
  MavrelPreviewWidget widget;
  widget.resize(200, 100);
  struct Seen {
    std::vector<uint32_t> codes;
    std::vector<uint32_t> modifiers;
    static void Handler(ZRMessageParams* params) {
      auto* self = static_cast<Seen*>(params->GetHandlerData());
      ZRMouse* mouse = nullptr;
      if (params->GetCode() == kZRMessageDraw || params->ParamObject(0, &mouse) != 0) return;
      self->codes.push_back(params->GetCode());
      self->modifiers.push_back(mouse->modifiers);
    }
  } seen;
  __ZRPreviewOverlay* overlay = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  ASSERT_EQ(ZRPreviewOverlayInit(overlay, nullptr, widget.imagingViewRef(), &Seen::Handler, &seen), 0);
  QTest::mousePress(&widget, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
  // The release reaches another window (the message box's button), not the widget; the
  // pointer then moves over the widget with no button held.
  QWidget elsewhere;
  elsewhere.resize(50, 50);
  QTest::mouseRelease(&elsewhere, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Move(&widget, QPoint(30, 40), Qt::NoButton);
  Move(&widget, QPoint(40, 40), Qt::NoButton);
  const std::vector<uint32_t> expected = {kZRMessageMouseDown, kZRMessageMouseUp, kZRMessageMouseMove,
                                          kZRMessageMouseMove};
  EXPECT_EQ(seen.codes, expected);
  ASSERT_FALSE(seen.modifiers.empty());
  EXPECT_EQ(static_cast<uint32_t>(Qt::ControlModifier), seen.modifiers.front());
  EXPECT_EQ(0u, seen.modifiers.back());
  ZRPreviewOverlayRelease(overlay);
}

// A synthetic move requested from another thread reaches the overlay on the main thread,
// once the main thread runs its queue; the scene notification likewise.
TEST_F(imaging_view_widget, CallsFromOtherThreadsAreQueued) {
  MavrelPreviewWidget widget;
  widget.resize(100, 100);
  Recorder recorder;
  __ZRPreviewOverlay* overlay = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  ASSERT_EQ(ZRPreviewOverlayInit(overlay, nullptr, widget.imagingViewRef(), &Recorder::Handler, &recorder), 0);
  QSignalSpy scene(&widget, &MavrelImagingWidget::imagingSceneChanged);
  std::thread worker([&] {
    widget.simulateMouseMove();
    widget.refreshAndNotifyImagingSceneChanged();
  });
  worker.join();
  EXPECT_TRUE(recorder.codes.empty());
  EXPECT_EQ(scene.count(), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(recorder.codes.size(), 1u);
  EXPECT_EQ(recorder.codes[0], kZRMessageMouseMove);
  EXPECT_EQ(recorder.threads[0], widget.thread());
  EXPECT_EQ(scene.count(), 1);
  ZRPreviewOverlayRelease(overlay);
}

// At 50 % a 400 x 200 document fills a 200 x 100 widget: local points map to twice their
// coordinates, and the widget paints the document's red.
TEST_F(imaging_view_widget, MapsPointsAndPaintsTheComposite) {
  RedDocument document(400, 200);
  MavrelPreviewWidget widget;
  widget.resize(200, 100);
  widget.setImagingModel(document.model);
  ASSERT_EQ(ZRPreviewViewSetZoomStop(widget.imagingViewRef(), kZRPreviewZoom50), 0);
  const ZRPointF canvas = widget.localToCanvasPoint(ZRPoint{50, 25});
  EXPECT_FLOAT_EQ(canvas.x, 100.0f);
  EXPECT_FLOAT_EQ(canvas.y, 50.0f);
  float mx = 0, my = 0;
  widget.getCompositeMag(&mx, &my);
  EXPECT_FLOAT_EQ(mx, 0.5f * static_cast<float>(widget.devicePixelRatioF()));
  EXPECT_FLOAT_EQ(my, mx);
  // A crop overlay over the middle of the document: its outline is painted, and what it
  // would cut away is dimmed.
  __ZRPreviewOverlay* crop = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCrop);
  ASSERT_EQ(ZRPreviewOverlayInit(crop, nullptr, widget.imagingViewRef(), nullptr, nullptr), 0);
  ASSERT_EQ(ZRPreviewOverlaySetVisible(crop, true), 0);
  ZRMessageParams* set = ZRMessageParamsCreate(ZRFourCharCode("scrp"));
  set->AddParam(ZRVariant(ZRPreviewScene{ZRRectF{100, 50, 200, 100}, 1, 1}));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(crop, set), 0);
  ZRMessageParamsRelease(set);
  const QImage shown = widget.grab().toImage();
  ZRPreviewOverlayRelease(crop);
  // For a look by eye: ZR_PREVIEW_SCREENSHOT names a PNG file to write.
  if (const char* path = std::getenv("ZR_PREVIEW_SCREENSHOT")) shown.save(QString::fromLocal8Bit(path));
  const auto at = [&](int x, int y) {
    const qreal r = shown.devicePixelRatioF();
    return shown.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
  };
  EXPECT_EQ(at(70, 40), QColor(255, 0, 0)) << "inside the crop: the document";
  EXPECT_NEAR(at(10, 10).red(), 128, 2) << "outside the crop: dimmed by half";
  EXPECT_EQ(at(10, 10).green(), 0);
  const QColor edge = at(70, 25);
  EXPECT_GT(edge.green(), 100) << "the crop's outline is painted over the red";
}

}  // namespace
