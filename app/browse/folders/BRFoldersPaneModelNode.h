// BRFoldersPaneModelNode: one node of the browse module's folders tree: an ordinary folder
// (node type 8), and the base of the special nodes (hidden root 1, section header 2,
// catalogued-folder root 3, drop target 4, volume root 5, cloud-service root 6).
//
// A node owns its children and keeps them in natural, case-insensitive name order. It
// finds its sub-folders lazily: the first count of a folder the user looks at reads them
// from the catalogue and asks the scan thread for a refresh from the disk (throttled to one
// request per 10,001 ms); each fresh list of names is merged into the children. It carries
// the publishing state and cataloguing progress the tree draws as badges.
//
// The node reaches its model through BRFoldersPaneModel::mFoldersPaneModelSingleton and
// announces its own insertions and removals there.
//
// Threads: main thread only. The only thing that crosses to another thread is a scan
// request (BRFoldersPaneScanRequestContext, reference counted).
#pragma once

#include "BRServices.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>
#include <vector>

class QWidget;

// The node types (nodeType(); the low four bits of the model's node-information role).
enum : int {
  kBRFoldersNodeHiddenRoot = 1,
  kBRFoldersNodeHeader = 2,
  kBRFoldersNodeFavorite = 3,
  kBRFoldersNodeDropTarget = 4,
  kBRFoldersNodeVolume = 5,
  kBRFoldersNodeCloudService = 6,
  kBRFoldersNodeFolder = 8,
};

// One request to the scan thread: the folder whose sub-folders are wanted and, when the
// node should be expanded once the result is in, the node's index. A catalogue-only
// request reads what the catalogue knows without bringing it up to date from the disk.
// Created with one reference; whoever queues it takes one of its own.
class BRFoldersPaneScanRequestContext : public CBaseCore {
 public:
  explicit BRFoldersPaneScanRequestContext(const ZRQtPath& path, bool catalogueOnly = false)
      : mPath(path), mCatalogueOnly(catalogueOnly) {}

  const ZRQtPath& path() const { return mPath; }
  bool catalogueOnly() const { return mCatalogueOnly; }
  const QModelIndex& index() const { return mIndex; }
  bool indexSet() const { return mIndexSet; }
  void setIndex(const QModelIndex& index) {
    mIndex = index;
    mIndexSet = true;
  }

 private:
  ~BRFoldersPaneScanRequestContext() override = default;

  const ZRQtPath mPath;
  const bool mCatalogueOnly;
  QModelIndex mIndex;  // only read and written on the main thread
  bool mIndexSet = false;
};

class BRFoldersPaneModelNode {
 public:
  typedef std::function<int64_t()> Clock;  // milliseconds since the epoch
  static constexpr int64_t kScanThrottleMs = 10001;

  // A node under `parent` (not null); it asks the context its parent was handed.
  BRFoldersPaneModelNode(BRFoldersPaneModelNode* parent, const QString& name);
  virtual ~BRFoldersPaneModelNode();
  BRFoldersPaneModelNode(const BRFoldersPaneModelNode&) = delete;
  BRFoldersPaneModelNode& operator=(const BRFoldersPaneModelNode&) = delete;

  // ---- Virtual operations ---------------------------------------------------------------------
  // The number of children; on the first count of a folder the user looks at, asks the
  // scan thread for what the catalogue knows and for a disk scan (later counts: a
  // throttled scan). While
  // the node counts or merges already, the children as they stand, loading nothing.
  virtual int countChildren();
  virtual void updateUi() {}
  virtual QIcon icon() const { return mIcon; }
  virtual bool nodeSelected(QWidget* parent);
  virtual QString displayName() const;
  virtual QString toolTip() const;
  virtual int nodeType() const { return kBRFoldersNodeFolder; }
  virtual void doResolvePath(QWidget* parent) { (void)parent; }
  // A new plain child (the path argument is not used: the child's path is this path and
  // the name).
  virtual BRFoldersPaneModelNode* createChildNode(const QString& name, const ZRQtPath& path);
  virtual void activate() {}
  virtual void deactivate() {}
  virtual bool canBrowse() const;
  virtual bool isNodeBeingCataloged() const;
  virtual void setPublished(bool published);
  virtual bool canCopy() const { return true; }
  virtual bool canDelete() const { return true; }
  virtual bool canRemove() const { return true; }
  virtual bool canRename() const { return true; }
  virtual bool canChangeContents() const { return true; }
  virtual bool canAddAsFavorite() const { return true; }
  virtual bool isDraggable() const { return true; }
  virtual bool isASourceNode() const { return false; }
  virtual bool canPublish() const { return false; }
  virtual bool canExpand() const { return true; }
  virtual int calcFavoriteCatalogingBadge() const;
  // The lower bound of `node` among the children (nodeLessThan); the end for null.
  virtual int findWhereToInsertNewNode(const BRFoldersPaneModelNode* node) const;
  virtual void setupPublishing();

  // ---- Children ----------------------------------------------------------------------------------
  // Inserts the child (taking ownership) at its sorted place inside the model's row
  // insertion; the row. An equal child (same name, ignoring case, and path) is not added
  // again: its row is answered and `node` stays the caller's.
  int addChild(BRFoldersPaneModelNode* node);
  // Only into a node without children: all of them, signalled as one insertion.
  void addChildren(QList<BRFoldersPaneModelNode*>& nodes);
  // Deletes every child without model signals.
  void removeChildren();
  // Removes and deletes the child inside the model's row removal; nothing for a bad row.
  void removeChildAtIndex(int row);
  BRFoldersPaneModelNode* childAtIndex(int row) const;
  int childCount() const { return static_cast<int>(mChildren.size()); }
  bool hasChildren() { return countChildren() != 0; }
  bool holdsChildren() const { return !mChildren.empty(); }

  // ---- Lookups (type 0: any type) -----------------------------------------------------------------
  int indexOfChild(const BRFoldersPaneModelNode* node) const;
  int indexOfChildWithName(const QString& name, int type) const;
  int indexOfChildWithPath(const ZRQtPath& path, int type) const;
  BRFoldersPaneModelNode* childWithName(const QString& name, int type) const;
  // The deepest node on the way to `path` among the descendants; this node when no child
  // holds it.
  BRFoldersPaneModelNode* findDescendantNode(const ZRQtPath& path);

  // ---- Scanning ------------------------------------------------------------------------------------
  // Reads the sub-folders from the catalogue (when the volume is online) and merges them,
  // on the calling thread.
  bool scanForNodeFromDatabase();
  // The same read on the scan thread: its result is merged like a disk scan's.
  void requestCatalogueRead();
  // Asks the scan thread for the sub-folders from the disk; with `throttle` nothing when
  // the last request is less than 10,001 ms old; with `expandAfterwards` the row expands
  // once the result is in.
  void requestFileSystemScan(bool throttle, bool expandAfterwards);
  // Merges a fresh list of sub-folder names into the children.
  void updateUIForNode(const QList<QString>& childNames);
  // The hidden folders on the way to the product's data folders, as child names.
  void addHiddenPaths(QStringList& names) const;

  // ---- Progress and badges -------------------------------------------------------------------------
  bool progressForNode(float& progress) const;
  void favoriteCatalogingProgress(float& sum, float& total, int& count) const;
  int _calcFavoriteCatalogingBadge(float percent) const;

  // ---- Publishing state -----------------------------------------------------------------------------
  void setPaused(bool paused) { mPaused = paused; }
  void animateBegin();
  void animateNext();
  void animateEnd();

  // ---- Fields ----------------------------------------------------------------------------------------
  BRFoldersPaneModelNode* parent() const { return mParent; }
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  const ZRQtPath& path() const { return mPath; }
  void setPath(const ZRQtPath& path);
  // The root of the volume that holds the path.
  const ZRQtPath& volume() const;
  void setIcon(const QIcon& icon) { mIcon = icon; }
  int64_t lastScanTime() const { return mLastScanTime; }
  bool published() const { return mPublished; }
  bool paused() const { return mPaused; }
  const QString& exploreID() const { return mExploreID; }
  bool animating() const { return mAnimating; }
  int32_t animationFrame() const { return mAnimationFrame; }
  bool publishing() const { return mPublishing; }
  void setPublishing(bool publishing) { mPublishing = publishing; }
  bool expanded() const { return mExpanded; }
  void setExpanded(bool expanded) { mExpanded = expanded; }
  int32_t rootKind() const { return mRootKind; }
  bool firstCount() const { return mFirstCount; }
  bool busy() const { return mBusy; }

  // The clock of the scan throttle; tests set their own (an empty one restores the
  // system clock).
  static void setClock(const Clock& clock);
  static int64_t now();
  // The hidden folders on the way to the maker's data folders (filled once per process).
  static const QList<ZRQtPath>& hiddenPathsToExpose() { return mHiddenPathsToExpose; }

 protected:
  // The top of a tree (no parent), handed the services every node below it shares.
  BRFoldersPaneModelNode(std::shared_ptr<const BRServices> services, const QString& name);

  // The folder-node icon in both modes, from the resource path.
  static QIcon iconFromResource(const QString& resource);
  // Whether fewer than 10,001 ms have passed since the node's last scan request.
  bool scannedRecently() const;

  std::shared_ptr<const BRServices> mServices;  // never null; the tree's
  bool mFirstCount = true;
  mutable ZRQtPath mVolume;
  mutable bool mVolumeKnown = false;
  BRFoldersPaneModelNode* mParent;  // not owning; null for the hidden root
  QString mName;
  ZRQtPath mPath;
  std::vector<BRFoldersPaneModelNode*> mChildren;  // owned, sorted by nodeLessThan
  QIcon mIcon;
  bool mBusy = false;
  int64_t mLastScanTime = 0;
  bool mPublished = false;
  bool mPaused = false;
  QString mExploreID;
  bool mAnimating = false;
  int32_t mAnimationFrame = 0;
  bool mPublishing = false;
  bool mExpanded = false;
  int32_t mRootKind = 0;

 private:
  void _updateUIForNode(const QList<QString>& childNames);
  static void addHiddenPathsToExpose(const BRServices& services);
  static const QIcon& folderIcon();

  static QList<ZRQtPath> mHiddenPathsToExpose;
};

// Natural, case-insensitive order of the names; false when either is null.
bool nodeLessThan(const BRFoldersPaneModelNode* a, const BRFoldersPaneModelNode* b);
