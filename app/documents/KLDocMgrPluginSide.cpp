#include "KLDocMgrPluginSide.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLOpenInfo.h"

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
  const int32_t target = doc->targetLayer();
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
  if (doc == nullptr || docs()->save(doc) != 0) return false;
  // From now on the document stands for the file it was saved to.
  doc->setOriginalPath(doc->docPath());
  return true;
}

bool KLDocMgrPluginSide::closeCurrent(CloseOption option) {
  if (docs()->current() == nullptr) return false;
  return docs()->close(option == kSaveAndClose ? kKLCloseSave : kKLCloseWithoutSaving);
}

void KLDocMgrPluginSide::setCurrentMarkedForClosing(bool marked) {
  if (KLDoc* doc = docs()->current()) doc->setCloseMark(marked);
}

void KLDocMgrPluginSide::closeMarkedDocuments() { docs()->closeMarkedDoc(); }
