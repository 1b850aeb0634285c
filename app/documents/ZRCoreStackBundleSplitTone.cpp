/*
 * Reads, writes and resets the highlight and shadow colours as parameters of the bundle's
 * split-tone item; these methods keep no copy, so without an item a read gives a default colour
 * and a write or reset does nothing.
 */
#include "ZRCoreStackBundleSplitTone.h"

#include "PCBundleSupport.h"

void ZRCoreStackBundleSplitTone::setHiliteColor(const ZRColor& color) {
  pcbundle::setColorParam(splitToneStackItem(), CFSTR("SplitToneHiliteColor"), color);
}
ZRColor ZRCoreStackBundleSplitTone::hiliteColor() const {
  return pcbundle::colorParam(splitToneStackItem(), CFSTR("SplitToneHiliteColor"));
}
void ZRCoreStackBundleSplitTone::resetHiliteColor() {
  if (ZRCoreStackItem* item = splitToneStackItem()) item->resetKey(CFSTR("SplitToneHiliteColor"));
}
void ZRCoreStackBundleSplitTone::setShadowColor(const ZRColor& color) {
  pcbundle::setColorParam(splitToneStackItem(), CFSTR("SplitToneShadowColor"), color);
}
ZRColor ZRCoreStackBundleSplitTone::shadowColor() const {
  return pcbundle::colorParam(splitToneStackItem(), CFSTR("SplitToneShadowColor"));
}
void ZRCoreStackBundleSplitTone::resetShadowColor() {
  if (ZRCoreStackItem* item = splitToneStackItem()) item->resetKey(CFSTR("SplitToneShadowColor"));
}

// The cast turns away a node of another class first; for two split-tone bundles the base
// comparison decides.
bool ZRCoreStackBundleSplitTone::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleSplitTone*>(&other) && ZRCoreStackBundle::isEqual(other);
}
