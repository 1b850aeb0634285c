// RefineBrushCommand ("Refine Brush"): undo and redo of one refine stroke: the target
// layer's brush mask before and after it and, with colour decontamination, the layer's
// pixels before and after. It names its document through the tool's document link and its
// layer by id; once either is gone it changes nothing (1016, lastResult). The mask-edited
// command it may carry (owned) is undone and redone with it and then does the mask's redraw.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

#include <QPointer>

#include <memory>

class HBXMaskEditedCommand;
class KLEmitter;
class KLRefineBrushToolCtrlr;

class RefineBrushCommand : public HBXToolUndoRedoCommand {
 public:
  // Every image is retained; the layer images may be null (no decontamination), the before
  // mask too (the stroke made the mask). `maskEdited` (may be null) is taken over. Without
  // it a step asks `emitter` (which outlives the command) for the redraw.
  RefineBrushCommand(KLEmitter& emitter, std::shared_ptr<HBXDocLink> link, int32_t layerID, KLRefineBrushToolCtrlr* tool,
                     __ZRImage* beforeLayer, __ZRImage* afterLayer, __ZRImage* beforeMask, __ZRImage* afterMask,
                     HBXMaskEditedCommand* maskEdited = nullptr);
  ~RefineBrushCommand() override;

  // The mask's own step over the changed tiles (lent), or null.
  HBXMaskEditedCommand* maskEditedCommand() const { return mMaskEdited.get(); }

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  int32_t apply(__ZRImage* layerPixels, __ZRImage* maskPixels, bool fillWithoutMask);

  KLEmitter& mEmitter;
  std::shared_ptr<HBXDocLink> mLink;
  QPointer<KLRefineBrushToolCtrlr> mTool;
  __ZRImage* mBeforeLayer;
  __ZRImage* mAfterLayer;
  __ZRImage* mBeforeMask;
  __ZRImage* mAfterMask;
  std::unique_ptr<HBXMaskEditedCommand> mMaskEdited;
  bool mFirstRedo = true;
};
