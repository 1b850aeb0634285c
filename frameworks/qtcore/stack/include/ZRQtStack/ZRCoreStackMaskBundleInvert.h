// ZRCoreStackMaskBundleInvert: inverts the mask made by the mask bundles before it
// ("mask_bundle_id_invert"). No settings of its own.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreStackMaskBundleInvert : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;

  ZRCoreStackMaskBundleInvert();

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;

 protected:
  ~ZRCoreStackMaskBundleInvert() override;
};
