/*
 * Replays a layer's stored steps on a scratch document and copies the pixels back. composite
 * prepares the scratch document and the held items, then lets run apply them, either on a worker
 * behind a modal progress loop or in place. Data passes between the two through members that are
 * filled before the start and read after wait, so they must not be changed in between. Each stage
 * hands on a result code, and the first failure skips the remaining work up to the cleanup.
 */
#include "KLSmartItemCompositor.h"

#include "KLBatchDoc.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocModules.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"
#include "KLLayersLog.h"

#include <HBX/HBXPreset.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QWidget>
#include <QThread>

namespace {

// Returns the code it was given, so it can wrap a return value; success and a user's cancel pass
// through unlogged.
int32_t logged(const char* where, int32_t result) {
  if (result != kZRNoErr && result != kUserCancelledErr) KLLayersLogFailure(where, result);
  return result;
}

}  // namespace

KLSmartItemCompositor::KLSmartItemCompositor() = default;

KLSmartItemCompositor::~KLSmartItemCompositor() {
  // The job reads the items and the temporary document, so it must have ended before they are
  // released.
  wait();
  for (KLLayerSmartItem* item : mItems) item->Release();
  if (mTemporary != nullptr) mTemporary->Release();
}

// Call before composite: without a document or a valid layer index, composite ends with the
// not-found code.
void KLSmartItemCompositor::initialize(QWidget* parent, KLDoc* document, int layerIndex, KLCompositeAction action) {
  mParent = parent;
  mDoc = document;
  mLayerIndex = layerIndex;
  mAction = action;
  mFrom = mTo = mRecordedItem = -1;
}

namespace {
// Set on the main thread while no compositor runs; the threads only read it.
KLDocModules* sDefaultPluginMgr = nullptr;
}  // namespace

void KLSmartItemCompositor::setDefaultPluginMgr(KLDocModules* modules) { sDefaultPluginMgr = modules; }

// The last fallback reads mDoc, so a document must be set; composite has already found its layer
// by the time it calls this.
KLDocModules* KLSmartItemCompositor::pluginMgr() const {
  if (mPluginMgr != nullptr) return mPluginMgr;
  return sDefaultPluginMgr != nullptr ? sDefaultPluginMgr : mDoc->services().docMgr().modules();
}

// Three items give composite(2, 0, -1). A layer without items gives composite(-1, 0, -1), which
// takes the branch that restores the source pixels.
int32_t KLSmartItemCompositor::compositeAll() {
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayerAtIndex(mLayerIndex) : nullptr;
  return composite(layer != nullptr ? layer->GetSmartItemCount() - 1 : -1, 0, -1);
}

int32_t KLSmartItemCompositor::composite(int from, int to, int recordedItem) {
  mFrom = from;
  mTo = to;
  mRecordedItem = recordedItem;
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayerAtIndex(mLayerIndex) : nullptr;
  if (layer == nullptr) return logged("KLSmartItemCompositor::composite() ", kZRNotFoundErr);
  if (from < to && recordedItem < 0) {
    // Nothing to replay: the layer shows its source pixels.
    const int32_t result = logged("KLSmartItemCompositor::composite() ", layer->resetWithSmartImage());
    if (result != kZRNoErr) return result;
    return mDoc->layerImagePixelsChanged(layer->GetLayerID(), layer->GetImageBounds(), 2);
  }
  // Only the upper ends are checked here: with three items, 2 is the highest valid index. A
  // negative index in the replay range gives a null item later, which apply refuses.
  if (from >= layer->GetSmartItemCount() || recordedItem >= layer->GetSmartItemCount())
    return logged("KLSmartItemCompositor::composite() ", kZRBadArgumentErr);

  // The thread gets everything it reads before it starts: the temporary document and the
  // items (held, so that nothing the main thread does meanwhile frees them).
  int32_t result = createKLDocWithLayerIndex(mDoc, mLayerIndex, mTemporary);
  // Nothing needs undoing here: on failure the temporary document is null and no items are held
  // yet.
  if (result != kZRNoErr) return result;
  // All the layer's items are taken, not just the range asked for, so that a position in mItems
  // equals the item's index in the layer.
  for (int i = 0; i < layer->GetSmartItemCount(); ++i) {
    KLLayerSmartItem* item = layer->GetSmartItemAtIndex(i);
    item->AddRef();
    mItems.append(item);
  }
  mResult.store(kZRNoErr);
  mRunModules = pluginMgr();

  MavrelProgressMgr* progress = &mDoc->services().progress();
  QCoreApplication* app = QCoreApplication::instance();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  if (onMainThread && progress->beginProgress(mParent, nullptr, kMavrelProgressTypeStages) == kZRNoErr) {
    progress->setCancelEnabled(false);
    // Set before start, because the worker reads it to decide whether to report stages.
    mProgress = progress->progress();
    start();
    // Blocks in the modal loop until run ends it. The wait that follows makes sure the worker has
    // left run before its result and the temporary document are used.
    progress->runProgress();
    progress->endProgress();
    wait();
  } else {
    // Another progress runs (or no event loop): the replay runs here, reporting to that one.
    mProgress = progress->progressRunning() ? progress->progress() : nullptr;
    run();
  }
  mProgress = nullptr;
  result = mResult.load();
  // The first point in a replay where the layer itself is written; after a failed item it is
  // skipped and only the cleanup follows.
  if (result == kZRNoErr) result = writeBack(mTemporary);
  for (KLLayerSmartItem* item : mItems) item->Release();
  mItems.clear();
  mTemporary->Release();
  mTemporary = nullptr;
  return result;
}

// Counts down, so from 2 to 0 applies items 2, 1, 0 and stops at the first failure. With from
// below to, only the recorded item is handled. The result is stored before the loop is ended, so
// it is there when the main thread wakes.
void KLSmartItemCompositor::run() {
  int32_t result = kZRNoErr;
  if (mFrom >= mTo)
    for (int i = mFrom; result == kZRNoErr && i >= mTo; --i) result = apply(mTemporary, mItems.value(i), false);
  if (result == kZRNoErr && mRecordedItem >= 0) result = apply(mTemporary, mItems.value(mRecordedItem), true);
  mResult.store(result);
  // Ends the main thread's modal loop (kept when it arrives before the loop starts); run in
  // place, there is no loop of ours to end.
  if (isRunning()) mDoc->services().progress().endProgress();
}

// The caller owns the reference returned in temporary, which is null after a failure.
int32_t KLSmartItemCompositor::createKLDocWithLayerIndex(KLDoc* document, int layerIndex, KLDoc*& temporary) {
  temporary = nullptr;
  KLLayer* layer = document->GetLayerAtIndex(layerIndex);
  __ZRImage* current = layer != nullptr ? ZRLayerGetImage(layer->GetLayerRef()) : nullptr;
  if (current == nullptr || document->nativeDoc() == nullptr)
    return logged("KLSmartItemCompositor::createKLDocWithLayerIndex() ", kZRInvalidDataErr);
  __ZRImage* start = mAction == kKLCompositeResetToSmartImage ? layer->smartImage() : current;
  if (start == nullptr) return logged("KLSmartItemCompositor::createKLDocWithLayerIndex() ", kZRInvalidDataErr);

  __ZRDoc* empty = nullptr;
  int32_t result = ZRDocCreateEmptyLayerDoc(document->nativeDoc(), &empty);
  __ZRImage* pixels = nullptr;
  // A copy: the modules write into it, and the layer keeps its pixels until the end.
  if (result == kZRNoErr) result = ZRImageCreateCopy(start, &pixels);
  __ZRLayer* native = nullptr;
  if (result == kZRNoErr) {
    // Colour space, depth, bounds and transparency come from the layer's current image, even when
    // the pixels are copied from the smart image.
    native = ZRLayerCreateWithParams(CFSTR("Temp"), ZRImageGetColorSpaceType(current), ZRImageGetDepth(current),
                                     ZRImageGetBounds(current), ZRImageGetTransparency(current), 0);
    if (native == nullptr) result = kZRAllocationErr;
  }
  if (result == kZRNoErr) {
    ZRLayerSetImage(native, pixels);
    ZRDocAddLayer(empty, native, 0, false);
    ZRDocSetTargetLayer(empty, native);
    temporary = new KLDoc(document->services());
    result = temporary->loadNativeDoc(empty, kKLDocLoadFile, -1, kHBXPreviewerOld, false);
    if (result == kZRNoErr && temporary->layerCount() > 0) temporary->SetTargetLayer(0);
    if (result != kZRNoErr) {
      temporary->Release();
      temporary = nullptr;
    }
  }
  // These drop this function's own references on success and failure alike; each may still be null
  // if an earlier step failed.
  if (native != nullptr) ZRLayerRelease(native);
  if (pixels != nullptr) ZRImageRelease(pixels);
  if (empty != nullptr) ZRDocRelease(empty);
  return logged("KLSmartItemCompositor::createKLDocWithLayerIndex() ", result);
}

int32_t KLSmartItemCompositor::apply(KLDoc* temporary, KLLayerSmartItem* item, bool recordedOnly) {
  if (item == nullptr) return logged("KLSmartItemCompositor::apply() ", kZRBadArgumentErr);
  // A hidden item counts as success and returns before a stage is begun, so beginStage and
  // endStage stay paired.
  if (!item->visible()) return kZRNoErr;
  MavrelProgressMgr* progress = &mDoc->services().progress();
  const bool report = mProgress != nullptr;
  if (report)
    progress->beginStage(0, QCoreApplication::translate("KLSmartItemCompositor", "Applying %1").arg(item->displayName()), 1);

  HBXPreset* preset = item->createPreset();
  // Recordings are looked up by the 16-bit option and depth of the temporary document, the one the
  // module will work on.
  int32_t result = preset->loadInfoExtended(temporary->hasDocOption16Bit(), temporary->depth());
  // The framework keeps no recordings to replay on this system (they are accepted and
  // dropped), so a recorded-only step ends with the loading of its recordings.
  if (!recordedOnly && result == kZRNoErr) {
    __ZRColorProfile* profile = temporary->colorProfile();
    if (profile == nullptr) {
      result = logged("KLSmartItemCompositor::apply() ", kZRInvalidDataErr);
    } else {
      // Held across the module's run, since the module may give the document another profile, and
      // this one is still needed for converting back.
      ZRColorProfileRetain(profile);
      const KLBatchDoc doc{temporary, temporary->hasDocOption16Bit(), temporary->depth()};
      result = mRunModules != nullptr ? mRunModules->applyModule(item->moduleID(), &doc, preset, mProgress)
                                      : kZRNotFoundErr;
      logged("KLSmartItemCompositor::apply() ", result);
      if (result == kZRNoErr) result = applyColorProfile(temporary, profile);
      ZRColorProfileRelease(profile);
    }
  }
  // Errors above are carried in result rather than returned, so the preset is released and the
  // stage closed after a failure too.
  preset->Release();
  if (report) progress->endStage();
  return result;
}

int32_t KLSmartItemCompositor::applyColorProfile(KLDoc* temporary, __ZRColorProfile* profile) {
  __ZRDoc* native = temporary->nativeDoc();
  __ZRColorProfile* now = native != nullptr ? ZRDocGetColorProfile(native) : nullptr;
  // A module that works in its own space leaves the pixels there; the layer wants them in
  // the document's profile again.
  if (now == nullptr || now == profile) return kZRNoErr;
  return logged("KLSmartItemCompositor::applyColorProfile() ", ZRDocConvertColorProfile(native, profile, nullptr));
}

int32_t KLSmartItemCompositor::writeBack(KLDoc* temporary) {
  KLLayer* layer = mDoc->GetLayerAtIndex(mLayerIndex);
  KLLayer* result = temporary->GetLayerAtIndex(0);
  __ZRImage* replayed = result != nullptr ? ZRLayerGetImage(result->GetLayerRef()) : nullptr;
  if (layer == nullptr || replayed == nullptr) return logged("KLSmartItemCompositor::writeBack() ", kZRNotFoundErr);
  __ZRImage* target = nullptr;
  int32_t code = mDoc->layerPixels(layer->GetLayerID(), 0, 1, target);
  // A success code without an image is treated as a failure, so the copy below has a target.
  if (code == kZRNoErr && target == nullptr) code = kZRObjectNotObtainedErr;
  if (code == kZRNoErr) {
    const ZRRect from = ZRImageGetBounds(replayed);
    const ZRRect into = ZRImageGetBounds(target);
    // The copy keeps the replayed size and takes only its position from the target: an 800 by 600
    // result for a target at 40, 20 goes to 40, 20, 800, 600, so nothing is scaled.
    code = ZRImageBlit(replayed, from, target, ZRRect{into.x, into.y, from.width, from.height}, kZRBlitModeBilinear);
  }
  if (code != kZRNoErr) return logged("KLSmartItemCompositor::writeBack() ", code);
  // Reported only after the copy has succeeded, so the document is not told of a change that did
  // not happen.
  return mDoc->layerImagePixelsChanged(layer->GetLayerID(), layer->GetImageBounds(), 2);
}
