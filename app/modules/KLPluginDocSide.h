// KLPluginDocSide: what the module manager and the module wizard need of the open documents:
// how many are open, what the current one is, opening files for a switch, and saving and
// closing the current one. The document manager implements it; until one is set, there are
// no documents and every switch takes the document-less path.
//
// Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <QString>

class KLOpenInfo;

// The current document as the module manager sees it.
struct KLPluginDocState {
  bool exists = false;
  QString originalPath;  // the file the document was opened from
  QString path;          // the file it is saved to now
  QString homePluginID;  // the module the document was opened from
  bool shownInLayers = false;
  bool targetLayerSmart = false;
  int32_t docMode = kHBXDocModeNormal;
};

class KLPluginDocSide {
 public:
  // How the current document is closed.
  enum CloseOption { kCloseWithoutSaving = 0, kSaveAndClose = 1 };

  virtual ~KLPluginDocSide() = default;

  virtual int openDocumentCount() const = 0;
  virtual KLPluginDocState currentDocument() const = 0;
  // True when the file is already open as a document.
  virtual bool isOpen(const QString& path) const = 0;
  // Opens the request's photos as documents; the last opened becomes current. The number
  // opened.
  virtual int loadDocs(KLOpenInfo& request) = 0;
  // Saves the current document where it is; on success the document stands for the saved
  // file from then on (its original path becomes its path).
  virtual bool saveCurrent() = 0;
  // Closes the current document; with kSaveAndClose it is saved first and stays open when
  // saving fails. True when it was closed.
  virtual bool closeCurrent(CloseOption option) = 0;
  // Marks the current document to be closed, unsaved, once the switch is over.
  virtual void setCurrentMarkedForClosing(bool marked) = 0;
  virtual void closeMarkedDocuments() = 0;

  // The undo step of a module's run on the current document. Beginning keeps the document
  // as the run finds it (a run begun before is forgotten); ending pushes the step on that
  // document's undo stack (the run's result is in the document), puts the document back as
  // the run found it, or forgets the step. Nothing without a current document, or when the
  // document has been closed meanwhile.
  enum ModuleRunEnd { kForgetRun = 0, kPushRun = 1, kUndoRun = 2 };
  virtual void beginModuleRun(const QString& name) = 0;
  virtual void endModuleRun(ModuleRunEnd end) = 0;
};
