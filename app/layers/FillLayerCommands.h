// NewFillLayerCommand and EditFillLayerCommand: a colour-fill layer that the layers pane
// has already added or edited when it pushes the command. The first redo (which pushing
// runs) only notes that the change is there; undo takes it back and later redos repeat it.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

class KLDoc;
class KLLayer;

class NewFillLayerCommand : public HBXUndoCommand {
 public:
  NewFillLayerCommand(KLDoc* doc, int index, KLLayer* layer);
  ~NewFillLayerCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mIndex;
  KLLayer* mLayer;  // retained
  bool mDone = false;
};

class EditFillLayerCommand : public HBXUndoCommand {
 public:
  // `previous`, `previousMode` and `previousOpacity` are the layer's look before the edit;
  // the look after it is read from the layer now.
  EditFillLayerCommand(KLDoc* doc, int index, KLLayer* layer, __ZRImage* previous, ZRBlendMode previousMode,
                       int previousOpacity);
  ~EditFillLayerCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  void apply(__ZRImage* image, ZRBlendMode mode, int opacity);

  KLDoc* mDoc;
  int mIndex;
  KLLayer* mLayer;              // retained
  __ZRImage* mPrevious;         // retained
  ZRBlendMode mPreviousMode;
  int mPreviousOpacity;
  __ZRImage* mNext = nullptr;  // retained
  ZRBlendMode mNextMode;
  int mNextOpacity;
  bool mDone = false;
};
