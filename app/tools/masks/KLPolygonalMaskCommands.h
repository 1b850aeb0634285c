// The polygonal mask tool's undo steps: a corner, the close that stands for the corners, a
// cancel (pushed and undone at once, so nothing stays), and the fill of the mask. Each
// reaches its tool by pointer (nothing happens once the tool is gone); the fill writes only
// into the brush mask of its own layer in its own document.
#pragma once

#include <HBX/HBXPolygonalMaskCommands.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRGeometry.h>

#include <QPointer>

#include <vector>

class KLEmitter;
class KLPolygonalMaskToolCtrlr;

class AddPolygonPointCommand : public HBXToolUndoRedoCommand {
 public:
  AddPolygonPointCommand(KLPolygonalMaskToolCtrlr* tool, ZRPointF corner);
  // Undo then only moves the history's index: the corner stays (a close is taking over).
  void disableExecute() { mExecute = false; }

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  QPointer<KLPolygonalMaskToolCtrlr> mTool;
  ZRPointF mCorner;
  bool mExecute = true;
};

class ClosePolygonCommand : public HBXToolUndoRedoCommand {
 public:
  ClosePolygonCommand(KLPolygonalMaskToolCtrlr* tool, std::vector<ZRPointF> corners);

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  QPointer<KLPolygonalMaskToolCtrlr> mTool;
  std::vector<ZRPointF> mCorners;
  bool mFirstRedo = true;
};

class CancelPolygonCommand : public HBXCancelPolygonCommand {
 public:
  explicit CancelPolygonCommand(KLPolygonalMaskToolCtrlr* tool);

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  QPointer<KLPolygonalMaskToolCtrlr> mTool;
};

class PolygonalMaskCommand : public HBXPolygonalMaskCommand {
 public:
  // The work mask `after` (retained) is the result over its own rectangle: inside fills are
  // copied there, outside fills also set the rest of the mask (full, or with removeMode
  // the complement). `before` (retained, may be null: the layer had no brush mask).
  // `maskEdited` (may be null) is taken over; with it the mask's redraw is its, without it
  // a step asks `emitter` (which outlives the command) for the redraw.
  PolygonalMaskCommand(KLEmitter& emitter, KLPolygonalMaskToolCtrlr* tool, __ZRImage* before, __ZRImage* after,
                       std::vector<ZRPointF> corners, bool clickedInside, bool removeMode,
                       HBXMaskEditedCommand* maskEdited, bool flag);

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  KLEmitter& mEmitter;
  QPointer<KLPolygonalMaskToolCtrlr> mTool;
  bool mFirstRedo = true;
};
