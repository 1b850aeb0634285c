// ZRCoreStackCachedItemGroup: the cached items of one photo's stack, collected so that
// the photo-settings cache can keep or drop their files together: it lists the keys the
// items are stored under (userRefList, in the order added) or gives them as a set
// (userRefSet). Reference counted; items are retained.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdint.h>

class ZRCoreStackCachedItem;

class ZRQTSTACK_EXPORT ZRCoreStackCachedItemGroup : public CBaseCore {
 public:
  ZRCoreStackCachedItemGroup() = default;

  // Adds an item (retained); null is passed over.
  void addItem(ZRCoreStackCachedItem* item);
  int32_t itemCount() const { return mItems.size(); }
  ZRCoreStackCachedItem* itemAtIndex(int32_t index) const;  // lent, or null
  QStringList userRefList() const;
  QSet<QString> userRefSet() const;

 protected:
  ~ZRCoreStackCachedItemGroup() override;

 private:
  QVector<ZRCoreStackCachedItem*> mItems;  // retained
};
