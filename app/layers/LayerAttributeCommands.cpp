/*
 * Applies visibility, blend mode and opacity changes to layers as undoable steps. Each redo first
 * reads the present value from the document and then sets the new one; undo sets the value read.
 * Layers are addressed by index, so a command relies on the indexes meaning the same layers
 * whenever it runs.
 */
#include "LayerAttributeCommands.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <QCoreApplication>

SetLayerVisibleCommand::SetLayerVisibleCommand(KLDoc* doc, int index, bool visible)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", visible ? "Show Layer" : "Hide Layer"), -1),
      mDoc(doc),
      mIndex(index),
      mVisible(visible) {}

void SetLayerVisibleCommand::redoCommand() {
  // Read at each redo rather than in the constructor, and before the change, which would overwrite
  // it.
  mWas = mDoc->IsLayerVisible(mIndex);
  mDoc->DoShowLayer(mIndex, mVisible, 1, true);
}

void SetLayerVisibleCommand::undoCommand() { mDoc->DoShowLayer(mIndex, mWas, 1, true); }

BlendLayerCommand::BlendLayerCommand(KLDoc* doc, int index, ZRBlendMode mode)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Blend Mode"), -1), mDoc(doc), mIndex(index), mMode(mode) {}

void BlendLayerCommand::redoCommand() {
  mWas = mDoc->GetLayerBlendMode(mIndex);
  mDoc->DoBlendLayer(mIndex, mMode, true, false);
}

void BlendLayerCommand::undoCommand() { mDoc->DoBlendLayer(mIndex, mWas, true, false); }

OpacifyLayersCommand::OpacifyLayersCommand(KLDoc* doc, const QList<int>& indexes, int opacity,
                                           ZRPreviewDisplayModeFacet facet)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Opacity"), -1),
      mDoc(doc),
      mIndexes(indexes),
      mOpacity(opacity),
      mFacet(facet) {}

void OpacifyLayersCommand::redoCommand() {
  // Redo can run again after an undo; without clearing, mWas would grow and no longer match
  // mIndexes position by position. Setting layers 2 and 5 from 40 and 80 to 60 keeps {40, 80} and
  // passes {60, 60}.
  mWas.clear();
  QList<int> opacities;
  for (int index : mIndexes) {
    mWas.append(mDoc->GetLayerOpacity(index));
    opacities.append(mOpacity);
  }
  mDoc->DoOpacifyLayers(mIndexes, opacities, true, false, mFacet);
}

void OpacifyLayersCommand::undoCommand() { mDoc->DoOpacifyLayers(mIndexes, mWas, true, false, mFacet); }
