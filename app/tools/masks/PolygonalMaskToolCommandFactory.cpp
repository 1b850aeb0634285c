/*
 * Gathers the data of one fill through its setters and hands it to a new PolygonalMaskCommand. The
 * setters must run before createUndoRedoCommand, because both of its paths end in clear. The link,
 * layer, mask and tool are not touched by clear, so the target holds until the next setTarget.
 */
#include "PolygonalMaskToolCommandFactory.h"

#include "KLPolygonalMaskCommands.h"
#include "KLPolygonalMaskToolCtrlr.h"

#include <HBX/HBXMaskEditedCommand.h>

PolygonalMaskToolCommandFactory::~PolygonalMaskToolCommandFactory() { delete mMaskEdited; }

void PolygonalMaskToolCommandFactory::setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID,
                                                KLPolygonalMaskToolCtrlr* tool) {
  mLink = std::move(link);
  mLayerID = layerID;
  mMaskID = maskID;
  mTool = tool;
}

void PolygonalMaskToolCommandFactory::setMaskEditedCommand(HBXMaskEditedCommand* command) {
  if (command == mMaskEdited) return;
  delete mMaskEdited;
  mMaskEdited = command;
}

QUndoCommand* PolygonalMaskToolCommandFactory::createUndoRedoCommand() {
  if (!mLink || mLayerID < 0) {
    clear();
    return nullptr;
  }
  auto* command = new PolygonalMaskCommand(mEmitter, mTool, beforeTile(), afterTile(), std::move(mCorners), mClickedInside,
                                           mRemoveMode, mMaskEdited, mFlag);
  // Must come before clear, which would otherwise delete the mask-edited command that the new
  // command now owns.
  mMaskEdited = nullptr;
  command->setTarget(mLink, mLayerID, mMaskID);
  clear();
  return command;
}

void PolygonalMaskToolCommandFactory::clear() {
  clearTiles();
  setMaskEditedCommand(nullptr);
  mCorners.clear();
  mClickedInside = false;
  mRemoveMode = false;
  mFlag = false;
}
