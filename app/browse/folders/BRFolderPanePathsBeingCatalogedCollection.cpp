/*
 * Keeps two independent maps, folders with progress and roots without, each owning its entries
 * under their paths. Adding or removing a root leaves the folder entries alone, and removal by
 * path prefix leaves the roots in place. The methods do not call one another, since a thread that
 * locked mLock twice would block itself.
 */
#include "BRFolderPanePathsBeingCatalogedCollection.h"

#include <QMutexLocker>

BRFolderPanePathsBeingCatalogedCollection::~BRFolderPanePathsBeingCatalogedCollection() {
  // No lock is taken, so other threads must be done with the collection by now.
  qDeleteAll(mFolders);
  qDeleteAll(mRoots);
}

void BRFolderPanePathsBeingCatalogedCollection::addFolderProgressEntry(const ZRQtPath& path, const ZRExploreKey& key) {
  QMutexLocker lock(&mLock);
  // QMap::insert would overwrite the old pointer and leak its entry, so that is deleted first; for
  // a new path take gives null, and delete does nothing.
  delete mFolders.take(path);
  mFolders.insert(path, new BRFolderPanePathBeingCataloged(key, path));
}

void BRFolderPanePathsBeingCatalogedCollection::removeFolderProgressEntry(const ZRQtPath& path) {
  QMutexLocker lock(&mLock);
  delete mFolders.take(path);
}

void BRFolderPanePathsBeingCatalogedCollection::updateFolderProgressEntry(const ZRQtPath& path, float progress) {
  QMutexLocker lock(&mLock);
  auto it = mFolders.find(path);
  if (it != mFolders.end()) it.value()->mProgress = progress;
}

bool BRFolderPanePathsBeingCatalogedCollection::containsProgressForFolder(const ZRQtPath& path) const {
  QMutexLocker lock(&mLock);
  return mFolders.contains(path);
}

bool BRFolderPanePathsBeingCatalogedCollection::isPathBeingCataloged(const ZRQtPath& path) const {
  QMutexLocker lock(&mLock);
  for (auto it = mFolders.cbegin(); it != mFolders.cend(); ++it) {
    // The entry's path must start with the one asked about, not the reverse: an entry for
    // /Photos/2019/May gives true for /Photos/2019 and false for /Photos/2019/May/01.
    if (it.key().startsWith(path)) return true;
  }
  return false;
}

bool BRFolderPanePathsBeingCatalogedCollection::progressForFolder(const ZRQtPath& path, float& progress) const {
  QMutexLocker lock(&mLock);
  auto it = mFolders.constFind(path);
  if (it == mFolders.cend()) {
    progress = 0.0f;
    return false;
  }
  progress = it.value()->mProgress;
  return true;
}

void BRFolderPanePathsBeingCatalogedCollection::removeEntriesThatStartWithPath(const ZRQtPath& path,
                                                                               QList<ZRQtPath>& removed) {
  removed.clear();
  QMutexLocker lock(&mLock);
  for (auto it = mFolders.begin(); it != mFolders.end();) {
    if (it.key().startsWith(path)) {
      // The path is copied out before erase destroys the key. erase returns the next position, so
      // the iterator is advanced by hand only in the other branch.
      removed.append(it.key());
      delete it.value();
      it = mFolders.erase(it);
    } else {
      ++it;
    }
  }
}

void BRFolderPanePathsBeingCatalogedCollection::addRootFolderProgressEntry(const ZRQtPath& path,
                                                                           const ZRExploreKey& key) {
  QMutexLocker lock(&mLock);
  delete mRoots.take(path);
  mRoots.insert(path, new BRFolderPaneRootPathBeingCataloged(key, path));
}

void BRFolderPanePathsBeingCatalogedCollection::removeRootFolderProgressEntry(const ZRQtPath& path) {
  QMutexLocker lock(&mLock);
  delete mRoots.take(path);
}

bool BRFolderPanePathsBeingCatalogedCollection::isRootPathBeingCataloged(const ZRQtPath& path) const {
  QMutexLocker lock(&mLock);
  return mRoots.contains(path);
}

int BRFolderPanePathsBeingCatalogedCollection::count() const {
  QMutexLocker lock(&mLock);
  // Roots are not counted.
  return mFolders.size();
}
