// The undo commands of a layer's masks: resetting, inverting and pasting. Each keeps a
// snapshot of the masks it changes, so undo pastes exactly those back (the paste builds the
// new masks first and swaps them in only when all are made).
#pragma once

#include "KLLayerCommand.h"

#include <CoreFoundation/CFArray.h>

class LayerUndoObject;

class ResetMaskCommand : public KLLayerCommand {
 public:
  // "Reset Mask" (the same text in every language).
  ResetMaskCommand(KLDoc* doc, LayerUndoObject* before);  // retained
  ~ResetMaskCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  LayerUndoObject* mBefore;
};

class InvertMaskCommand : public KLLayerCommand {
 public:
  // "Invert Mask". Each invert and each undo of it also toggles the masking brush between
  // painting in and out, so the brush keeps working on the same side of the mask.
  InvertMaskCommand(KLDoc* doc, LayerUndoObject* before);  // retained
  ~InvertMaskCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  LayerUndoObject* mBefore;
};

class PasteLayerMaskCommand : public KLLayerCommand {
 public:
  // "Paste Mask": the copied masks onto every listed layer; the targets' own masks are
  // snapshotted now.
  PasteLayerMaskCommand(KLDoc* doc, const QList<int>& indexes, LayerUndoObject* copy);  // retained
  ~PasteLayerMaskCommand() override;
  // The result of the last redo.
  int32_t result() const { return mResult; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  bool targetsInPlace(const char* where);
  void showTargets();

  LayerUndoObject* mCopy;
  CFMutableArrayRef mBefore = nullptr;  // snapshots of the target layers
  int32_t mResult = 0;
};
