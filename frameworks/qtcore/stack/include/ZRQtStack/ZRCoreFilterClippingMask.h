// ZRCoreFilterClippingMask: shows where the photo clips. A pixel whose three channels all
// lie at or below the under threshold turns blue, one with any channel at or above the
// over threshold turns red, the rest stay as they are. The thresholds are shared by
// every clipping display of the process (mUnder, mOverThreshold).
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterClippingMask : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterClippingMask(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  // Half an 8-bit step inside each end.
  static float defaultUnderThreshold() { return 0.5f / 255.0f; }
  static float defaultOverThreshold() { return 254.5f / 255.0f; }
  static float mUnder;
  static float mOverThreshold;
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterClippingMask() override = default;
};
