/*
 * Answers the module manager by forwarding to the borrowed document manager, looking up the
 * current document afresh in each call that needs it. The one state kept between calls is a module
 * run: beginModuleRun makes an undo step and retains its document, and endModuleRun pushes, undoes
 * or discards the step and then lets the document go. Smart items are addressed by layer and item
 * index, which itemAt resolves against whichever document is current at that moment, so such an
 * address must not be carried across a change of document.
 */
#include "KLDocMgrPluginSide.h"

#include "InvokePluginCommand.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"
#include "KLOpenInfo.h"
#include "KLSmartItemCompositor.h"
#include "SmartItemCommands.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <HBX/HBXUndoStack.h>

int KLDocMgrPluginSide::openDocumentCount() const { return docs()->count(); }

KLPluginDocState KLDocMgrPluginSide::currentDocument() const {
  KLPluginDocState state;
  KLDoc* doc = docs()->current();
  if (doc == nullptr) return state;
  state.exists = true;
  state.originalPath = doc->originalPath();
  state.path = doc->docPath();
  state.homePluginID = doc->homePluginID();
  state.shownInLayers = !doc->firstTargeting();
  // A negative target means no target layer, so the layer is asked about only from index 0 up.
  const int32_t target = doc->targetLayer();
  state.targetLayerSmart = target >= 0 && doc->isLayerSmart(target);
  return state;
}

bool KLDocMgrPluginSide::isOpen(const QString& path) const {
  KLDocMgr* manager = docs();
  for (int i = 0; i < manager->count(); ++i) {
    KLDoc* doc = manager->docAtIndex(i);
    // Either path counts as a match, and the comparison is exact, including case.
    if (doc != nullptr && (doc->originalPath() == path || doc->docPath() == path)) return true;
  }
  return false;
}

int KLDocMgrPluginSide::loadDocs(KLOpenInfo& request) { return docs()->loadDocs(request); }

bool KLDocMgrPluginSide::saveCurrent() {
  KLDoc* doc = docs()->current();
  // Any non-zero result, a cancelled save included, returns before the original path is touched.
  if (doc == nullptr || docs()->save(doc) != 0) return false;
  // From now on the document stands for the file it was saved to.
  doc->setOriginalPath(doc->docPath());
  return true;
}

// Any option but kSaveAndClose discards unsaved changes; the asking variant is never passed on
// from here.
bool KLDocMgrPluginSide::closeCurrent(CloseOption option) {
  if (docs()->current() == nullptr) return false;
  return docs()->close(option == kSaveAndClose ? kKLCloseSave : kKLCloseWithoutSaving);
}

bool KLDocMgrPluginSide::makeCurrent(const QString& path) {
  KLDocMgr* manager = docs();
  for (int i = 0; i < manager->count(); ++i) {
    KLDoc* doc = manager->docAtIndex(i);
    // The first match in tab order wins when several documents share a path.
    if (doc == nullptr || (doc->originalPath() != path && doc->docPath() != path)) continue;
    manager->setCurrent(doc, true);
    return true;
  }
  return false;
}

void KLDocMgrPluginSide::setCurrentMarkedForClosing(bool marked) {
  if (KLDoc* doc = docs()->current()) doc->setCloseMark(marked);
}

void KLDocMgrPluginSide::closeMarkedDocuments() { docs()->closeMarkedDoc(); }

void KLDocMgrPluginSide::setupCurrentPreviewer(HBXPreviewer kind) {
  // The previewers live in the main window's document tabs: without the window there is
  // nothing to show the document in.
  KLDoc* doc = docs()->current();
  KLDocWindow* window = docs()->window();
  if (doc != nullptr && window != nullptr) window->setupPreviewer(doc, kind);
}

void KLDocMgrPluginSide::setCurrentDrawingEnabled(bool enabled) {
  if (KLDoc* doc = docs()->current()) doc->setDrawingEnabled(enabled);
}

void KLDocMgrPluginSide::setCurrentMaskMode(ZRPreviewContentMode mode) {
  // Every facet of the display, without telling the listeners: the module that starts sets
  // up its own view.
  if (KLDoc* doc = docs()->current()) doc->setMaskMode(mode, kZRPreviewFacetAll, false);
}

// ---- The undo step of a module run ----------------------------------------------------------------

KLDocMgrPluginSide::~KLDocMgrPluginSide() { endModuleRun(kForgetRun); }

// Compares addresses without dereferencing the document. The reference a run holds keeps that
// address from being reused by a newly opened document.
bool KLDocMgrPluginSide::isOpen(KLDoc* doc) const {
  KLDocMgr* manager = docs();
  for (int i = 0; i < manager->count(); ++i)
    if (manager->docAtIndex(i) == doc) return true;
  return false;
}

void KLDocMgrPluginSide::beginModuleRun(const QString& name) {
  // A run still under way is discarded first; overwriting the two members would leak its step and
  // its document reference.
  endModuleRun(kForgetRun);
  KLDoc* doc = docs()->current();
  if (doc == nullptr) return;
  doc->AddRef();
  mRunDoc = doc;
  mRun = new InvokePluginCommand(doc, name);
}

void KLDocMgrPluginSide::endModuleRun(ModuleRunEnd end) {
  if (mRun == nullptr) return;
  InvokePluginCommand* run = mRun;
  // Cleared before the step is pushed or undone, so a call arriving again meanwhile finds no run
  // and returns.
  mRun = nullptr;
  // A document closed during the run has no stack to take the step and nothing to put back.
  // (Forgetting asks nothing of the document manager, which may be gone at shut-down.)
  const bool open = end != kForgetRun && isOpen(mRunDoc);
  if (open && end == kPushRun && mRunDoc->undoStack() != nullptr) {
    mRunDoc->undoStack()->push(run);
    // The stack owns the step now, and nulling the pointer turns the delete below into a no-op. In
    // every other case, including a push with no undo stack, the step is destroyed here.
    run = nullptr;
  } else if (open && end == kUndoRun) {
    run->undo();
  }
  delete run;
  // Released after the step is deleted, because the step was built on this document.
  mRunDoc->Release();
  mRunDoc = nullptr;
}

// ---- Smart items ---------------------------------------------------------------------------------
// The replays log their own failures; what is logged here is what only this side detects.

namespace {
int32_t notFound() {
  ZR_LOG_EVENT(kZRNotFoundErr);
  return kZRNotFoundErr;
}
}  // namespace

// Null when there is no current document, the address is invalid, or the layer is missing or not
// smart.
KLLayerSmartItem* KLDocMgrPluginSide::itemAt(const KLLayerEditInfo& edit) const {
  KLDoc* doc = docs()->current();
  KLLayer* layer = doc != nullptr && edit.isValid() ? doc->GetLayer(edit.layer) : nullptr;
  return layer != nullptr && layer->isSmart() ? layer->GetSmartItemAtIndex(edit.item) : nullptr;
}

bool KLDocMgrPluginSide::findTargetSmartItem(const QStringList& pluginIDs, KLLayerEditInfo& edit) const {
  KLDoc* doc = docs()->current();
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr || !layer->isSmart()) return false;
  for (int i = 0; i < layer->GetSmartItemCount(); ++i) {
    // The search starts at item 0, so the lowest matching index is reported; `edit` is left
    // untouched when nothing matches.
    if (!pluginIDs.contains(layer->GetSmartItemAtIndex(i)->pluginID())) continue;
    edit.layer = doc->indexOfLayer(layer);
    edit.item = i;
    return edit.isValid();
  }
  return false;
}

bool KLDocMgrPluginSide::smartItemAt(const KLLayerEditInfo& edit, QString& moduleID, HBXPreset*& preset) const {
  // Cleared first so that a false answer always comes with a null preset. `moduleID` may already
  // be filled in when creating the preset fails.
  preset = nullptr;
  KLLayerSmartItem* item = itemAt(edit);
  if (item == nullptr) return false;
  moduleID = item->moduleID();
  preset = item->createPreset();
  return preset != nullptr;
}

int KLDocMgrPluginSide::smartItemCount(int layer) const {
  KLDoc* doc = docs()->current();
  KLLayer* found = doc != nullptr ? doc->GetLayer(layer) : nullptr;
  return found != nullptr ? found->GetSmartItemCount() : 0;
}

void KLDocMgrPluginSide::setTargetLayerIndex(int layer) {
  KLDoc* doc = docs()->current();
  // An index with no layer behind it leaves the target as it was.
  if (doc != nullptr && doc->GetLayer(layer) != nullptr) doc->SetTargetLayer(layer);
}

int32_t KLDocMgrPluginSide::loadPresetExtended(HBXPreset* preset) const {
  KLDoc* doc = docs()->current();
  // No document or no preset counts as success with nothing loaded, not as an error.
  if (doc == nullptr || preset == nullptr) return kZRNoErr;
  return preset->loadInfoExtended(doc->hasDocOption16Bit(), doc->depth());
}

int32_t KLDocMgrPluginSide::savePresetExtended(HBXPreset* preset) const {
  KLDoc* doc = docs()->current();
  if (doc == nullptr || preset == nullptr) return kZRNoErr;
  // Saving passes the document's original depth, while loading passes its present one.
  return preset->saveInfoExtended(doc->hasDocOption16Bit(), doc->originalDepth());
}

int32_t KLDocMgrPluginSide::showStepsBeforeSmartItem(const KLLayerEditInfo& edit, QWidget* parent) {
  KLDoc* doc = docs()->current();
  const int count = smartItemCount(edit.layer);
  if (itemAt(edit) == nullptr) return notFound();
  KLSmartItemCompositor compositor;
  compositor.initialize(parent, doc, edit.layer, kKLCompositeResetToSmartImage);
  // Steps run from the highest index down to 0, so those before the edited item have larger
  // indices. With 5 items and item 2 edited, the range is 4 down to 3; for the last item, 4, it is
  // empty.
  return compositor.composite(count - 1, edit.item + 1, edit.item);
}

// Replays the steps after the edited item, then stores the preset and pushes the undo step. A
// failed replay does not stop the commit: `committed` is then true although the result is a
// failure, so callers must look at both.
int32_t KLDocMgrPluginSide::commitSmartItemEdit(const KLLayerEditInfo& edit, HBXPreset* preset, QWidget* parent,
                                                bool& committed) {
  committed = false;
  KLDoc* doc = docs()->current();
  KLLayerSmartItem* item = itemAt(edit);
  // A non-null item implies a current document, so `doc` is dereferenced only once that is known.
  if (item == nullptr || preset == nullptr || doc->undoStack() == nullptr) return notFound();
  // Made before the item changes: it keeps the item's settings as they were.
  auto* command = new EditSmartItemCmd(doc, edit.layer, edit.item);
  int32_t result = kZRNoErr;
  // The steps after the edited one have smaller indices: for item 2 the range is 1 down to 0. Item
  // 0 is the last step, so nothing remains to replay. This builds on the current image, where
  // showStepsBeforeSmartItem starts again from the smart image.
  if (edit.item > 0) {
    KLSmartItemCompositor compositor;
    compositor.initialize(parent, doc, edit.layer, kKLCompositeBuildOnCurrent);
    result = compositor.composite(edit.item - 1, 0, -1);
  }
  item->setPreset(preset);
  doc->undoStack()->push(command);
  committed = true;
  return result;
}

int32_t KLDocMgrPluginSide::addTargetSmartItem(const QString& pluginID, HBXPreset* preset) {
  KLDoc* doc = docs()->current();
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr || preset == nullptr) return notFound();
  auto* item = new KLLayerSmartItem();
  const int32_t result = item->initialize(pluginID, preset);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  // Inserted at index 0, the new item becomes the last step and the existing items move up by one,
  // so item indices taken earlier for this layer no longer fit.
  if (result == kZRNoErr) doc->smartLayers().InsertSmartItem(doc->indexOfLayer(layer), 0, item, false);
  // Drops this function's own reference on both paths; after a failed initialize the item was
  // never inserted.
  item->Release();
  return result;
}

void KLDocMgrPluginSide::setCurrentDirty() {
  if (KLDoc* doc = docs()->current()) doc->SetDirty(1);
}

void KLDocMgrPluginSide::setCurrentClean() {
  if (KLDoc* doc = docs()->current()) doc->SetDirty(0);
}
