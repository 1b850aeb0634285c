// The bases of the polygonal mask tool's undo commands.
//
// HBXCancelPolygonCommand: the step of a cancelled polygon; its subclass takes the corners
// away (redo) and clears the tool's polygon (undo).
//
// HBXPolygonalMaskCommand ("Line Mask Tool"): the step of a polygon's fill: the mask's
// pixels before and after (retained; either may be null), the polygon's corners (canvas
// points), whether the click was inside it, whether it removed from the mask, the mask
// edit's own command (owned: done and undone by the subclass with it) and a flag of the
// tool's. The tool hands it its document link and the layer and mask (setTarget), so that
// the subclass writes only into that mask of that document and refuses (1016) once either
// is gone. Main thread only.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <memory>
#include <vector>

class HBXMaskEditedCommand;

class HBX_EXPORT HBXCancelPolygonCommand : public HBXToolUndoRedoCommand {
 public:
  explicit HBXCancelPolygonCommand(QUndoCommand* parent = nullptr);
  ~HBXCancelPolygonCommand() override;
};

class HBX_EXPORT HBXPolygonalMaskCommand : public HBXToolUndoRedoCommand {
 public:
  HBXPolygonalMaskCommand(__ZRImage* before, __ZRImage* after, std::vector<ZRPointF> corners, bool clickedInside,
                          bool removeMode, HBXMaskEditedCommand* maskEdited, bool flag, QUndoCommand* parent = nullptr);
  ~HBXPolygonalMaskCommand() override;

  void setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID);
  // The document (null once the tool's link is cut or without one).
  HBXDoc* targetDoc() const { return mLink ? mLink->doc() : nullptr; }
  int32_t maskID() const { return mMaskID; }

  __ZRImage* beforeImage() const { return mBefore; }  // lent
  __ZRImage* afterImage() const { return mAfter; }    // lent
  const std::vector<ZRPointF>& corners() const { return mCorners; }
  bool clickedInside() const { return mClickedInside; }
  bool removeMode() const { return mRemoveMode; }
  HBXMaskEditedCommand* maskEditedCommand() const { return mMaskEdited; }  // lent
  bool flag() const { return mFlag; }

 private:
  __ZRImage* mBefore;  // retained
  __ZRImage* mAfter;   // retained
  std::vector<ZRPointF> mCorners;
  bool mClickedInside;
  bool mRemoveMode;
  HBXMaskEditedCommand* mMaskEdited;  // owned
  bool mFlag;
  std::shared_ptr<HBXDocLink> mLink;
  int32_t mMaskID = -1;
};
