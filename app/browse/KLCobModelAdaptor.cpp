#include "KLCobModelAdaptor.h"

#include "BRPreviewWatcher.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QCoreApplication>

namespace {

void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, "KLCobModelAdaptor", line);
}

uint64_t pack(const QSize& size) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(size.width())) << 32) | static_cast<uint32_t>(size.height());
}

}  // namespace

KLCobModelAdaptor::KLCobModelAdaptor(const BRPreviewServices& services, const BRSearchServices& searches, QObject* parent)
    : BRModelAdaptor(services, searches, parent) {}

KLCobModelAdaptor::~KLCobModelAdaptor() = default;

void KLCobModelAdaptor::installMaker() {
  KLLayersBrowserModel::installMaker(
      [](const KLAppContext& context) -> KLLayersBrowserModel* { return new KLCobModelAdaptor(BRPreviewServices(context), BRSearchServices(context)); });
}

void KLCobModelAdaptor::setDescendAllDirectories(bool descend) {
  mDescendAll = descend;
  mDescendDepth = 0;
}

void KLCobModelAdaptor::setTopLevelDir(const ZRQtPath& path, const QString& displayName) {
  if (path.isEmpty() || displayName.isEmpty()) return;
  if (logLevel() > 1)
    ZRLogUTF8("setTopLevelDir: %s  path: %s\n", displayName.toUtf8().constData(), path.text().toUtf8().constData());
  if (!mTopLevelDirs.contains(displayName)) mTopLevelNames.append(displayName);
  mTopLevelDirs.insert(displayName, ZRQtPath(path.text(), true));
}

void KLCobModelAdaptor::setRootKey(const ZRExploreKey& key) {
  if (key.isValid()) mRootKey = key;
}

QSize KLCobModelAdaptor::thumbnailSize() const {
  const uint64_t packed = mThumbnailSize.load();
  return QSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xffffffffu));
}

void KLCobModelAdaptor::setThumbnailSize(const QSize& size) { mThumbnailSize.store(pack(size)); }

int32_t KLCobModelAdaptor::getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) {
  if (!container.isValid()) return kZRBadArgumentErr;
  if (mIsBrowser) {
    const ZRQtPath folder = getObjectPathByID(container);
    // The folder listed last is watched, so another is read from disk when it comes to be
    // listed: what came or went since it was last shown (saved by this program or written
    // by another) is listed then, and what comes while it stays the watcher brings.
    if (!folder.isEmpty() && folder.isFolder() && folder != mWatchedFolder) {
      ZRExploreKey explored;
      // Metadata from the files (1); folders and photos (3); this folder's own items only.
      const int32_t code = explorePath(folder, mFileFilter, 1, false, 3, false, 0, nullptr, explored);
      logUnlessCancelled(code, __LINE__);
      if (code == kZRNoErr) watchFolder(folder);
    }
  }
  ZRExploreSearchParams params;
  params.setParent(container);
  params.setExists(true);
  ZRExploreResultView* result = nullptr;
  const int32_t code = search(params, result);
  if (code != kZRNoErr) {
    logUnlessCancelled(code, __LINE__);
    if (result != nullptr) result->Release();
    return code;
  }
  QList<ZRExploreKey> kept;
  const QList<ZRExploreKey> keys = result != nullptr ? result->keys() : QList<ZRExploreKey>();
  for (const ZRExploreKey& key : keys) {
    if (mIgnoredFolders.isEmpty()) {
      kept.append(key);
      continue;
    }
    const ZRQtPath path = getObjectPathByID(key);
    // The extras' small-size copies are folders of their own that nobody browses.
    if (path.isFolder() && isExtrasPath(path) && mIgnoredFolders.contains(path.filename())) continue;
    kept.append(key);
  }
  if (result != nullptr) result->Release();
  children = kept;
  return kZRNoErr;
}

void KLCobModelAdaptor::watchFolder(const ZRQtPath& folder) {
  if (mWatcher == nullptr) {
    mWatcher = new BRPreviewWatcher(mServices, nullptr, kFolderChangeDelay, [this] {
      if (mFolderChanged) mFolderChanged();
    });
    mWatcher->setParent(this);
  }
  mWatcher->unwatchPaths();
  mWatchedFolder = folder;
  const int32_t code = mWatcher->watchPath(folder);
  // A folder the system does not watch is still listed; it follows only when shown again.
  if (code != kZRNoErr) ZRLogUTF8("KLCobModelAdaptor: the folder shown is not watched: %d\n", static_cast<int>(code));
}

ZRExploreKey KLCobModelAdaptor::browseExtras(const ZRExploreKey& firstKey, const ZRExploreKey& secondKey) {
  if (mTopLevelNames.isEmpty()) return ZRExploreKey();
  const QString firstName = mTopLevelNames.first();
  const QString secondName = mTopLevelNames.size() > 1 ? mTopLevelNames.at(1) : QString();
  mBasePath = mTopLevelDirs.value(firstName).pathOnly();
  ZRExploreService* catalogue = mServices.catalogue();
  if (catalogue == nullptr) return ZRExploreKey();
  ZRExploreFolder* root = new ZRExploreFolder();
  // One root for every run: storing it again replaces the last run's instead of adding
  // another container to the catalogue each time the module starts.
  root->setID(ZRExploreKey(QStringLiteral("virtual:layers.extras")));
  root->setName(QCoreApplication::translate("KLCobModelAdaptor", "Extras"));
  root->setExists(true);
  root->setVirtual(true);
  {
    ZRExploreItemLocker lock(root);
    if (firstKey.isValid()) root->addChild(firstKey);
    if (secondKey.isValid()) root->addChild(secondKey);
  }
  QString errorText;
  const int32_t code = catalogue->update(root, kExploreUpdateItem, nullptr, errorText);
  if (code != kZRNoErr) {
    logUnlessCancelled(code, __LINE__);
    root->Release();
    return ZRExploreKey();
  }
  const ZRExploreKey rootKey = root->key();
  root->Release();
  setRootKey(rootKey);
  // The two folders show under their display names, inside the root.
  const auto adopt = [&](const ZRExploreKey& key, const QString& name) {
    if (!key.isValid() || name.isEmpty()) return;
    ZRExploreBaseItem* item = nullptr;
    if (catalogue->readCopy(key, kExploreReadDefault, item) != kZRNoErr || item == nullptr) {
      ZRLogUTF8("KLCobModelAdaptor::readCopy() call to get failed.\n");
      return;
    }
    if (item->type() == kExploreItemTypeFolder) {
      item->setName(name);
      item->setParent(rootKey);
    }
    item->Release();
  };
  adopt(firstKey, firstName);
  adopt(secondKey, secondName);
  return rootKey;
}
