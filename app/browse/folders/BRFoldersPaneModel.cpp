// BRFoldersPaneModel: construction, the item-model face, index mapping, lookups, badges
// and the publishing display. Scanning and watching: BRFoldersPaneModelScanning.cpp;
// cataloguing progress: BRFoldersPaneModelProgress.cpp.
#include "BRFoldersPaneModel.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelNode.h"
#include "BRFoldersPublishHooks.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QQueue>
#include <QUrl>

#include <utility>

// Set by the constructor and cleared by the destructor, so it is null when no model exists. The
// last model constructed owns it.
BRFoldersPaneModel* BRFoldersPaneModel::mFoldersPaneModelSingleton = nullptr;

BRFoldersPaneModel::BRFoldersPaneModel(const BRServices& services, FavoriteValidator validator,
                                       FavoriteSourceChooser chooser, QObject* parent)
    : QAbstractItemModel(parent),
      mServices(std::make_shared<const BRServices>(services)),
      mFavoriteValidator(std::move(validator)),
      mFavoriteSourceChooser(std::move(chooser)) {
  // Signals of this model carry ZRQtPath arguments, and Qt has to know a type to copy it through a
  // queued connection, so the type is registered before a connection can be made.
  ZRQtPath::registerMetaType();
  // Published before the hidden root is built, because nodes reach the model through this pointer.
  mFoldersPaneModelSingleton = this;
  mRoot = new BRFoldersPaneModelHiddenRoot(mServices);
  mScanThread = new BRFoldersPaneScanThread(mServices->exploreAddRef, mServices->previewsAddRef);
  mScanThread->initialize(this);
  // The reader captures a bare `this` and runs on the scan thread. The destructor must therefore
  // end that thread before members the reader uses go away.
  mScanThread->setChildFolderReader(
      [this](const ZRQtPath& path, QList<QString>& names) { return getChildFoldersForPathFromExploreService(path, names); });
}

// The order matters: first the scan thread stops, then the connections and the watcher are cut,
// and then the tree is deleted. The singleton is cleared last, so nodes being destroyed can still
// find the model. The watched paths are walked in a copied list, so a change of mWatchedPaths
// during the loop does not disturb it.
BRFoldersPaneModel::~BRFoldersPaneModel() {
  // The scan thread calls back into this model: it ends before anything goes.
  mScanThread->deactivate();
  // Without a prior activate these are default-constructed connections, for which disconnect
  // returns false and does nothing.
  disconnect(mResultsConnection);
  disconnect(mRemovalConnection);
  // Nothing the watcher holds may call a model that is gone.
  for (const ZRQtPath& path : QList<ZRQtPath>(mWatchedPaths.begin(), mWatchedPaths.end())) removePathFromFileWatcher(path);
  delete mRoot;
  mRoot = nullptr;
  delete mScanThread;
  mScanThread = nullptr;
  // The test keeps a newer model's pointer in place if another one was constructed after this one.
  if (mFoldersPaneModelSingleton == this) mFoldersPaneModelSingleton = nullptr;
}

bool BRFoldersPaneModel::isValidFavoritePath(QWidget* parent, const ZRQtPath& folder, bool ask) const {
  // A given validator decides alone. The fallback below ignores `parent` and `ask`, so it answers
  // without involving the user.
  if (mFavoriteValidator) return mFavoriteValidator(parent, folder, ask);
  return ZRQtPathUtils::pathExists(folder, true) && !doesFavoriteExist(folder);
}

BRFoldersPaneModel::FavoriteSourceAnswer BRFoldersPaneModel::chooseFavoriteSource(QWidget* parent,
                                                                                  const ZRQtPath& missing,
                                                                                  const QString& displayName) const {
  if (mFavoriteSourceChooser) return mFavoriteSourceChooser(parent, missing, displayName);
  return FavoriteSourceAnswer();
}

// ---- Item model ---------------------------------------------------------------------------------------------

BRFoldersPaneModelNode* BRFoldersPaneModel::nodeFromIndex(const QModelIndex& index) const {
  BR_FOLDERS_TRACE(3, QStringLiteral("BRFoldersPaneModel::nodeFromIndex"));
  // The pointer is cast without a check, so the index must come from this model and its node must
  // still exist. An invalid index yields the root, following Qt's convention for top-level
  // parents. Callers that mean a real row must test isValid themselves, or they will read the
  // root's state.
  if (index.isValid()) return static_cast<BRFoldersPaneModelNode*>(index.internalPointer());
  return mRoot;
}

QModelIndex BRFoldersPaneModel::indexFromNode(const BRFoldersPaneModelNode* node) const {
  BR_FOLDERS_TRACE(3, QStringLiteral("BRFoldersPaneModel::indexFromNode"));
  // The root has no parent and so maps to an invalid index. This is the reverse of nodeFromIndex
  // and lets beginInsertNodes and beginRemoveNode pass the root as a parent.
  if (node == nullptr || node->parent() == nullptr) return QModelIndex();
  const int row = node->parent()->indexOfChild(node);
  // The row is confirmed by reading the node back from it. A node its parent does not hold at that
  // row gets an invalid index instead of one pointing at a sibling.
  if (row < 0 || node->parent()->childAtIndex(row) != node) return QModelIndex();
  return createIndex(row, 0, const_cast<BRFoldersPaneModelNode*>(node));
}

// A shorter form of indexFromNode that does not read the node back. The node must be among its
// parent's children: with a row of -1 the index would be invalid yet still carry the pointer.
QModelIndex BRFoldersPaneModel::index(BRFoldersPaneModelNode* node) const {
  if (node == nullptr || node->parent() == nullptr) return QModelIndex();
  return createIndex(node->parent()->indexOfChild(node), 0, node);
}

QModelIndex BRFoldersPaneModel::index(int row, int column, const QModelIndex& parent) const {
  BR_FOLDERS_TRACE(2, QStringLiteral("BRFoldersPaneModel::index %1 %2").arg(row).arg(column));
  if (column != 0 || (parent.isValid() && parent.column() != 0)) return QModelIndex();
  const BRFoldersPaneModelNode* parentNode = nodeFromIndex(parent);
  // The bound is childCount, not the countChildren behind rowCount, which may load sub-folders.
  // With three children held, rows 0 to 2 give an index and row 3 gives an invalid one.
  if (parentNode == nullptr || row < 0 || row >= parentNode->childCount()) return QModelIndex();
  BRFoldersPaneModelNode* child = parentNode->childAtIndex(row);
  return child != nullptr ? createIndex(row, column, child) : QModelIndex();
}

// Unlike index(), this makes no range check, so the caller must pass a row that exists under the
// parent.
QModelIndex BRFoldersPaneModel::createNodeIndex(int row, const QModelIndex& parent) const {
  const BRFoldersPaneModelNode* parentNode = nodeFromIndex(parent);
  return createIndex(row, 0, parentNode != nullptr ? parentNode->childAtIndex(row) : nullptr);
}

QModelIndex BRFoldersPaneModel::parent(const QModelIndex& index) const {
  BR_FOLDERS_TRACE(2, QStringLiteral("BRFoldersPaneModel::parent"));
  if (!index.isValid()) return QModelIndex();
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  BRFoldersPaneModelNode* parentNode = node != nullptr ? node->parent() : nullptr;
  // A top-level node's parent is the hidden root, which views must not see, so it is reported as
  // no parent. Otherwise the new index needs the parent's own row, which is looked up among the
  // grandparent's children.
  if (parentNode == nullptr || parentNode == mRoot || parentNode->parent() == nullptr) return QModelIndex();
  return createIndex(parentNode->parent()->indexOfChild(parentNode), 0, parentNode);
}

int BRFoldersPaneModel::rowCount(const QModelIndex& parent) const {
  // By Qt's tree convention children hang below column 0; other columns answer zero before a node
  // is asked.
  if (parent.column() > 0) return 0;
  BR_FOLDERS_TRACE(3, QStringLiteral("BRFoldersPaneModel::rowCount"));
  BRFoldersPaneModelNode* node = nodeFromIndex(parent);
  return node != nullptr ? node->countChildren() : 0;
}

int BRFoldersPaneModel::columnCount(const QModelIndex&) const { return 1; }

bool BRFoldersPaneModel::hasChildren(const QModelIndex& parent) const {
  if (parent.column() > 0) return false;
  BRFoldersPaneModelNode* node = nodeFromIndex(parent);
  return node != nullptr && node->hasChildren();
}

// Asks holdsChildren through a const node, where hasChildren above goes through the call that may
// load sub-folders. Use it when a question must not start loading.
bool BRFoldersPaneModel::hasChildrenConst(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  return node != nullptr && node->holdsChildren();
}

// An invalid index answers with the root's path, because nodeFromIndex maps it to the root.
ZRQtPath BRFoldersPaneModel::filePath(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  return node != nullptr ? node->path() : ZRQtPath();
}

void BRFoldersPaneModel::dumpIndex(const QModelIndex& index) const {
  BR_FOLDERS_TRACE(1, QStringLiteral("iRow: %1 iCol: %2 iPtr: %3")
                          .arg(index.row())
                          .arg(index.column())
                          .arg(reinterpret_cast<quintptr>(index.internalPointer()), 0, 16));
}

QVariant BRFoldersPaneModel::data(const QModelIndex& index, int role) const {
  BR_FOLDERS_TRACE(2, QStringLiteral(">>>> BRFoldersPaneModel::data role %1").arg(role));
  QVariant value;
  // Without this test an invalid index would return the root's name, icon and badges.
  if (index.isValid()) {
    BRFoldersPaneModelNode* node = nodeFromIndex(index);
    if (node != nullptr) value = dataForRole(index, node, role);
  }
  BR_FOLDERS_TRACE(2, QStringLiteral("<<<< BRFoldersPaneModel::data"));
  return value;
}

// Plain node properties are read from the node. The information word, badges and help text go
// through the index, since calcNodeInfo has to climb to the source above the row.
QVariant BRFoldersPaneModel::dataForRole(const QModelIndex& index, BRFoldersPaneModelNode* node, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      return node->displayName();
    case Qt::DecorationRole:
      return node->icon();
    case Qt::ToolTipRole:
      return node->toolTip();
    case kNodeTypeRole:
      return calcNodeInfo(index);
    case kBeingCatalogedRole:
      return node->isNodeBeingCataloged();
    case kAnimatingRole:
      return node->animating();
    case kBadgeRole:
      return calcBadge(index);
    case kHelpTextRole:
      return getHelpText(index);
    case kDrawHoverRole:
      return calcDrawHover(index);
    case kHoverBadgeRole:
      return calcHoverBadge(index);
    default:
      return QVariant();
  }
}

QVariant BRFoldersPaneModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

QStringList BRFoldersPaneModel::mimeTypes() const {
  QStringList types = QAbstractItemModel::mimeTypes();
  // This is the format QMimeData::setUrls writes in mimeData below.
  types.append(QStringLiteral("text/uri-list"));
  return types;
}

QMimeData* BRFoldersPaneModel::mimeData(const QModelIndexList& indexes) const {
  // The caller takes ownership. Just the first index travels, even when several are passed. With
  // no index, or a node without a path, the result is an empty object and not null.
  auto* mime = new QMimeData();
  if (!indexes.isEmpty()) {
    const BRFoldersPaneModelNode* node = nodeFromIndex(indexes.first());
    if (node != nullptr && !node->path().isEmpty()) mime->setUrls({QUrl::fromLocalFile(node->path().text())});
  }
  return mime;
}

Qt::DropActions BRFoldersPaneModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

// Views cannot add rows through the generic Qt call; nodes announce theirs with beginInsertNodes.
bool BRFoldersPaneModel::insertRows(int, int, const QModelIndex&) { return false; }

Qt::ItemFlags BRFoldersPaneModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractItemModel::flags(index);
  if (!index.isValid()) return result;
  if (isDraggable(index)) result |= Qt::ItemIsDragEnabled;
  // Flags are granted broadly first and then taken back by node type, so the two type tests must
  // stay after this line. A header loses selecting, dropping and enabling. A drop target loses
  // selecting and enabling but still accepts drops.
  result |= Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  const int type = node != nullptr ? node->nodeType() : 0;
  if (type == kBRFoldersNodeHeader) result &= ~(Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
  if (type == kBRFoldersNodeDropTarget) result &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return result;
}

// ---- Predicates -------------------------------------------------------------------------------------------------

bool BRFoldersPaneModel::predicateOnNode(const QModelIndex& index,
                                         bool (BRFoldersPaneModelNode::*predicate)() const) const {
  // Needed because nodeFromIndex would turn an invalid index into the root, and the predicate
  // would then answer for the root.
  if (!index.isValid()) return false;
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  return node != nullptr && (node->*predicate)();
}

bool BRFoldersPaneModel::canCopyNode(const QModelIndex& i) const { return predicateOnNode(i, &BRFoldersPaneModelNode::canCopy); }
bool BRFoldersPaneModel::canDeleteNode(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canDelete);
}
bool BRFoldersPaneModel::canRemoveNode(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canRemove);
}
bool BRFoldersPaneModel::canRenameNode(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canRename);
}
bool BRFoldersPaneModel::canAddAsFavorite(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canAddAsFavorite);
}
bool BRFoldersPaneModel::canChangeContents(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canChangeContents);
}
bool BRFoldersPaneModel::isASourceNode(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::isASourceNode);
}
bool BRFoldersPaneModel::canPublish(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::canPublish);
}
bool BRFoldersPaneModel::isDraggable(const QModelIndex& i) const {
  return predicateOnNode(i, &BRFoldersPaneModelNode::isDraggable);
}
bool BRFoldersPaneModel::canBrowse(const QModelIndex& i) const { return predicateOnNode(i, &BRFoldersPaneModelNode::canBrowse); }
bool BRFoldersPaneModel::canExpand(const QModelIndex& i) const { return predicateOnNode(i, &BRFoldersPaneModelNode::canExpand); }

// ---- Inserting and removing ----------------------------------------------------------------------------------------

void BRFoldersPaneModel::beginInsertNodes(BRFoldersPaneModelNode* parentNode, int firstRow, int lastRow) {
  if (parentNode == nullptr) return;
  // A negative lastRow means a single row: (5, -1) announces rows 5 to 5. The nodes must be added
  // after this call and before endInsertNode. A null parent announces nothing, so endInsertNode
  // must not follow it.
  beginInsertRows(indexFromNode(parentNode), firstRow, lastRow < 0 ? firstRow : lastRow);
}

void BRFoldersPaneModel::endInsertNode() { endInsertRows(); }

void BRFoldersPaneModel::beginRemoveNode(BRFoldersPaneModelNode* parentNode, int row) {
  // The child must still be in place at this point, because its path drives the clean-up below. A
  // row without a child begins nothing, and endRemoveNode must then not be called.
  BRFoldersPaneModelNode* child = parentNode != nullptr ? parentNode->childAtIndex(row) : nullptr;
  if (child == nullptr) return;
  QList<ZRQtPath> removed;
  // The removal goes by path prefix, so progress entries for folders below the child go with it. A
  // node without a path has no prefix to offer and skips this step.
  if (!child->path().isEmpty()) mCataloging.removeEntriesThatStartWithPath(child->path(), removed);
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::beginRemoveNode ") + child->path().text());
  if (!child->path().isEmpty()) removePathFromFileWatcher(child->path());
  // Comes after the clean-up and before the caller takes the child out of the tree, since Qt
  // expects the rows to exist still when removal is announced.
  beginRemoveRows(indexFromNode(parentNode), row, row);
}

void BRFoldersPaneModel::endRemoveNode() { endRemoveRows(); }

// ---- Lookups ---------------------------------------------------------------------------------------------------------

QList<QModelIndex> BRFoldersPaneModel::getSourceIndexes() const {
  QList<QModelIndex> indexes;
  if (mRoot == nullptr) return indexes;
  for (int row = 0; row < mRoot->childCount(); ++row) {
    const BRFoldersPaneModelNode* node = mRoot->childAtIndex(row);
    // Headers are top-level rows but not sources, so a position in this list is not a row number.
    // With rows header, volume, header, favorite, the list holds two indexes with rows 1 and 3.
    if (node->nodeType() != kBRFoldersNodeHeader) indexes.append(indexFromNode(node));
  }
  return indexes;
}

QList<ZRQtPath> BRFoldersPaneModel::getSourcePaths() const {
  QList<ZRQtPath> paths;
  // Keeps the order of getSourceIndexes and does not filter, so a source without a path
  // contributes an empty entry.
  for (const QModelIndex& index : getSourceIndexes()) paths.append(filePath(index));
  return paths;
}

// `type` is a node type, such as the 3 that getFavorites passes, and not a source type as in
// getIndexForPathBySourceType. The list is cleared first, so earlier contents are lost even when
// nothing matches.
void BRFoldersPaneModel::getSourcesByType(int type, QList<ZRQtPath>& paths) const {
  paths.clear();
  if (mRoot != nullptr) mRoot->getSourcePathsByType(type, paths);
}

void BRFoldersPaneModel::getSourcesByType(int type, QList<QModelIndex>& indexes) const {
  indexes.clear();
  if (mRoot != nullptr) mRoot->getSourcePathsByType(type, indexes);
}

QModelIndex BRFoldersPaneModel::getFavorite(const ZRQtPath& path) const {
  return mRoot != nullptr ? mRoot->getSourceIndex(kBRFoldersNodeFavorite, path) : QModelIndex();
}

bool BRFoldersPaneModel::doesFavoriteExist(const ZRQtPath& path) const {
  return !path.isEmpty() && getFavorite(path).isValid();
}

void BRFoldersPaneModel::getPublishableNodes(QList<QModelIndex>& indexes) const {
  getSourcesByType(kBRFoldersNodeFavorite, indexes);
}

QModelIndex BRFoldersPaneModel::getSourceIndex(const QModelIndex& index) const {
  QModelIndex current = index;
  while (current.isValid()) {
    const QModelIndex up = parent(current);
    // The climb stops at the index whose parent is invalid, which is a top-level row. A top-level
    // index therefore returns itself, and an invalid one returns invalid.
    if (!up.isValid()) return current;
    current = up;
  }
  return QModelIndex();
}

bool BRFoldersPaneModel::hasAncestor(const QModelIndex& ancestor, const QModelIndex& index) const {
  // Starts at the parent, so an index does not count as its own ancestor.
  for (QModelIndex current = parent(index); current.isValid(); current = parent(current)) {
    if (current == ancestor) return true;
  }
  return false;
}

bool BRFoldersPaneModel::isFavoritePath(const QModelIndex& index) const {
  if (!index.isValid()) return false;
  const BRFoldersPaneModelNode* source = nodeFromIndex(getSourceIndex(index));
  // True for a favorite and for folders at any depth below it. The validity test is needed because
  // an invalid source index would otherwise be read as the root.
  return source != nullptr && getSourceIndex(index).isValid() && source->nodeType() == kBRFoldersNodeFavorite;
}

BRFoldersPaneModelNode* BRFoldersPaneModel::nodeFromFullPath(const ZRQtPath& path, const QModelIndex& topIndex) const {
  // An invalid index is refused here instead of standing for the root, since the walk needs a top
  // node with a path.
  if (!topIndex.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::nodeFromFullPath.  Invalid model index"));
    return nullptr;
  }
  BRFoldersPaneModelNode* node = nodeFromIndex(topIndex);
  if (node == nullptr || node->path().isEmpty() || !path.startsWith(node->path())) return nullptr;
  // What follows the top node's path is walked name by name. With top /Volumes/Photos and path
  // /Volumes/Photos/2020/May, the rest is /2020/May and the names are 2020 and May. Empty parts
  // are skipped, so a trailing slash does no harm, and a path equal to the top's leaves no names
  // and returns the top itself.
  const QString rest = path.text().mid(node->path().length());
  const QStringList names = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    node = node->childWithName(name, 0);
    // One name without a node ends the search with null; the nearest existing folder is not
    // returned in its place.
    if (node == nullptr) return nullptr;
  }
  return node;
}

QModelIndex BRFoldersPaneModel::index(const ZRQtPath& path, const QModelIndex& topIndex) const {
  const BRFoldersPaneModelNode* node = nodeFromFullPath(path, topIndex);
  if (node == nullptr) {
    BR_FOLDERS_TRACE(1, QStringLiteral("No index for : ") + path.text());
    return QModelIndex();
  }
  return indexFromNode(node);
}

// One folder can appear under several sources, for instance below a favorite and below its volume,
// so the result may hold several indexes, in source order. Sources that cannot be browsed are left
// out.
QList<QModelIndex> BRFoldersPaneModel::indexesForPath(const ZRQtPath& path) const {
  QList<QModelIndex> indexes;
  for (const QModelIndex& source : getSourceIndexes()) {
    if (!canBrowse(source)) continue;
    const BRFoldersPaneModelNode* node = nodeFromFullPath(path, source);
    if (node != nullptr) indexes.append(node == nodeFromIndex(source) ? source : indexFromNode(node));
  }
  return indexes;
}

QModelIndex BRFoldersPaneModel::indexForSourcePath(const ZRQtPath& path) const {
  for (const QModelIndex& source : getSourceIndexes()) {
    // Needs an exact match with a source's own path; folders below a source are not found here.
    if (filePath(source) == path) return source;
  }
  return QModelIndex();
}

QList<BRFoldersPaneModelNode*> BRFoldersPaneModel::getFavoriteOrDescendantNodes(const ZRQtPath& path) const {
  QList<BRFoldersPaneModelNode*> nodes;
  if (mRoot == nullptr) return nodes;
  // Each top node returned adds one entry: itself when its path is the one asked for, otherwise
  // what findDescendantNode finds below it.
  for (BRFoldersPaneModelNode* top : mRoot->getTopNodesThatStartWithPath(kBRFoldersNodeFavorite, path))
    nodes.append(top->path() == path ? top : top->findDescendantNode(path));
  return nodes;
}

// Node types and source types are separate numberings, and this switch and sourceTypeToNodeType
// are inverses that must be changed together. Note the crossing: node type 5 is source type 3,
// while 6 is 2. Zero stands for no source type.
int BRFoldersPaneModel::nodeTypeToSourceType(int nodeType) {
  switch (nodeType) {
    case 3:
      return 1;
    case 5:
      return 3;
    case 6:
      return 2;
    case 7:
      return 4;
    default:
      return 0;
  }
}

int BRFoldersPaneModel::sourceTypeToNodeType(int sourceType) {
  switch (sourceType) {
    case 1:
      return 3;
    case 2:
      return 6;
    case 3:
      return 5;
    case 4:
      return 7;
    default:
      return 0;
  }
}

// Reads the type of the given node itself. For a folder deeper in the tree, go to its source
// first, as getIndexForPathBySourceType does.
int BRFoldersPaneModel::sourceTypeForIndex(const QModelIndex& index) const {
  if (!index.isValid()) return 0;
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  return node != nullptr ? nodeTypeToSourceType(node->nodeType()) : 0;
}

QModelIndex BRFoldersPaneModel::getIndexForPathBySourceType(const ZRQtPath& path, int sourceType) const {
  // Source type 0 must be refused, because sourceTypeForIndex answers 0 for unmapped node types
  // and those would count as matches.
  if (sourceType == 0 || path.isEmpty()) return QModelIndex();
  for (const QModelIndex& index : indexesForPath(path)) {
    if (sourceTypeForIndex(getSourceIndex(index)) == sourceType) return index;
  }
  return QModelIndex();
}

// ---- Node state by index ----------------------------------------------------------------------------------------------

bool BRFoldersPaneModel::isExpanded(const QModelIndex& index) const {
  return index.isValid() && nodeFromIndex(index) != nullptr && nodeFromIndex(index)->expanded();
}

void BRFoldersPaneModel::setIsExpanded(const QModelIndex& index, bool expanded) {
  // Stores the flag and emits no dataChanged here, unlike the setters for published and paused
  // below.
  if (index.isValid() && nodeFromIndex(index) != nullptr) nodeFromIndex(index)->setExpanded(expanded);
}

// An invalid index stands for the root here, which has no published state: these answer
// neutral values instead of reading the index's pointer.
bool BRFoldersPaneModel::published(const QModelIndex& index) const {
  // The model test comes before the pointer is read: an index from a proxy model carries an
  // internal pointer of its own, which must not be cast to a node.
  return index.isValid() && index.model() == this && nodeFromIndex(index) != nullptr && nodeFromIndex(index)->published();
}

QString BRFoldersPaneModel::exploreID(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || nodeFromIndex(index) == nullptr) return QString();
  return nodeFromIndex(index)->exploreID();
}

void BRFoldersPaneModel::setPublished(const QModelIndex& index, bool published) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  if (node == nullptr) return;
  node->setPublished(published);
  // No role list is given, so views treat every role of the row as changed and fetch the badge,
  // help text and hover state again.
  emit dataChanged(index, index);
}

void BRFoldersPaneModel::setPaused(const QModelIndex& index, bool paused) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  if (node == nullptr) return;
  node->setPaused(paused);
  emit dataChanged(index, index);
}

void BRFoldersPaneModel::setPublishing(const QModelIndex& index, bool publishing) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  // An unpublished node is ignored in both directions. Call this with false before clearing the
  // published state, or the publishing flag stays set.
  if (node == nullptr || !node->published()) return;
  // The flag is set before the animation call, whose dataChanged then makes views read the new
  // flag and the new animation state together.
  node->setPublishing(publishing);
  if (publishing)
    animateBegin(index);
  else
    animateEnd(index);
}

void BRFoldersPaneModel::animateBegin(const QModelIndex& index) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  // An unpublished node being catalogued does not start animating. The signal below goes out even
  // when this test refuses.
  if (node != nullptr && (node->published() || !node->isNodeBeingCataloged())) node->animateBegin();
  emit dataChanged(index, index);
}

void BRFoldersPaneModel::animateNext(const QModelIndex& index) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  if (node != nullptr && (node->published() || !node->isNodeBeingCataloged())) node->animateNext();
  emit dataChanged(index, index);
}

void BRFoldersPaneModel::animateEnd(const QModelIndex& index) {
  if (!index.isValid()) return;
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  // An unpublished node keeps its animation state here, whereas clearAllNodeAnimationStates ends
  // it without this test.
  if (node != nullptr && node->published()) node->animateEnd();
  emit dataChanged(index, index);
}

void BRFoldersPaneModel::clearAllNodeAnimationStates() {
  if (mRoot == nullptr) return;
  // Walks the tree level by level with a queue instead of recursion. It uses childCount, not
  // countChildren, and emits no dataChanged itself, so repainting is left to the caller.
  QQueue<BRFoldersPaneModelNode*> queue;
  for (int row = 0; row < mRoot->childCount(); ++row) queue.enqueue(mRoot->childAtIndex(row));
  while (!queue.isEmpty()) {
    BRFoldersPaneModelNode* node = queue.dequeue();
    node->animateEnd();
    for (int row = 0; row < node->childCount(); ++row) queue.enqueue(node->childAtIndex(row));
  }
}

void BRFoldersPaneModel::signalChanged(const QModelIndex& index) {
  // The layout pair makes views lay out the rows under this index again. An invalid index stands
  // for the top level here, as usual for a parent in Qt.
  emit layoutAboutToBeChanged({QPersistentModelIndex(index)});
  emit layoutChanged({QPersistentModelIndex(index)});
  // The root has no row whose data could change; views take a change of an invalid
  // index as a broken model.
  if (index.isValid()) emit dataChanged(index, index);
}

// ---- Badges ---------------------------------------------------------------------------------------------------------------

uint32_t BRFoldersPaneModel::calcNodeInfo(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = index.isValid() ? nodeFromIndex(index) : nullptr;
  if (node == nullptr) return 0;
  // The mask keeps the type inside the low four bits, clear of the flags added below. A favorite
  // of type 3 that is publishing, being catalogued and missing gives 0x03 + 0x80 + 0x10 + 0x40 =
  // 0xD3.
  uint32_t info = static_cast<uint32_t>(node->nodeType()) & kNodeTypeMask;
  if (node->publishing()) info |= kInfoPublishing;
  if (isFavoritePath(index)) {
    // Inside a favorite exactly one of these two bits is set; outside, neither is, so a reader can
    // tell "not being catalogued" from "not in a catalogued folder".
    info |= mCataloging.isPathBeingCataloged(node->path()) ? kInfoBeingCataloged : kInfoNotBeingCataloged;
    if (mMissingFavorites.contains(node->path())) info |= kInfoMissing;
  }
  return info;
}

int BRFoldersPaneModel::calcBadge(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = index.isValid() ? nodeFromIndex(index) : nullptr;
  if (node == nullptr) return 0;
  // The order sets the priority: cataloguing progress hides the animation, and the animation hides
  // the published badge. A published, paused node shows its frame number while animating and 4
  // afterwards; unpaused it shows 1.
  if (node->isNodeBeingCataloged()) return node->calcFavoriteCatalogingBadge();
  if (node->animating()) return node->animationFrame();
  if (node->published()) return node->paused() ? 4 : 1;
  return 0;
}

bool BRFoldersPaneModel::calcDrawHover(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = index.isValid() ? nodeFromIndex(index) : nullptr;
  // Tests the node's own type, not isFavoritePath, so sub-folders of a favorite get no hover
  // badge. While cataloguing runs, the row shows progress instead.
  return node != nullptr && node->nodeType() == kBRFoldersNodeFavorite && !node->isNodeBeingCataloged();
}

int BRFoldersPaneModel::calcHoverBadge(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = index.isValid() ? nodeFromIndex(index) : nullptr;
  if (node == nullptr) return 0;
  // Animation is tested before the published state, so a published node that animates without
  // publishing gives 2, not 3. An idle unpublished node gives 0.
  if (node->animating()) return node->publishing() ? 3 : 2;
  return node->published() ? 3 : 0;
}

QString BRFoldersPaneModel::getHelpText(const QModelIndex& index) const {
  const BRFoldersPaneModelNode* node = index.isValid() ? nodeFromIndex(index) : nullptr;
  if (node == nullptr) return QString();
  const BRFoldersPublishHooks& hooks = BRFoldersPublishHooks::hooks();
  // The hook may be unset, in which case the help text stays empty while the node animates.
  // Otherwise the text names the action a press would take, the opposite of the current state.
  if (node->animating()) return hooks.publishText ? hooks.publishText() : QString();
  return node->published() ? QCoreApplication::translate("BRFoldersPaneModel", "Press to Unpublish")
                           : QCoreApplication::translate("BRFoldersPaneModel", "Press to Publish");
}
