// KLDocMgrPluginSide: the open documents as the module manager sees them, answered by the
// document manager: the count, the current document's state, opening the photos of a
// switch, saving and closing the current document, the documents marked to close with a
// switch, and the smart items a module re-edits or adds. The main window sets one on the
// module manager; main thread only.
#pragma once

#include "KLPluginDocSide.h"

class InvokePluginCommand;
class KLDoc;
class KLDocMgr;
class KLLayerSmartItem;

class KLDocMgrPluginSide : public KLPluginDocSide {
 public:
  // `docs` borrowed: the manager whose documents the modules see.
  explicit KLDocMgrPluginSide(KLDocMgr& docs) : mDocs(docs) {}
  ~KLDocMgrPluginSide() override;
  KLDocMgrPluginSide(const KLDocMgrPluginSide&) = delete;
  KLDocMgrPluginSide& operator=(const KLDocMgrPluginSide&) = delete;

  int openDocumentCount() const override;
  KLPluginDocState currentDocument() const override;
  bool isOpen(const QString& path) const override;
  int loadDocs(KLOpenInfo& request) override;
  bool saveCurrent() override;
  bool closeCurrent(CloseOption option) override;
  bool makeCurrent(const QString& path) override;
  void setCurrentMarkedForClosing(bool marked) override;
  void closeMarkedDocuments() override;
  void setupCurrentPreviewer(HBXPreviewer kind) override;
  void setCurrentDrawingEnabled(bool enabled) override;
  void setCurrentMaskMode(ZRPreviewContentMode mode) override;
  void beginModuleRun(const QString& name) override;
  void endModuleRun(ModuleRunEnd end) override;
  bool findTargetSmartItem(const QStringList& pluginIDs, KLLayerEditInfo& edit) const override;
  bool smartItemAt(const KLLayerEditInfo& edit, QString& moduleID, HBXPreset*& preset) const override;
  int smartItemCount(int layer) const override;
  void setTargetLayerIndex(int layer) override;
  int32_t loadPresetExtended(HBXPreset* preset) const override;
  int32_t savePresetExtended(HBXPreset* preset) const override;
  int32_t showStepsBeforeSmartItem(const KLLayerEditInfo& edit, QWidget* parent) override;
  int32_t commitSmartItemEdit(const KLLayerEditInfo& edit, HBXPreset* preset, QWidget* parent,
                              bool& committed) override;
  int32_t addTargetSmartItem(const QString& pluginID, HBXPreset* preset) override;
  void setCurrentDirty() override;
  void setCurrentClean() override;

 private:
  KLDocMgr* docs() const { return &mDocs; }
  bool isOpen(KLDoc* doc) const;
  // The current document's item at `edit` (borrowed), or null.
  KLLayerSmartItem* itemAt(const KLLayerEditInfo& edit) const;

  KLDocMgr& mDocs;
  // The step of the module run under way and its document, held until the run ends so
  // that a document closed meanwhile is still there to compare and release.
  InvokePluginCommand* mRun = nullptr;  // owned until pushed
  KLDoc* mRunDoc = nullptr;             // retained
};
