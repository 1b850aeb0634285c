/*
 * Ties a form control to a parameter and translates the control map's texts into enum values. The
 * three retained members change only through their setters, which take a reference to the new
 * value before giving up the old one; the constructor and destructor use the same setters, so the
 * counting rule sits in one place.
 */
#include "ZRCoreStackPaneItemDesc.h"

#include <ZRQtStack/ZRCoreStackItem.h>

#include <CoreFoundation/CoreFoundation.h>

#include <utility>

namespace {

template <class T>
void Assign(T& slot, T value) {
  // Retaining first matters when value and slot are the same object: releasing first could free it
  // before it is stored again. A null value just empties the slot.
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

}  // namespace

ZRCoreStackPaneItemDesc::ZRCoreStackPaneItemDesc(ZRCoreStackItem* item, CFStringRef key,
                                                 ZRCoreStackPaneItemType itemType)
    : mItemType(itemType) {
  setStackItem(item);
  setKey(key);
}

ZRCoreStackPaneItemDesc::~ZRCoreStackPaneItemDesc() {
  // Setting null releases what is held and does nothing for a member that was never set.
  setStackItem(nullptr);
  setKey(nullptr);
  setInfo(nullptr);
}

ZRCoreStackPaneItemType ZRCoreStackPaneItemDesc::stringToItemType(const QString& text) {
  static const std::pair<const char*, ZRCoreStackPaneItemType> kTypes[] = {
      {"sliderSteppedDouble", kZRCoreStackPaneItemTypeSliderSteppedDouble},
      {"sliderSteppedFloat", kZRCoreStackPaneItemTypeSliderSteppedFloat},
      {"sliderFloat", kZRCoreStackPaneItemTypeSliderFloat},
      {"sliderInt", kZRCoreStackPaneItemTypeSliderInt},
      {"checkbox", kZRCoreStackPaneItemTypeCheckbox},
      {"combo", kZRCoreStackPaneItemTypeCombo},
      {"blendModeCombo", kZRCoreStackPaneItemTypeBlendModeCombo},
      {"groupButtons", kZRCoreStackPaneItemTypeGroupButtons},
  };
  // The comparison is exact and case-sensitive, so "Checkbox" gives the None type.
  for (const auto& entry : kTypes)
    if (text == QLatin1String(entry.first)) return entry.second;
  return kZRCoreStackPaneItemTypeNone;
}

ZRCoreStackPaneRangeType ZRCoreStackPaneItemDesc::stringToRangeType(const QString& text) {
  static const std::pair<const char*, ZRCoreStackPaneRangeType> kRanges[] = {
      {"minus100ToPlus100", kZRCoreStackPaneRangeMinus100ToPlus100},
      {"minus400ToPlus400", kZRCoreStackPaneRangeMinus400ToPlus400},
      {"0To100", kZRCoreStackPaneRange0To100},
      {"0To200", kZRCoreStackPaneRange0To200},
      {"0To64", kZRCoreStackPaneRange0To64},
      {"point1To60", kZRCoreStackPaneRangePoint1To60},
      {"Actual", kZRCoreStackPaneRangeActual},
      {"Automatic", kZRCoreStackPaneRangeAutomatic},
  };
  for (const auto& entry : kRanges)
    if (text == QLatin1String(entry.first)) return entry.second;
  return kZRCoreStackPaneRangeNone;
}

void ZRCoreStackPaneItemDesc::setStackItem(ZRCoreStackItem* item) {
  // Same order as in Assign, so setting the current item again cannot destroy it.
  if (item) item->AddRef();
  if (mStackItem) mStackItem->Release();
  mStackItem = item;
}

void ZRCoreStackPaneItemDesc::setKey(CFStringRef key) { Assign(mKey, key); }

void ZRCoreStackPaneItemDesc::setInfo(CFDictionaryRef info) { Assign(mInfo, info); }
