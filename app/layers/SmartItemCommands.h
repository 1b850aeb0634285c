// Undo steps for the smart items of a layer: showing or hiding one, inserting one and
// removing one. Each works on the document that pushed it, by layer and item index.
#pragma once

#include <HBX/HBXUndoCommand.h>

class KLDoc;
class KLLayerSmartItem;

class SetSmartItemVisibleCmd : public HBXUndoCommand {
 public:
  SetSmartItemVisibleCmd(KLDoc* doc, int layerIndex, int itemIndex, bool visible);

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mLayerIndex;
  int mItemIndex;
  bool mVisible;
};

class InsertSmartItemCmd : public HBXUndoCommand {
 public:
  // With `recomposite` false the layer already shows the item's result (a module has just
  // made it), so only later redos recomposite the layer.
  InsertSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex, KLLayerSmartItem* item, bool recomposite);
  ~InsertSmartItemCmd() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mLayerIndex;
  int mItemIndex;
  KLLayerSmartItem* mItem;  // retained
  bool mRecomposite;
};

class RemoveSmartItemCmd : public HBXUndoCommand {
 public:
  RemoveSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex);
  ~RemoveSmartItemCmd() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mLayerIndex;
  int mItemIndex;
  KLLayerSmartItem* mItem = nullptr;  // retained from the first redo
};
