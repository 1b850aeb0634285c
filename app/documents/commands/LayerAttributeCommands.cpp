/*
 * Changes a layer's visibility, blend mode or opacity and changes it back. Each constructor
 * records the ids of its layers beside their indexes, and each redo and undo checks them through
 * expect before calling the document, so a failed check changes nothing. Blend mode and opacity
 * are read from the document during the redo, which must therefore come before the undo that uses
 * them.
 */
#include "LayerAttributeCommands.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <QCoreApplication>

SetLayerVisibleCommand::SetLayerVisibleCommand(KLDoc* doc, int index, bool visible)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", visible ? "Show Layer" : "Hide Layer")),
      mIndex(index),
      mID(idAt(index)),
      mVisible(visible) {}

void SetLayerVisibleCommand::redoLayers() {
  if (expect(mIndex, mID, "SetLayerVisibleCommand::redo()")) mDoc->DoShowLayer(mIndex, mVisible, -1, true);
}

void SetLayerVisibleCommand::undoLayers() {
  if (expect(mIndex, mID, "SetLayerVisibleCommand::undo()")) mDoc->DoShowLayer(mIndex, !mVisible, -1, true);
}

BlendLayerCommand::BlendLayerCommand(KLDoc* doc, int index, ZRBlendMode mode)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Blending Change")),
      mIndex(index),
      mID(idAt(index)),
      mMode(mode) {}

void BlendLayerCommand::redoLayers() {
  if (!expect(mIndex, mID, "BlendLayerCommand::redo()")) return;
  // Read on each redo, so undo returns to the mode found just before the latest one.
  mWas = mDoc->GetLayerBlendMode(mIndex);
  mDoc->DoBlendLayer(mIndex, mMode, true, false);
}

void BlendLayerCommand::undoLayers() {
  if (expect(mIndex, mID, "BlendLayerCommand::undo()")) mDoc->DoBlendLayer(mIndex, mWas, true, false);
}

OpacifyLayersCommand::OpacifyLayersCommand(KLDoc* doc, const QList<int>& indexes, int opacity,
                                           ZRPreviewDisplayModeFacet facet)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Opacity Change")),
      mIndexes(indexes),
      mIDs(idsAt(indexes)),
      mOpacity(opacity),
      mFacet(facet) {}

void OpacifyLayersCommand::redoLayers() {
  if (!expect(mIndexes, mIDs, "OpacifyLayersCommand::redo()")) return;
  // The document's own opacity (not a facet's), so a drag shown in the preview only is not
  // taken for the value before the change.
  mWas.clear();
  // Both lists are built in the order of mIndexes, one entry each. With indexes {0, 2} at 80 and
  // 30 percent and a new value of 50, mWas is {80, 30} and opacities {50, 50}.
  QList<int> opacities;
  for (int index : mIndexes) {
    KLLayer* layer = mDoc->GetLayer(index);
    mWas.append(layer != nullptr ? layer->getLayerOpacity() : 0);
    opacities.append(mOpacity);
  }
  mDoc->DoOpacifyLayers(mIndexes, opacities, true, false, mFacet);
}

void OpacifyLayersCommand::undoLayers() {
  if (!expect(mIndexes, mIDs, "OpacifyLayersCommand::undo()")) return;
  mDoc->DoOpacifyLayers(mIndexes, mWas, true, false, mFacet);
  // The saved values serve one undo; the next redo collects them afresh.
  mWas.clear();
}
