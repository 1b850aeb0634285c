// KLDocEditCommands: the undoable editing commands of one open document, made and owned by
// it. Each operation makes the undo command of its edit and pushes it onto the document's
// undo stack; a document without an undo stack (never bound to a preview model) makes the
// change at once through the document's own operations, without undo.
//
// Index lists from callers are sorted and freed of repeats first.
//
// Main thread only.
#pragma once

#include <ZRCore/ZRImageTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QList>

#include <cstdint>

class KLDoc;

class KLDocEditCommands {
 public:
  explicit KLDocEditCommands(KLDoc& doc) : mDoc(doc) {}
  KLDocEditCommands(const KLDocEditCommands&) = delete;
  KLDocEditCommands& operator=(const KLDocEditCommands&) = delete;

  void DeleteLayer(long index);
  void DeleteLayers(QList<int>& indexes);
  // 0, or the code of a copy or merge that failed (its command is stepped over then).
  int32_t DuplicateLayers(QList<int>& indexes);
  int32_t MergeLayers(QList<int>& indexes);
  // A new layer of what the listed layers show together, at the first index (sources kept);
  // kZRNotFoundErr without an undo stack.
  int32_t NewLayerFromComposite(QList<int>& indexes);
  // `destination` is a gap of the list: 0 above the top layer, the count below the bottom.
  void MoveLayers(QList<int>& indexes, int destination);
  void ShowLayer(int index, bool visible);
  // With `preview` the look changes without undo (a pane's live preview).
  void BlendLayer(int index, ZRBlendMode mode, bool preview);
  void OpacifyLayers(QList<int>& indexes, int opacity, ZRPreviewDisplayModeFacet facet, bool preview);

  // Colour-fill layers: fillLayer pushes the layer the layers pane added and coloured;
  // editFillLayer pushes an edit already made to it, with the look it had before. Nothing
  // without an undo stack.
  void fillLayer(int index);
  void editFillLayer(int index, __ZRImage* previous, ZRBlendMode mode, int opacity);

 private:
  KLDoc& mDoc;
};
