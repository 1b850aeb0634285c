// ZRExploreServiceChange: one change the catalogue service reports to its listeners.
// Listeners receive them in batches (one batch per committed write) through
// ZRMessageBus<ZRExploreServiceChange>, on the service's notification thread.
//
// Fields: the kind (ZRExploreMessage), the item type, the item's key and guid, the key it
// had before a move or rename (invalid otherwise), the flag word (ZRExploreHints), the
// key and guid of the album or folder a hint concerns, the context tag of the edit that
// caused the change (the session's context, e.g. "user_rotate"), a name (a renamed smart
// album), a progress in percent (cataloguing kinds), the marker (kExploreMarker*) and a
// shared list of keys. A plain value.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtExplore/ZRQtExploreExport.h>

#include <QList>
#include <QString>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreServiceChange {
 public:
  ZRExploreServiceChange() = default;
  ZRExploreServiceChange(ZRExploreMessage kind, ExploreItemType itemType, const ZRExploreKey& key)
      : mKind(kind), mItemType(itemType), mKey(key) {}

  ZRExploreMessage kind() const { return mKind; }
  void setKind(ZRExploreMessage kind) { mKind = kind; }
  ExploreItemType itemType() const { return mItemType; }
  void setItemType(ExploreItemType type) { mItemType = type; }
  const ZRExploreKey& key() const { return mKey; }
  void setKey(const ZRExploreKey& key) { mKey = key; }
  const QString& guid() const { return mGuid; }
  void setGuid(const QString& guid) { mGuid = guid; }
  const ZRExploreKey& previousKey() const { return mPreviousKey; }
  void setPreviousKey(const ZRExploreKey& key) { mPreviousKey = key; }
  ZRExploreHints flags() const { return mFlags; }
  void setFlags(ZRExploreHints flags) { mFlags = flags; }
  const ZRExploreKey& hintKey() const { return mHintKey; }
  void setHintKey(const ZRExploreKey& key) { mHintKey = key; }
  const QString& hintGuid() const { return mHintGuid; }
  void setHintGuid(const QString& guid) { mHintGuid = guid; }
  const QString& context() const { return mContext; }
  void setContext(const QString& context) { mContext = context; }
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  float progress() const { return mProgress; }
  void setProgress(float percent) { mProgress = percent; }
  uint16_t marker() const { return mMarker; }
  void setMarker(uint16_t marker) { mMarker = marker; }
  const QList<ZRExploreKey>& keys() const { return mKeys; }
  void setKeys(const QList<ZRExploreKey>& keys) { mKeys = keys; }

  bool operator==(const ZRExploreServiceChange& other) const;
  bool operator!=(const ZRExploreServiceChange& other) const { return !(*this == other); }

 private:
  ZRExploreMessage mKind = kExploreMessageUnknown;
  ExploreItemType mItemType = kExploreItemTypeUnknown;
  ZRExploreKey mKey;
  QString mGuid;
  ZRExploreKey mPreviousKey;
  ZRExploreHints mFlags = kExploreHintNone;
  ZRExploreKey mHintKey;
  QString mHintGuid;
  QString mContext;
  QString mName;
  float mProgress = 0.0f;
  uint16_t mMarker = 0;
  QList<ZRExploreKey> mKeys;
};
