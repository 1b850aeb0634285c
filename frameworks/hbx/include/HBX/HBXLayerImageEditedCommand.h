// HBXLayerImageEditedCommand: undo and redo of a change to a layer's pixels (a clone
// stroke), by the pixels before and after over the changed rectangle (whole 512-pixel tiles
// of the layer). It names its layer by id and reaches its document through the document
// link of the tool that made it: undo and redo write only into that layer of that document,
// and when the document or the layer is gone, or the layer's image no longer holds the
// rectangle with the same depth and planes, they write nothing and refuse with 1016 (logged;
// lastResult).
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

#include <memory>

class HBX_EXPORT HBXLayerImageEditedCommand : public HBXToolUndoRedoCommand {
 public:
  // Both images (retained) must have the same bounds, depth and planes.
  HBXLayerImageEditedCommand(const QString& text, std::shared_ptr<HBXDocLink> link, int32_t layerID, __ZRImage* before,
                             __ZRImage* after, QUndoCommand* parent = nullptr);
  ~HBXLayerImageEditedCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  int32_t write(__ZRImage* pixels);

  std::shared_ptr<HBXDocLink> mLink;
  __ZRImage* mBefore;  // retained
  __ZRImage* mAfter;   // retained
};
