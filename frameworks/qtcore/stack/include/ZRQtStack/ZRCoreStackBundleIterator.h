// ZRCoreStackBundleIterator: walks the bundles of a model in stack order (group by group,
// bundle by bundle), forwards or backwards from a starting bundle. The walk sees the
// bundles as they were when the iterator was made; it holds no references, so the model
// must not change while it is used.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <QVector>

#include <stdint.h>

class ZRCoreStackBundle;
class ZRCoreStackModel;

class ZRQTSTACK_EXPORT ZRCoreStackBundleIterator {
 public:
  // Starts at the bundle (which must be in the model; else the walk is empty).
  ZRCoreStackBundleIterator(ZRCoreStackModel* model, ZRCoreStackBundle* start);

  // The bundle the iterator stands on (lent), or null.
  ZRCoreStackBundle* current() const;
  // Steps and answers the new bundle (lent), or null past the end.
  ZRCoreStackBundle* next();
  ZRCoreStackBundle* previous();

 private:
  QVector<ZRCoreStackBundle*> mBundles;  // lent
  int32_t mPosition = -1;
};
