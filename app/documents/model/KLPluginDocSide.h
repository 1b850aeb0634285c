// KLPluginDocSide: what the module manager and the module wizard need of the open documents:
// how many are open, what the current one is, opening files for a switch, and saving and
// closing the current one. The document manager implements it; until one is set, there are
// no documents and every switch takes the document-less path.
//
// Main thread only.
#pragma once

#include "KLLayerEditInfo.h"

#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <QString>
#include <QStringList>

class HBXPreset;
class KLOpenInfo;
class QWidget;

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
  // The open document of the file (opened from it or saved to it) becomes the current one;
  // false when none is open.
  virtual bool makeCurrent(const QString& path) = 0;
  // Marks the current document to be closed, unsaved, once the switch is over.
  virtual void setCurrentMarkedForClosing(bool marked) = 0;
  virtual void closeMarkedDocuments() = 0;
  // The current document is shown in the previewer of the kind (1 the old previewer, 2 the
  // core view), made for it where it has none; nothing without a current document.
  virtual void setupCurrentPreviewer(HBXPreviewer kind) = 0;
  // The current document's drawing stops (false) or starts again (true); its content mode
  // (what of the target layer and its masks is shown). Nothing without a current document.
  virtual void setCurrentDrawingEnabled(bool enabled) = 0;
  virtual void setCurrentMaskMode(ZRPreviewContentMode mode) = 0;

  // The undo step of a module's run on the current document. Beginning keeps the document
  // as the run finds it (a run begun before is forgotten); ending pushes the step on that
  // document's undo stack (the run's result is in the document), puts the document back as
  // the run found it, or forgets the step. Nothing without a current document, or when the
  // document has been closed meanwhile.
  enum ModuleRunEnd { kForgetRun = 0, kPushRun = 1, kUndoRun = 2 };
  virtual void beginModuleRun(const QString& name) = 0;
  virtual void endModuleRun(ModuleRunEnd end) = 0;

  // ---- Smart items of the current document ---------------------------------------------------
  // Each finds nothing (false, or the not-found code) without a current document.
  //
  // The newest item of the target layer stored for one of the module identifiers: its
  // place; false when the target layer is not smart or holds no such item.
  virtual bool findTargetSmartItem(const QStringList& pluginIDs, KLLayerEditInfo& edit) const = 0;
  // The item at `edit`: the module that re-runs it and +1 a preset of its settings; false
  // when there is none.
  virtual bool smartItemAt(const KLLayerEditInfo& edit, QString& moduleID, HBXPreset*& preset) const = 0;
  virtual int smartItemCount(int layer) const = 0;
  virtual void setTargetLayerIndex(int layer) = 0;
  // The preset's recordings made on documents of the current document's form (its 16-bit
  // option and bit depth) become its current ones; saving keeps the current ones under the
  // form the document was opened in (its original depth), which later opens look for.
  virtual int32_t loadPresetExtended(HBXPreset* preset) const = 0;
  virtual int32_t savePresetExtended(HBXPreset* preset) const = 0;
  // The layer shows what the steps older than the item made, and the item's own recordings
  // (the item is to be re-run from there; the newer steps are hidden meanwhile): 0 or the
  // failure, the layer unchanged then.
  virtual int32_t showStepsBeforeSmartItem(const KLLayerEditInfo& edit, QWidget* parent) = 0;
  // The item's module has re-run it with `preset` and left its result in the layer: the
  // newer items are replayed on top, the item takes the preset, and the re-edit becomes one
  // undo step (`committed`). 0, or the not-found code (nothing changed), or the failure of
  // the replay (the item and the step are kept then, so an undo still brings back the item
  // as it was).
  virtual int32_t commitSmartItemEdit(const KLLayerEditInfo& edit, HBXPreset* preset, QWidget* parent,
                                      bool& committed) = 0;
  // The module's result is in the target layer: a new newest item (index 0) for the module
  // holding the preset, as an undo step that does not run the module again.
  virtual int32_t addTargetSmartItem(const QString& pluginID, HBXPreset* preset) = 0;
  virtual void setCurrentDirty() = 0;
  // The current document counts as having no unsaved changes.
  virtual void setCurrentClean() = 0;
};
