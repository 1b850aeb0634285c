// ZRExploreSearchParams: the criteria of one catalogue search: where (the parent keys, one
// level or every level below them, or the catalogued folders), what (an item type) and a
// text that the item's name or search text contains. Every criterion that is set must
// hold. A saved search carries its name.
//
// The text is matched literally, ignoring case for ASCII letters: "%", "_" and every
// other character stand for themselves.
//
// Reference counted (CBaseCore) where a search is shared (smart albums), and a plain value
// as well: copies take the criteria, never the count. Used by one thread at a time.
#pragma once

#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRExploreTypes.h>
#include <ZRQtCore/ZRQtCoreExport.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QString>

class ZRQTCORE_EXPORT ZRExploreSearchParams : public CBaseCore {
 public:
  ZRExploreSearchParams() = default;
  ZRExploreSearchParams(const ZRExploreSearchParams& other);
  ZRExploreSearchParams& operator=(const ZRExploreSearchParams& other);
  ~ZRExploreSearchParams() override;

  // Every criterion cleared; the name is kept.
  void clear();

  const QList<ZRExploreKey>& parents() const { return mParents; }
  void setParents(const QList<ZRExploreKey>& parents) { mParents = parents; }
  void clearParents() { mParents.clear(); }
  bool recursive() const { return mRecursive; }
  void setRecursive(bool recursive) { mRecursive = recursive; }
  // Only items inside the catalogued folders (favourites).
  bool favorite() const { return mFavorite; }
  void setFavorite(bool favorite) { mFavorite = favorite; }
  // kExploreItemTypeUnknown (0) for any type.
  ExploreItemType itemType() const { return mItemType; }
  void setType(ExploreItemType type) { mItemType = type; }
  void clearType() { mItemType = kExploreItemTypeUnknown; }
  const QString& text() const { return mText; }
  void setText(const QString& text) { mText = text; }

  // The name of a saved search.
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }

  // No criterion a user typed or picked (the text); the scope does not count.
  bool isUserCriteriaEmpty() const { return mText.isEmpty(); }
  // No criterion on files: no item type.
  bool isFileCriteriaEmpty() const { return mItemType == kExploreItemTypeUnknown; }

  bool operator==(const ZRExploreSearchParams& other) const;
  bool operator!=(const ZRExploreSearchParams& other) const { return !(*this == other); }

 private:
  QList<ZRExploreKey> mParents;
  bool mRecursive = false;
  bool mFavorite = false;
  ExploreItemType mItemType = kExploreItemTypeUnknown;
  QString mText;
  QString mName;
};
