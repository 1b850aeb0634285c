/*
 * Manages the references a smart layer owns (its name, thumbnail and item array) and gives
 * bounds-checked access to the items.
 */
#include "SmartRSRCLayer.h"

#include "DocRefs.h"

#include <ZRCore/ZRUtils.h>

SmartRSRCLayer::SmartRSRCLayer() : mItems(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())) {}

SmartRSRCLayer::~SmartRSRCLayer() {
  docref::Clear(mName);
  docref::ClearImage(mThumbnail);
  docref::Clear(mItems);
}

void SmartRSRCLayer::SetName(CFStringRef name) { docref::Assign(mName, name); }

void SmartRSRCLayer::SetThumbnail(__ZRImage* image) { docref::AssignImage(mThumbnail, image); }

void SmartRSRCLayer::AddItem(SmartRSRCItem* item) { CFArrayAppendValue(mItems, item); }

SmartRSRCItem* SmartRSRCLayer::GetItemAtIndex(CFIndex index) const {
  // CFArrayGetValueAtIndex is undefined outside 0 to count - 1; with 2 items, indexes -1 and 2
  // return null here.
  if (index < 0 || index >= CFArrayGetCount(mItems)) return nullptr;
  return static_cast<SmartRSRCItem*>(const_cast<void*>(CFArrayGetValueAtIndex(mItems, index)));
}
