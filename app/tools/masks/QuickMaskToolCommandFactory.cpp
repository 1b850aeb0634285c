/*
 * Collects what one run changed and turns it into a QuickMaskCommand. Both paths of
 * createUndoRedoCommand drop the collected data, so nothing of one run carries over into the next,
 * while the link, layer and tool stay set.
 */
#include "QuickMaskToolCommandFactory.h"

#include "KLQuickMaskToolCtrlr.h"
#include "QuickMaskCommand.h"

#include <HBX/HBXMaskEditedCommand.h>

QuickMaskToolCommandFactory::~QuickMaskToolCommandFactory() { delete mMaskEdited; }

void QuickMaskToolCommandFactory::setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID,
                                            KLQuickMaskToolCtrlr* tool) {
  mLink = std::move(link);
  mLayerID = layerID;
  mTool = tool;
}

void QuickMaskToolCommandFactory::setMaskEditedCommand(HBXMaskEditedCommand* command) {
  if (command == mMaskEdited) return;
  delete mMaskEdited;
  mMaskEdited = command;
}

QUndoCommand* QuickMaskToolCommandFactory::createUndoRedoCommand() {
  if (!mLink || mLayerID < 0) {
    clear();
    return nullptr;
  }
  auto* command = new QuickMaskCommand(mEmitter, mLink, mLayerID, mTool, beforeTile(), afterTile(), mBeforeLabels, mAfterLabels,
                                       mMaskEdited, mWasReady, mKeepMaskOnUndo);
  mMaskEdited = nullptr;
  clear();
  return command;
}

void QuickMaskToolCommandFactory::clear() {
  clearTiles();
  // Drops only the factory's own reference: the matrices are reference counted, so the command's
  // copies keep the labels alive.
  mBeforeLabels.release();
  mAfterLabels.release();
  setMaskEditedCommand(nullptr);
  mWasReady = false;
  mKeepMaskOnUndo = false;
}
