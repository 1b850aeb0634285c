// ZRExploreBaseItem: one catalogue item as the catalogue hands it out: a copy the caller
// owns (reference counted, CBaseCore) and may change and write back with
// ZRExploreService::update. Its kinds are ZRExploreFolder, ZRExplorePhoto and
// ZRExploreAlbum.
//
// Fields every item has: type, key, parent key, name, path (with its folder flag), guid,
// exists flag, preview type and preview key (the photo that represents a container),
// publish flag, favourite and watch counts with their root flags, the virtual flag (an
// overview container with no folder on disk), creation and modification dates, and the
// child keys of a container.
//
// Threads: an item may be shared between threads. Every accessor takes the item's lock;
// whoever reads or changes several fields as one (the children above all) holds a
// ZRExploreItemLocker for the whole of it. The lock is recursive.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtExplore/ZRQtExploreExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFURL.h>

#include <QDateTime>
#include <QList>
#include <QRecursiveMutex>
#include <QString>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreBaseItem : public CBaseCore {
 public:
  // The most any count of an item holds (favourite and watch marks, a photo's processing
  // errors): a count comes back from the catalogue file, which anyone may have written, and
  // a program sets one mark at a time, so nothing real comes near it.
  static constexpr int32_t kMaxCount = 1 << 16;

  ExploreItemType type() const { return mType; }
  // +1: an independent copy of the item (same kind, every field).
  virtual ZRExploreBaseItem* createCopy() const = 0;
  // The mutex ZRExploreItemLocker holds.
  QRecursiveMutex& mutex() const { return mMutex; }

  ZRExploreKey key() const;
  // Gives the item a key; the catalogue gives every stored item its key itself.
  void setID(const ZRExploreKey& key);
  ZRExploreKey parent() const;
  void setParent(const ZRExploreKey& parent);
  QString name() const;
  void setName(const QString& name);
  ZRQtPath path() const;
  void setPath(const ZRQtPath& path, bool isFolder);
  // +1 in `url`: the path as a file URL (null for an item without a path). 0; 1003 for an
  // item without a path.
  int32_t makePath(CFURLRef& url) const;
  QString guid() const;
  void setGuid(const QString& guid);
  bool exists() const;
  void setExists(bool exists);

  ZRExplorePreviewType previewType() const;
  void setPreviewType(ZRExplorePreviewType type);
  virtual ZRExploreKey previewKey() const;
  virtual void setPreviewKey(const ZRExploreKey& key);

  bool isPublished() const;
  void setPublished(bool published);
  // The counts stay within 0 .. kMaxCount: a change beyond either end is held there.
  int32_t favoriteCount() const;
  void incrementFavorite();
  void decrementFavorite();
  // For the catalogue as it reads an item: the stored count in one step, held in range.
  void setFavoriteCount(int64_t count);
  int32_t watchCount() const;
  void incrementWatchCount();
  void decrementWatchCount();
  void setWatchCount(int64_t count);
  bool isFavoriteRoot() const;
  void setFavoriteRoot(bool root);
  bool isWatchedRoot() const;
  void setWatchedRoot(bool root);
  bool isVirtual() const;
  void setVirtual(bool isVirtual);

  QDateTime dateCreated() const;
  void setDateCreated(const QDateTime& date);
  QDateTime dateModified() const;
  void setDateModified(const QDateTime& date);

  // The child keys of a container, in the catalogue's order (folders: by name). 0; 1025
  // for a photo.
  int32_t getChildren(QList<ZRExploreKey>& children) const;
  int32_t childCount() const;
  // Adds the key at the end unless the item holds it already; whether it was added.
  bool addChild(const ZRExploreKey& child);
  bool removeChild(const ZRExploreKey& child);
  void setChildren(const QList<ZRExploreKey>& children);

  // A one-line description for diagnostics: type, key, name, path and guid; with
  // `detailed` also the flags and counts.
  virtual QString describe(bool detailed) const;

 protected:
  explicit ZRExploreBaseItem(ExploreItemType type);
  ~ZRExploreBaseItem() override;
  // For copies: every field of `other` (whose lock is held by the caller).
  void copyBaseFrom(const ZRExploreBaseItem& other);

  mutable QRecursiveMutex mMutex;  // guards every field below
  const ExploreItemType mType;
  ZRExploreKey mKey;
  ZRExploreKey mParent;
  QString mName;
  ZRQtPath mPath;
  QString mGuid;
  bool mExists = false;
  ZRExplorePreviewType mPreviewType = kExplorePreviewTypeDefault;
  ZRExploreKey mPreviewKey;
  bool mPublished = false;
  int32_t mFavoriteCount = 0;
  int32_t mWatchCount = 0;
  bool mFavoriteRoot = false;
  bool mWatchedRoot = false;
  bool mVirtual = false;
  QDateTime mDateCreated;
  QDateTime mDateModified;
  QList<ZRExploreKey> mChildren;
};
