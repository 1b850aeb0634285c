// KLLayerSmartItem: one smart item of a layer in the layer list (item type 3): a module's
// re-editable settings wrapped from the document library's smart item.
#pragma once

#include "KLTreeItem.h"

#include <ZRDocument/ZRLayerSmart.h>

#include <QString>

class KLLayerSmartItem : public KLTreeItem {
 public:
  KLLayerSmartItem() = default;
  ~KLLayerSmartItem() override;

  // Wraps the document library's item (retained).
  int32_t initialize(__ZRLayerSmartItem* item);
  __ZRLayerSmartItem* smartItem() const { return mItem; }
  // The identifier of the module that made the item; empty without an item.
  QString pluginID() const;

  void setVisible(bool visible);
  bool visible() const override;
  QString displayName() const override { return pluginID(); }
  int type() const override { return 3; }

 private:
  __ZRLayerSmartItem* mItem = nullptr;
};
