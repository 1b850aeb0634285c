#include "ZRCoreStackBundleTexturizer.h"

#include <ZRQtCore/ZRCoreStackItem.h>

// The texturizer renders in the effects item; until then its item holds the framework's
// plain filter of the class, which the class name identifies.
ZRCoreFilter* ZRCoreStackBundleTexturizer::texturizerFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterTexturizer") ? item->filter() : nullptr;
}

QString ZRCoreStackBundleTexturizer::categoryName() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter ? filter->paramString(CFSTR("TexturizerCategoryName")) : QString();
}

QString ZRCoreStackBundleTexturizer::textureName() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter ? filter->paramString(CFSTR("TexturizerTextureName")) : QString();
}

bool ZRCoreStackBundleTexturizer::isUserTexture() const {
  ZRCoreFilter* filter = texturizerFilter();
  return filter && filter->paramBool(CFSTR("TexturizerUserTexture"));
}
