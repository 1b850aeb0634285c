// KLAssetModel: the tree of the extras manager's Categories view, one column. It owns a
// root node ("Root", node type 1) whose children are the topics (one per kind of extras
// shown) and theirs the categories. An index carries its node as internal pointer; an
// invalid index stands for the root. Rows are inserted only through insertCategory and
// removed through removeRows (the nodes follow). Main thread.
#pragma once

#include "KLServiceAsk.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>

class HBXAssetBase;
class KLPluginMgr;
class HBXAssetCategory;
struct HBXPluginInfo;

class KLAssetModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // `modules` answers the module manager whose button modules the model names.
  explicit KLAssetModel(const KLServiceAsk<KLPluginMgr&>& modules, QObject* parent = nullptr);
  ~KLAssetModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  HBXAssetCategory* root() const { return mRoot; }
  HBXAssetBase* nodeFromIndex(const QModelIndex& index) const;
  bool isTopic(const HBXAssetBase* node) const;
  HBXAssetBase* topicNode(HBXAssetBase* node) const;
  // The text of the dialog's "Available in" label for the node.
  QString supportedProducts(const HBXAssetBase* node) const;
  QModelIndex createCategoryIndex(const QString& topicName, const QString& categoryName) const;
  QModelIndex insertCategory(const QString& topicName, const QString& categoryName);
  QModelIndex createNodeIndex(int row, const QModelIndex& parent) const;

  // The description records of the module manager's button modules, in their order:
  // buttonModules' list when tests put one in place, else that of the manager `modules`
  // answers (not asked then).
  static QList<HBXPluginInfo> buttonModulesOf(const KLServiceAsk<KLPluginMgr&>& modules);
  static std::function<QList<HBXPluginInfo>()> buttonModules;

 private:
  QModelIndex indexOfNode(HBXAssetBase* node) const;

  const KLServiceAsk<KLPluginMgr&> mModules;
  HBXAssetCategory* mRoot;  // one reference
};
