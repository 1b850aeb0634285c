/*
 * Folder items of the catalogue: a base item plus an overlay path that is read and written under
 * the item's mutex, with createCopy() handing the caller a new folder to own.
 */
#include <ZRQtExplore/ZRExploreFolder.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>

#include <QMutexLocker>

ZRExploreFolder::ZRExploreFolder() : ZRExploreBaseItem(kExploreItemTypeFolder) {}

ZRExploreFolder::~ZRExploreFolder() = default;

ZRExploreBaseItem* ZRExploreFolder::createCopy() const {
  ZRExploreItemLocker lock(this);
  auto* copy = new ZRExploreFolder();
  copy->copyBaseFrom(*this);
  copy->mOverlayPath = mOverlayPath;
  return copy;
}

QString ZRExploreFolder::overlayPath() const {
  QMutexLocker lock(&mMutex);
  return mOverlayPath;
}

void ZRExploreFolder::setOverlayPath(const QString& path) {
  QMutexLocker lock(&mMutex);
  mOverlayPath = path;
}
