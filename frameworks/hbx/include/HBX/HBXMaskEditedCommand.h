// HBXMaskEditedCommand: undo and redo of a change to a layer mask, by its pixels before and
// after over the changed rectangle (whole 512-pixel tiles of the mask). It names its layer
// and mask by id and reaches its document through the document link of the tool that made
// it: undo and redo write only into that mask of that document, and when the document, the
// layer or the mask is gone they write nothing and refuse with 1016 (logged; lastResult).
//
// HBXMaskEditedCommandFactory: the factory a mask brush fills during a stroke: the target
// (document link, layer id, mask id) and the before and after masks (setBeforeMask and
// setAfterMask keep a reference, as the tile setters do). The command it makes is marked
// applied: the stroke already painted the mask, so the push's redo is skipped.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

#include <memory>

class HBX_EXPORT HBXMaskEditedCommand : public HBXToolUndoRedoCommand {
 public:
  // Both images (retained) must have the same bounds, inside the mask.
  HBXMaskEditedCommand(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID, __ZRImage* before,
                       __ZRImage* after, QUndoCommand* parent = nullptr);
  ~HBXMaskEditedCommand() override;

  int32_t maskID() const { return mMaskID; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  int32_t write(__ZRImage* pixels);

  std::shared_ptr<HBXDocLink> mLink;
  int32_t mMaskID;
  __ZRImage* mBefore;  // retained
  __ZRImage* mAfter;   // retained
};

class HBX_EXPORT HBXMaskEditedCommandFactory : public HBXToolImageTileUndoRedoCommandFactory {
 public:
  HBXMaskEditedCommandFactory() = default;

  void setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID);
  void setBeforeMask(__ZRImage* image) { setBeforeTile(image); }
  void setAfterMask(__ZRImage* image) { setAfterTile(image); }

  // The command for the stroke held (applied), then both masks are let go; null without
  // both masks or a target.
  QUndoCommand* createUndoRedoCommand() override;

  // The target set last.
  const std::shared_ptr<HBXDocLink>& link() const { return mLink; }
  int32_t layerID() const { return mLayerID; }
  int32_t maskID() const { return mMaskID; }

 private:
  std::shared_ptr<HBXDocLink> mLink;
  int32_t mLayerID = -1;
  int32_t mMaskID = -1;
};
