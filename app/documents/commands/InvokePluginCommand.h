// InvokePluginCommand: a module's run on a document, named after the module. Made when the
// module starts on the document, it keeps a shallow copy of the document (layers shared
// until one side changes them) and its target; its first redo, when the module has been
// left with its result, keeps the document as it is then. Undo and later redos install one
// of the two states: the document's layers are rebuilt from a copy of the kept document.
// A state that cannot be installed leaves the document as it was and latches the command.
#pragma once

#include "KLLayerCommand.h"

#include <ZRDocument/ZRDocTypes.h>

class InvokePluginCommand : public KLLayerCommand {
 public:
  InvokePluginCommand(KLDoc* doc, const QString& name);
  ~InvokePluginCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  void install(__ZRDoc* state, int targetIndex, const char* where);

  __ZRDoc* mBefore = nullptr;  // retained
  int mBeforeTarget = -1;
  __ZRDoc* mAfter = nullptr;  // retained from the first redo
  int mAfterTarget = -1;
};
