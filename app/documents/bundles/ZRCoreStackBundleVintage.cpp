/*
 * Yields item 0's filter when its class is ZRCoreFilterVintage, and null otherwise.
 */
#include "ZRCoreStackBundleVintage.h"

#include <ZRQtStack/ZRCoreStackItem.h>

ZRCoreFilter* ZRCoreStackBundleVintage::curvesFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterVintage") ? item->filter() : nullptr;
}
