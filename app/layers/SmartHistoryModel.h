// SmartHistoryModel: the item model of the smart history tree (SmartHistoryItems.h). Every
// row is enabled and nothing more (the history is read only). Roles: 0 and 2 the name, 1
// the thumbnail, 3 the tool tip. Main thread.
#pragma once

#include "KLTreeItemModel.h"

#include <ZRDocument/ZRDocTypes.h>

class KLPluginMgr;
class SmartHistoryDoc;

class SmartHistoryModel : public KLTreeItemModel {
  Q_OBJECT

 public:
  explicit SmartHistoryModel(QObject* parent = nullptr);
  ~SmartHistoryModel() override;

  // The history of a stored description (borrowed): 0 or the first failure, the layers
  // read before it kept.
  int32_t initialize(__ZRSmartRSRC* resource, const KLPluginMgr& modules);
  void setDoc(SmartHistoryDoc* doc);  // retained
  KLTreeItem* rootItem() const override;

  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  SmartHistoryDoc* mRoot = nullptr;  // retained
};
