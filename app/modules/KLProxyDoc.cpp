/*
 * Carries a document between a plug-in connection and the application. Loading goes through
 * runWithProgress(), either directly on the calling thread or from run() on a worker while the
 * main thread sits in the progress window. The worker leaves its outcome in mResult and mDoc,
 * which getDocCopy() reads only after wait(). save() goes the other way: it normalises masks on
 * changed layers and then hands the document to the connection.
 */
#include "KLProxyDoc.h"

#include "KLSettings.h"

#include <ProxyProtocol/CProxyPluginAPI.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRWidgets/MavrelProgressMgr.h>

namespace {

// The document options the load and save conversions read.
constexpr ZRDocOption kDocOptionPhotoshop16Bit = 1;
constexpr ZRDocOption kDocOptionWidened8Bit = 2;
constexpr ZRDocOption kDocOptionKeep = 3;

// A dirty layer's tri-state mask becomes a normal one before it goes back: the plug-in's
// host knows only normal masks.
int32_t convertTrimask(__ZRLayer* layer) {
  if (layer == nullptr || !ZRLayerGetDirty(layer)) return 0;
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  if (mask == nullptr || !ZRMaskGetTrimask(mask)) return 0;
  const int32_t result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(ZRMaskGetImage(mask));
  // The flag is cleared only after the pixels were converted, so on failure the mask is still
  // marked as tri-state.
  if (result == 0) ZRMaskSetTrimask(mask, false);
  return result;
}

}  // namespace

KLProxyDoc::KLProxyDoc(const KLProxyServices& services, CProxyPluginAPI* proxy) : mServices(services), mProxy(proxy) {
  if (mProxy != nullptr) mProxy->AddRef();
}

KLProxyDoc::~KLProxyDoc() {
  // The load always ends before getDocCopy returns; a thread still running here would use
  // the connection after its release.
  wait();
  if (mDoc != nullptr) ZRDocRelease(mDoc);
  if (mProxy != nullptr) mProxy->Release();
}

int32_t KLProxyDoc::getDocCopy(__ZRDoc*& doc) {
  doc = nullptr;
  if (mProxy == nullptr) return kZRBadArgumentErr;
  MavrelProgressMgr* progress = &mServices.progress();
  // With a progress already running, no second window is opened and no worker started; the load
  // runs right here without a progress object.
  if (progress->progressRunning()) {
    mResult = runWithProgress(nullptr);
  } else {
    mResult = progress->beginProgress(mServices.dialogParent(), nullptr);
    if (mResult == 0) {
      progress->setCancelEnabled(false);
      progress->setTitle(tr("Progress"));
      start();
      // Blocks in the window until run() ends the progress from the worker. The wait() after it
      // makes sure the thread has finished before its results are read.
      progress->runProgress();
      wait();
      progress->endProgress();
    }
  }
  // The reference moves to the caller; clearing mDoc keeps the destructor from releasing it again.
  if (mResult == 0 && mDoc != nullptr) {
    doc = mDoc;
    mDoc = nullptr;
  }
  return mResult;
}

int32_t KLProxyDoc::runWithProgress(__ZRProgress* progress) {
  // A document left from an earlier load is dropped first, so a repeated call does not leak it.
  if (mDoc != nullptr) {
    ZRDocRelease(mDoc);
    mDoc = nullptr;
  }
  __ZRDoc* doc = nullptr;
  int32_t result = mProxy->GetDocCopy(doc);
  if (result != 0) return result;
  if (doc == nullptr) return kZRUnexpectedErr;
  // The options have to be set before LoadDoc, whose conversions read them. A 16-bit document
  // already marked with the keep option is left as it is.
  if (ZRDocGetDepth(doc) == 8)
    ZRDocSetOptions(doc, kDocOptionWidened8Bit);
  else if (ZRDocGetDepth(doc) == 16 && ZRDocGetOptions(doc) != kDocOptionKeep)
    ZRDocSetOptions(doc, kDocOptionPhotoshop16Bit);
  result = mProxy->LoadDoc(doc, progress);
  if (result == 0)
    mDoc = doc;
  else
    ZRDocRelease(doc);
  return result;
}

void KLProxyDoc::run() {
  MavrelProgressMgr* progress = &mServices.progress();
  // The result is stored before the progress ends, since ending it lets the main thread continue.
  mResult = runWithProgress(progress->progress());
  progress->endProgress();
}

int32_t KLProxyDoc::save(__ZRDoc* doc) {
  if (mProxy == nullptr || doc == nullptr) return kZRBadArgumentErr;
  // Stays -1 when no layer has the target's ID, and nothing is converted or sent then.
  int32_t index = -1;
  const int32_t count = ZRDocGetLayerCount(doc);
  for (int32_t i = 0; i < count && index < 0; ++i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    if (layer != nullptr && ZRLayerGetID(layer) == mLocalTargetLayer) index = i;
  }
  if (index < 0) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  int32_t result = convertTrimask(ZRDocGetLayerAtIndex(doc, index));
  // Goes down from the target to the bottom, passing over the layer with ID mLayerBelow: with the
  // target at index 3, layers 2, 1 and 0 follow. Layers above the target are not converted, and
  // the first failure stops the loop before anything is saved.
  for (int32_t i = index - 1; result == 0 && i >= 0; --i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    if (layer != nullptr && ZRLayerGetID(layer) != mLayerBelow) result = convertTrimask(layer);
  }
  if (result != 0) return result;
  // A negative mCreateLayers, the default -1, defers to the setting; 0 means no and a positive
  // value yes.
  const bool createLayers =
      mCreateLayers >= 0 ? mCreateLayers != 0 : mServices.settings().photoshopTargetLayerDuplicated();
  return mProxy->SaveDoc(doc, mHostTargetLayer, mLocalTargetLayer, mLayerBelow, createLayers);
}
