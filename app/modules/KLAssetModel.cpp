/*
 * Maps a tree of counted nodes onto Qt model indexes: nodeFromIndex goes from index to node,
 * indexOfNode back, and the other methods build on the pair. Since an index holds a bare node
 * pointer, structural changes are wrapped in the begin and end notifications that let views drop
 * or shift their stored indexes. Category lookup and insertion go by topic name, starting at the
 * root, while supportedProducts works from the kind in a node's path and the button modules'
 * products.
 */
#include "KLAssetModel.h"

#include "KLPluginMgr.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXPluginInfo.h>

#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

// Returns null when the name gives no key or no product is found. Only the temporary key is
// released here; the product is handed back without a retain, and callers do not release it.
__ZRProduct* productNamed(const QString& name) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(name);
  __ZRProduct* product = key ? ZRProductGetProduct(key) : nullptr;
  if (key) CFRelease(key);
  return product;
}

}  // namespace

std::function<QList<HBXPluginInfo>()> KLAssetModel::buttonModules;

QList<HBXPluginInfo> KLAssetModel::buttonModulesOf(const KLServiceAsk<KLPluginMgr&>& modules) {
  if (buttonModules) return buttonModules();
  QList<HBXPluginInfo> infos;
  for (KLPlugin* plugin : modules().buttonPlugins()) infos.append(plugin->info());
  return infos;
}

KLAssetModel::KLAssetModel(const KLServiceAsk<KLPluginMgr&>& modules, QObject* parent)
    : QAbstractItemModel(parent), mModules(modules), mRoot(new HBXAssetCategory(HBXAssetPath(), QStringLiteral("Root"))) {
  mRoot->setNodeType(kHBXAssetNodeRoot);
}

KLAssetModel::~KLAssetModel() { mRoot->Release(); }

HBXAssetBase* KLAssetModel::nodeFromIndex(const QModelIndex& index) const {
  return index.isValid() ? static_cast<HBXAssetBase*>(index.internalPointer()) : mRoot;
}

QModelIndex KLAssetModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || (parent.isValid() && parent.column() != 0)) return QModelIndex();
  HBXAssetBase* child = nodeFromIndex(parent)->childAtIndex(row);
  return child ? createIndex(row, column, child) : QModelIndex();
}

// A topic's parent is the root, which views know only as the invalid index, so topics answer an
// invalid parent; a category answers its topic's index.
QModelIndex KLAssetModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return QModelIndex();
  HBXAssetBase* node = nodeFromIndex(index);
  HBXAssetBase* parentNode = node->parent();
  if (parentNode == nullptr || parentNode == mRoot) return QModelIndex();
  return indexOfNode(parentNode);
}

// The row is not stored in the node but searched for in its parent on each call, so it stays right
// after siblings are inserted or removed.
QModelIndex KLAssetModel::indexOfNode(HBXAssetBase* node) const {
  if (node == nullptr || node == mRoot || node->parent() == nullptr) return QModelIndex();
  const int row = node->parent()->indexOfChild(node);
  return row >= 0 ? createIndex(row, 0, node) : QModelIndex();
}

int KLAssetModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children. An invalid parent has column -1, so it passes this test and counts
  // the root's topics.
  if (parent.column() > 0) return 0;
  return nodeFromIndex(parent)->numChildren();
}

int KLAssetModel::columnCount(const QModelIndex&) const { return 1; }

Qt::ItemFlags KLAssetModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant KLAssetModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

QVariant KLAssetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
  return nodeFromIndex(index)->name();
}

bool KLAssetModel::insertRows(int, int, const QModelIndex&) { return false; }

bool KLAssetModel::removeRows(int row, int count, const QModelIndex& parent) {
  HBXAssetBase* node = nodeFromIndex(parent);
  if (count <= 0 || row < 0 || row + count > node->numChildren()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  // The same row is removed each time because later siblings move up: for row 2 and count 3, rows
  // 2 to 4 are announced and index 2 is removed three times.
  for (int i = 0; i < count; ++i) node->removeChildAtIndex(row);
  endRemoveRows();
  return true;
}

bool KLAssetModel::isTopic(const HBXAssetBase* node) const { return node != nullptr && node->parent() == mRoot; }

// Answers a topic for itself and a category's parent for a category; null and the root have no
// topic.
HBXAssetBase* KLAssetModel::topicNode(HBXAssetBase* node) const {
  if (node == nullptr || node == mRoot) return nullptr;
  return isTopic(node) ? node : node->parent();
}

QString KLAssetModel::supportedProducts(const HBXAssetBase* node) const {
  if (node == nullptr) return QString();
  const int32_t kind = node->path().standardKind();
  // Kind 3 extras belong to the single product named in their path. Kinds 6, 9 and 8 are matched
  // below against each module's borders, backgrounds and textures; another kind leaves the list
  // empty.
  if (kind == 3) return node->path().productName();
  QStringList names;
  for (const HBXPluginInfo& info : buttonModulesOf(mModules)) {
    __ZRProduct* product = productNamed(info.name);
    if (product == nullptr || names.contains(info.name)) continue;
    const bool uses = (kind == 6 && ZRProductGetBorders(product) != 0) ||
                      (kind == 9 && ZRProductGetBackgrounds(product) != 0) ||
                      (kind == 8 && ZRProductGetTextures(product) != 0);
    if (uses) names.append(info.name);
  }
  return names.join(QStringLiteral(", "));
}

QModelIndex KLAssetModel::createCategoryIndex(const QString& topicName, const QString& categoryName) const {
  HBXAssetBase* topic = mRoot->childWithName(topicName);
  HBXAssetBase* category = topic ? topic->childWithName(categoryName) : nullptr;
  return indexOfNode(category);
}

QModelIndex KLAssetModel::insertCategory(const QString& topicName, const QString& categoryName) {
  HBXAssetBase* topic = mRoot->childWithName(topicName);
  if (topic == nullptr) return QModelIndex();
  HBXAssetPath path = topic->path();
  path.setCategory(categoryName);
  auto* category = new HBXAssetCategory(path, categoryName);
  // The views are told where the node will stand before it is there.
  const QModelIndex topicIndex = indexOfNode(topic);
  // beginInsertRows needs the final position in advance, so rowForName must predict the row that
  // addChild then uses; otherwise the views' rows would no longer match the tree.
  const int row = topic->rowForName(categoryName);
  beginInsertRows(topicIndex, row, row);
  const int added = topic->addChild(category);
  endInsertRows();
  // Drops the creating reference; the topic's own hold on the node must keep it alive for the
  // index made next.
  category->Release();
  return createIndex(added, 0, category);
}

QModelIndex KLAssetModel::createNodeIndex(int row, const QModelIndex& parent) const { return index(row, 0, parent); }
