// MergeLayersCommand: "Merge Layers" merges layers of its document into one layer at the
// first index; undo takes the merged layer out and puts the sources back at their indexes,
// each with the visibility it had in every display facet. Redo after an undo puts the same
// merged layer back (it keeps its id and pixels) instead of merging again.
//
// The merged layer takes the blend mode of the last listed layer that is visible in the
// file ('norm' when none is).
//
// A failure (of the merge or a layer not where the command expects it) is logged once and
// latches the command: its later undo and redo do nothing.
#pragma once

#include "KLLayerCommand.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <array>

class MergeLayersCommand : public KLLayerCommand {
 public:
  // The indexes are sorted and freed of repeats.
  MergeLayersCommand(KLDoc* doc, const QList<int>& indexes);
  ~MergeLayersCommand() override;
  int32_t result() const { return error(); }
  // Where the merged layer went (-1 before the first merge).
  int mergedIndex() const { return mMergedIndex; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  QList<int> mIndexes;
  QList<int32_t> mIDs;
  QList<KLLayer*> mSources;  // retained, in list order
  // Per source, its visibility in each display facet (1, 2, 4, 8, 16).
  QList<std::array<bool, kZRPreviewFacetCount>> mFacetVisibility;
  KLLayer* mMerged = nullptr;  // retained once made
  int32_t mMergedID = -1;
  int mMergedIndex = -1;
};
