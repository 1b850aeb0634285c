/*
 * Merges the current source lists into the top rows of the folders tree. updateUi sorts the
 * existing rows by kind into three lists and hands each to the update method of its section, which
 * compares it with what KLSourcesModel reports, adds rows for new sources and removes rows of
 * vanished ones. Positions come from sourceLessThan through findWhereToInsertNewNode, which the
 * inherited addChild calls, so the children must stay in that order. The queries further down scan
 * the same children by node type and path, and the singleton model turns nodes into indexes.
 */
#include "BRFoldersPaneModelHiddenRoot.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelSourceRoots.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"

#include <ZRWidgets/ZRWidgetsSort.h>

#include <QCoreApplication>
#include <QMap>

#include <algorithm>
#include <vector>

namespace {

BRFoldersPaneModel* model() { return BRFoldersPaneModel::mFoldersPaneModelSingleton; }

// A header and the rows of its kind share the number before the underscore, and the header has
// nothing after it. For kind 5 the header's key is "5_" and a row's may be "5_Data", so the header
// sorts ahead of its rows.
QString sortKey(const BRFoldersPaneModelNode* node) {
  if (const auto* header = dynamic_cast<const BRFoldersPaneModelHeader*>(node))
    return QStringLiteral("%1_%2").arg(QString::number(header->headedKind()), QString());
  return QStringLiteral("%1_%2").arg(QString::number(node->nodeType()), node->displayName());
}

}  // namespace

BRFoldersPaneModelHiddenRoot::BRFoldersPaneModelHiddenRoot(std::shared_ptr<const BRServices> services)
    : BRFoldersPaneModelNode(std::move(services), QString()) {}

// Asks the natural comparison in both directions, because only when neither key is less do they
// count as equal and the path decides. A null on either side gives false.
bool BRFoldersPaneModelHiddenRoot::sourceLessThan(const BRFoldersPaneModelNode* a, const BRFoldersPaneModelNode* b) {
  if (a == nullptr || b == nullptr) return false;
  const QString keyA = sortKey(a);
  const QString keyB = sortKey(b);
  if (NaturalStringCompareLessThan(keyA, keyB)) return true;
  if (NaturalStringCompareLessThan(keyB, keyA)) return false;
  // Two sources of one name (volumes without a label take the root volume's) keep the order
  // of their paths, whichever was mounted first.
  return a->path().text() < b->path().text();
}

// A binary search, so the result is right only while the children are already sorted by
// sourceLessThan. A node equal to an existing row gets the place before it, and null gets the end.
int BRFoldersPaneModelHiddenRoot::findWhereToInsertNewNode(const BRFoldersPaneModelNode* node) const {
  if (node == nullptr) return childCount();
  const auto it = std::lower_bound(mChildren.begin(), mChildren.end(), node, &sourceLessThan);
  return static_cast<int>(it - mChildren.begin());
}

void BRFoldersPaneModelHiddenRoot::updateUi() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelHiddenRoot::update()"));
  QList<BRFoldersPaneModelNode*> favourites;
  QList<BRFoldersPaneModelNode*> volumes;
  QList<BRFoldersPaneModelNode*> clouds;
  // The three lists are complete before any section is changed, because the update methods insert
  // into and delete from mChildren, which would upset a loop over it. Header rows have their own
  // node type and fall to the default case.
  for (BRFoldersPaneModelNode* child : mChildren) {
    switch (child->nodeType()) {
      case kBRFoldersNodeFavorite:
        favourites.append(child);
        break;
      case kBRFoldersNodeVolume:
        volumes.append(child);
        break;
      case kBRFoldersNodeCloudService:
        clouds.append(child);
        break;
      default:
        break;
    }
  }
  // Read once here: the first addChild makes the list non-empty, and the second test below must
  // still see that this is the first build.
  const bool empty = mChildren.empty();
  if (empty) addChild(new BRFoldersPaneModelHeader(this, QStringLiteral("Cataloged Folders"), kBRFoldersNodeFavorite));
  updateFavoriteSources(favourites);
  if (empty) {
    addChild(new BRFoldersPaneModelDropTarget(
        this, QCoreApplication::translate("BRFoldersPaneModelHiddenRoot", "Drop Your Folders Here to Catalog")));
    addChild(new BRFoldersPaneModelHeader(this, QStringLiteral("Local Drives"), kBRFoldersNodeVolume));
  }
  updateVolumeSources(volumes);
  updateCloudSources(clouds);
  // Comes after updateCloudSources, since it decides by the service rows that are present now.
  updateCloudHeader();
  mFirstCount = false;
}

void BRFoldersPaneModelHiddenRoot::updateCloudHeader() {
  // The "Cloud Storage" heading stands only over services the machine has.
  int header = -1;
  bool services = false;
  // The loop itself adds and removes nothing, so the index kept in header is still right when it
  // reaches removeChildAtIndex.
  for (int i = 0; i < childCount(); ++i) {
    BRFoldersPaneModelNode* node = mChildren[static_cast<size_t>(i)];
    const auto* heading = dynamic_cast<const BRFoldersPaneModelHeader*>(node);
    if (heading != nullptr && heading->headedKind() == kBRFoldersNodeCloudService) header = i;
    if (node->nodeType() == kBRFoldersNodeCloudService) services = true;
  }
  // Heading and services both present, or both missing, leaves the rows alone, so a repeated call
  // changes nothing.
  if (services && header < 0)
    addChild(new BRFoldersPaneModelHeader(this, QStringLiteral("Cloud Storage"), kBRFoldersNodeCloudService));
  else if (!services && header >= 0)
    removeChildAtIndex(header);
}

bool BRFoldersPaneModelHiddenRoot::updateFavoriteSources(const QList<BRFoldersPaneModelNode*>& current) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelHiddenRoot::updateFavoriteSources"));
  std::vector<KLSourcesModel::FavoriteSource*> favourites;
  // Each source in the list carries a reference that the loop at the end gives back, so an early
  // return added in between would leak them.
  KLSourcesModel::getFavorites(favourites, false);
  bool changed = false;
  for (const KLSourcesModel::FavoriteSource* favourite : favourites) {
    // Rows are matched by path, so a favourite that only got another display name adds no second
    // row.
    const bool shown = std::any_of(current.begin(), current.end(),
                                   [&](const BRFoldersPaneModelNode* row) { return row->path() == favourite->mPath; });
    if (shown) continue;
    BR_FOLDERS_TRACE(1, QStringLiteral("Add source : ") + favourite->mName);
    // setOnline does nothing for a catalogued folder: a missing one is marked by updateUi.
    auto* node = new BRFoldersPaneModelRootFavorite(this, favourite->mPath, favourite->mDisplayName);
    // When an equal child exists, addChild returns its index and does not take the node. The
    // unchanged count shows this, and the node then still belongs to this method.
    const int before = childCount();
    addChild(node);
    if (childCount() == before) delete node;
  }
  for (const BRFoldersPaneModelNode* row : current) {
    const bool listed = std::any_of(favourites.begin(), favourites.end(),
                                    [&](const KLSourcesModel::FavoriteSource* f) { return f->mPath == row->path(); });
    if (listed) continue;
    const QString name = row->name();
    BR_FOLDERS_TRACE(1, QStringLiteral("Remove source: ") + name);
    const int at = indexOfChildWithName(name, kBRFoldersNodeFavorite);
    if (at < 0) {
      BR_FOLDERS_TRACE(1, QStringLiteral("Warning: node for ") + name + QStringLiteral(" not found."));
      continue;
    }
    removeChildAtIndex(at);
    changed = true;
  }
  for (KLSourcesModel::FavoriteSource* favourite : favourites) favourite->Release();
  return changed;
}

bool BRFoldersPaneModelHiddenRoot::updateVolumeSources(const QList<BRFoldersPaneModelNode*>& current) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelHiddenRoot::updateVolumeSources"));
  // With volumes switched off nothing is compared, and drive rows already in the tree stay as they
  // are.
  if (!KLSourcesTypes::showVolumes()) return false;
  std::vector<KLSourcesModel::VolumeSource*> volumes;
  KLSourcesModel::getVolumes(volumes);
  // The paths are copied out because removeChildAtIndex deletes the rows, and the adding loop
  // needs the paths again afterwards.
  QList<ZRQtPath> previous;
  for (const BRFoldersPaneModelNode* row : current) {
    BR_FOLDERS_TRACE(1, QStringLiteral("Previous Volume : ") + row->name());
    previous.append(row->path());
  }
  QMap<ZRQtPath, KLSourcesModel::VolumeSource*> byPath;  // ascending path order
  for (KLSourcesModel::VolumeSource* volume : volumes) {
    BR_FOLDERS_TRACE(1, QStringLiteral("Current Volume : ") + volume->mName);
    // Two volumes reported with one path leave a single entry, the later one, and so give one row.
    byPath.insert(volume->mPath, volume);
  }
  bool changed = false;
  for (const ZRQtPath& path : previous) {
    if (byPath.contains(path)) continue;
    BR_FOLDERS_TRACE(1, QStringLiteral("Remove drive: ") + path.text());
    // Looked up by path, as several volumes may carry the same name.
    const int at = indexOfChildWithPath(path, kBRFoldersNodeVolume);
    if (at < 0) {
      BR_FOLDERS_TRACE(1, QStringLiteral("Warning: node for ") + path.text() + QStringLiteral("not found."));
      continue;
    }
    removeChildAtIndex(at);
    changed = true;
  }
  BRFoldersPaneModel* m = model();
  for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
    if (previous.contains(it.key())) continue;
    BR_FOLDERS_TRACE(1, QStringLiteral("Adding node for volume ") + it.key().text());
    auto* node = new BRFoldersPaneModelRootVolume(this, it.value());
    const int before = childCount();
    addChild(node);
    if (childCount() == before) {
      delete node;
      continue;
    }
    // Reports the root as changed only after the new row is in place; a node that was not taken
    // skips this.
    if (m != nullptr) m->signalChanged(m->index(this));
    changed = true;
  }
  // Runs over the vector and not over byPath, which may have dropped a volume with a repeated
  // path, so that each reference is given back.
  for (KLSourcesModel::VolumeSource* volume : volumes) volume->Release();
  return changed;
}

bool BRFoldersPaneModelHiddenRoot::updateCloudSources(const QList<BRFoldersPaneModelNode*>& current) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelHiddenRoot::updateCloudSources"));
  if (!KLSourcesTypes::showCloudSources()) return false;
  std::vector<KLSourcesModel::CloudSource*> services;
  KLSourcesModel::getCloudServices(services);
  const QStringList hidden = mServices->settings().getSourcesToHide();
  QList<KLSourcesModel::CloudSource*> visible;
  for (KLSourcesModel::CloudSource* service : services) {
    // Hiding compares names exactly, whereas rows are matched ignoring case below: "drive" in the
    // setting does not hide a service called "Drive".
    if (!hidden.contains(service->mName, Qt::CaseSensitive)) visible.append(service);
  }
  bool changed = false;
  for (const KLSourcesModel::CloudSource* service : visible) {
    const bool shown = std::any_of(current.begin(), current.end(), [&](const BRFoldersPaneModelNode* row) {
      return row->name().compare(service->mName, Qt::CaseInsensitive) == 0;
    });
    if (shown) continue;
    auto* node = new BRFoldersPaneModelRootCloudService(this, service->mName, service->mIcon, service->mPath);
    const int before = childCount();
    addChild(node);
    if (childCount() == before) delete node;
  }
  for (const BRFoldersPaneModelNode* row : current) {
    // Compared with the visible services and not with all of them, so a service newly put on the
    // hidden list loses its row here too.
    const bool listed = std::any_of(visible.begin(), visible.end(), [&](const KLSourcesModel::CloudSource* service) {
      return row->name().compare(service->mName, Qt::CaseInsensitive) == 0;
    });
    if (listed) continue;
    const QString name = row->name();
    BR_FOLDERS_TRACE(1, QStringLiteral("Remove service : ") + name);
    const int at = indexOfChildWithName(name, kBRFoldersNodeCloudService);
    if (at < 0) {
      BR_FOLDERS_TRACE(1, QStringLiteral("Warning: node for ") + name + QStringLiteral(" not found."));
      continue;
    }
    removeChildAtIndex(at);
    changed = true;
  }
  // The pointers in visible are borrowed from this vector, so one pass over it releases hidden and
  // visible services alike.
  for (KLSourcesModel::CloudSource* service : services) service->Release();
  return changed;
}

void BRFoldersPaneModelHiddenRoot::getSourcePathsByType(int type, QList<ZRQtPath>& paths) const {
  paths.clear();
  for (const BRFoldersPaneModelNode* child : mChildren) {
    // Headers have an empty path and are left out by the second test, whatever type is asked for.
    if (child->nodeType() == type && !child->path().isEmpty()) paths.append(child->path());
  }
}

void BRFoldersPaneModelHiddenRoot::getSourcePathsByType(int type, QList<QModelIndex>& indexes) const {
  // Emptied before the model is checked, so without a model the caller gets an empty list and not
  // its old entries.
  indexes.clear();
  BRFoldersPaneModel* m = model();
  if (m == nullptr) return;
  for (const BRFoldersPaneModelNode* child : mChildren) {
    if (child->nodeType() == type && !child->path().isEmpty()) indexes.append(m->indexFromNode(child));
  }
}

// Wants the exact path of a source, not a folder inside it. No match, or no model, gives an
// invalid index.
QModelIndex BRFoldersPaneModelHiddenRoot::getSourceIndex(int type, const ZRQtPath& path) const {
  BRFoldersPaneModel* m = model();
  if (m == nullptr) return QModelIndex();
  for (const BRFoldersPaneModelNode* child : mChildren) {
    if (child->nodeType() == type && child->path() == path) return m->indexFromNode(child);
  }
  return QModelIndex();
}

// More than one row can match when sources are nested: with rows for /a and /a/b, the path /a/b/c
// returns both, in row order. The pointers stay owned by this root and end with their rows.
QList<BRFoldersPaneModelNode*> BRFoldersPaneModelHiddenRoot::getTopNodesThatStartWithPath(int type,
                                                                                         const ZRQtPath& path) const {
  QList<BRFoldersPaneModelNode*> nodes;
  for (BRFoldersPaneModelNode* child : mChildren) {
    if (child->nodeType() == type && !child->path().isEmpty() && path.startsWith(child->path())) nodes.append(child);
  }
  return nodes;
}

void BRFoldersPaneModelHiddenRoot::dataSourceChanged(const ZRQtPath&, const ZRExploreDSPathResultList&) {
  // The arguments are ignored: whichever folder changed, the whole set of sources is compared
  // again.
  if (BRFoldersPaneModel* m = model()) m->rootChanged(1000);
}

void BRFoldersPaneModelHiddenRoot::dataSourceNeedsRescan(const ZRQtPath&) {
  if (BRFoldersPaneModel* m = model()) m->rootChanged(1000);
}

BRFoldersPaneModelHeader::BRFoldersPaneModelHeader(BRFoldersPaneModelNode* parent, const QString& text, int kind)
    : BRFoldersPaneModelNode(parent, text), mText(text), mKind(kind) {
  mName = text;
  // The base constructor tries to build a path from the heading text, so the path is cleared
  // afterwards. An empty path keeps the header out of path lookups such as findDescendantNode.
  setPath(ZRQtPath());
}
