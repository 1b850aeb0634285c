/*
 * Holds the images of one refine stroke until createUndoRedoCommand builds a RefineBrushCommand
 * from them. The masks sit in the inherited tiles and the layer images in retained fields of its
 * own. The new command retains all four images itself, so clear can release the factory's
 * references straight afterwards.
 */
#include "RefineBrushCommandFactory.h"

#include "KLRefineBrushToolCtrlr.h"
#include "RefineBrushCommand.h"

#include <HBX/HBXMaskEditedCommand.h>

#include <ZRCore/ZRImage.h>

namespace {

// Keeps one reference per field: the new image is retained before the former one is released, and
// passing null just empties the field.
void replace(__ZRImage*& kept, __ZRImage* image) {
  if (image == kept) return;
  if (image != nullptr) ZRImageRetain(image);
  if (kept != nullptr) ZRImageRelease(kept);
  kept = image;
}

}  // namespace

RefineBrushCommandFactory::~RefineBrushCommandFactory() { clear(); }

void RefineBrushCommandFactory::setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID,
                                          KLRefineBrushToolCtrlr* tool) {
  mLink = std::move(link);
  mLayerID = layerID;
  mTool = tool;
}

void RefineBrushCommandFactory::setBeforeImage(__ZRImage* image) { replace(mBeforeImage, image); }
void RefineBrushCommandFactory::setAfterImage(__ZRImage* image) { replace(mAfterImage, image); }

void RefineBrushCommandFactory::setMaskEditedCommand(HBXMaskEditedCommand* command) {
  if (command == mMaskEdited) return;
  delete mMaskEdited;
  mMaskEdited = command;
}

QUndoCommand* RefineBrushCommandFactory::createUndoRedoCommand() {
  // A stroke always leaves the mask it refined: without it there is nothing to redo.
  if (!mLink || mLayerID < 0 || afterTile() == nullptr) {
    clear();
    return nullptr;
  }
  auto* command = new RefineBrushCommand(mEmitter, mLink, mLayerID, mTool, mBeforeImage, mAfterImage, beforeTile(), afterTile(),
                                         mMaskEdited);
  // The command owns it now; clear would delete it if the pointer were still set.
  mMaskEdited = nullptr;
  clear();
  return command;
}

void RefineBrushCommandFactory::clear() {
  clearTiles();
  replace(mBeforeImage, nullptr);
  replace(mAfterImage, nullptr);
  setMaskEditedCommand(nullptr);
}
