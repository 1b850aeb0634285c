// KLDocModules: what the document manager asks about the modules while it opens photos: the
// current module, whether a module is installed, whether it edits without changing its
// photos, and which previewer it shows them in. The module manager answers; the application
// installs its manager on the document manager at start-up. Main thread only.
#pragma once

#include <QString>

class KLDocModules {
 public:
  virtual ~KLDocModules() = default;

  // The current module's identifier, empty when none is current.
  virtual QString currentModuleID() const = 0;
  virtual bool isModuleInstalled(const QString& moduleID) const = 0;
  // Whether the module works on its photos non-destructively (false for no such module).
  virtual bool isModuleNonDestructive(const QString& moduleID) const = 0;
  // Whether the module (the current one when none has the identifier) shows its photos in
  // the new previewer; false while no module is current.
  virtual bool moduleUsesNewPreviewer(const QString& moduleID) const = 0;
};
