// A bundle of the configuration model: one pane of switches with a display name, the
// class id by which other parts read its items and register their callbacks, and its
// items in row order. Reference counted; the model holds one reference. Its item list
// never changes after the model built it, so it may be read from any thread.
#pragma once

#include <ZRQtBase/ZRConfigItem.h>
#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/CBaseCore.h>

#include <QString>
#include <QVector>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRConfigBundle : public CBaseCore {
 public:
  const QString& displayName() const { return mDisplayName; }
  const QString& classID() const { return mClassID; }
  int32_t itemCount() const { return mItems.size(); }
  // The item at the index, lent; null outside 0 .. itemCount() - 1.
  ZRConfigItem* itemAtIndex(int32_t index) const;
  // The item of that name, lent; null when the bundle has none.
  ZRConfigItem* itemWithName(const QString& name) const;

 protected:
  friend class ZRConfig;
  ZRConfigBundle(const QString& classID, const QString& displayName) : mClassID(classID), mDisplayName(displayName) {}
  ~ZRConfigBundle() override;
  // Takes over one reference of the item.
  void addItem(ZRConfigItem* item) { mItems.append(item); }

 private:
  QString mClassID;
  QString mDisplayName;
  QVector<ZRConfigItem*> mItems;  // one reference each
};
