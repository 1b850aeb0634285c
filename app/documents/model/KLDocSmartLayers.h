// KLDocSmartLayers: the smart-layer edits of one open document, made and owned by it. A
// smart layer keeps the image it was made from and a list of smart items (module edits)
// that are replayed over that image; this class makes layers smart or simple and shows,
// inserts and removes their items. Each undoable change pushes its undo command; the Do
// operations (which the commands run) change the document and announce the layer-model
// change when the document shows its layers.
//
// It reads the document through the document's own interface and marks it dirty through
// its setter.
//
// Main thread only.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <QList>

#include <cstdint>

class KLDoc;
class KLLayerSmartItem;

class KLDocSmartLayers {
 public:
  explicit KLDocSmartLayers(KLDoc& doc) : mDoc(doc) {}
  KLDocSmartLayers(const KLDocSmartLayers&) = delete;
  KLDocSmartLayers& operator=(const KLDocSmartLayers&) = delete;

  // Undoable; nothing when the layer already is as asked. 0 or the failure to copy its image.
  int32_t SetLayerSmart(int index, int smart);
  // One undo step for the whole list (in list order); the first failure ends it.
  int32_t SetLayersSmart(const QList<int>& indexes, int smart);
  // Every smart layer made simple, from the bottom up, in one undo step.
  int32_t SimplifyAllSmartLayers();
  int32_t MakeTargetLayerSmart();
  void DoSetLayerSmart(int index, __ZRLayerSmartInfo* info);

  bool IsSmartItemVisible(int index, int item) const;
  // Undoable: show or hide, insert (recomposite: whether the layer must be redrawn from its
  // items now) and remove a smart item of the layer at the index.
  void ShowSmartItem(int index, int item, bool visible);
  void InsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite);
  void RemoveSmartItem(int index, int position);
  void DoShowSmartItem(int index, int item, bool visible, bool refresh);
  void DoInsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite);
  void DoRemoveSmartItem(int index, int position, bool refresh);
  // Replays the layer's smart items from its smart image (the items' modules rebuild its
  // pixels): 0 or the failure, the layer unchanged then.
  int32_t recompositeSmartLayer(int index);

 private:
  KLDoc& mDoc;
};
