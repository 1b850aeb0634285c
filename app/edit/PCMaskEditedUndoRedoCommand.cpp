#include "PCMaskEditedUndoRedoCommand.h"

#include "PCController.h"
#include "PCEmitter.h"

#include <HBX/EEEffectsLayer.h>
#include <HBX/EEModel.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXEffectsEngine.h>

namespace {

// How a layer's change is announced to the document: the image changed as a whole, the
// mask as the stroke left it; the refresh redraws both.
constexpr HBXPixelsChangedOptions kImageChanged = 0;
constexpr HBXPixelsChangedOptions kMaskChanged = 1;
constexpr uint32_t kRefreshLayerAndMask = 10;

}  // namespace

PCMaskEditedUndoRedoCommand::PCMaskEditedUndoRedoCommand(PCController* controller, HBXEffectsEngine* engine,
                                                         std::shared_ptr<HBXDocLink> link, int32_t layerID,
                                                         int32_t maskID, __ZRImage* maskBefore, __ZRImage* maskAfter)
    : HBXMaskEditedCommand(std::move(link), layerID, maskID, maskBefore, maskAfter),
      mController(controller),
      mEngine(engine),
      mDoc(controller ? controller->doc() : nullptr) {
  if (mController) mController->AddRef();
}

PCMaskEditedUndoRedoCommand::~PCMaskEditedUndoRedoCommand() {
  if (mController) mController->Release();
}

EEEffectsLayer* PCMaskEditedUndoRedoCommand::layer() const {
  if (!mEngine || !mEngine->model()) return nullptr;
  return mEngine->model()->layerWithID(layerID());
}

void PCMaskEditedUndoRedoCommand::redoCommand() {
  if (layerID() == EEEffectsLayer::kInvalidLayer) return;
  const bool painted = mFirstRedo;
  mFirstRedo = false;
  if (!painted) {
    HBXMaskEditedCommand::redoCommand();
    if (lastResult() != 0) return;  // logged by the framework
  }
  EEEffectsLayer* target = layer();
  if (!target) return;
  mUserEditedBrushMask = target->userEditedBrushMask();
  target->setUserEditedBrushMask(true);
  updateLayer(target);
}

void PCMaskEditedUndoRedoCommand::undoCommand() {
  if (layerID() == EEEffectsLayer::kInvalidLayer) return;
  // Undone before its first redo ran, the stroke is undone all the same: a later redo
  // writes its pixels.
  mFirstRedo = false;
  HBXMaskEditedCommand::undoCommand();
  if (lastResult() != 0) return;  // logged by the framework
  EEEffectsLayer* target = layer();
  if (!target) return;
  target->setUserEditedBrushMask(mUserEditedBrushMask);
  updateLayer(target);
}

void PCMaskEditedUndoRedoCommand::updateLayer(EEEffectsLayer* target) {
  if (target->previewerIgnoresLayerMask()) {
    // The previewer draws the layer without its mask: nothing to draw again, but work
    // still holding the controller's event lock finishes before the step returns.
    if (mController) {
      mController->blockEvents(true);
      mController->blockEvents(false);
    }
  } else if (mDoc) {
    mDoc->setDrawingEnabled(false);
    target->update();
    const ZRRect bounds = mDoc->layerBounds(layerID());
    mDoc->layerImagePixelsChanged(layerID(), bounds, kImageChanged);
    mDoc->layerMaskPixelsChanged(layerID(), target->maskIndex(), bounds, kMaskChanged);
    mDoc->setDrawingEnabled(true);
    mDoc->refresh(kRefreshLayerAndMask);
  }
  if (mController)
    if (PCEmitter* emitter = mController->emitter()) emitter->emitEffectChanged(target);
  if (mEngine) mEngine->dirtyAboveLayers(layerID(), true);
}

PCMaskEditedCommandFactory::PCMaskEditedCommandFactory(PCController* controller) : mController(controller) {
  if (mController) mController->AddRef();
}

PCMaskEditedCommandFactory::~PCMaskEditedCommandFactory() {
  if (mController) mController->Release();
}

QUndoCommand* PCMaskEditedCommandFactory::createUndoRedoCommand() {
  if (!link() || !beforeTile() || !afterTile()) return nullptr;
  // Not marked applied: the command's first redo marks and refreshes the layer, and
  // knows itself not to write the pixels the stroke painted.
  auto* command =
      new PCMaskEditedUndoRedoCommand(mController, mEngine, link(), layerID(), maskID(), beforeTile(), afterTile());
  clearTiles();
  return command;
}
