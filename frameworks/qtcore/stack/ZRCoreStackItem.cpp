/*
 * Wraps one filter as a node of the stack and passes parameter edits on to it. Edits the filter
 * reports as real changes run through changed(), which marks the item dirty and tells the parent.
 * Archive data takes two steps: stageInfo checks it and fills a list of values without touching
 * the item, then adoptInfo puts that list in place. The filter's class is fixed when the item is
 * made, and both setFilter and stageInfo refuse another one.
 */
#include <ZRQtStack/ZRCoreStackItem.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

// The filter must not be null: it is used at once, and the other methods rely on mFilter being
// set.
ZRCoreStackItem::ZRCoreStackItem(ZRCoreFilter* filter) : ZRCoreStackNode(kZRCoreStackNodeTypeItem), mFilter(filter) {
  mFilter->AddRef();
  setClassID(mFilter->className());
}

ZRCoreStackItem::~ZRCoreStackItem() { mFilter->Release(); }

int32_t ZRCoreStackItem::create(const QString& filterClassName, ZRCoreStackItem*& item) {
  item = nullptr;
  ZRCoreFilter* filter = nullptr;
  const int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(filterClassName, filter);
  if (result != kZRNoErr) return result;
  item = new ZRCoreStackItem(filter);
  // The constructor took its own reference, so the one from createFilter is given back here.
  filter->Release();
  return kZRNoErr;
}

int32_t ZRCoreStackItem::setFilter(ZRCoreFilter* filter) {
  if (!filter || filter->className() != mFilter->className()) return kZRBadArgumentErr;
  // Retaining first matters when the caller passes the filter already held: releasing first could
  // destroy it.
  filter->AddRef();
  mFilter->Release();
  mFilter = filter;
  return kZRNoErr;
}

// A null key means that the change is not tied to one parameter, as adoptInfo and reset report it.
// The flag is handed back so that the setters can return it directly.
bool ZRCoreStackItem::changed(bool didChange, CFStringRef key) {
  if (didChange) {
    setDirty(true);
    if (parent()) parent()->childChanged(this, key);
  }
  return didChange;
}

// The filter takes the value before changed() runs, so a parent that reads the parameter in
// childChanged sees the new one.
bool ZRCoreStackItem::setParamFloat(CFStringRef key, float value) { return changed(mFilter->setParamFloat(key, value), key); }
bool ZRCoreStackItem::setParamInt(CFStringRef key, int32_t value) { return changed(mFilter->setParamInt(key, value), key); }
bool ZRCoreStackItem::setParamBool(CFStringRef key, bool value) { return changed(mFilter->setParamBool(key, value), key); }
bool ZRCoreStackItem::setParamCFString(CFStringRef key, CFStringRef value) {
  return changed(mFilter->setParamCFString(key, value), key);
}
bool ZRCoreStackItem::setParamCFString(CFStringRef key, const QString& value) {
  return changed(mFilter->setParamString(key, value), key);
}
bool ZRCoreStackItem::setParamZRVec2F(CFStringRef key, ZRVec2F value) {
  return changed(mFilter->setParamZRVec2F(key, value), key);
}
bool ZRCoreStackItem::setParamZRPointF(CFStringRef key, ZRPointF value) {
  return changed(mFilter->setParamZRPointF(key, value), key);
}
bool ZRCoreStackItem::setParamZRVec3F(CFStringRef key, ZRVec3F value) {
  return changed(mFilter->setParamZRVec3F(key, value), key);
}
bool ZRCoreStackItem::setParamZRRectF(CFStringRef key, ZRRectF value) {
  return changed(mFilter->setParamZRRectF(key, value), key);
}
bool ZRCoreStackItem::setParamFloatAtIndex(CFStringRef key, int32_t index, float value) {
  return changed(mFilter->setParamFloatAtIndex(key, index, value), key);
}
bool ZRCoreStackItem::resetKey(CFStringRef key) { return changed(mFilter->resetKey(key), key); }

bool ZRCoreStackItem::compareInfo(const ZRCoreStackItem& other) const {
  return isEnabled() == other.isEnabled() && mFilter->isEqualTo(*other.mFilter);
}

// Takes bare parameter values, without the class name and enabled flag that stageInfo reads.
// Checking the keys and staging the values both come before the first setValueAt, so one unknown
// key or bad value leaves the filter as it was.
int32_t ZRCoreStackItem::applyInfo(CFDictionaryRef values) {
  if (!values) return kZRBadArgumentErr;
  const CFIndex count = CFDictionaryGetCount(values);
  QVector<const void*> keys(static_cast<int>(count));
  CFDictionaryGetKeysAndValues(values, keys.data(), nullptr);
  for (const void* key : keys) {
    if (!zrstack::isString(key) || !mFilter->hasParam(static_cast<CFStringRef>(key))) {
      ZR_LOG_EVENT(kZRNotFoundErr);
      return kZRNotFoundErr;
    }
  }
  QVector<ZRCoreFilterParamValue> staged;
  const int32_t result = mFilter->stageParamsDictionary(values, staged);
  if (result != kZRNoErr) return result;
  // Values the dictionary does not name keep theirs (stage gives them back unchanged),
  // transient ones included.
  for (int32_t i = 0; i < staged.size(); ++i) {
    // Staged values are matched to parameters by position, so the staged list has to follow the
    // order of filterInfo.
    const ZRCoreFilterParamInfo& param = mFilter->filterInfo()->paramAt(i);
    if (!CFDictionaryContainsKey(values, param.keyRef)) continue;
    // The parent is told once for each named value that really changes, with that parameter's key.
    changed(mFilter->setValueAt(i, staged.at(i)), param.keyRef);
  }
  return kZRNoErr;
}

int32_t ZRCoreStackItem::stageInfo(CFDictionaryRef info, QVector<ZRCoreFilterParamValue>& values, bool& enabled) const {
  if (!info) return kZRBadArgumentErr;
  QString className;
  if (zrstack::readString(info, zrstack::kKeyFilterClass(), zrstack::kMaxIDLength, className) != kZRNoErr)
    return kZRMalformedData1Err;
  if (className != mFilter->className()) return kZRNotSupportedErr;
  // The current flag is the fallback when the archive has no enabled entry. Here and for the
  // parameters below, only a malformed entry stops the load; a missing one does not.
  enabled = isEnabled();
  int32_t result = zrstack::readBool(info, zrstack::kKeyEnabled(), enabled);
  if (result == kZRMalformedData1Err) return result;
  CFDictionaryRef params = nullptr;
  result = zrstack::readDictionary(info, zrstack::kKeyParams(), params);
  if (result == kZRMalformedData1Err) return result;
  return mFilter->stageParamsDictionary(params, values);
}

void ZRCoreStackItem::adoptInfo(const QVector<ZRCoreFilterParamValue>& values, bool enabled) {
  setEnabled(enabled);
  // Comparing the full lists before and after gives one notification for the whole load, and none
  // when the values are the same.
  const QVector<ZRCoreFilterParamValue> before = mFilter->values();
  mFilter->adoptValues(values);
  if (mFilter->values() != before) changed(true, nullptr);
}

// Writes the three entries that stageInfo reads back, so a change of key or form has to be made in
// both.
int32_t ZRCoreStackItem::createInfo(IZRCoreStackCreateArchiveDelegate*, CFMutableDictionaryRef& info) {
  info = zrstack::createDictionary();
  zrstack::setString(info, zrstack::kKeyFilterClass(), mFilter->className());
  zrstack::setBool(info, zrstack::kKeyEnabled(), isEnabled());
  zrstack::setOwned(info, zrstack::kKeyParams(), mFilter->createParamsDictionary());
  return kZRNoErr;
}

int32_t ZRCoreStackItem::loadInfo(IZRCoreStackLoadArchiveDelete*, CFDictionaryRef info) {
  QVector<ZRCoreFilterParamValue> values;
  // This initial value does not reach the item: stageInfo overwrites it with the item's own flag
  // before it reads the archive.
  bool enabled = true;
  const int32_t result = stageInfo(info, values, enabled);
  if (result != kZRNoErr) return result;
  adoptInfo(values, enabled);
  return kZRNoErr;
}

int32_t ZRCoreStackItem::reset() {
  setEnabled(true);
  const QVector<ZRCoreFilterParamValue> before = mFilter->values();
  mFilter->resetAll();
  if (mFilter->values() != before) changed(true, nullptr);
  return kZRNoErr;
}

// A node that is not an item fails the cast and counts as unequal.
bool ZRCoreStackItem::isEqual(const ZRCoreStackNode& other) const {
  const auto* item = dynamic_cast<const ZRCoreStackItem*>(&other);
  return item && compareInfo(*item);
}
