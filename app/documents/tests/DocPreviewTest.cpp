// The preview helpers of documents: the still-picture provider keeps the original
// rectangle in the picture's orientation, the option combo box finds its before/after
// pair by exact text, floating widgets are centred on the preview, and a document of the
// old previewer is shown in its tab's preview widget.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLCursorChanger.h"
#include "KLDebugDlg.h"
#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLEmitter.h"
#include "KLImageDataProvider.h"
#include "KLPreviewCtrlr.h"
#include "KLPreviewOptionComboBox.h"
#include "KLPreviewWidget.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"
#include "KLZoomToolCtrlr.h"
#include "LayerTestSupport.h"
#include "ToolTestSupport.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>

#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DocPreview, OriginalRectTakesThePicturesOrientation) {
  apptest::App();
  struct Case {
    int32_t width, height;
    ZRRectF expected;
  };
  const Case cases[] = {
      {800, 1200, {0, 0, 2000, 3000}},  // a tall picture turns a wide rectangle
      {1200, 800, {0, 0, 3000, 2000}},  // same orientation: unchanged
      {1000, 1000, {0, 0, 3000, 2000}},  // a square never swaps
  };
  for (const Case& c : cases) {
    layertest::Image image = layertest::makeImage(ZRRect{0, 0, c.width, c.height}, 8, 4, 1);
    auto* provider = new KLImageDataProvider();
    EXPECT_FALSE(provider->imageLoaded());
    provider->setImage(image.get());
    provider->setOriginalRect(ZRRectF{0, 0, 3000, 2000});
    const ZRRectF rect = provider->origImageRectAt100();
    EXPECT_EQ(c.expected.width, rect.width) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.height, rect.height) << c.width << "x" << c.height;
    EXPECT_TRUE(provider->imageLoaded());
    provider->Release();
  }
}

// A preview smaller than its photo is drawn over the whole photo: at the photo's fit
// magnification a 300-pixel preview of a 3000-pixel photo gives the view 300 pixels at 10 %,
// and one 120 pixels across 12 pixels at 1 %.
TEST(DocPreview, APreviewSmallerThanItsPhotoCoversThePhotosPixelsAtEveryMagnification) {
  apptest::App();
  struct Case {
    int32_t pictureWidth, pictureHeight;
    float magnification;
    int32_t width, height;
  };
  const Case cases[] = {
      {300, 200, 0.1f, 300, 200},    // the preview at its own size
      {300, 200, 0.05f, 150, 100},   // reduced below it
      {120, 80, 0.01f, 30, 20},      // a thumbnail of the photo
      {3000, 2000, 0.25f, 750, 500},  // the photo itself
      {750, 500, 1.0f, 3000, 2000},  // enlarged past its pixels at 100 %
  };
  for (const Case& c : cases) {
    layertest::Image image = layertest::makeImage(ZRRect{0, 0, c.pictureWidth, c.pictureHeight}, 8, 4, 1);
    auto* provider = new KLImageDataProvider();
    provider->setImage(image.get());
    provider->setOriginalRect(ZRRectF{0, 0, 3000, 2000});
    ZRCoreStackCreateImageParams params;
    params.magnification = c.magnification;
    ZRCoreImage* made = nullptr;
    ASSERT_EQ(0, provider->createImage(params, made)) << c.pictureWidth;
    ASSERT_NE(nullptr, made);
    const ZRRect extent = made->extent();
    EXPECT_NEAR(c.width, extent.width, 1.0) << c.pictureWidth << " at " << c.magnification;
    EXPECT_NEAR(c.height, extent.height, 1.0) << c.pictureWidth << " at " << c.magnification;
    made->Release();
    provider->Release();
  }
}

TEST(DocPreview, BeforeAndAfterAreFoundByExactText) {
  apptest::App();
  KLPreviewOptionComboBox box;
  box.addOptions({QStringLiteral("Before")});
  EXPECT_FALSE(box.containsBeforeAndAfterOptions());
  box.addOptions({QStringLiteral("Before"), QStringLiteral("after")});
  EXPECT_FALSE(box.containsBeforeAndAfterOptions());
  box.addOptions({QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Split")});
  EXPECT_TRUE(box.containsBeforeAndAfterOptions());
  box.selectOption(QStringLiteral("split"));
  EXPECT_EQ(0, box.currentIndex());
  box.selectOption(QStringLiteral("Split"));
  EXPECT_EQ(2, box.currentIndex());
}

TEST(DocPreview, FloatingWidgetsAreCentredOnThePreview) {
  apptest::App();
  QMainWindow window;
  auto* preview = new QWidget(&window);
  window.setCentralWidget(preview);
  window.resize(400, 300);
  QWidget spinner;
  spinner.resize(40, 40);
  QWidget empty;  // no size: left where it is
  KLPreviewCtrlr* controller = &apptest::services().previewCtrlr();
  ASSERT_EQ(0, controller->initialize(&window, preview));
  controller->setSize(QSize(40, 40));
  KLPreviewObject centred(&spinner, kPreviewObjectPosCentered);
  controller->centerObject(&centred);
  const QPoint centre = preview->mapToGlobal(QPoint(0, 0)) + QPoint(preview->width() / 2, preview->height() / 2);
  EXPECT_EQ(centre - QPoint(20, 20), spinner.pos());
  empty.move(5, 5);
  empty.resize(0, 0);
  KLPreviewObject none(&empty, kPreviewObjectPosCentered);
  controller->centerObject(&none);
  EXPECT_EQ(QPoint(5, 5), empty.pos());
  controller->initialize(nullptr, nullptr);
}

KLPreviewWidget* widget(const std::unique_ptr<KLDocTab>& tab) { return tab->previewWidget(); }

// The top-left pixel of what the document's preview model composes.
std::vector<float> shownPixel(KLPreviewWidget* widget, int32_t level = 0) {
  __ZRImage* composite = nullptr;
  EXPECT_EQ(0, ZRPreviewViewCreateCompositeImage(widget->imagingViewRef(), level, 1, 0, &composite));
  if (composite == nullptr) return {};
  std::vector<float> all = layertest::readAll(composite);
  ZRImageRelease(composite);
  return std::vector<float>(all.begin(), all.begin() + 4);
}

TEST(DocPreview, ADocumentOfTheOldPreviewerIsShownInItsTabsPreviewWidget) {
  apptest::App();
  // Loaded before it has a preview, as the main window does.
  __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}, {"Blue", {0, 0, 1, 1}}});
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  EXPECT_EQ(nullptr, doc->undoStack());
  EXPECT_TRUE(doc->setDisplayMode(kZRPreviewDisplaySplitH, true));  // nothing to show it in yet

  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(80, 60);
  KLPreviewWidget* widget = tab->previewWidget();
  ASSERT_NE(nullptr, widget);
  EXPECT_EQ(widget, doc->previewWidget());
  EXPECT_TRUE(doc->hasPreview());
  EXPECT_NE(nullptr, doc->undoStack());
  EXPECT_EQ(widget->imagingModel(), ZRPreviewModelCurrentModel());
  EXPECT_EQ(widget, static_cast<KLCursorChanger*>(doc->toolManager()->CursorChanger())->parentWidget());

  // The model holds the layers in the document's order: the top layer covers the other.
  std::vector<float> pixel = shownPixel(widget);
  ASSERT_EQ(4u, pixel.size());
  EXPECT_NEAR(1.0f, pixel[0], 1e-3);
  EXPECT_NEAR(0.0f, pixel[2], 1e-3);

  // A module asks the document for the same composite (the resize module's preview).
  __ZRImage* handed = nullptr;
  ASSERT_EQ(0, doc->previewPixels(0, 1, false, handed));
  ASSERT_NE(nullptr, handed);
  EXPECT_EQ(40, ZRImageGetBounds(handed).width);
  EXPECT_EQ(30, ZRImageGetBounds(handed).height);
  const std::vector<float> all = layertest::readAll(handed);
  ZRImageRelease(handed);
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(pixel, std::vector<float>(all.begin(), all.begin() + 4));

  // Layers added now go into the preview at their place.
  __ZRDoc* more = doctest::makeLayeredDoc(40, 30, 8, {{"Green", {0, 1, 0, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(more, kKLDocLoadAddLayers, 0, kHBXPreviewerOld, false));
  ZRDocRelease(more);
  pixel = shownPixel(widget);
  ASSERT_EQ(4u, pixel.size());
  EXPECT_NEAR(1.0f, pixel[1], 1e-3);
  EXPECT_NEAR(0.0f, pixel[0], 1e-3);

  // Another document's preview drew last; this one becomes current again, in a split view.
  __ZRPreviewModel* other = ZRPreviewModelCreate();
  ZRPreviewModelSetCurrentModel(other);
  EXPECT_TRUE(doc->setDisplayMode(kZRPreviewDisplaySplitH, true));
  EXPECT_EQ(widget->imagingModel(), ZRPreviewModelCurrentModel());
  EXPECT_EQ(kZRPreviewDisplaySplitH, ZRPreviewViewGetDisplayMode(widget->imagingViewRef()));
  ZRPreviewModelRelease(other);
  EXPECT_TRUE(doc->setDisplayMode(kZRPreviewDisplaySingle, false));

  // The debug dialog's composite dump takes the current document's preview.
  KLDoc* previous = apptest::services().docMgr().current();
  apptest::services().docMgr().setCurrent(doc, false);
  EXPECT_EQ(widget->imagingViewRef(), KLDebugDlgEnvironment::standard(apptest::context()).currentPreviewView());
  apptest::services().docMgr().setCurrent(previous, false);

  // The hub's compatibility mode reaches the current model.
  KLEmitter::getSharedInstance()->emitCompatibilityModeChanged(true);
  EXPECT_TRUE(ZRPreviewModelGetStateFlag(widget->imagingModel(), 2));
  KLEmitter::getSharedInstance()->emitCompatibilityModeChanged(false);
  EXPECT_FALSE(ZRPreviewModelGetStateFlag(widget->imagingModel(), 2));

  // The tab goes first (it is closed); a new tab shows the document again, all of it.
  QPointer<KLPreviewWidget> first(widget);
  tab.reset();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(nullptr, doc->previewWidget());
  // Without its preview there is nothing to compose.
  EXPECT_NE(0, doc->previewPixels(0, 1, false, handed));
  EXPECT_EQ(nullptr, handed);
  tab = std::make_unique<KLDocTab>(doc);
  ASSERT_NE(nullptr, tab->previewWidget());
  EXPECT_EQ(tab->previewWidget(), doc->previewWidget());
  pixel = shownPixel(tab->previewWidget());
  ASSERT_EQ(4u, pixel.size());
  EXPECT_NEAR(1.0f, pixel[1], 1e-3);
  tab.reset();
  doc->Release();
}

// A document opened for one previewer goes to the other when a module asks for it: its tab
// makes the view it lacks and binds the document, and the document shows in it; going
// back drops the core view and binds the preview widget again.
TEST(DocPreview, TheTabMovesItsDocumentToThePreviewerAModuleAsksFor) {
  apptest::App();
  __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}});
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(80, 60);
  ASSERT_EQ(nullptr, tab->coreView());
  ASSERT_EQ(tab->previewWidget(), doc->previewWidget());

  tab->usePreviewer(kHBXPreviewerCoreView);
  EXPECT_EQ(kHBXPreviewerCoreView, doc->previewType());
  ASSERT_NE(nullptr, tab->coreView());
  EXPECT_EQ(tab->coreView(), doc->previewWidget2());
  EXPECT_EQ(tab->viewController(), doc->viewController());
  EXPECT_TRUE(doc->setDisplayMode(kZRPreviewDisplaySingle, false)) << "the core view has its controller";
  ZRCoreView* view = tab->coreView();
  tab->usePreviewer(kHBXPreviewerCoreView);
  EXPECT_EQ(view, doc->previewWidget2()) << "once made, the view is kept";

  tab->usePreviewer(kHBXPreviewerOld);
  EXPECT_EQ(kHBXPreviewerOld, doc->previewType());
  EXPECT_EQ(nullptr, doc->previewWidget2());
  EXPECT_EQ(nullptr, doc->viewController());
  EXPECT_EQ(tab->previewWidget(), doc->previewWidget());
  EXPECT_EQ(tab->previewWidget(), static_cast<KLCursorChanger*>(doc->toolManager()->CursorChanger())->parentWidget())
      << "the tools follow the preview widget again";
  const std::vector<float> pixel = shownPixel(tab->previewWidget());
  ASSERT_EQ(4u, pixel.size());
  EXPECT_NEAR(1.0f, pixel[0], 1e-3) << "the layers are in the preview";
  tab.reset();
  doc->Release();

  // A document of the core view gets the preview widget it never had.
  native = doctest::makeLayeredDoc(40, 30, 8, {{"Blue", {0, 0, 1, 1}}});
  doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerCoreView);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerCoreView, false));
  ZRDocRelease(native);
  tab = std::make_unique<KLDocTab>(doc);
  ASSERT_EQ(nullptr, tab->previewWidget());
  tab->usePreviewer(kHBXPreviewerOld);
  ASSERT_NE(nullptr, tab->previewWidget());
  EXPECT_EQ(tab->previewWidget(), doc->previewWidget());
  EXPECT_EQ(nullptr, doc->previewWidget2());
  const std::vector<float> blue = shownPixel(tab->previewWidget());
  ASSERT_EQ(4u, blue.size());
  EXPECT_NEAR(1.0f, blue[2], 1e-3);
  tab.reset();
  doc->Release();
}

TEST(DocPreview, PixelNoticesAndRedrawsReachThePreview) {
  apptest::App();
  __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}, {"Blue", {0, 0, 1, 1}}});
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(80, 60);
  KLPreviewWidget* widget = tab->previewWidget();
  ASSERT_NE(nullptr, widget);
  ASSERT_NEAR(1.0f, shownPixel(widget)[0], 1e-3);
  ASSERT_NEAR(1.0f, shownPixel(widget, 1)[0], 1e-3);  // the half-size level is made now

  // A module paints the top layer green: the preview shows it once told, at every level.
  KLLayer* top = doc->GetLayerAtIndex(0);
  const float green[4] = {0, 1, 0, 1};
  ASSERT_EQ(0, ZRImageFillColor(ZRLayerGetImage(top->GetLayerRef()), green, 0, 3));
  EXPECT_EQ(0, doc->layerImagePixelsChanged(top->GetLayerID(), ZRRect{0, 0, 40, 30}, 1));
  std::vector<float> pixel = shownPixel(widget, 1);
  ASSERT_EQ(4u, pixel.size());
  EXPECT_NEAR(1.0f, pixel[1], 1e-3);
  EXPECT_NEAR(0.0f, pixel[0], 1e-3);

  // Unknown layers and masks are refused and change nothing.
  EXPECT_EQ(kZRNotFoundErr, doc->layerImagePixelsChanged(123456, ZRRect{0, 0, 4, 4}, 1));
  EXPECT_EQ(kZRNotFoundErr, doc->layerMaskPixelsChanged(top->GetLayerID(), 99, ZRRect{0, 0, 4, 4}, 1));
  ZRRect rect{2, 3, 4, 5};
  doc->layerRectToCanvasRect(123456, rect);
  EXPECT_EQ(0, rect.width);
  rect = ZRRect{2, 3, 4, 5};
  doc->layerRectToCanvasRect(top->GetLayerID(), rect);  // the layer lies at the canvas origin
  EXPECT_EQ(2, rect.x);
  EXPECT_EQ(4, rect.width);

  // A redraw in a deferred style leaves the model's own style as it was.
  __ZRPreviewModel* model = widget->imagingModel();
  ASSERT_EQ(0, ZRPreviewModelSetDeferredDrawStyle(model, ZRFourCharCode("DSpr")));
  doc->refresh(0x10);
  EXPECT_EQ(ZRFourCharCode("DSpr"), ZRPreviewModelGetDeferredDrawStyle(model));

  tab.reset();
  doc->Release();
}

TEST(DocPreview, ABoundDocumentHasAHiddenOverlayLayerOfItsSize) {
  apptest::App();
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  EXPECT_EQ(nullptr, doc->GetLayer(KLDoc::kOverlayLayerID));  // no preview, no overlay layer

  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(80, 60);
  KLLayer* overlay = doc->GetLayer(KLDoc::kOverlayLayerID);
  ASSERT_NE(nullptr, overlay);
  EXPECT_EQ(overlay, doc->layerWithID(KLDoc::kOverlayLayerID));
  EXPECT_EQ(1, doc->layerCount());  // not one of the document's layers
  EXPECT_EQ(-1, doc->indexOfLayer(overlay));
  __ZRLayer* layer = overlay->GetLayerRef();
  EXPECT_EQ(40, ZRLayerGetBounds(layer).width);
  EXPECT_EQ(0, ZRLayerGetVisible(layer));
  EXPECT_EQ(127, ZRLayerGetOpacity(layer));
  EXPECT_NEAR(1.0f, shownPixel(widget(tab))[0], 1e-3);  // it hides nothing

  // Another file of another size: the overlay layer follows the new size.
  native = doctest::makeLayeredDoc(20, 10, 8, {{"Blue", {0, 0, 1, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  ASSERT_NE(nullptr, doc->GetLayer(KLDoc::kOverlayLayerID));
  EXPECT_EQ(20, ZRLayerGetBounds(doc->GetLayer(KLDoc::kOverlayLayerID)->GetLayerRef()).width);
  EXPECT_NEAR(1.0f, shownPixel(widget(tab))[2], 1e-3);
  tab.reset();
  doc->Release();
}

TEST(DocPreview, LayersAddedFromAnotherPhotoArriveInTheMiddleOfTheCanvas) {
  apptest::App();
  struct Case {
    const char* what;
    bool bound;
    int32_t width, height;
    ZRPoint origin;
  };
  const Case cases[] = {
      {"a smaller photo is centred", true, 20, 10, {10, 10}},
      {"an odd difference is truncated", true, 17, 30, {11, 0}},
      {"a photo of the canvas's size stays", true, 40, 30, {0, 0}},
      {"without a preview nothing is placed", false, 20, 10, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* doc = new KLDoc(apptest::context());
    doc->setPreviewType(kHBXPreviewerOld);
    __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}});
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    std::unique_ptr<KLDocTab> tab;
    if (c.bound) tab = std::make_unique<KLDocTab>(doc);
    __ZRDoc* more = doctest::makeLayeredDoc(c.width, c.height, 8, {{"Green", {0, 1, 0, 1}}});
    ASSERT_EQ(0, doc->loadNativeDoc(more, kKLDocLoadAddLayers, 0, kHBXPreviewerOld, false));
    ZRDocRelease(more);
    const ZRRect bounds = ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef());
    EXPECT_EQ(c.origin.x, bounds.x);
    EXPECT_EQ(c.origin.y, bounds.y);
    if (c.bound && c.width < 40) {
      EXPECT_NEAR(1.0f, shownPixel(widget(tab))[0], 1e-3);  // the corner stays red
    }
    tab.reset();
    doc->Release();
  }
}

// A zoom tool as the document reaches it (its own set-up on the preview is skipped).
class RecordingZoomTool : public KLZoomToolCtrlr {
  Q_OBJECT

 public:
  RecordingZoomTool() { connect(this, &KLZoomToolCtrlr::zoomFillSignal, [this] { calls << QStringLiteral("fill"); }); }
  QStringList calls;
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursors, HBXHost* host, HBXDoc* doc) override {
    return HBXToolCtrlrBase::Init(widget, cursors, host, doc);
  }
  void ZoomToMagCurrentCenter(float mag) override { calls << QStringLiteral("centre %1").arg(mag); }
  void ZoomToStop(ZRPreviewZoomStop stop) override { calls << QStringLiteral("stop %1").arg(stop == kZRPreviewZoom50); }

 public slots:
  void ZoomInAtCenter() { calls << QStringLiteral("in"); }
  void ZoomOutAtCenter() { calls << QStringLiteral("out"); }
  void ZoomFitSlot() { calls << QStringLiteral("fit"); }
  void ZoomActualSizeSlot() { calls << QStringLiteral("100"); }
  void ZoomToMagSlot(float mag) { calls << QStringLiteral("mag %1").arg(mag); }
  void ZoomFillRectSlot(ZRRect rect) { calls << QStringLiteral("fill %1x%2").arg(rect.width).arg(rect.height); }
};

TEST(DocPreview, TheOldPreviewersViewAnswersAndItsZoomToolZooms) {
  apptest::App();
  RecordingZoomTool* zoom = nullptr;
  KLToolFactory::add(kHBXPreviewerToolZoom,
                     [&zoom](HBXPreviewerToolName, const KLToolServices&) { return zoom = new RecordingZoomTool(); });
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  __ZRDoc* native = doctest::makeLayeredDoc(400, 300, 8, {{"Red", {1, 0, 0, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(200, 150);
  KLPreviewWidget* shown = tab->previewWidget();
  EXPECT_EQ(kZRPreviewZoomFit, doc->currentZoomStop());  // a new preview shows the whole photo

  // The view's magnification, level and centre.
  ASSERT_EQ(0, ZRPreviewViewSetZoomStop(shown->imagingViewRef(), kZRPreviewZoom50));
  EXPECT_FLOAT_EQ(0.5f, doc->currentZoom());
  EXPECT_EQ(kZRPreviewZoom50, doc->currentZoomStop());
  EXPECT_EQ(1, doc->mipMapLevel(kHBXPreviewPartMain));
  EXPECT_EQ(0, doc->mipMapLevel(kHBXPreviewPartSecond));  // no navigator
  EXPECT_EQ(0, doc->setPreviewCenter(ZRPoint{120, 90}));
  ZRPoint centre{0, 0};
  EXPECT_EQ(0, doc->getPreviewCenter(&centre));
  EXPECT_EQ(120, centre.x);
  EXPECT_EQ(90, centre.y);
  // The view's top left at 50 %: half the view's size away from the centre, in canvas pixels
  // twice that.
  const ZRPoint canvas = doc->localToCanvasPoint(ZRPoint{0, 0});
  EXPECT_EQ(120 - shown->width(), canvas.x);
  EXPECT_EQ(90 - shown->height(), canvas.y);
  const ZRPoint back = doc->imageToLocalPoint(canvas);
  EXPECT_EQ(0, back.x);
  EXPECT_EQ(0, back.y);

  // Zooming goes through the zoom tool.
  doc->zoomIn();
  ASSERT_NE(nullptr, zoom);
  doc->zoomOut();
  doc->zoomTo(0.5f);
  doc->zoomToMagCurrentCenter(2.0f);
  doc->zoomToStop(kZRPreviewZoom50);
  doc->zoomActualSize();
  doc->zoomFill();
  doc->zoomFill(ZRRect{0, 0, 30, 20});
  doc->zoomFit();
  EXPECT_EQ((QStringList{"in", "out", "mag 0.5", "centre 2", "stop 1", "100", "fill", "fill 30x20", "fit"}),
            zoom->calls);
  tab.reset();
  doc->Release();
  tooltest::restoreTools({kHBXPreviewerToolZoom});
}

// A module's receiver of the document's zoom announcements.
class ZoomListener : public QObject {
  Q_OBJECT

 public:
  std::vector<ZRPreviewZoomStop> stops;
  int fills = 0;

 public slots:
  void onStop(ZRPreviewZoomStop stop) { stops.push_back(stop); }
  void onFill() { ++fills; }
};

TEST(DocPreview, TheRealZoomToolZoomsABoundPreview) {
  apptest::App();
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  __ZRDoc* native = doctest::makeLayeredDoc(400, 300, 8, {{"Red", {1, 0, 0, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(200, 150);
  doc->zoomActualSize();
  EXPECT_EQ(kZRPreviewZoomActual, doc->currentZoomStop());
  doc->zoomFit();
  EXPECT_EQ(kZRPreviewZoomFit, doc->currentZoomStop());

  // Modules hear of zoom stops and fill requests through the document.
  ZoomListener listener;
  EXPECT_TRUE(doc->registerZoomStopChanged(&listener, SLOT(onStop(ZRPreviewZoomStop))));
  EXPECT_TRUE(doc->registerZoomFill(&listener, SLOT(onFill())));
  doc->zoomActualSize();
  doc->zoomFill();
  EXPECT_EQ((std::vector<ZRPreviewZoomStop>{kZRPreviewZoomActual}), listener.stops);
  EXPECT_EQ(1, listener.fills);
  EXPECT_TRUE(doc->unregisterZoomStopChanged(&listener, SLOT(onStop(ZRPreviewZoomStop))));
  EXPECT_TRUE(doc->unregisterZoomFill(&listener, SLOT(onFill())));
  doc->zoomFit();
  doc->zoomFill();
  EXPECT_EQ(1u, listener.stops.size());
  EXPECT_EQ(1, listener.fills);
  tab.reset();
  doc->Release();
}

}  // namespace

#include "DocPreviewTest.moc"
