#include "ZRCoreStackBundleVintage.h"

#include <ZRQtCore/ZRCoreStackItem.h>

ZRCoreFilter* ZRCoreStackBundleVintage::curvesFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterVintage") ? item->filter() : nullptr;
}
