// PCAutoFunction: one automatic adjustment of a bundle ("Auto" of a pane): its switch and
// the values computed for the photo. Values are computed once from a mip of the photo,
// applied to the target item, dropped when an archive or undo switches the function on
// (they belong to the photo they were computed on) and made again before the next
// render. Only the switch is archived; the values never take part in comparisons.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

class ZRCoreStackBundle;
class ZRCoreStackItem;

class PCAutoFunction {
 public:
  PCAutoFunction(ZRCoreStackBundle* bundle, int32_t function) : mBundle(bundle), mFunction(function) {}
  ~PCAutoFunction();
  PCAutoFunction(const PCAutoFunction&) = delete;
  PCAutoFunction& operator=(const PCAutoFunction&) = delete;

  bool isOn() const { return mOn; }
  void setOn(bool on) { mOn = on; }
  CFDictionaryRef values() const { return mValues; }  // lent, or null
  void setValues(CFDictionaryRef values);
  // Computes the values with the filter of `source` (ZRCoreFilter::createAutoValues): 0 or
  // the failure (logged), values unchanged.
  int32_t update(ZRCoreStackItem* source);
  // Applies the values, when there are any, to `target`: 0 or applyInfo's code.
  int32_t apply(ZRCoreStackItem* target) const;
  // Switches on: applies stored values or computes and applies them (computing only with
  // a controller when `needsCtrlr`); a failure leaves the switch off.
  int32_t switchOn(ZRCoreStackItem* source, ZRCoreStackItem* target, bool needsCtrlr);
  // After a load: the switch from the archive; values of a function that is on are dropped.
  void load(bool on);
  // Before a render: computes and applies missing values of a function that is on.
  int32_t prepare(ZRCoreStackItem* source, ZRCoreStackItem* target);

 private:
  ZRCoreStackBundle* mBundle;  // the owner
  int32_t mFunction;
  bool mOn = false;
  CFDictionaryRef mValues = nullptr;  // retained
};
