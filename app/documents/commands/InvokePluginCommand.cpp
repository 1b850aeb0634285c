#include "InvokePluginCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRDoc.h>

InvokePluginCommand::InvokePluginCommand(KLDoc* doc, const QString& name) : KLLayerCommand(doc, name) {
  mBefore = doc->saver().shallowCopy();
  mBeforeTarget = doc->indexOfLayer(doc->GetTargetLayer());
}

InvokePluginCommand::~InvokePluginCommand() {
  if (mBefore != nullptr) ZRDocRelease(mBefore);
  if (mAfter != nullptr) ZRDocRelease(mAfter);
}

void InvokePluginCommand::redoLayers() {
  if (mAfter == nullptr) {
    mAfter = mDoc->saver().shallowCopy();
    mAfterTarget = mDoc->indexOfLayer(mDoc->GetTargetLayer());
    if (mAfter == nullptr || mBefore == nullptr) fail(kZRObjectNotObtainedErr, "InvokePluginCommand::redo()", true);
    return;
  }
  install(mAfter, mAfterTarget, "InvokePluginCommand::redo()");
}

void InvokePluginCommand::undoLayers() { install(mBefore, mBeforeTarget, "InvokePluginCommand::undo()"); }

void InvokePluginCommand::install(__ZRDoc* state, int targetIndex, const char* where) {
  // The document takes a copy, so the kept state stays as it was for the next install.
  __ZRDoc* copy = nullptr;
  int32_t result = state != nullptr ? ZRDocCreateShallowCopy(state, &copy) : kZRBadArgumentErr;
  if (result == kZRNoErr && copy == nullptr) result = kZRObjectNotObtainedErr;
  // A load that fails puts the document back as it was before the call.
  if (result == kZRNoErr) result = mDoc->loadNativeDoc(copy, kKLDocLoadSavedState, 0, kHBXPreviewerOld, false);
  if (copy != nullptr) ZRDocRelease(copy);
  if (result != kZRNoErr) {
    fail(result, where, true);
    return;
  }
  if (targetIndex >= 0) mDoc->SetTargetLayer(targetIndex);
}
