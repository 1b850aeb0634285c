/*
 * Gives PCCurveLookBundle the filter of item 0, or null when it is missing or of another class.
 */
#include "ZRCoreStackBundleCrossProcess.h"

#include <ZRQtStack/ZRCoreStackItem.h>

ZRCoreFilter* ZRCoreStackBundleCrossProcess::curvesFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterCrossProcess") ? item->filter() : nullptr;
}
