/*
 * Reads the border settings from the bundle's first item; a missing item or a filter of another
 * class gives an empty string or false.
 */
#include "ZRCoreStackBundleBorders.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

// The filter is lent: no reference is added, so callers must not release it.
ZRCoreFilter* ZRCoreStackBundleBorders::borderFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterBorders") ? item->filter() : nullptr;
}

QString ZRCoreStackBundleBorders::categoryName() const {
  ZRCoreFilter* filter = borderFilter();
  return filter ? filter->paramString(CFSTR(ZRPARAM_BordersCategory)) : QString();
}

QString ZRCoreStackBundleBorders::borderName() const {
  ZRCoreFilter* filter = borderFilter();
  return filter ? filter->paramString(CFSTR(ZRPARAM_BordersName)) : QString();
}

bool ZRCoreStackBundleBorders::isUserBorder() const {
  ZRCoreFilter* filter = borderFilter();
  return filter && filter->paramBool(CFSTR(ZRPARAM_BordersUser));
}
