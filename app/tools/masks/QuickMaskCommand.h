// QuickMaskCommand: undo and redo of one quick mask run: the brush mask of its layer before
// and after the run (a run on a layer without a brush mask undoes to a full mask, the state
// of a new one), and the tool's labels before and after. It names its document through the
// tool's document link and its layer by id, and its tool by pointer: when the document, the
// layer or the tool is gone it changes nothing there.
//
// The mask-edited command it may carry (owned) is undone and redone with it and then does
// the mask's redraw.
//
// A command of Reset or Invert keeps the mask on undo: the Layers controller's own commands
// of the same macro restore the masks; this one restores only the labels.
#pragma once

#include <HBX/HBXDocLink.h>
#include <HBX/HBXToolUndoRedoCommand.h>

#include <ZRCore/ZRImageTypes.h>

#include <opencv2/core.hpp>

#include <QPointer>

#include <memory>

class HBXMaskEditedCommand;
class KLEmitter;
class KLQuickMaskToolCtrlr;

class QuickMaskCommand : public HBXToolUndoRedoCommand {
 public:
  // Both images are retained (either may be null: no mask before the run; a labels-only
  // command). The matrices share the data handed in; `maskEdited` (may be null) is taken over.
  // Without `maskEdited` a step asks `emitter` (which outlives the command) for the redraw.
  QuickMaskCommand(KLEmitter& emitter, std::shared_ptr<HBXDocLink> link, int32_t layerID, KLQuickMaskToolCtrlr* tool, __ZRImage* before,
                   __ZRImage* after, const cv::Mat& beforeLabels, const cv::Mat& afterLabels,
                   HBXMaskEditedCommand* maskEdited, bool wasReady, bool keepMaskOnUndo);
  ~QuickMaskCommand() override;

  // The mask's own step over the changed tiles (lent), or null.
  HBXMaskEditedCommand* maskEditedCommand() const { return mMaskEdited.get(); }

 protected:
  void undoCommand() override;
  void redoCommand() override;

 private:
  // The mask's pixels from `image`, or the full value without one. 0 or a code.
  int32_t writeMask(__ZRImage* image, bool makeWhenMissing);

  KLEmitter& mEmitter;
  std::shared_ptr<HBXDocLink> mLink;
  QPointer<KLQuickMaskToolCtrlr> mTool;
  __ZRImage* mBefore;  // retained or null
  __ZRImage* mAfter;   // retained or null
  cv::Mat mBeforeLabels;
  cv::Mat mAfterLabels;
  std::unique_ptr<HBXMaskEditedCommand> mMaskEdited;
  bool mWasReady;
  bool mKeepMaskOnUndo;
  bool mFirstRedo = true;
};
