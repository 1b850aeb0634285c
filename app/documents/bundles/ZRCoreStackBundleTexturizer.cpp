#include "ZRCoreStackBundleTexturizer.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

// The texturizer renders in the effects item; until then its item holds the framework's
// plain filter of the class, which the class name identifies.
ZRCoreFilter* ZRCoreStackBundleTexturizer::texturizerFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterTexturizer") ? item->filter() : nullptr;
}

QString ZRCoreStackBundleTexturizer::categoryName() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter ? filter->paramString(CFSTR(ZRPARAM_TexturizerCategoryName)) : QString();
}

QString ZRCoreStackBundleTexturizer::textureName() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter ? filter->paramString(CFSTR(ZRPARAM_TexturizerTextureName)) : QString();
}

bool ZRCoreStackBundleTexturizer::isUserTexture() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter && filter->paramBool(CFSTR(ZRPARAM_TexturizerUserTexture));
}
