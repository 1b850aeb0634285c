// KLDocMgrPluginSide: the open documents as the module manager sees them, answered by the
// document manager: the count, the current document's state, opening the photos of a
// switch, saving and closing the current document, and the documents marked to close
// with a switch. The main window sets one on the module manager; main thread only.
#pragma once

#include "KLPluginDocSide.h"

class InvokePluginCommand;
class KLDoc;
class KLDocMgr;

class KLDocMgrPluginSide : public KLPluginDocSide {
 public:
  // `docs` borrowed; null: the shared document manager.
  explicit KLDocMgrPluginSide(KLDocMgr* docs = nullptr) : mDocs(docs) {}
  ~KLDocMgrPluginSide() override;
  KLDocMgrPluginSide(const KLDocMgrPluginSide&) = delete;
  KLDocMgrPluginSide& operator=(const KLDocMgrPluginSide&) = delete;

  int openDocumentCount() const override;
  KLPluginDocState currentDocument() const override;
  bool isOpen(const QString& path) const override;
  int loadDocs(KLOpenInfo& request) override;
  bool saveCurrent() override;
  bool closeCurrent(CloseOption option) override;
  void setCurrentMarkedForClosing(bool marked) override;
  void closeMarkedDocuments() override;
  void beginModuleRun(const QString& name) override;
  void endModuleRun(ModuleRunEnd end) override;

 private:
  KLDocMgr* docs() const;
  bool isOpen(KLDoc* doc) const;

  KLDocMgr* mDocs;
  // The step of the module run under way and its document, held until the run ends so
  // that a document closed meanwhile is still there to compare and release.
  InvokePluginCommand* mRun = nullptr;  // owned until pushed
  KLDoc* mRunDoc = nullptr;             // retained
};
