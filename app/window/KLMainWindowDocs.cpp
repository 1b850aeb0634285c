// The main window's side of its documents: the document manager's requests go to the
// window's documents part (KLWindowDocuments); the target document and its tools.
#include "KLMainWindow.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLToolManager.h"

// ---- The documents (KLWindowDocuments) ---------------------------------------------------------

KLDocTab* KLMainWindow::getDocTab(int index) const { return mDocuments.tab(index); }
int KLMainWindow::tabIndexOfDoc(KLDoc* doc) { return mDocuments.indexOf(doc); }
void KLMainWindow::RemoveTab(int index) { mDocuments.removeTab(index); }
void KLMainWindow::showOpenedDoc(KLDoc* doc, bool inTab) { mDocuments.show(doc, inTab); }
int32_t KLMainWindow::DoSave(KLDoc* doc, KLSaveInfo& info) { return mDocuments.save(doc, info); }
void KLMainWindow::DoClose() { mDocuments.closeCurrent(); }
bool KLMainWindow::verifyWithUser() { return mDocuments.verifyWithUser(); }

HBXDoc* KLMainWindowHost::targetDoc() { return mContext.docMgr().current(); }

HBXToolManager* KLMainWindowHost::toolManager() {
  KLDoc* doc = mContext.docMgr().current();
  return doc != nullptr ? doc->toolManager() : nullptr;
}

// ---- Opening -------------------------------------------------------------------------------------

void KLMainWindow::showDocOpenedErrorDialog(const QString& name, int code) {
  mContext.docMgr().showOpenErrorBox(this, name, code);
}

