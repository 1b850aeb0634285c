// ZRCoreFilterSpotColor: one colour over an extent given in full-size pixels (scaled by
// the filter's scale and rounded outwards); it needs no input. White and opaque unless
// set; an empty extent gives 1005.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterSpotColor : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSpotColor(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  void setColor(float red, float green, float blue, float alpha);
  ZRRectF extent() const { return mExtent; }
  void setExtent(ZRRectF extent) { mExtent = extent; }
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSpotColor() override = default;

 private:
  float mColor[4] = {1, 1, 1, 1};
  ZRRectF mExtent = {0, 0, 0, 0};
};
