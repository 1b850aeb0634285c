/*
 * Carries a mask-bug edit of one effects layer through undo and redo. The framework's command runs
 * first in both directions; then the layer is looked up afresh by id and given the list from
 * before or after the edit. Redo saves the layer's user-edited flag and undo puts that saved value
 * back, so the two depend on running in turn. Both end in updateLayer, which tells the emitter and
 * the engine.
 */
#include "PCMaskBugUndoRedoCommand.h"

#include "PCController.h"
#include "PCEmitter.h"

#include <HBX/EEEffectsLayer.h>
#include <HBX/EEModel.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXEffectsEngine.h>
#include <HBX/HBXToolManager.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>

PCMaskBugUndoRedoCommand::PCMaskBugUndoRedoCommand(PCController* controller, HBXEffectsEngine* engine,
                                                   CFDictionaryRef before, CFDictionaryRef after, int layerID,
                                                   int maskID, bool alwaysUpdate)
    : HBXMaskBugUndoRedoCommand(controller ? controller->doc() : nullptr, before, after, layerID, maskID, alwaysUpdate),
      mController(controller),
      mEngine(engine) {
  if (mController) mController->AddRef();
}

PCMaskBugUndoRedoCommand::~PCMaskBugUndoRedoCommand() {
  if (mController) mController->Release();
}

EEEffectsLayer* PCMaskBugUndoRedoCommand::layer() const {
  // The layer is looked up on each step and not kept, so one that has since left the model gives
  // null and the step ends after the framework's part.
  if (layerID() == EEEffectsLayer::kInvalidLayer || !mEngine || !mEngine->model()) return nullptr;
  return mEngine->model()->layerWithID(layerID());
}

bool PCMaskBugUndoRedoCommand::setBugMask(EEEffectsLayer* target, CFDictionaryRef model) {
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  if (!selector) return false;
  // No list is an empty mask.
  const bool read = !model || ZRImagingBugModelSelectorInitWithDictionary(selector, model) == 0;
  if (read) target->setBugMaskSelector(selector);
  // The local hold ends whether or not the list was read, so the layer must not rely on it.
  ZRImagingBugModelSelectorRelease(selector);
  return read;
}

void PCMaskBugUndoRedoCommand::undo() {
  HBXMaskBugUndoRedoCommand::undo();
  EEEffectsLayer* target = layer();
  if (!target) return;
  // The mask-bug tool is made if it was not yet, so that it follows the restored list.
  if (HBXDoc* d = doc())
    if (HBXToolManager* tools = d->toolManager()) tools->GetTool(kHBXPreviewerToolMaskBug);
  // An unreadable list leaves the layer's mask and flag as they were, and nothing is announced.
  if (!setBugMask(target, beforeBugModel())) return;
  target->setUserEditedBugMask(mUserEditedBugMask);
  updateLayer(target);
}

void PCMaskBugUndoRedoCommand::redo() {
  HBXMaskBugUndoRedoCommand::redo();
  if (EEEffectsLayer* target = layer()) {
    if (HBXDoc* d = doc())
      if (HBXToolManager* tools = d->toolManager()) tools->GetTool(kHBXPreviewerToolMaskBug);
    if (setBugMask(target, afterBugModel())) {
      // The old flag must be read before it is overwritten: a layer at false saves false here,
      // becomes true, and undo returns it to false.
      mUserEditedBugMask = target->userEditedBugMask();
      target->setUserEditedBugMask(true);
      updateLayer(target);
    }
  }
  // Cleared only after updateLayer, which still has to see that this was the first redo.
  mFirstRedo = false;
}

void PCMaskBugUndoRedoCommand::updateLayer(EEEffectsLayer* target) {
  // The first redo is the edit itself, whose preview is up to date already.
  if ((!mFirstRedo || alwaysUpdate()) && target->previewerIgnoresLayerMask() && mController) {
    (void)mController->targetLayerBounds();
    // The pair brackets no work of its own: it lets work still holding the controller's event lock
    // finish.
    mController->blockEvents(true);
    mController->blockEvents(false);
  }
  if (mController)
    if (PCEmitter* emitter = mController->emitter()) emitter->emitEffectChanged(target);
  if (mEngine) mEngine->dirtyAboveLayers(target->layerID(), true);
}

PCMaskBugCommandFactory::PCMaskBugCommandFactory(PCController* controller) : mController(controller) {
  if (mController) mController->AddRef();
}

PCMaskBugCommandFactory::~PCMaskBugCommandFactory() {
  if (mController) mController->Release();
}

QUndoCommand* PCMaskBugCommandFactory::createUndoRedoCommand() {
  // The command takes its own controller reference, so it can outlive this factory.
  return new PCMaskBugUndoRedoCommand(mController, mEngine, beforeBugModel(), afterBugModel(), layerID(), maskID(),
                                      flag());
}
