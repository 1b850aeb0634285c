/*
 * Forwards the module manager's questions and requests to a document manager, which docs() looks
 * up anew at each call. It also keeps the single undo step of a module run. beginModuleRun retains
 * the current document and creates the step; endModuleRun then pushes it, undoes it or drops it,
 * and releases the document. mRun and mRunDoc are set and cleared together, and the destructor
 * ends a run that is still pending.
 */
#include "KLDocMgrPluginSide.h"

#include "InvokePluginCommand.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLOpenInfo.h"

#include <HBX/HBXUndoStack.h>

KLDocMgr* KLDocMgrPluginSide::docs() const { return mDocs != nullptr ? mDocs : KLDocMgr::sharedInstance(); }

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
  const int32_t target = doc->targetLayer();
  // A negative target never reaches isLayerSmart and leaves the flag false.
  state.targetLayerSmart = target >= 0 && doc->isLayerSmart(target);
  return state;
}

bool KLDocMgrPluginSide::isOpen(const QString& path) const {
  KLDocMgr* manager = docs();
  for (int i = 0; i < manager->count(); ++i) {
    KLDoc* doc = manager->docAtIndex(i);
    if (doc != nullptr && (doc->originalPath() == path || doc->docPath() == path)) return true;
  }
  return false;
}

int KLDocMgrPluginSide::loadDocs(KLOpenInfo& request) { return docs()->loadDocs(request); }

bool KLDocMgrPluginSide::saveCurrent() {
  KLDoc* doc = docs()->current();
  // A non-zero result from save is a failure; the original path then stays as it was.
  if (doc == nullptr || docs()->save(doc) != 0) return false;
  // From now on the document stands for the file it was saved to.
  doc->setOriginalPath(doc->docPath());
  return true;
}

bool KLDocMgrPluginSide::closeCurrent(CloseOption option) {
  if (docs()->current() == nullptr) return false;
  // Every option other than kSaveAndClose discards the changes.
  return docs()->close(option == kSaveAndClose ? kKLCloseSave : kKLCloseWithoutSaving);
}

void KLDocMgrPluginSide::setCurrentMarkedForClosing(bool marked) {
  if (KLDoc* doc = docs()->current()) doc->setCloseMark(marked);
}

void KLDocMgrPluginSide::closeMarkedDocuments() { docs()->closeMarkedDoc(); }

// ---- The undo step of a module run ----------------------------------------------------------------

KLDocMgrPluginSide::~KLDocMgrPluginSide() { endModuleRun(kForgetRun); }

bool KLDocMgrPluginSide::isOpen(KLDoc* doc) const {
  KLDocMgr* manager = docs();
  for (int i = 0; i < manager->count(); ++i)
    if (manager->docAtIndex(i) == doc) return true;
  return false;
}

void KLDocMgrPluginSide::beginModuleRun(const QString& name) {
  // Drops a run that was never ended, so its step and its hold on the document are not lost when
  // the members are overwritten.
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
  // Cleared first, so that a nested call made while the step is pushed or undone returns at the
  // check above.
  mRun = nullptr;
  // A document closed during the run has no stack to take the step and nothing to put back.
  // (Forgetting asks nothing of the document manager, which may be gone at shut-down.)
  const bool open = end != kForgetRun && isOpen(mRunDoc);
  if (open && end == kPushRun && mRunDoc->undoStack() != nullptr) {
    mRunDoc->undoStack()->push(run);
    run = nullptr;
  } else if (open && end == kUndoRun) {
    run->undo();
  }
  // Does nothing after a push, because run is null by then. In the other cases the step is still
  // owned here, including a push to a document without an undo stack.
  delete run;
  mRunDoc->Release();
  mRunDoc = nullptr;
}
