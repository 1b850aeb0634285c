// Destructive crop of a layered document: the crop's placement, the rescaled canvas, the
// progress stages, a crop that fails part way (nothing of it stays) and undo back to the
// exact layers, masks and mask bugs of before.
#include "CropDocumentCommand.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLCropThread.h"
#include "KLMask.h"
#include "LayerGeometryTestSupport.h"
#include "LayerUndoObject.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

ZRPreviewScene scene(float x, float y, float w, float h) { return ZRPreviewScene{ZRRectF{x, y, w, h}, 1, 1}; }

// What a test compares of a layer: bounds, pixels, brush mask pixels, bug models.
struct LayerState {
  ZRRect bounds;
  std::vector<float> pixels;
  bool hasBrush = false;
  std::vector<float> brush;
  int32_t bugs = 0;
};

LayerState stateOf(KLLayer* layer) {
  LayerState state;
  state.bounds = ZRLayerGetBounds(layer->GetLayerRef());
  state.pixels = layertest::readAll(ZRLayerGetImage(layer->GetLayerRef()));
  if (KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush); brush != nullptr && brush->getMaskImage()) {
    state.hasBrush = true;
    state.brush = layertest::readAll(brush->getMaskImage());
  }
  if (KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug))
    state.bugs = ZRImagingBugModelSelectorSize(bug->getBugModelSelectorRef());
  return state;
}

void expectSame(const LayerState& want, const LayerState& got) {
  EXPECT_TRUE(sameRect(want.bounds, got.bounds)) << text(want.bounds) << " " << text(got.bounds);
  EXPECT_EQ(want.pixels, got.pixels);
  EXPECT_EQ(want.hasBrush, got.hasBrush);
  EXPECT_EQ(want.brush, got.brush);
  EXPECT_EQ(want.bugs, got.bugs);
}

class crop_document : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mModel = ZRPreviewModelCreate();
  }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
    ZRPreviewModelRelease(mModel);
  }
  KLDoc* makeDoc(int32_t width, int32_t height, const std::vector<doctest::ColorLayer>& layers) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, layers);
    ZRDocSetDensityX(native, 72);
    ZRDocSetDensityY(native, 72);
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    doc->canvas().setCropType(kHBXCropTypeDocument);
    mDocs.push_back(doc);
    return doc;
  }
  static int32_t crop(KLDoc* doc, ZRPreviewScene to, HBXResizeInfo info = {}, ZROrientation moved = {0, 0, 1, 1, 0, 0, 0}) {
    ZRPreviewScene from = doc->canvas().canvasScene();
    HBXResizeInfo before{false, 1, 1, 72, 72, 1};
    ZROrientation unmoved{0, 0, 1, 1, from.rect.width / 2, from.rect.height / 2, 0};
    return doc->cropDocument(doc->undoStack(), from, to, before, info, unmoved, moved);
  }

  __ZRPreviewModel* mModel = nullptr;
  std::vector<KLDoc*> mDocs;
};

TEST_F(crop_document, APureMoveLandsOnWholePixelsAwayFromZero) {
  struct Case {
    ZROrientation orientation;
    float wantX, wantY;
  };
  const Case cases[] = {
      {{10.5f, -3.5f, 1, 1, 50, 50, 0}, 11, -4},
      {{-0.5f, 2.25f, 1, 1, 50, 50, 0}, -1, 2},
      // A turn or a scale resamples anyway: its move stays as it is.
      {{10.5f, -3.5f, 1, 1, 0, 0, 30}, 10.5f, -3.5f},
      {{10.5f, -3.5f, 2, 2, 0, 0, 0}, 10.5f, -3.5f},
  };
  KLDoc* doc = makeDoc(100, 100, {{"Layer", {1, 0, 0, 1}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation.angle) + " " + std::to_string(c.orientation.scaleX));
    KLCropThread thread(doc, nullptr, scene(0, 0, 100, 100), HBXResizeInfo{}, c.orientation);
    EXPECT_FLOAT_EQ(c.wantX, thread.cropTransform().tx);
    EXPECT_FLOAT_EQ(c.wantY, thread.cropTransform().ty);
  }
}

TEST_F(crop_document, ASizeCropRescalesIntoACanvasAtTheOriginWithTheNewDensity) {
  KLDoc* doc = makeDoc(3000, 4000, {{"Photo", {0, 0, 1, 1}}});
  const HBXResizeInfo half{true, 0.5f, 0.5f, 240, 240, 1};
  ASSERT_EQ(0, crop(doc, scene(300, 200, 2400, 3600), half));
  __ZRDoc* native = doc->nativeDoc();
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 1200, 1800}, ZRDocGetBounds(native))) << text(ZRDocGetBounds(native));
  EXPECT_EQ(240.0, ZRDocGetDensityX(native));
  EXPECT_EQ(240.0, ZRDocGetDensityY(native));
  const ZRRect layer = ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 1200, 1800}, layer)) << text(layer);

  // Undo brings the whole photo and its density back.
  doc->undoStack()->undo();
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 3000, 4000}, ZRDocGetBounds(native))) << text(ZRDocGetBounds(native));
  EXPECT_EQ(72.0, ZRDocGetDensityX(native));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 3000, 4000}, ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef())));
}

TEST_F(crop_document, ManyLayersReportAStagePerLayerAndOneLayerNone) {
  std::vector<doctest::ColorLayer> five(5, doctest::ColorLayer{"Layer", {0, 1, 0, 1}});
  KLDoc* doc = makeDoc(60, 40, five);
  CropDocumentCommandHard records(doc, scene(0, 0, 60, 40), scene(10, 10, 30, 20), HBXResizeInfo{}, HBXResizeInfo{},
                                  ZROrientation{0, 0, 1, 1, 30, 20, 0}, ZROrientation{0, 0, 1, 1, 30, 20, 0});
  {
    KLCropThread thread(doc, records.afterList(), scene(10, 10, 30, 20), HBXResizeInfo{},
                        ZROrientation{0, 0, 1, 1, 30, 20, 0});
    QList<int> done;
    ASSERT_EQ(0, thread.apply(done));
    EXPECT_EQ((QList<int>{0, 1, 2, 3, 4}), done);
    EXPECT_EQ((QList<int32_t>{20, 40, 60, 80, 100}), thread.stages());
  }
  KLDoc* single = makeDoc(60, 40, {{"Layer", {0, 1, 0, 1}}});
  CropDocumentCommandHard one(single, scene(0, 0, 60, 40), scene(10, 10, 30, 20), HBXResizeInfo{}, HBXResizeInfo{},
                              ZROrientation{0, 0, 1, 1, 30, 20, 0}, ZROrientation{0, 0, 1, 1, 30, 20, 0});
  KLCropThread thread(single, one.afterList(), scene(10, 10, 30, 20), HBXResizeInfo{},
                      ZROrientation{0, 0, 1, 1, 30, 20, 0});
  QList<int> done;
  ASSERT_EQ(0, thread.apply(done));
  EXPECT_EQ(QList<int>{0}, done);
  EXPECT_TRUE(thread.stages().isEmpty());
}

TEST_F(crop_document, ACropThatFailsLeavesEveryLayerMaskAndTheCanvasAsTheyWere) {
  struct Case {
    const char* name;
    ZRPreviewScene to;
    HBXResizeInfo info;
    ZROrientation moved;
  };
  // The third layer lies far off the canvas: the crop's move carries it past the largest
  // side a layer may have, after the first two were cropped.
  const Case cases[] = {
      {"the third layer fails", scene(0, 0, 80, 60), HBXResizeInfo{}, ZROrientation{2000, 0, 1, 1, 40, 30, 0}},
      {"a canvas without width", scene(0, 0, 0, 60), HBXResizeInfo{}, ZROrientation{0, 0, 1, 1, 40, 30, 0}},
      {"a canvas past the largest side", scene(0, 0, 80, 60), HBXResizeInfo{true, 5000, 1, 72, 72, 1},
       ZROrientation{0, 0, 1, 1, 40, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = makeDoc(100, 80, {{"Top", {1, 0, 0, 1}, 255, ZRRect{0, 0, 100, 80}},
                                   {"Middle", {0, 1, 0, 1}, 255, ZRRect{10, 10, 40, 30}},
                                   {"Far", {0, 0, 1, 1}, 255, ZRRect{299000, 0, 10, 10}},
                                   {"Bottom", {1, 1, 0, 1}, 255, ZRRect{0, 0, 100, 80}}});
    geometrytest::addMasks(doc->GetLayerAtIndex(0));
    geometrytest::addMasks(doc->GetLayerAtIndex(1));
    std::vector<LayerState> before;
    for (int32_t i = 0; i < doc->layerCount(); ++i) before.push_back(stateOf(doc->GetLayerAtIndex(i)));

    EXPECT_NE(0, crop(doc, c.to, c.info, c.moved));
    for (int32_t i = 0; i < doc->layerCount(); ++i) {
      SCOPED_TRACE(i);
      expectSame(before[static_cast<size_t>(i)], stateOf(doc->GetLayerAtIndex(i)));
    }
    EXPECT_TRUE(sameRect(ZRRect{0, 0, 100, 80}, ZRDocGetBounds(doc->nativeDoc())));
    EXPECT_EQ(72.0, ZRDocGetDensityX(doc->nativeDoc()));
    // The failed command does nothing when undone or redone.
    doc->undoStack()->undo();
    doc->undoStack()->redo();
    expectSame(before[0], stateOf(doc->GetLayerAtIndex(0)));
    EXPECT_TRUE(sameRect(ZRRect{0, 0, 100, 80}, ZRDocGetBounds(doc->nativeDoc())));
  }
}

TEST_F(crop_document, UndoPutsBackImagesBoundsBrushMasksAndBugsAndRedoBurnsTheBugs) {
  KLDoc* doc = makeDoc(80, 60, {{"Top", {1, 0, 0, 1}, 255, ZRRect{5, 5, 50, 40}}, {"Bottom", {0, 0, 1, 1}}});
  layertest::fillPattern(ZRLayerGetImage(doc->GetLayerAtIndex(0)->GetLayerRef()), 3);
  geometrytest::addMasks(doc->GetLayerAtIndex(0));
  const LayerState top = stateOf(doc->GetLayerAtIndex(0));
  const LayerState bottom = stateOf(doc->GetLayerAtIndex(1));

  ASSERT_EQ(0, crop(doc, scene(20, 10, 40, 30)));
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 40, 30}, ZRDocGetBounds(doc->nativeDoc())));
  // The top layer (5..55 × 5..45) keeps its part inside the crop (20..60 × 10..40), moved to
  // the crop's origin; its bugs are burnt into the brush mask.
  const LayerState cropped = stateOf(doc->GetLayerAtIndex(0));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 35, 30}, cropped.bounds)) << text(cropped.bounds);
  EXPECT_TRUE(cropped.hasBrush);
  EXPECT_EQ(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(kKLMaskTypeBug));

  doc->undoStack()->undo();
  expectSame(top, stateOf(doc->GetLayerAtIndex(0)));
  expectSame(bottom, stateOf(doc->GetLayerAtIndex(1)));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 80, 60}, ZRDocGetBounds(doc->nativeDoc())));

  doc->undoStack()->redo();
  expectSame(cropped, stateOf(doc->GetLayerAtIndex(0)));
}

// The document's side of the layers as the crop sees it, told apart by the thread that
// asks. A layer that is given a brush mask off the main thread holds that thread there
// until the main thread has looked at the layers once more, so a look lands while the
// crop is half done whenever the crop changes layers on its worker.
class WatchingContext : public KLLayerDocContext {
 public:
  explicit WatchingContext(KLDoc* doc) : mDoc(doc) {}

  bool wantTrimask() const override { return mDoc->wantTrimask(); }
  ZRRect canvasRect() const override { return mDoc->canvasRect(); }
  int32_t createCompositeMask(int32_t layerID, int32_t level, ZRRect bounds, __ZRImage*& image) override {
    return mDoc->createCompositeMask(layerID, level, bounds, image);
  }
  int32_t createMaskForBrushing(KLLayer* layer) override {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
      ++mOffMainThread;
      mWorkerWaiting.release();
      mLooked.tryAcquire(1, 10000);
    }
    return mDoc->createMaskForBrushing(layer);
  }
  KLLayer* layerAtIndex(int32_t index) const override { return mDoc->layerAtIndex(index); }
  int32_t indexOfLayerWithID(int32_t layerID) const override { return mDoc->indexOfLayerWithID(layerID); }
  __ZRImagingBugModelSelector* maskBugModelSelector(int32_t layerID, int32_t maskID) override {
    return mDoc->maskBugModelSelector(layerID, maskID);
  }
  void setMaskBugModelSelector(int32_t layerID, int32_t maskID, __ZRImagingBugModelSelector* selector,
                               int32_t flags) override {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++mOffMainThread;
    mDoc->setMaskBugModelSelector(layerID, maskID, selector, flags);
  }
  void resetMaskBugSelectorCache(int32_t layerID) override { mDoc->resetMaskBugSelectorCache(layerID); }

  // The main thread has looked: a worker held in createMaskForBrushing goes on.
  void looked() {
    if (mWorkerWaiting.tryAcquire()) mLooked.release();
  }
  int offMainThread() const { return mOffMainThread.load(); }

 private:
  KLDoc* mDoc;
  std::atomic<int> mOffMainThread{0};
  QSemaphore mWorkerWaiting;
  QSemaphore mLooked;
};

// While the crop's worker runs, the main thread's loop goes on (the layers list repaints
// from the layers' thumbnails in it): every layer it looks at is still the layer of before
// the crop, and the layers are changed on the main thread alone once the worker ended.
TEST_F(crop_document, TheLayersStayAsTheyWereForTheMainThreadWhileTheWorkerCrops) {
  KLDoc* doc = makeDoc(60, 40, {{"Top", {1, 0, 0, 1}, 255, ZRRect{5, 5, 40, 30}}, {"Bottom", {0, 0, 1, 1}}});
  geometrytest::addMasks(doc->GetLayerAtIndex(0));
  geometrytest::addMasks(doc->GetLayerAtIndex(1));
  CropDocumentCommandHard records(doc, scene(0, 0, 60, 40), scene(10, 10, 30, 20), HBXResizeInfo{}, HBXResizeInfo{},
                                  ZROrientation{0, 0, 1, 1, 30, 20, 0}, ZROrientation{0, 0, 1, 1, 30, 20, 0});
  // The layers as a crop left them: other images than the snapshots hold, and no brush
  // masks (the crop burnt and dropped them), so putting them back changes every layer and
  // gives it a new brush mask through the document.
  std::vector<LayerState> snapshots;
  std::vector<layertest::Image> images;
  std::vector<ZRRect> bounds;
  for (int32_t i = 0; i < doc->layerCount(); ++i) {
    KLLayer* layer = doc->GetLayerAtIndex(i);
    snapshots.push_back(stateOf(layer));
    ASSERT_EQ(0, layer->RemoveMask(kKLMaskTypeBrush));
    __ZRImage* copy = nullptr;
    ASSERT_EQ(0, ZRImageCreateCopy(ZRLayerGetImage(layer->GetLayerRef()), &copy));
    images.emplace_back(copy);
    bounds.push_back(ZRLayerGetBounds(layer->GetLayerRef()));
    ASSERT_EQ(0, layer->UpdateWithNewImage(copy, bounds.back()));
  }

  WatchingContext context(doc);
  KLLayerDocContext* front = KLLayerDocContext::current();
  KLLayerDocContext::setCurrent(&context);
  int looks = 0;
  QStringList changed;
  QTimer look;
  look.setInterval(1);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!MavrelProgressMgr::sharedInstance()->progressRunning()) return;
    ++looks;
    for (int32_t i = 0; i < doc->layerCount(); ++i) {
      KLLayer* layer = doc->GetLayerAtIndex(i);
      layer->GetCanvasThumbnail();  // as the layers list asks while it repaints
      if (ZRLayerGetImage(layer->GetLayerRef()) != images[static_cast<size_t>(i)].get() ||
          !sameRect(bounds[static_cast<size_t>(i)], ZRLayerGetBounds(layer->GetLayerRef())) ||
          layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr)
        changed << QString::number(i);
    }
    context.looked();
  });
  look.start();
  QList<int> done;
  int32_t result = 0;
  {
    KLCropThread thread(doc, records.beforeList(), scene(0, 0, 60, 40), HBXResizeInfo{},
                        ZROrientation{0, 0, 1, 1, 30, 20, 0});
    result = thread.apply(done);
  }
  look.stop();
  KLLayerDocContext::setCurrent(front);

  ASSERT_EQ(0, result);
  EXPECT_EQ((QList<int>{0, 1}), done);
  EXPECT_TRUE(changed.isEmpty()) << "layers changed under the main thread: " << changed.join(' ').toStdString()
                                 << " (in " << looks << " looks)";
  EXPECT_EQ(0, context.offMainThread());
  for (int32_t i = 0; i < doc->layerCount(); ++i) {
    SCOPED_TRACE(i);
    const LayerState now = stateOf(doc->GetLayerAtIndex(i));
    EXPECT_TRUE(sameRect(snapshots[static_cast<size_t>(i)].bounds, now.bounds))
        << text(snapshots[static_cast<size_t>(i)].bounds) << " " << text(now.bounds);
    EXPECT_EQ(snapshots[static_cast<size_t>(i)].pixels, now.pixels);
    EXPECT_EQ(snapshots[static_cast<size_t>(i)].brush, now.brush);
  }
}

TEST_F(crop_document, OnlyADocumentCropOnAStackIsPushed) {
  KLDoc* doc = makeDoc(40, 30, {{"Layer", {1, 0, 0, 1}}});
  ZRPreviewScene from = scene(0, 0, 40, 30), to = scene(0, 0, 20, 20);
  HBXResizeInfo info{};
  ZROrientation o{0, 0, 1, 1, 20, 15, 0};
  EXPECT_EQ(kZRBadArgumentErr, doc->cropDocument(nullptr, from, to, info, info, o, o));
  doc->canvas().setCropType(kHBXCropTypeNone);
  EXPECT_EQ(0, doc->cropDocument(doc->undoStack(), from, to, info, info, o, o));
  EXPECT_EQ(0, doc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 40, 30}, ZRDocGetBounds(doc->nativeDoc())));
}

}  // namespace
