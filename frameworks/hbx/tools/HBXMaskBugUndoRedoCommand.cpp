/*
 * Undoes and redoes a change to a mask's bug model, kept as one dictionary from before and one
 * from after. Both directions go through restore(), which builds a temporary selector from a
 * dictionary and hands it to the document's mask bug tool, leaving the outcome in mLastResult. The
 * factory gathers the two models first and then creates the command, which takes its own
 * references to them.
 */
#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXMaskBugUndoRedoCommand.h>
#include <HBX/HBXToolManager.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

namespace {

// Each reference taken here is given back by one let(). The null test is needed because CFRetain
// crashes on null.
CFDictionaryRef retained(CFDictionaryRef dictionary) {
  if (dictionary) CFRetain(dictionary);
  return dictionary;
}

// Clears the caller's variable as well, so a second call on it does nothing.
void let(CFDictionaryRef& dictionary) {
  if (dictionary) CFRelease(dictionary);
  dictionary = nullptr;
}

}  // namespace

HBXMaskBugUndoRedoCommand::HBXMaskBugUndoRedoCommand(HBXDoc* doc, CFDictionaryRef before, CFDictionaryRef after,
                                                     int layerID, int maskID, bool alwaysUpdate, QUndoCommand* parent)
    : QUndoCommand(QCoreApplication::translate("QObject", "Mask Bug"), parent),
      mDoc(doc),
      mBefore(retained(before)),
      mAfter(retained(after)),
      mLayerID(layerID),
      mMaskID(maskID),
      mAlwaysUpdate(alwaysUpdate) {}

HBXMaskBugUndoRedoCommand::~HBXMaskBugUndoRedoCommand() {
  let(mBefore);
  let(mAfter);
}

void HBXMaskBugUndoRedoCommand::undo() { restore(mBefore); }

void HBXMaskBugUndoRedoCommand::redo() {
  // The push's redo is the change the tool has just made.
  if (mFirstRedo) {
    // QUndoStack::push() calls redo() at once, so only that call is skipped; a redo after an undo
    // reaches restore().
    mFirstRedo = false;
    mLastResult = kZRNoErr;
    return;
  }
  restore(mAfter);
}

void HBXMaskBugUndoRedoCommand::restore(CFDictionaryRef model) {
  HBXDoc* document = doc();
  if (!document) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    mLastResult = kZRNotFoundErr;
    return;
  }
  // Layers the document does not hold are a module's, which its subclass restores.
  mLastResult = kZRNoErr;
  // Leaves with kZRNoErr already set, so an absent layer does not count as a failure.
  if (document->indexOfLayerWithID(mLayerID) < 0) return;
  HBXToolManager* tools = document->toolManager();
  auto* tool = tools ? dynamic_cast<HBXMaskBugToolCtrlr*>(tools->GetTool(kHBXPreviewerToolMaskBug)) : nullptr;
  if (!tool || document->maskType(mLayerID, mMaskID) != kHBXMaskTypeBug) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    mLastResult = kZRNotFoundErr;
    return;
  }
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  if (!selector) {
    ZR_LOG_EVENT(kZRAllocationErr);
    mLastResult = kZRAllocationErr;
    return;
  }
  // A null model is no error: the selector goes to the tool as it was created.
  int32_t result = model ? ZRImagingBugModelSelectorInitWithDictionary(selector, model) : kZRNoErr;
  if (result == kZRNoErr) result = tool->SetMaskBugModelSelector(mLayerID, mMaskID, selector, 1);
  // Released before the result is tested, so the failure path does not leak it.
  ZRImagingBugModelSelectorRelease(selector);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    mLastResult = result;
    return;
  }
  // The restored list is where the tool's next undo step starts.
  tool->MaskBugModelSelectorChanged();
}

HBXToolMaskBugUndoRedoCommandFactory::~HBXToolMaskBugUndoRedoCommandFactory() {
  let(mBefore);
  let(mAfter);
}

void HBXToolMaskBugUndoRedoCommandFactory::setBeforeBugModel(CFDictionaryRef model) {
  // Retains before releasing: if the model passed in is the one already held, releasing first
  // could free it.
  CFDictionaryRef kept = retained(model);
  let(mBefore);
  mBefore = kept;
}

void HBXToolMaskBugUndoRedoCommandFactory::setAfterBugModel(CFDictionaryRef model) {
  CFDictionaryRef kept = retained(model);
  let(mAfter);
  mAfter = kept;
}

QUndoCommand* HBXToolMaskBugUndoRedoCommandFactory::createUndoRedoCommand() {
  // The command retains both models itself, so the factory's own references stay valid and are
  // released separately.
  auto* command = new HBXMaskBugUndoRedoCommand(mDoc, mBefore, mAfter, mLayerID, mMaskID, mFlag);
  command->setDocLink(mLink);
  return command;
}
