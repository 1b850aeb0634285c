// The undo commands of a layer's visibility, blend mode and opacity: each keeps what the
// layers had before, so undo puts exactly that back.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <QList>

class KLDoc;

class SetLayerVisibleCommand : public HBXUndoCommand {
 public:
  SetLayerVisibleCommand(KLDoc* doc, int index, bool visible);

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mIndex;
  bool mVisible;
  bool mWas = true;
};

class BlendLayerCommand : public HBXUndoCommand {
 public:
  BlendLayerCommand(KLDoc* doc, int index, ZRBlendMode mode);

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mIndex;
  ZRBlendMode mMode;
  ZRBlendMode mWas = 0;
};

class OpacifyLayersCommand : public HBXUndoCommand {
 public:
  OpacifyLayersCommand(KLDoc* doc, const QList<int>& indexes, int opacity, ZRPreviewDisplayModeFacet facet);

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  QList<int> mIndexes;
  int mOpacity;
  ZRPreviewDisplayModeFacet mFacet;
  QList<int> mWas;
};
