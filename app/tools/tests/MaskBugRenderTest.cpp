// Bug masks computed from their bugs on the mask bug tool's queue: one completion per
// render, whatever the number of tasks; renders only when the bugs or the level changed;
// the pixels of a tiled render are those of the whole list drawn at once, on a tile grid
// that is wider than high (tiles named row, column).
#include "MaskBugTestSupport.h"
#include "AppServicesForTests.h"

#include "KLEmitter.h"
#include "ToolTestSupport.h"

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRImage.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

using maskbugtest::Bug;

// Holds the tool's queue busy until opened.
class GateTask : public CBaseTask {
 public:
  int32_t Run() override {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return open; });
    return 0;
  }
  void TaskComplete() override {}
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
};

class GatedTool : public KLMaskBugToolCtrlr {
 public:
  GatedTool() : KLMaskBugToolCtrlr(KLToolServices(apptest::context())) {}
  CBaseTaskQueue* queue() const { return RenderQueue(); }
};

class maskbug_render : public maskbugtest::Fixture {
 protected:
  // The layer's bug mask image at a level (+1 copy).
  static layertest::Image maskImage(KLDoc* doc, KLLayer* layer, int mip) {
    layertest::Image image;
    __ZRImage* copy = nullptr;
    EXPECT_EQ(0, doc->maskPixels(layer->GetLayerID(), layer->GetMaskWithType(kKLMaskTypeBug)->getID(), mip, 2, copy));
    *image.out() = copy;
    return image;
  }
  // The list drawn at once into a fresh image of the mask's bounds.
  static std::vector<float> expected(__ZRImagingBugModelSelector* selector, ZRRect bounds) {
    layertest::Image image = layertest::makeImage(bounds, 8, 1);
    EXPECT_EQ(0, ZRImagingBugModelSelectorApplyToImage(selector, image.get()));
    return layertest::readAll(image.get());
  }
};

TEST_F(maskbug_render, ThreeBugsOnEightTilesCompleteOnceAndMatchTheWholeList) {
  // 1600 x 600: four tiles across, two down; three bugs make 24 tasks.
  KLDoc* doc = makeDoc(1600, 600);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMask* mask = bugMask(layer, {{kZRPreviewBugShapeLinear, {0.5f, 0.3f}, 0.4f},
                                 {kZRPreviewBugShapeRound, {0.8f, 0.7f}, 0.0f, 0.3f, 0.8f, 0.2f},
                                 {kZRPreviewBugShapeRound, {0.15f, 0.6f}, 0.0f, 0.6f, 0.5f, 0.25f, true}});
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  // Emissions counted on whichever thread signals; the delivery on this thread ends the
  // wait.
  std::atomic<int> emitted{0};
  QObject::connect(tool, &KLMaskBugToolCtrlr::bugMaskCompleteSignal, tool, [&](QRect, int, int, int) { ++emitted; },
          Qt::DirectConnection);
  QSignalSpy layersChanged(KLEmitter::getSharedInstance(), &KLEmitter::layersChanged);
  QRect rect;
  int maskID = 0;
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(tool, &KLMaskBugToolCtrlr::bugMaskCompleteSignal, &loop, [&](QRect r, int, int m, int) {
    rect = r;
    maskID = m;
    loop.quit();
  }, Qt::QueuedConnection);

  // Without waiting: the last task signals from its worker, once.
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 0, 0));
  guard.start(10000);
  loop.exec();
  QCoreApplication::processEvents();
  EXPECT_EQ(1, emitted.load());
  EXPECT_EQ(1, layersChanged.count()) << "the completion reaches the tool's thread once";
  EXPECT_EQ(QRect(0, 0, 1600, 600), rect);
  EXPECT_EQ(mask->getID(), maskID);
  EXPECT_EQ(0, tool->QueuedTaskCount());

  layertest::Image image = maskImage(doc, layer, 0);
  const std::vector<float> got = layertest::readAll(image.get());
  const std::vector<float> want = expected(mask->getBugModelSelectorRef(), ZRImageGetBounds(image.get()));
  ASSERT_EQ(want.size(), got.size());
  // The bugs of one tile run in any order, and each rounds to the mask's 8 bits: one
  // step of rounding per bug at most.
  size_t wrong = 0;
  for (size_t i = 0; i < got.size(); ++i) wrong += std::fabs(got[i] - want[i]) > 3.5f / 255.0f;
  EXPECT_EQ(0u, wrong) << "every tile of the 4 x 2 grid gets every bug";

  // The lock was released once: a waiting render of a changed list neither hangs nor
  // signals twice.
  __ZRPreviewBugModel* first = ZRImagingBugModelSelectorSelectedBugModel(mask->getBugModelSelectorRef());
  ASSERT_EQ(0, ZRPreviewBugModelSetMaskOpacityPercent(first, 0.5f));
  emitted = 0;
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 1, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(1, emitted.load()) << "a waiting render signals once, from the caller";
}

TEST_F(maskbug_render, RendersOnlyWhenTheBugsOrTheLevelChanged) {
  KLDoc* doc = makeDoc(1024, 512);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMask* mask = bugMask(layer, {{kZRPreviewBugShapeLinear}});
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  QSignalSpy completions(tool, &KLMaskBugToolCtrlr::bugMaskCompleteSignal);
  const int id = layer->GetLayerID();

  struct Step {
    const char* what;
    int mip;
    int renders;  // completions so far
  };
  const Step steps[] = {{"first render", 0, 1}, {"same bugs, same level", 0, 1}, {"level 1", 1, 2},
                        {"back to level 0", 0, 3}, {"level 0 again", 0, 3}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(0, tool->UpdateBugMaskAtMip(id, 1, step.mip));
    EXPECT_EQ(step.renders, completions.count());
    EXPECT_EQ(step.mip == 0 ? 0 : 1, tool->Snapshots().at(unsigned(id)).mip == 0 ? 0 : 1);
  }

  // A changed bug renders again; so does a forgotten cache.
  ZRPreviewBugModelSetFeatherAmountPercent(ZRImagingBugModelSelectorSelectedBugModel(mask->getBugModelSelectorRef()),
                                           0.1f);
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(id, 1, 0));
  EXPECT_EQ(4, completions.count());
  tool->ResetSelectorCache(id);
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(id, 1, 0));
  EXPECT_EQ(5, completions.count());

  // While the debug switch is on nothing renders and the cache stays.
  KLMaskBugToolCtrlr::setDebugSwitch(true);
  tool->ResetSelectorCache(id);
  EXPECT_EQ(0, tool->UpdateBugMaskAtMip(id, 1, 0));
  KLMaskBugToolCtrlr::setDebugSwitch(false);
  EXPECT_EQ(5, completions.count());
  EXPECT_EQ(0u, tool->Snapshots().count(unsigned(id)));
}

TEST_F(maskbug_render, BusyQueueWithFlagsTwoRendersNothing) {
  // The gated tool takes the document's 'PTbu' slot, so the document's calls reach it.
  KLToolFactory::add(kHBXPreviewerToolMaskBug,
                     [](HBXPreviewerToolName, const KLToolServices&) { return new GatedTool(); });
  KLDoc* doc = makeDoc(512, 512);
  auto* tool = dynamic_cast<GatedTool*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBug));
  tooltest::restoreTools({kHBXPreviewerToolMaskBug});
  ASSERT_NE(nullptr, tool);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  bugMask(layer, {{kZRPreviewBugShapeLinear}});
  QSignalSpy completions(tool, &KLMaskBugToolCtrlr::bugMaskCompleteSignal);

  auto* gate = new GateTask();
  ASSERT_EQ(0, tool->queue()->Push(gate));
  EXPECT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 2, 0));
  EXPECT_EQ(0, completions.count());
  EXPECT_TRUE(tool->Snapshots().empty()) << "the cache is not touched";
  gate->Open();
  gate->Release();
  EXPECT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 1, 0));
  EXPECT_EQ(1, completions.count());
}

TEST_F(maskbug_render, AnEmptyListGivesAFullMaskAndCompletesAtOnce) {
  KLDoc* doc = makeDoc(600, 300);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMask* mask = bugMask(layer, {});
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  ASSERT_EQ(0, ZRImageFill(mask->getMaskImage(), 0));
  QSignalSpy completions(tool, &KLMaskBugToolCtrlr::bugMaskCompleteSignal);
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 0, 0));
  EXPECT_EQ(1, completions.count()) << "no task to wait for";
  layertest::Image image = maskImage(doc, layer, 0);
  for (float v : layertest::readAll(image.get())) ASSERT_FLOAT_EQ(1.0f, v);
}

TEST_F(maskbug_render, LinearBugPixelsAcrossItsBand) {
  KLDoc* doc = makeDoc(512, 512);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    if (layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) layer->RemoveMask(kKLMaskTypeBug);
    tool->ResetSelectorCache();
    bugMask(layer, {{kZRPreviewBugShapeLinear, {0.5f, 0.5f}, 0.0f, 0.5f, 1.0f, 0.3f, inverted}});
    ASSERT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 1, 0));
    layertest::Image image = maskImage(doc, layer, 0);
    const std::vector<float> pixels = layertest::readAll(image.get());
    // Down one column: 1 above the band, 0 below, never rising between.
    const auto at = [&](int y) {
      const float v = pixels[size_t(y) * 512 + 256];
      return inverted ? 1.0f - v : v;
    };
    EXPECT_FLOAT_EQ(1.0f, at(0));
    EXPECT_FLOAT_EQ(0.0f, at(511));
    for (int y = 1; y < 512; ++y) ASSERT_LE(at(y), at(y - 1) + 1e-6f) << "row " << y;
    EXPECT_GT(at(256), 0.05f);
    EXPECT_LT(at(256), 0.95f);
  }
}

TEST_F(maskbug_render, ACompletionForALayerThatIsGoneChangesNothing) {
  KLDoc* doc = makeDoc(64, 64);
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  QSignalSpy layersChanged(KLEmitter::getSharedInstance(), &KLEmitter::layersChanged);
  tool->BugMaskCompleteSlot(QRect(0, 0, 64, 64), 4242, 1, 0);
  EXPECT_EQ(0, layersChanged.count());
  EXPECT_EQ(0, tool->UpdateBugMaskAtMip(4242, 1, 0)) << "a layer without bug list renders nothing";
}

}  // namespace

namespace {

TEST_F(maskbug_render, TheDocumentKeepsTheToolInStepWithItsLayers) {
  KLDoc* doc = makeDoc(300, 200);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  bugMask(layer, {{kZRPreviewBugShapeLinear}});
  KLMaskBugToolCtrlr* tool = toolOf(doc);
  ASSERT_EQ(0, tool->UpdateBugMaskAtMip(layer->GetLayerID(), 1, 0));
  ASSERT_EQ(1u, tool->Snapshots().count(unsigned(layer->GetLayerID())));
  // The document forgets a layer's render when the layer drops its bug mask.
  doc->resetMaskBugSelectorCache(layer->GetLayerID());
  EXPECT_EQ(0u, tool->Snapshots().count(unsigned(layer->GetLayerID())));

  // While the tool is current it follows the target layer.
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBug, 0);
  doc->ClearTargetLayer();
  EXPECT_EQ(-1, tool->CurrentLayerID());
  EXPECT_EQ(nullptr, tool->CurrentSelector());
  doc->SetTargetLayer(0);
  EXPECT_EQ(layer->GetLayerID(), tool->CurrentLayerID());
  EXPECT_EQ(1, tool->CurrentBugModelSelectorSize());
}

}  // namespace

namespace {

TEST_F(maskbug_render, TheDocumentsCompositeMaskShowsTheBugs) {
  // Compositing a layer's mask brings its bug mask up to date first.
  KLDoc* doc = makeDoc(200, 100);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMask* mask = bugMask(layer, {{kZRPreviewBugShapeLinear, {0.5f, 0.5f}, 0.0f, 0.0f, 1.0f, 0.3f}});
  ASSERT_EQ(0, ZRPreviewMaskFillMaskImage(mask->getMaskImage(), false, 1.0f));
  __ZRImage* composite = nullptr;
  ASSERT_EQ(0, doc->createCompositeMask(layer->GetLayerID(), 0, ZRRect{0, 0, 200, 100}, composite));
  ASSERT_NE(nullptr, composite);
  const std::vector<float> pixels = layertest::readAll(composite);
  ZRImageRelease(composite);
  EXPECT_FLOAT_EQ(1.0f, pixels[100]) << "above the band";
  EXPECT_FLOAT_EQ(0.0f, pixels[99 * 200 + 100]) << "below the band";
}

}  // namespace
