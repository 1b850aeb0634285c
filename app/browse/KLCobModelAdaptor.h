// KLCobModelAdaptor: the model behind one tab of the layers module's mini browser, which
// reaches it through KLLayersBrowserModel (the browse module installs the maker). The
// folder tab lists the folder the user browses to; the extras tab lists one or two
// top-level folders (the product's extras and the user's) under one virtual "Extras" root
// that the catalogue keeps. Listings come from catalogue searches by parent, as the browse
// grid's model makes them; in the extras the folders named in the ignore list are left out.
//
// Threads: main thread, except the preview listener's reads of the thumbnail size and of
// the listener identifier (atomics), which come from the preview service's thread.
#pragma once

#include "BRModelAdaptor.h"
#include "KLLayersBrowserModel.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QMap>
#include <QSize>
#include <QStringList>

#include <atomic>
#include <functional>

class BRPreviewWatcher;

class KLCobModelAdaptor : public BRModelAdaptor, public KLLayersBrowserModel {
  Q_OBJECT
  Q_INTERFACES(KLLayersBrowserModel)

 public:
  KLCobModelAdaptor(const BRPreviewServices& services, const BRSearchServices& searches, QObject* parent = nullptr);
  ~KLCobModelAdaptor() override;

  // Makes the layers module's browser models from now on.
  static void installMaker();

  MavrelCommonObjectModel* objectModel() override { return this; }
  void setCache(MavrelBrowserCache* cache) override { BRModelAdaptor::setCache(cache); }
  ZRExploreSearchNode* searchNode() override { return BRModelAdaptor::searchNode(); }
  using BRModelAdaptor::setExtrasPath;
  using BRModelAdaptor::setUserExtrasPath;
  void setExtrasPath(const ZRQtPath& path) override { BRModelAdaptor::setExtrasPath(path); }
  void setUserExtrasPath(const ZRQtPath& path) override { BRModelAdaptor::setUserExtrasPath(path); }

  // The folder tab's model (true) lists the folders the user opens on disk: a folder is
  // explored (its own items only) when it comes to be listed, so that opening a folder
  // shows what it holds now, and the folder listed last is watched until another is listed:
  // files that come or go there (written by this program or another) are brought into the
  // catalogue's listing and the folder-changed handler runs, once, a moment after the last.
  void setIsBrowser(bool isBrowser) override { mIsBrowser = isBrowser; }
  void setFolderChangedHandler(const std::function<void()>& handler) override { mFolderChanged = handler; }
  bool isBrowser() const { return mIsBrowser; }
  // The files that folder exploration takes.
  void setFileFilter(const ZRQtPathFilter& filter) override { mFileFilter = filter; }
  const ZRQtPathFilter& fileFilter() const { return mFileFilter; }

  // Resets the descend depth to 0.
  void setDescendAllDirectories(bool descend) override;
  bool descendAllDirectories() const override { return mDescendAll; }
  void setDescendDepth(int depth) { mDescendDepth = depth; }
  int descendDepth() const { return mDescendDepth; }
  // Names of extras sub-folders that listings leave out.
  void setIgnoreFolderList(const QList<QString>& names) override { mIgnoredFolders = names; }
  const QStringList& ignoreFolderList() const { return mIgnoredFolders; }
  // Adds a top-level folder under its display name; an empty path or name is ignored.
  void setTopLevelDir(const ZRQtPath& path, const QString& displayName) override;
  const QStringList& topLevelNames() const { return mTopLevelNames; }
  ZRQtPath topLevelDir(const QString& name) const { return mTopLevelDirs.value(name); }

  // An invalid key leaves the root as it is.
  ZRExploreKey rootKey() override { return mRootKey; }
  void setRootKey(const ZRExploreKey& key) override;
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override;
  void loadContainers(const ZRExploreKey&) override {}
  // Makes the virtual "Extras" root in the catalogue over the two folders' keys (either
  // may be invalid) and answers its key; an invalid key with no top-level folder or when
  // the catalogue refused the root.
  ZRExploreKey browseExtras(const ZRExploreKey& firstKey, const ZRExploreKey& secondKey) override;
  // The folder the first top-level folder lies in, once browseExtras ran.
  const ZRQtPath& basePath() const { return mBasePath; }

  // For the mini browser's preview listener (any thread).
  int32_t previewListenerID() const { return mPreviewListenerID.load(); }
  void setPreviewListenerID(int32_t id) override { mPreviewListenerID.store(id); }
  QSize thumbnailSize() const override;
  void setThumbnailSize(const QSize& size);

 private:
  // Files that come or go in the folder shown are listed once, this long after the last.
  static constexpr int kFolderChangeDelay = 1000;
  // Watches `folder` in place of the folder watched before.
  void watchFolder(const ZRQtPath& folder);

  ZRExploreKey mRootKey;
  bool mIsBrowser = false;
  ZRQtPathFilter mFileFilter;
  bool mDescendAll = false;
  int mDescendDepth = 0;
  QStringList mIgnoredFolders;
  QStringList mTopLevelNames;            // in the order added
  QMap<QString, ZRQtPath> mTopLevelDirs;  // by display name
  ZRQtPath mBasePath;
  ZRQtPath mWatchedFolder;             // the folder tab's folder listed last
  BRPreviewWatcher* mWatcher = nullptr;  // a child of the model, made for the first folder
  std::function<void()> mFolderChanged;
  std::atomic<int32_t> mPreviewListenerID{-1};
  std::atomic<uint64_t> mThumbnailSize{0};  // width and height, packed, written whole
};
