// The undo commands of a layer's visibility, blend mode and opacity: each keeps what the
// layers had before, so undo puts exactly that back.
#pragma once

#include "KLLayerCommand.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QList>

class SetLayerVisibleCommand : public KLLayerCommand {
 public:
  // "Show Layer" or "Hide Layer"; shows or hides the layer in every facet and in the file.
  SetLayerVisibleCommand(KLDoc* doc, int index, bool visible);

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mIndex;
  int32_t mID;
  bool mVisible;
};

class BlendLayerCommand : public KLLayerCommand {
 public:
  // "Blending Change".
  BlendLayerCommand(KLDoc* doc, int index, ZRBlendMode mode);

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mIndex;
  int32_t mID;
  ZRBlendMode mMode;
  ZRBlendMode mWas = 0;
};

class OpacifyLayersCommand : public KLLayerCommand {
 public:
  // "Opacity Change": every listed layer takes `opacity` (percent) in the facets.
  OpacifyLayersCommand(KLDoc* doc, const QList<int>& indexes, int opacity, ZRPreviewDisplayModeFacet facet);

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  QList<int> mIndexes;
  QList<int32_t> mIDs;
  int mOpacity;
  ZRPreviewDisplayModeFacet mFacet;
  QList<int> mWas;  // the document opacities before the redo
};
