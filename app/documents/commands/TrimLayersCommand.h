// TrimLayersCommand: cuts each of a document's chosen layers to one rectangle ("Trim
// Layer"). The rectangle is the trim box rounded to whole pixels: its corner truncated, its
// size rounded. Redo burns each layer's mask bugs into its brush mask, then cuts every
// layer and its masks to its intersection with the rectangle; undo puts every layer's own
// image, bounds, masks and bug models back.
//
// All or nothing: when any layer fails, every layer is as it was and the command is
// latched (error()); a first redo that fails makes the command obsolete, so the stack keeps
// no step that did nothing. Bound to the document that made it and to the layers' ids.
#pragma once

#include "KLLayerCommand.h"
#include "KLLayerSnapshot.h"

#include <ZRCore/ZRGeometry.h>

#include <QList>

#include <vector>

class TrimLayersCommand : public KLLayerCommand {
 public:
  // `firstResult` (lent, may be null) receives the result of the first redo.
  TrimLayersCommand(KLDoc* doc, const QList<int>& indexes, const ZRPreviewScene& scene, int32_t* firstResult = nullptr);
  ~TrimLayersCommand() override;

  // The rectangle the box cuts to.
  static ZRRect TrimRect(const ZRPreviewScene& scene);
  ZRRect trimRect() const { return mRect; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  struct Entry {
    int index;
    int32_t layerID;
    KLLayerSnapshot before;
  };
  bool expectAll(const char* where);
  // Puts every layer back from its kept state; 0 or the first failure.
  int32_t restoreAll(std::vector<Entry>& entries, bool fromBefore, std::vector<KLLayerSnapshot>* states);

  std::vector<Entry> mEntries;
  ZRRect mRect;  // the scene's rectangle in whole pixels
  int32_t* mFirstResult;  // lent until the first redo
  bool mFirst = true;
};
