/*
 * Implements a folder row of the tree: it owns its child rows, keeps them sorted by name and
 * merges new lists of sub-folder names into them. countChildren only asks the model for a
 * catalogue read and a disk scan; names found are merged by updateUIForNode, which adds and
 * removes rows through addChild, addChildren and removeChildAtIndex. Those three tell the model
 * before and after each change, so mChildren must not be altered behind their back while a view is
 * attached. mBusy stops a view's questions during a merge from starting more scans. The rest
 * derives progress, badges and publishing state from the path.
 */
#include "BRFoldersPaneModelNode.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPublishHooks.h"
#include "KLHostConfig.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsSort.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

// Shared by all nodes and filled by the first constructor that runs addHiddenPathsToExpose.
QList<ZRQtPath> BRFoldersPaneModelNode::mHiddenPathsToExpose;

namespace {

// A function-local static is built on first use, so the clock can be set or read during static
// initialisation too.
BRFoldersPaneModelNode::Clock& clockSlot() {
  static BRFoldersPaneModelNode::Clock clock;
  return clock;
}

BRFoldersPaneModel* model() { return BRFoldersPaneModel::mFoldersPaneModelSingleton; }

// Zero is success, and a cancel by the user is no error worth a log entry. The caller passes its
// own line so that the entry points at the failing call and not at this helper.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

const QString kMakerFolder = QStringLiteral("Corvane/");

}  // namespace

// Compares the plain name and not the translated display name. Names that differ only in case are
// equal here, and a null on either side gives false.
bool nodeLessThan(const BRFoldersPaneModelNode* a, const BRFoldersPaneModelNode* b) {
  if (a == nullptr || b == nullptr) return false;
  return NaturalStringCompare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
}

void BRFoldersPaneModelNode::setClock(const Clock& clock) { clockSlot() = clock; }

// Milliseconds since the epoch, unless setClock has put another source in place; setting an empty
// clock brings the system time back.
int64_t BRFoldersPaneModelNode::now() {
  const Clock& clock = clockSlot();
  return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

QIcon BRFoldersPaneModelNode::iconFromResource(const QString& resource) {
  QIcon icon;
  const QPixmap pixmap = ZRWidgetsLoadPixmap(resource);
  icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
  // The same picture is given for the selected state, since Qt would otherwise derive a tinted one
  // for selected rows.
  icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
  return icon;
}

const QIcon& BRFoldersPaneModelNode::folderIcon() {
  // One shared icon: a folder of thousands of sub-folders makes thousands of nodes.
  static const QIcon kFolderIcon = iconFromResource(QStringLiteral(":/ZRWidgets/Browse/BrowseSmallFolder.png"));
  return kFolderIcon;
}

BRFoldersPaneModelNode::BRFoldersPaneModelNode(std::shared_ptr<const BRServices> services, const QString& name)
    : mServices(std::move(services)), mParent(nullptr), mName(name) {
  BR_FOLDERS_TRACE(1, QStringLiteral(" BRFoldersPaneModelNode::ctor ") + name);
  mIcon = folderIcon();
  // Uses the member, because the parameter has been moved from by now. The services must not be
  // null.
  addHiddenPathsToExpose(*mServices);
}

// Needs a non-null parent and takes services, root kind and path from it. The parent does not know
// the new node until addChild or addChildren is called, so until then the creator has to delete
// it.
BRFoldersPaneModelNode::BRFoldersPaneModelNode(BRFoldersPaneModelNode* parent, const QString& name)
    : mServices(parent->mServices), mParent(parent), mName(name) {
  BR_FOLDERS_TRACE(1, QStringLiteral(" BRFoldersPaneModelNode::ctor ") + name);
  // The kind of the top row is passed down the branch, which lets a deep sub-folder know that it
  // lies under a catalogued folder without walking up.
  if (parent->mRootKind != 0) mRootKind = parent->mRootKind;
  mIcon = folderIcon();
  ZRQtPath path(parent->mPath.text(), true);
  // A name that is not one component (from a damaged catalogue) leaves the parent's
  // path; such a node is never a folder the tree browses into.
  if (path.append(name, true)) setPath(path);
  addHiddenPathsToExpose(*mServices);
}

BRFoldersPaneModelNode::~BRFoldersPaneModelNode() {
  // Deletes the subtree without telling the model. A row that a view can see has to go through
  // removeChildAtIndex.
  removeChildren();
  mParent = nullptr;
}

void BRFoldersPaneModelNode::setPath(const ZRQtPath& path) {
  mPath = path;
  // The cached volume belongs to the old path, so it is dropped here and found again on the next
  // call of volume().
  mVolume = ZRQtPath();
  mVolumeKnown = false;
}

const ZRQtPath& BRFoldersPaneModelNode::volume() const {
  // Found on first use: it reads the mount table, and most nodes never need it.
  if (!mVolumeKnown) {
    // An empty path has no volume, and the empty answer is remembered as well.
    mVolume = mPath.isEmpty() ? ZRQtPath() : mPath.fullVolume();
    mVolumeKnown = true;
  }
  return mVolume;
}

void BRFoldersPaneModelNode::addHiddenPathsToExpose(const BRServices& services) {
  static bool sDone = false;
  // The work is done once per process. A list that already has entries is left as it is.
  if (sDone || !mHiddenPathsToExpose.isEmpty()) return;
  sDone = true;
  const QString productKey = services.hostConfig().productKey();
  const ZRQtPath folders[] = {ZRQtPathUtils::getUserAppDataPathForProduct(productKey, QString()),
                              ZRQtPathUtils::getSystemDataPathForProduct(productKey)};
  for (const ZRQtPath& folder : folders) {
    QString text = QDir::fromNativeSeparators(folder.text());
    const int at = text.indexOf(kMakerFolder);
    // Cuts the path just behind the maker's folder, so that this folder is exposed and not only
    // one product's folder in it. A path without that folder is kept whole.
    if (at > 0) text.truncate(at + kMakerFolder.size());
    if (!text.isEmpty()) mHiddenPathsToExpose.append(ZRQtPath(text, true));
  }
}

void BRFoldersPaneModelNode::addHiddenPaths(QStringList& names) const {
  QString base = mPath.text();
  if (base.isEmpty()) return;
  // With the slash added, mid() below cuts exactly at a component boundary. The root folder "/"
  // already ends in one.
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  const bool sandboxed = ZRProcessGetSandboxed();
  for (const ZRQtPath& hidden : mHiddenPathsToExpose) {
    // Only paths strictly below this folder matter; the folder itself is not its own child.
    if (!hidden.startsWith(mPath) || hidden == mPath) continue;
    QString rest = hidden.text().mid(base.size());
    if (rest.isEmpty()) continue;
    // Reduces the rest to the next step down: for the folder /home/u and the hidden path
    // /home/u/.local/share, the name is ".local". Deeper steps are added when that child is merged
    // in turn.
    if (!sandboxed) rest = rest.section(QLatin1Char('/'), 0, 0);
    const QFileInfo info(base + rest);
    if ((info.exists() && info.isHidden()) || sandboxed) names.append(rest);
  }
  // Two exposed paths may begin with the same component, and the caller's list may already hold
  // the name.
  names.removeDuplicates();
}

// Both name and location must fit, so a folder called "Desktop" elsewhere keeps its own name.
// mName stays untranslated, because paths and lookups are built on it.
QString BRFoldersPaneModelNode::displayName() const {
  if (mName == QLatin1String("Desktop") && ZRQtPathUtils::isDesktopPath(mPath))
    return ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::DesktopLocation);
  if (mName == QLatin1String("Pictures") && ZRQtPathUtils::isPicturesPath(mPath))
    return ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::PicturesLocation);
  return mName;
}

QString BRFoldersPaneModelNode::toolTip() const {
  float progress = 0.0f;
  if (progressForNode(progress))
    return QCoreApplication::translate("QObject", "%1% done").arg(static_cast<double>(progress), 0, 'g', -1, QLatin1Char(' '));
  return mPath.platformSpecificPath();
}

bool BRFoldersPaneModelNode::nodeSelected(QWidget* parent) {
  (void)parent;
  return true;
}

// The path argument is not used: the constructor derives the child's path from this node's path
// and the name.
BRFoldersPaneModelNode* BRFoldersPaneModelNode::createChildNode(const QString& name, const ZRQtPath& path) {
  (void)path;
  return new BRFoldersPaneModelNode(this, name);
}

bool BRFoldersPaneModelNode::canBrowse() const {
  // Linux processes are never sandboxed: every folder may be browsed.
  if (!ZRProcessGetSandboxed()) return true;
  // In a sandbox a folder can be browsed only where a bookmark grants access to it.
  return mServices->bookmarks().hasSandboxAccess(mPath, nullptr);
}

bool BRFoldersPaneModelNode::isNodeBeingCataloged() const {
  BRFoldersPaneModel* m = model();
  return mRootKind == kBRFoldersNodeFavorite && m != nullptr && m->isPathBeingCataloged(mPath);
}

bool BRFoldersPaneModelNode::scannedRecently() const { return now() - mLastScanTime < kScanThrottleMs; }

// ---- Counting and scanning ---------------------------------------------------------------------------------

int BRFoldersPaneModelNode::countChildren() {
  // Asked again while counting or merging (a view counts the rows of an insertion it is
  // told of): the children as they stand, with no further load or scan.
  if (mBusy) return childCount();
  mBusy = true;
  BRFoldersPaneModel* m = model();
  // Only a folder the user is looking at starts any loading. Other rows report the children they
  // have, and mFirstCount stays set until the user gets there.
  if (m != nullptr && m->isPathFocusOfUser(mPath)) {
    if (mFirstCount) {
      // The catalogue read of a folder of thousands of sub-folders takes longer than the
      // main thread may stall: it runs on the scan thread, ahead of the disk scan.
      requestCatalogueRead();
      requestFileSystemScan(true, false);
      mFirstCount = false;
    } else if (!scannedRecently()) {
      requestFileSystemScan(true, false);
    }
  }
  mBusy = false;
  // The requests above run elsewhere, so this is the number of rows present now and not the result
  // of the scan.
  return childCount();
}

bool BRFoldersPaneModelNode::scanForNodeFromDatabase() {
  ZRExploreService* service = mServices->exploreAddRef();
  bool applied = false;
  BRFoldersPaneModel* m = model();
  // The catalogue is not asked while the volume is offline, and the existing children then stay.
  if (service != nullptr && m != nullptr && service->isVolumeOnline(volume())) {
    QList<QString> names;
    // Success with an empty list is merged as well, which removes children that are no longer
    // named.
    if (m->getChildFoldersForPathFromExploreService(mPath, names)) {
      updateUIForNode(names);
      applied = true;
    }
  }
  // exploreAddRef handed out a reference, so every path through the method has to reach this line.
  if (service != nullptr) service->Release();
  return applied;
}

// Leaves mLastScanTime alone, so the throttled disk scan that countChildren requests right
// afterwards is not held back by this read.
void BRFoldersPaneModelNode::requestCatalogueRead() {
  BRFoldersPaneModel* m = model();
  if (m == nullptr || mPath.isEmpty()) return;
  BRFoldersPaneScanRequestContext* context = new BRFoldersPaneScanRequestContext(mPath, true);
  m->doScanForNodeFromSystemAsyc(context);
  // Gives up the reference that came with creating the context.
  context->Release();
}

// With throttle set, a call soon after the last scan does nothing; without it the scan is always
// requested. The index is stored in the context only if the row is to be expanded afterwards.
void BRFoldersPaneModelNode::requestFileSystemScan(bool throttle, bool expandAfterwards) {
  if (throttle && scannedRecently()) return;
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPaneModelNode::requestFileSystemScan ") + mPath.text());
  // Stamped when the scan is requested, not when it ends, so further counts in the meantime do not
  // queue the same scan again.
  mLastScanTime = now();
  BRFoldersPaneModel* m = model();
  BRFoldersPaneScanRequestContext* context = new BRFoldersPaneScanRequestContext(mPath);
  if (expandAfterwards && m != nullptr) context->setIndex(m->indexFromNode(this));
  if (m != nullptr) m->doScanForNodeFromSystemAsyc(context);
  context->Release();
}

// Marks the node busy for the whole merge, because each announced insertion can make the view call
// countChildren. The old value is put back rather than false, so a merge inside an already busy
// section does not end that section early.
void BRFoldersPaneModelNode::updateUIForNode(const QList<QString>& childNames) {
  const bool wasBusy = mBusy;
  mBusy = true;
  _updateUIForNode(childNames);
  mBusy = wasBusy;
}

void BRFoldersPaneModelNode::_updateUIForNode(const QList<QString>& childNames) {
  // A folder that may not be browsed keeps its present children instead of losing them.
  if (!canBrowse()) return;
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPaneModelNode::updateUIForNode(): ") + mPath.text());
  QStringList names = childNames;
  addHiddenPaths(names);
  QStringList shown;
  for (const QString& name : names) {
    ZRQtPath child(mPath.text(), true);
    if (!child.append(name, true)) continue;  // not one component: never a sub-folder
    if (KLUtils::isPathDisplayable(child)) shown.append(name);
  }
  // Names compare ignoring case; sets keep a merge of thousands of names linear.
  QSet<QString> shownFolded;
  for (const QString& name : shown) shownFolded.insert(name.toCaseFolded());
  BRFoldersPaneModel* m = model();
  // The names are copied because the removal loop below changes mChildren.
  QStringList current;
  QSet<QString> currentFolded;
  for (const BRFoldersPaneModelNode* child : mChildren) {
    current.append(child->mName);
    currentFolded.insert(child->mName.toCaseFolded());
  }
  for (const QString& name : current) {
    if (shownFolded.contains(name.toCaseFolded())) continue;
    // The row is looked up afresh for each name, since every removal moves the later ones up: with
    // a, b, c and both a and b gone, b is at row 0 by the time its turn comes.
    const int row = indexOfChildWithName(name, 0);
    if (row < 0) continue;
    // Must come before the removal, which deletes the child whose path is needed here.
    if (m != nullptr) m->catalogingCollection().removeFolderProgressEntry(mChildren[static_cast<size_t>(row)]->mPath);
    removeChildAtIndex(row);
    BR_FOLDERS_TRACE(1, QStringLiteral("Removing child ") + name);
  }
  QList<BRFoldersPaneModelNode*> created;
  for (const QString& name : shown) {
    const QString folded = name.toCaseFolded();
    if (currentFolded.contains(folded)) continue;
    currentFolded.insert(folded);  // a second spelling of a new name is not added twice
    created.append(createChildNode(name, ZRQtPath()));
  }
  if (!created.isEmpty()) {
    // Tested after the removals. An empty folder takes all new nodes in one announced insertion,
    // which spares the view thousands of single ones; otherwise each node is announced at its own
    // place.
    if (mChildren.empty()) {
      addChildren(created);
    } else {
      for (BRFoldersPaneModelNode* node : created) {
        const int before = childCount();
        addChild(node);
        if (childCount() == before) delete node;  // an equal child was there already
      }
    }
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("<<<< BRFoldersPaneModelNode::updateUIForNode(): ") + mPath.text());
}

// ---- Children ------------------------------------------------------------------------------------------------

int BRFoldersPaneModelNode::findWhereToInsertNewNode(const BRFoldersPaneModelNode* node) const {
  if (node == nullptr) return childCount();
  // Finds the first child that is not less than the node, which needs mChildren sorted by
  // nodeLessThan. A child with an equal name ends up behind the new one.
  const auto it = std::lower_bound(mChildren.begin(), mChildren.end(), node,
                                   [](const BRFoldersPaneModelNode* a, const BRFoldersPaneModelNode* b) {
                                     return nodeLessThan(a, b);
                                   });
  return static_cast<int>(it - mChildren.begin());
}

// Takes ownership of the node only if no equal child exists. Otherwise it returns the row of that
// child and the caller still owns the node, which callers detect by comparing childCount() before
// and after.
int BRFoldersPaneModelNode::addChild(BRFoldersPaneModelNode* node) {
  if (node == nullptr) return -1;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelNode::addChild parent: %1 child: %2 ptr: %3")
                          .arg(mName, node->mName)
                          .arg(reinterpret_cast<quintptr>(node), 0, 16));
  const int existing = indexOfChild(node);
  if (existing >= 0) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModelNode::addChild() - node already exists"));
    return existing;
  }
  node->mParent = this;
  // The place is worked out before the insertion is announced, because the model has to be told
  // the row while mChildren is still unchanged.
  const int position = findWhereToInsertNewNode(node);
  BRFoldersPaneModel* m = model();
  if (m != nullptr) m->beginInsertNodes(this, position, -1);
  mChildren.insert(mChildren.begin() + position, node);
  if (m != nullptr) m->endInsertNode();
  return position;
}

// For an empty parent only: with children present it returns without taking the nodes. It does not
// look for duplicates, so the list must already be free of them.
void BRFoldersPaneModelNode::addChildren(QList<BRFoldersPaneModelNode*>& nodes) {
  if (nodes.isEmpty() || !mChildren.empty()) return;
  for (BRFoldersPaneModelNode* node : nodes) node->mParent = this;
  BRFoldersPaneModel* m = model();
  // As the parent starts empty, the nodes fill exactly the rows from 0 to size - 1 in whatever
  // order they are sorted in; three nodes are announced as 0 to 2.
  if (m != nullptr) m->beginInsertNodes(this, 0, nodes.size() - 1);
  for (BRFoldersPaneModelNode* node : nodes) mChildren.insert(mChildren.begin() + findWhereToInsertNewNode(node), node);
  if (m != nullptr) m->endInsertNode();
}

void BRFoldersPaneModelNode::removeChildren() {
  BR_FOLDERS_TRACE(2, QStringLiteral(" BRFoldersPaneModelNode::removeChildren"));
  while (!mChildren.empty()) {
    BRFoldersPaneModelNode* child = mChildren.back();
    // Taken off the list before it is deleted, so mChildren does not hold a dangling pointer while
    // the child's destructor runs.
    mChildren.pop_back();
    delete child;  // its destructor removes its own children
  }
}

// The only removal here that informs the model. A row out of range is ignored, so the -1 of a
// failed lookup does no damage.
void BRFoldersPaneModelNode::removeChildAtIndex(int row) {
  BR_FOLDERS_TRACE(1, QStringLiteral(" BRFoldersPaneModelNode::removeChildAtIndex"));
  if (row < 0 || row >= childCount()) return;
  BRFoldersPaneModelNode* child = mChildren[static_cast<size_t>(row)];
  BRFoldersPaneModel* m = model();
  // Sent while the child is still in the tree, so receivers get an index that can be resolved.
  if (m != nullptr) emit m->nodeAboutToBeDeletedSignal(m->indexFromNode(child));
  BR_FOLDERS_TRACE(1, QStringLiteral("removing node: %1 path: %2").arg(child->mName, child->mPath.text()));
  if (m != nullptr) m->beginRemoveNode(this, row);
  // The descendants go without announcements of their own, since removing this row covers its
  // whole subtree.
  child->removeChildren();
  mChildren.erase(mChildren.begin() + row);
  delete child;
  if (m != nullptr) m->endRemoveNode();
}

BRFoldersPaneModelNode* BRFoldersPaneModelNode::childAtIndex(int row) const {
  // The null for a bad row also serves childWithName, which passes on -1 when nothing was found.
  if (row < 0 || row >= childCount()) return nullptr;
  return mChildren[static_cast<size_t>(row)];
}

// ---- Lookups ---------------------------------------------------------------------------------------------------

int BRFoldersPaneModelNode::indexOfChild(const BRFoldersPaneModelNode* node) const {
  if (node == nullptr) return -1;
  for (size_t row = 0; row < mChildren.size(); ++row) {
    const BRFoldersPaneModelNode* child = mChildren[row];
    if (child->mName.compare(node->mName, Qt::CaseInsensitive) != 0) continue;
    // Rows of one name may stand side by side if their paths differ, as two volumes called "Data"
    // do. If either path is empty, the name alone decides.
    if (child->mPath.isEmpty() || node->mPath.isEmpty() || child->mPath == node->mPath) return static_cast<int>(row);
  }
  return -1;
}

int BRFoldersPaneModelNode::indexOfChildWithName(const QString& name, int type) const {
  for (size_t row = 0; row < mChildren.size(); ++row) {
    const BRFoldersPaneModelNode* child = mChildren[row];
    // Type 0 stands for any kind. The first match in row order wins.
    if ((type == 0 || child->nodeType() == type) && child->mName.compare(name, Qt::CaseInsensitive) == 0)
      return static_cast<int>(row);
  }
  return -1;
}

int BRFoldersPaneModelNode::indexOfChildWithPath(const ZRQtPath& path, int type) const {
  for (size_t row = 0; row < mChildren.size(); ++row) {
    const BRFoldersPaneModelNode* child = mChildren[row];
    if ((type == 0 || child->nodeType() == type) && child->mPath == path) return static_cast<int>(row);
  }
  return -1;
}

BRFoldersPaneModelNode* BRFoldersPaneModelNode::childWithName(const QString& name, int type) const {
  return childAtIndex(indexOfChildWithName(name, type));
}

// Walks down one level at a time through children whose folder holds the path, and stops at the
// deepest node already loaded. With only /p/a loaded, asking for /p/a/b/c returns the node of
// /p/a. It does not return null, so a caller that needs the exact folder has to compare the paths.
BRFoldersPaneModelNode* BRFoldersPaneModelNode::findDescendantNode(const ZRQtPath& path) {
  BRFoldersPaneModelNode* reached = this;
  for (;;) {
    BRFoldersPaneModelNode* next = nullptr;
    for (BRFoldersPaneModelNode* child : reached->mChildren) {
      if (!child->mPath.isEmpty() && path.startsWith(child->mPath)) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return reached;
    if (next->mPath == path) return next;
    reached = next;
  }
}

// ---- Progress and badges -------------------------------------------------------------------------------------------

bool BRFoldersPaneModelNode::progressForNode(float& progress) const {
  if (mRootKind != kBRFoldersNodeFavorite) return false;
  BRFoldersPaneModel* m = model();
  if (m == nullptr) return false;
  const QModelIndex source = m->getSourceIndex(m->indexFromNode(this));
  if (!source.isValid()) return false;
  const BRFoldersPaneModelNode* top = m->nodeFromIndex(source);
  if (top == nullptr || !m->isRootPathBeingCataloged(top->mPath)) return false;
  return m->catalogingCollection().progressForFolder(mPath, progress);
}

// Adds this node and its loaded descendants to the caller's running totals, so these must be set
// to zero first. Each node is worth 100, and one without progress counts as finished: a folder at
// 40 with one child at 50 and one without progress gives sum 190, total 300 and count 2.
void BRFoldersPaneModelNode::favoriteCatalogingProgress(float& sum, float& total, int& count) const {
  total += 100.0f;
  float progress = 0.0f;
  if (progressForNode(progress)) {
    sum += progress;
    ++count;
  } else {
    sum += 100.0f;
  }
  for (const BRFoldersPaneModelNode* child : mChildren) child->favoriteCatalogingProgress(sum, total, count);
}

int BRFoldersPaneModelNode::_calcFavoriteCatalogingBadge(float percent) const {
  if (!isNodeBeingCataloged()) return 0;
  // Eight steps of 12.5 %: badges 14 to 21; none once done.
  static const float kBounds[] = {12.5f, 25.0f, 37.5f, 50.0f, 62.5f, 75.0f, 87.5f, 100.0f};
  for (int step = 0; step < 8; ++step) {
    // The bounds are exclusive: 30 is first below 37.5, at step 2, and gives badge 16, while
    // exactly 12.5 already gives 15. At 100 no bound is greater and the result is 0.
    if (percent < kBounds[step]) return 14 + step;
  }
  return 0;
}

int BRFoldersPaneModelNode::calcFavoriteCatalogingBadge() const {
  float progress = 0.0f;
  if (!progressForNode(progress)) return 0;
  return _calcFavoriteCatalogingBadge(progress);
}

// ---- Publishing ------------------------------------------------------------------------------------------------------

void BRFoldersPaneModelNode::setupPublishing() {
  if (!canPublish() || mPath.isEmpty()) return;
  ZRExploreService* service = mServices->explore();
  if (service == nullptr) return;
  ZRExploreKey key;
  if (service->keyFromPath(mPath, key) != 0) return;
  ZRExploreFolder* folder = nullptr;
  const int32_t result = service->readFolderCopy(key, folder);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  if (folder == nullptr) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  // Kept because setPublished names the folder by this ID, so this method has to succeed first.
  mExploreID = folder->guid();
  mPublished = folder->isPublished();
  if (mPublished) {
    const BRFoldersPublishHooks& hooks = BRFoldersPublishHooks::hooks();
    // Asked only for a published folder; without the hook the folder counts as not paused.
    mPaused = hooks.isPaused ? hooks.isPaused() : false;
  }
  folder->Release();
}

void BRFoldersPaneModelNode::setPublished(bool published) {
  if (!canPublish()) return;
  const BRFoldersPublishHooks& hooks = BRFoldersPublishHooks::hooks();
  // The hook runs first and the fields follow only if it succeeds, so a failure leaves the row as
  // it was. A missing hook is treated as an error.
  const int32_t result = hooks.updatePublishState ? hooks.updatePublishState(mExploreID, published) : kZRObjectNotObtainedErr;
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  mPublished = published;
  // An unpublished folder can be neither paused nor publishing, so those flags and a running
  // animation are cleared with it.
  if (!published) {
    mPaused = false;
    mPublishing = false;
    mAnimating = false;
    mAnimationFrame = 0;
  }
}

void BRFoldersPaneModelNode::animateBegin() {
  mAnimating = true;
  // Frames run from 6 to 13, and starting again goes back to the first of them.
  mAnimationFrame = 6;
}

void BRFoldersPaneModelNode::animateNext() {
  // A tick that arrives after animateEnd is ignored and leaves the frame at 0.
  if (!mAnimating) return;
  // Steps through eight frames and wraps: 12 is followed by 13, and 13 by 6.
  mAnimationFrame = mAnimationFrame >= 13 ? 6 : mAnimationFrame + 1;
}

void BRFoldersPaneModelNode::animateEnd() {
  mAnimating = false;
  mAnimationFrame = 0;
}
