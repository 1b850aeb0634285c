/*
 * Reads and writes the two colours directly in the parameters of item 0 and keeps no copy in the
 * bundle, so there is nothing to synchronise after a load or an undo. The resets work on one key
 * each and do nothing without an item.
 */
#include "ZRCoreStackBundleSplitTone.h"

#include "PCBundleSupport.h"
#include <ZRQtStack/ZRFilterParameterKeys.h>

void ZRCoreStackBundleSplitTone::setHiliteColor(const ZRColor& color) {
  pcbundle::setColorParam(splitToneStackItem(), CFSTR(ZRPARAM_SplitToneHiliteColor), color);
}
ZRColor ZRCoreStackBundleSplitTone::hiliteColor() const {
  return pcbundle::colorParam(splitToneStackItem(), CFSTR(ZRPARAM_SplitToneHiliteColor));
}
void ZRCoreStackBundleSplitTone::resetHiliteColor() {
  if (ZRCoreStackItem* item = splitToneStackItem()) item->resetKey(CFSTR(ZRPARAM_SplitToneHiliteColor));
}
void ZRCoreStackBundleSplitTone::setShadowColor(const ZRColor& color) {
  pcbundle::setColorParam(splitToneStackItem(), CFSTR(ZRPARAM_SplitToneShadowColor), color);
}
ZRColor ZRCoreStackBundleSplitTone::shadowColor() const {
  return pcbundle::colorParam(splitToneStackItem(), CFSTR(ZRPARAM_SplitToneShadowColor));
}
void ZRCoreStackBundleSplitTone::resetShadowColor() {
  if (ZRCoreStackItem* item = splitToneStackItem()) item->resetKey(CFSTR(ZRPARAM_SplitToneShadowColor));
}

// The cast takes a pointer, so a node of another class gives null and compares unequal instead of
// throwing; the base then compares the contents.
bool ZRCoreStackBundleSplitTone::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleSplitTone*>(&other) && ZRCoreStackBundle::isEqual(other);
}
