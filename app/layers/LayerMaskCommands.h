// The undo commands of a layer's masks: resetting, inverting and pasting. Each keeps a
// snapshot of the masks it changes, so undo pastes exactly those back.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <CoreFoundation/CFArray.h>

#include <QList>

class KLDoc;
class LayerUndoObject;

class ResetMaskCommand : public HBXUndoCommand {
 public:
  ResetMaskCommand(KLDoc* doc, LayerUndoObject* before);  // retained
  ~ResetMaskCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  LayerUndoObject* mBefore;
};

class InvertMaskCommand : public HBXUndoCommand {
 public:
  InvertMaskCommand(KLDoc* doc, LayerUndoObject* before);  // retained
  ~InvertMaskCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  LayerUndoObject* mBefore;
};

class PasteLayerMaskCommand : public HBXUndoCommand {
 public:
  PasteLayerMaskCommand(KLDoc* doc, const QList<int>& indexes, LayerUndoObject* copy);  // retained
  ~PasteLayerMaskCommand() override;
  int32_t result() const { return mResult; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  QList<int> mIndexes;
  LayerUndoObject* mCopy;
  CFMutableArrayRef mBefore = nullptr;  // snapshots of the layers before the paste
  int32_t mResult = 0;
};
