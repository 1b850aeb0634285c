// NewFillLayerCommand and EditFillLayerCommand: a colour-fill layer that the layers pane
// has already added or edited when it pushes the command. The first redo (which pushing
// runs) only notes that the change is there; undo takes it back and later redos repeat it.
#pragma once

#include "KLLayerCommand.h"

#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

class NewFillLayerCommand : public KLLayerCommand {
 public:
  // "New Color Fill Layer".
  NewFillLayerCommand(KLDoc* doc, int index, KLLayer* layer);
  ~NewFillLayerCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mIndex;
  KLLayer* mLayer;  // retained
  int32_t mID;
  bool mDone = false;
};

class EditFillLayerCommand : public KLLayerCommand {
 public:
  // "Edit Color Fill Layer". `previous`, `previousMode` and `previousOpacity` are the
  // layer's look before the edit; the look after it is read from the layer now.
  EditFillLayerCommand(KLDoc* doc, int index, KLLayer* layer, __ZRImage* previous, ZRBlendMode previousMode,
                       int previousOpacity);
  ~EditFillLayerCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  void apply(__ZRImage* image, ZRBlendMode mode, int opacity);

  int mIndex;
  KLLayer* mLayer;              // retained
  int32_t mID;
  __ZRImage* mPrevious;         // retained
  ZRBlendMode mPreviousMode;
  int mPreviousOpacity;
  __ZRImage* mNext = nullptr;  // retained
  ZRBlendMode mNextMode;
  int mNextOpacity;
  bool mDone = false;
};
