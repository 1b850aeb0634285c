/*
 * Undo commands for the polygonal mask tool, both built with -1 as the layer ID. The polygon
 * command holds references to its two images and owns the nested mask edit passed to it.
 */
#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXPolygonalMaskCommands.h>

#include <ZRCore/ZRImage.h>

#include <QCoreApplication>

HBXCancelPolygonCommand::HBXCancelPolygonCommand(QUndoCommand* parent)
    : HBXToolUndoRedoCommand(QCoreApplication::translate("QObject", "Cancel Polygon"), -1, parent) {}

HBXCancelPolygonCommand::~HBXCancelPolygonCommand() = default;

HBXPolygonalMaskCommand::HBXPolygonalMaskCommand(__ZRImage* before, __ZRImage* after, std::vector<ZRPointF> corners,
                                                 bool clickedInside, bool removeMode, HBXMaskEditedCommand* maskEdited,
                                                 bool flag, QUndoCommand* parent)
    : HBXToolUndoRedoCommand(QCoreApplication::translate("QObject", "Line Mask Tool"), -1, parent),
      mBefore(before ? ZRImageRetain(before) : nullptr),
      mAfter(after ? ZRImageRetain(after) : nullptr),
      mCorners(std::move(corners)),
      mClickedInside(clickedInside),
      mRemoveMode(removeMode),
      mMaskEdited(maskEdited),
      mFlag(flag) {}

HBXPolygonalMaskCommand::~HBXPolygonalMaskCommand() {
  // The nested command is deleted here, so nothing else may delete it, such as an undo stack it
  // was also pushed to. Null is fine.
  delete mMaskEdited;
  if (mBefore) ZRImageRelease(mBefore);
  if (mAfter) ZRImageRelease(mAfter);
}

// Replaces the -1 given at construction, so it has to run before anything relies on the layer ID.
void HBXPolygonalMaskCommand::setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID) {
  mLink = std::move(link);
  setLayerID(layerID);
  mMaskID = maskID;
}
