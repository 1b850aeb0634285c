// BRFolderPanePathsBeingCatalogedCollection: the folders the catalogue is cataloguing now,
// each with its last reported percentage, and the catalogued roots whose cataloguing runs.
// The folders model keeps it from the catalogue's change messages; the tree's badges,
// tool tips and in-progress marks read it.
//
// Threads: read and changed on the main thread and read on the catalogue watcher's thread
// (containsProgressForFolder), so every operation holds the one mutex from start to end;
// none calls out while holding it.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMap>
#include <QMutex>

class BRFolderPanePathBeingCataloged {
 public:
  BRFolderPanePathBeingCataloged(const ZRExploreKey& key, const ZRQtPath& path) : mKey(key), mPath(path) {}
  ZRExploreKey mKey;
  ZRQtPath mPath;
  float mProgress = 0.0f;  // percent
};

class BRFolderPaneRootPathBeingCataloged {
 public:
  BRFolderPaneRootPathBeingCataloged(const ZRExploreKey& key, const ZRQtPath& path) : mKey(key), mPath(path) {}
  ZRExploreKey mKey;
  ZRQtPath mPath;
};

class BRFolderPanePathsBeingCatalogedCollection {
 public:
  BRFolderPanePathsBeingCatalogedCollection() = default;
  ~BRFolderPanePathsBeingCatalogedCollection();
  BRFolderPanePathsBeingCatalogedCollection(const BRFolderPanePathsBeingCatalogedCollection&) = delete;
  BRFolderPanePathsBeingCatalogedCollection& operator=(const BRFolderPanePathsBeingCatalogedCollection&) = delete;

  // Replaces any entry of the path by a new one at 0 %.
  void addFolderProgressEntry(const ZRQtPath& path, const ZRExploreKey& key);
  void removeFolderProgressEntry(const ZRQtPath& path);
  // Sets the percentage of an existing entry; nothing without one.
  void updateFolderProgressEntry(const ZRQtPath& path, float progress);
  bool containsProgressForFolder(const ZRQtPath& path) const;
  // Whether the folder or a folder below it (by whole components) has an entry.
  bool isPathBeingCataloged(const ZRQtPath& path) const;
  // The entry's percentage and true; 0 and false without one.
  bool progressForFolder(const ZRQtPath& path, float& progress) const;
  // Deletes the entries of the path and of every folder below it; their paths in `removed`.
  void removeEntriesThatStartWithPath(const ZRQtPath& path, QList<ZRQtPath>& removed);

  void addRootFolderProgressEntry(const ZRQtPath& path, const ZRExploreKey& key);
  void removeRootFolderProgressEntry(const ZRQtPath& path);
  bool isRootPathBeingCataloged(const ZRQtPath& path) const;

  int count() const;

 private:
  mutable QMutex mLock;  // non-recursive; guards both maps for each whole operation
  QMap<ZRQtPath, BRFolderPanePathBeingCataloged*> mFolders;    // owned
  QMap<ZRQtPath, BRFolderPaneRootPathBeingCataloged*> mRoots;  // owned
};
