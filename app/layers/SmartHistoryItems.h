// The nodes of the smart history: a read-only tree of a document's stored smart-layer
// description. SmartHistoryDoc (type 1, the root) holds one SmartHistoryLayer (type 2) per
// described layer, each with its name, its place in the document, its thumbnail and one
// SmartHistoryItem (type 3) per module step: the module's name, the step's place and
// whether it is shown. Built as a whole from a description (Load), never edited.
//
// Reference counted; parents retain their children. Main thread.
#pragma once

#include "KLTreeItem.h"

#include <ZRDocument/ZRDocTypes.h>

#include <QIcon>
#include <QList>
#include <QString>

class KLPluginMgr;

class SmartHistoryItem : public KLTreeItem {
 public:
  // The step's module is named by `modules`.
  int32_t Load(__ZRSmartRSRCItem* item, const KLPluginMgr& modules);
  int type() const override { return 3; }
  QString displayName() const override { return mDisplayName; }
  bool visible() const override { return mVisible; }
  QString pluginID() const { return mPluginID; }
  int position() const { return mPosition; }

 private:
  QString mPluginID;
  QString mDisplayName;
  int mPosition = -1;
  bool mVisible = true;
};

class SmartHistoryLayer : public KLTreeItem {
 public:
  ~SmartHistoryLayer() override;
  int32_t Load(__ZRSmartRSRCLayer* layer, const KLPluginMgr& modules);
  int type() const override { return 2; }
  QString displayName() const override { return mName; }
  QVariant decoration() override { return mThumbnail; }
  bool shouldDisplayBadge() const override { return true; }
  int childCount() const override { return static_cast<int>(mItems.size()); }
  KLTreeItem* childAtIndex(int index) const override { return mItems.value(index); }
  int indexOfChild(const KLTreeItem* item, bool* found) const override;
  int position() const { return mPosition; }

 private:
  QString mName;
  int mPosition = -1;
  QIcon mThumbnail;
  QList<SmartHistoryItem*> mItems;  // retained
};

class SmartHistoryDoc : public KLTreeItem {
 public:
  ~SmartHistoryDoc() override;
  int32_t Load(__ZRSmartRSRC* resource, const KLPluginMgr& modules);
  int type() const override { return 1; }
  bool isRoot() const override { return true; }
  int childCount() const override { return static_cast<int>(mLayers.size()); }
  KLTreeItem* childAtIndex(int index) const override { return mLayers.value(index); }
  int indexOfChild(const KLTreeItem* item, bool* found) const override;

 private:
  QList<SmartHistoryLayer*> mLayers;  // retained
};
