// Undo steps for the smart items of a layer: showing or hiding one, inserting one, removing
// one and re-editing one. Each works on the document that made it, by layer and item index
// (and the layer's id); the document recomposites the layer from its items where a step
// changes which items show.
#pragma once

#include "KLLayerCommand.h"

#include <ZRDocument/ZRLayerSmart.h>

class KLLayerSmartItem;

class SetSmartItemVisibleCmd : public KLLayerCommand {
 public:
  // "Show Smart Item" or "Hide Smart Item".
  SetSmartItemVisibleCmd(KLDoc* doc, int layerIndex, int itemIndex, bool visible);

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mLayerIndex;
  int32_t mLayerID;
  int mItemIndex;
  bool mVisible;
};

class InsertSmartItemCmd : public KLLayerCommand {
 public:
  // With `recomposite` false the layer already shows the item's result (a module has just
  // made it), so only later redos recomposite the layer.
  InsertSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex, KLLayerSmartItem* item, bool recomposite);
  ~InsertSmartItemCmd() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mLayerIndex;
  int32_t mLayerID;
  int mItemIndex;
  KLLayerSmartItem* mItem;  // retained
  bool mRecomposite;
};

class RemoveSmartItemCmd : public KLLayerCommand {
 public:
  RemoveSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex);
  ~RemoveSmartItemCmd() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mLayerIndex;
  int32_t mLayerID;
  int mItemIndex;
  KLLayerSmartItem* mItem = nullptr;  // retained from the first redo
};

// EditSmartItemCmd: a module has re-edited an item (its result is in the layer when the
// command is pushed). Made before the item takes the module's new settings, it keeps the
// item's state before; its first redo keeps the state after. Undo and later redos put a
// state back into the item and replay the layer's items.
class EditSmartItemCmd : public KLLayerCommand {
 public:
  EditSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex);
  ~EditSmartItemCmd() override;

  // +1: a copy of the document item at (layer, item) of the command's document; null when
  // there is none.
  __ZRLayerSmartItem* smartItemShallowCopy() const;
  QString displayName() const;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  void updateSmartItem(__ZRLayerSmartItem* state, const char* where);

  int mLayerIndex;
  int32_t mLayerID;
  int mItemIndex;
  __ZRLayerSmartItem* mBefore = nullptr;  // retained
  __ZRLayerSmartItem* mAfter = nullptr;   // retained from the first redo
};
