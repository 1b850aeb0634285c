// KLLayerSmartItem: one smart item of a layer in the layer list (item type 3): a module step
// that can be edited again, wrapped from the document library's smart item (the module's
// settings data, what it recorded while it ran, and whether the step is shown).
//
// The item is named after the modules whose settings its data holds ("Develop", "Effects",
// or both joined by " / "); its module id is the one that re-runs it: the effects module's
// whenever effects settings are present, else the develop module's. Data that cannot be
// read as settings (or is larger than any settings archive, kMaxSettingsBytes; the data
// comes from files) reads as "Develop".
//
// Reference counted; main thread, except that a smart-item replay reads its data on the
// compositor's thread while the main thread waits.
#pragma once

#include "KLTreeItem.h"

#include <ZRDocument/ZRLayerSmart.h>

#include <QString>

class HBXPreset;

class KLLayerSmartItem : public KLTreeItem {
 public:
  // The largest settings data an item is read as settings from.
  static constexpr long kMaxSettingsBytes = 64L * 1024 * 1024;

  KLLayerSmartItem() = default;
  ~KLLayerSmartItem() override;

  // Wraps the document library's item (retained) and names it from its data.
  int32_t initialize(__ZRLayerSmartItem* item);
  // A new document item holding the preset's data and recordings for the module, shown.
  int32_t initialize(const QString& moduleID, HBXPreset* preset);
  __ZRLayerSmartItem* smartItem() const { return mItem; }
  // The identifier stored with the item (the module that made it); empty without an item.
  QString pluginID() const { return mPluginID; }
  // The module that re-runs the item (see above).
  QString moduleID() const { return mModuleID; }

  // Replaces the item's data and recordings with the preset's (borrowed) and names it again.
  void setPreset(HBXPreset* preset);
  // +1: a preset holding the item's data and recordings.
  HBXPreset* createPreset() const;

  void setVisible(bool visible);
  bool visible() const override;
  QString displayName() const override { return mDisplayName; }
  int childCount() const override { return 0; }
  KLTreeItem* childAtIndex(int) const override { return nullptr; }
  int type() const override { return 3; }

 private:
  void setNativeSmartItem(__ZRLayerSmartItem* item);
  void updateInfo();

  __ZRLayerSmartItem* mItem = nullptr;  // retained
  QString mDisplayName;
  QString mModuleID;
  QString mPluginID;
};
