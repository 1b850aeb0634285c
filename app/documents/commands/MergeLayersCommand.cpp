/*
 * Merges several layers into one and can swap the merged layer and its sources back and forth. The
 * first redo lets the document build the merged layer; undo removes it and puts the sources back,
 * and later redos reuse the same object. The command holds references to the sources and the
 * merged layer, because whichever side is out of the document would otherwise have no secure
 * owner. Drawing is off during each swap, so half-changed lists are not shown.
 */
#include "MergeLayersCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <HBX/HBXTypes.h>
#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr ZRPreviewDisplayModeFacet kFacets[kZRPreviewFacetCount] = {
    kZRPreviewFacetSingle, kZRPreviewFacetBeforeLeftRight, kZRPreviewFacetBeforeTopBottom,
    kZRPreviewFacetAfterLeftRight, kZRPreviewFacetAfterTopBottom};

QList<int> sortedUnique(QList<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

}  // namespace

MergeLayersCommand::MergeLayersCommand(KLDoc* doc, const QList<int>& indexes)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Merge Layers")), mIndexes(sortedUnique(indexes)) {
  mIDs = idsAt(mIndexes);
  // An index without a layer adds no source, which leaves mSources shorter than mIndexes; redo
  // refuses to run on such a mismatch.
  for (int index : mIndexes)
    if (KLLayer* layer = doc->GetLayerAtIndex(index)) {
      layer->AddRef();
      mSources.append(layer);
    }
}

MergeLayersCommand::~MergeLayersCommand() {
  for (KLLayer* layer : mSources) layer->Release();
  if (mMerged != nullptr) mMerged->Release();
}

void MergeLayersCommand::redoLayers() {
  if (mIndexes.isEmpty() || mSources.size() != mIndexes.size()) {
    fail(kZRBadArgumentErr, "MergeLayersCommand::redo()", true);
    return;
  }
  if (!expect(mIndexes, mIDs, "MergeLayersCommand::redo()")) return;
  mFacetVisibility.clear();
  ZRBlendMode mode = HBXFourCC("norm");
  for (KLLayer* layer : mSources) {
    std::array<bool, kZRPreviewFacetCount> shown{};
    for (int f = 0; f < kZRPreviewFacetCount; ++f) shown[f] = layer->IsVisible(kFacets[f]);
    mFacetVisibility.append(shown);
    // The last visible source in ascending order decides the blend mode. With sources at 1, 2 and
    // 4 and layer 4 hidden, the mode of layer 2 is taken; with none visible it stays "norm".
    if (layer->GetVisible()) mode = layer->GetBlendMode();
  }
  mDoc->setDrawingEnabled(false);
  if (mMerged != nullptr) {
    // Again after an undo: the same merged layer replaces the sources.
    for (int i = static_cast<int>(mIndexes.size()) - 1; i >= 0; --i)
      mDoc->DoDeleteLayer(mSources.at(i), mIndexes.at(i), true);
    mDoc->DoAddLayer(mMerged, mMergedIndex, true, 1);
  } else {
    KLLayer* merged = nullptr;
    const int32_t result = mDoc->DoMergeLayers(mSources, mIndexes, true, merged);
    if (result != 0 || merged == nullptr) {
      // Drawing must be turned on again on this way out too, or the view would stay frozen.
      mDoc->setDrawingEnabled(true);
      // The document logged the merge's failure and left its layers as they were.
      fail(result != 0 ? result : kZRNoResultErr, "MergeLayersCommand::redo()", result == 0);
      return;
    }
    merged->AddRef();
    mMerged = merged;
    mMergedID = merged->GetLayerID();
    // Asked from the document, as undo and later redos need the place the merged layer really got.
    mMergedIndex = mDoc->indexOfLayer(merged);
    mMerged->SetBlendMode(mode, false);
  }
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(4);
}

void MergeLayersCommand::undoLayers() {
  if (!expect(mMergedIndex, mMergedID, "MergeLayersCommand::undo()")) return;
  mDoc->setDrawingEnabled(false);
  // The merged layer goes first, so that the recorded indexes fit the list again while the sources
  // are added.
  mDoc->DoDeleteLayer(mMerged, mMergedIndex, true);
  // In ascending order: each source goes back above the ones below it.
  for (int i = 0; i < mSources.size(); ++i) {
    KLLayer* layer = mSources.at(i);
    mDoc->DoAddLayer(layer, mIndexes.at(i), false, 1);
    // Visibility is restored for each facet separately, from the values the last redo saved.
    for (int f = 0; f < kZRPreviewFacetCount; ++f) layer->SetIsVisible(mFacetVisibility.at(i)[f], kFacets[f], true);
  }
  if (mDoc->hasPreview()) mDoc->services().emitter().emitLayersAdded(mDoc->docID(), mIndexes, true);
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(4);
}
