// ZRCoreStackItem: a stack item, the node that holds one filter of a bundle. Its class id
// is its filter's class name. Panes, styles, tools and the legacy conversion read and
// write the filter's parameters through it by key.
//
// A write through an item takes effect at once, makes no undo step (undo steps are the
// commands' business) and reports whether the value changed; a change also tells the
// bundle (childChanged) and marks the item dirty. Reads and writes follow the filter's
// rules (ZRCoreFilter): values are clamped to the filter parameter table, numbers convert
// between kinds, unknown keys are logged.
//
// paramZRVec3F and paramONVec3F (and their setters) are the same operations under the
// two names callers use.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackNode.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>
#include <QStringList>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackItem : public ZRCoreStackNode {
 public:
  // An item that holds the filter (retained; not null).
  explicit ZRCoreStackItem(ZRCoreFilter* filter);
  // 0 and a new item (+1) with a new filter of the class; 1016 for a class the filter
  // parameter table does not hold.
  static int32_t create(const QString& filterClassName, ZRCoreStackItem*& item);

  // The filter (lent).
  ZRCoreFilter* filter() const { return mFilter; }
  // Replaces the filter by another of the same class (retained): 0; 1005 for null or
  // another class.
  int32_t setFilter(ZRCoreFilter* filter);
  // The filter's description ("FilterParams" ...; lent, see ZRCoreFilterInfo).
  CFDictionaryRef info() const { return mFilter->filterInfo()->infoDictionary(); }
  // The description of one parameter (lent), or null.
  CFDictionaryRef paramInfoWithKey(CFStringRef key) const { return mFilter->filterInfo()->paramDictionary(key); }

  float paramFloat(CFStringRef key) const { return mFilter->paramFloat(key); }
  int32_t paramInt(CFStringRef key) const { return mFilter->paramInt(key); }
  bool paramBool(CFStringRef key) const { return mFilter->paramBool(key); }
  CFStringRef paramCFString(CFStringRef key) const { return mFilter->paramCFString(key); }  // lent
  ZRVec2F paramZRVec2F(CFStringRef key) const { return mFilter->paramZRVec2F(key); }
  ZRPointF paramZRPointF(CFStringRef key) const { return mFilter->paramZRPointF(key); }
  ZRVec3F paramZRVec3F(CFStringRef key) const { return mFilter->paramZRVec3F(key); }
  ZRVec3F paramONVec3F(CFStringRef key) const { return mFilter->paramZRVec3F(key); }
  ZRRectF paramZRRectF(CFStringRef key) const { return mFilter->paramZRRectF(key); }

  bool setParamFloat(CFStringRef key, float value);
  bool setParamInt(CFStringRef key, int32_t value);
  bool setParamBool(CFStringRef key, bool value);
  bool setParamCFString(CFStringRef key, CFStringRef value);
  bool setParamCFString(CFStringRef key, const QString& value);
  bool setParamZRVec2F(CFStringRef key, ZRVec2F value);
  bool setParamZRPointF(CFStringRef key, ZRPointF value);
  bool setParamZRVec3F(CFStringRef key, ZRVec3F value);
  bool setParamONVec3F(CFStringRef key, ZRVec3F value) { return setParamZRVec3F(key, value); }
  bool setParamZRRectF(CFStringRef key, ZRRectF value);
  bool setParamFloatAtIndex(CFStringRef key, int32_t index, float value);
  // Puts one parameter back to its default; whether it changed.
  bool resetKey(CFStringRef key);

  bool isKeysDefault(const QStringList& keys) const { return mFilter->isKeysDefault(keys); }
  // Equal filter class and values (transient parameters aside) and equal enabled flags.
  bool compareInfo(const ZRCoreStackItem& other) const;
  // Writes a dictionary of key to value (the archive form of values, as automatic
  // adjustments compute them): 0; 1016 for a key the filter does not have, 1027 for a
  // value of the wrong kind; nothing is written unless every entry is good.
  int32_t applyInfo(CFDictionaryRef values);

  // Reads an item's archive dictionary without changing the item: its class must be the
  // filter's (1025 otherwise), its parameters are checked and clamped into `values`
  // (ZRCoreFilter::stageParamsDictionary). 0; 1027 for malformed data.
  int32_t stageInfo(CFDictionaryRef info, QVector<ZRCoreFilterParamValue>& values, bool& enabled) const;
  // Takes what stageInfo read.
  void adoptInfo(const QVector<ZRCoreFilterParamValue>& values, bool enabled);

  // The item's own archive form: class, enabled flag and parameters.
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  // Every parameter to its default, enabled.
  int32_t reset() override;
  bool isEqual(const ZRCoreStackNode& other) const override;

 protected:
  ~ZRCoreStackItem() override;
  bool acceptsChildType(int32_t) const override { return false; }

 private:
  bool changed(bool didChange, CFStringRef key);

  ZRCoreFilter* mFilter;  // retained
};
