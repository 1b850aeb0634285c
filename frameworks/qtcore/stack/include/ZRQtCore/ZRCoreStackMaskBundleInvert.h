// ZRCoreStackMaskBundleInvert: inverts the mask made by the mask bundles before it
// ("mask_bundle_id_invert"). No settings of its own.
#pragma once

#include <ZRQtCore/ZRCoreStackMaskBundle.h>
#include <ZRQtCore/ZRQtCoreExport.h>

class ZRQTCORE_EXPORT ZRCoreStackMaskBundleInvert : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;

  ZRCoreStackMaskBundleInvert();

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;

 protected:
  ~ZRCoreStackMaskBundleInvert() override;
};
