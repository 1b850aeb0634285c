// ZRCoreStackPaneItemDesc: one control binding of a filter pane: which widget of the
// pane's form edits which parameter (key) of which stack item (filter) of the bundle, the
// kind of control, how a slider position maps to the value, and the bundle's undo
// snapshot taken at the first write of the gesture in progress. A slider's range is
// applied to the widget when the binding is made and is not kept here.
//
// ZRCoreStackPaneItemType and ZRCoreStackPaneRangeType are the "item_type" and "range"
// vocabularies of a pane's control map; an unknown text gives 0.
#pragma once

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>

class MavrelLabel;
class QWidget;
class ZRCoreStackItem;

enum ZRCoreStackPaneItemType : int {
  kZRCoreStackPaneItemTypeNone = 0,
  kZRCoreStackPaneItemTypeSliderSteppedDouble = 1,  // float parameter = slider value
  kZRCoreStackPaneItemTypeSliderSteppedFloat = 2,   // float parameter = position / scale
  kZRCoreStackPaneItemTypeSliderFloat = 3,          // float parameter = position / scale
  kZRCoreStackPaneItemTypeSliderInt = 4,            // integer parameter = position
  kZRCoreStackPaneItemTypeCheckbox = 5,
  kZRCoreStackPaneItemTypeCombo = 6,
  kZRCoreStackPaneItemTypeBlendModeCombo = 7,
  kZRCoreStackPaneItemTypeGroupButtons = 8,         // the style buttons; no parameter
};

enum ZRCoreStackPaneRangeType : int {
  kZRCoreStackPaneRangeNone = 0,
  kZRCoreStackPaneRangeMinus100ToPlus100 = 1,
  kZRCoreStackPaneRangeMinus400ToPlus400 = 2,
  kZRCoreStackPaneRange0To100 = 3,
  kZRCoreStackPaneRange0To200 = 4,
  kZRCoreStackPaneRange0To64 = 5,
  kZRCoreStackPaneRangePoint1To60 = 6,
  kZRCoreStackPaneRangeActual = 7,     // the form's own range stays
  kZRCoreStackPaneRangeAutomatic = 8,  // minimum and maximum from the parameter table
};

class ZRCoreStackPaneItemDesc {
 public:
  ZRCoreStackPaneItemDesc() = default;
  // Retains item and key.
  ZRCoreStackPaneItemDesc(ZRCoreStackItem* item, CFStringRef key, ZRCoreStackPaneItemType itemType);
  ZRCoreStackPaneItemDesc(const ZRCoreStackPaneItemDesc&) = delete;
  ZRCoreStackPaneItemDesc& operator=(const ZRCoreStackPaneItemDesc&) = delete;
  // Releases item, key and undo info.
  virtual ~ZRCoreStackPaneItemDesc();

  static ZRCoreStackPaneItemType stringToItemType(const QString& text);
  static ZRCoreStackPaneRangeType stringToRangeType(const QString& text);

  ZRCoreStackItem* stackItem() const { return mStackItem; }  // lent
  CFStringRef key() const { return mKey; }                   // lent, or null
  QWidget* widget() const { return mWidget; }
  MavrelLabel* label() const { return mLabel; }
  ZRCoreStackPaneItemType itemType() const { return mItemType; }
  const QString& valueType() const { return mValueType; }
  float scale() const { return mScale; }
  // The undo snapshot of the gesture in progress (lent), or null between gestures.
  CFDictionaryRef info() const { return mInfo; }

  // The setters of retained values retain the new value and release the old one.
  void setStackItem(ZRCoreStackItem* item);
  void setKey(CFStringRef key);
  void setInfo(CFDictionaryRef info);
  void setWidget(QWidget* widget) { mWidget = widget; }
  void setLabel(MavrelLabel* label) { mLabel = label; }
  void setItemType(ZRCoreStackPaneItemType type) { mItemType = type; }
  void setValueType(const QString& valueType) { mValueType = valueType; }
  void setScale(float scale) { mScale = scale; }

  // Whether a combo of this binding edits a string parameter (value type "string").
  bool isStringValue() const { return mValueType == QLatin1String("string"); }

 private:
  ZRCoreStackItem* mStackItem = nullptr;  // retained
  CFStringRef mKey = nullptr;             // retained
  QWidget* mWidget = nullptr;             // owned by the form
  MavrelLabel* mLabel = nullptr;          // owned by the form
  ZRCoreStackPaneItemType mItemType = kZRCoreStackPaneItemTypeNone;
  QString mValueType;
  float mScale = 100.0f;
  CFDictionaryRef mInfo = nullptr;        // retained
};
