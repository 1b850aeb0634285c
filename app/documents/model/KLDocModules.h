// KLDocModules: what the documents ask of the modules: while the document manager opens
// photos, the current module, whether a module is installed, whether it edits without
// changing its photos, and which previewer it shows them in; while a document edits,
// whether the current module paints masks and a module's batch step that replays a smart
// item. The module manager answers; the application installs its manager on the document
// manager at start-up. Main thread only, but for the batch step, which a replay runs on its
// own thread while the main thread waits.
#pragma once

#include <ZRCore/CBaseProgress.h>

#include <QString>

#include <stdint.h>

class HBXPreset;
struct KLBatchDoc;

class KLDocModules {
 public:
  virtual ~KLDocModules() = default;

  // The current module's identifier, empty when none is current.
  virtual QString currentModuleID() const = 0;
  virtual bool isModuleInstalled(const QString& moduleID) const = 0;
  // The module's name as the user knows it (its menu entries and buttons say it); empty
  // for no such module.
  virtual QString moduleName(const QString& moduleID) const {
    (void)moduleID;
    return QString();
  }
  // Whether the module works on its photos non-destructively (false for no such module).
  virtual bool isModuleNonDestructive(const QString& moduleID) const = 0;
  // Whether the module (the current one when none has the identifier) shows its photos in
  // the new previewer; false while no module is current.
  virtual bool moduleUsesNewPreviewer(const QString& moduleID) const = 0;
  // Whether the current module paints on the layers' masks; true while none is current (the
  // document paints on its own then).
  virtual bool currentModuleAllowsMaskBrushing() const = 0;
  // The module applies the preset to the document without user interface: -1 when no
  // module has the identifier or it is not a batch module, else the first failure of the
  // step or 0.
  virtual int32_t applyModule(const QString& moduleID, const KLBatchDoc* doc, HBXPreset* preset,
                              __ZRProgress* progress) = 0;
};
