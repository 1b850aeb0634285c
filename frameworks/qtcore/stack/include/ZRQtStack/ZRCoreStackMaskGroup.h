// ZRCoreStackMaskGroup: the mask of a bundle: a group of mask bundles (brush strokes,
// invert, colour range, luminosity, gradient "bug" shapes) that the renderer combines in
// order. Its parent is the bundle that owns it; the mask is not among the bundle's
// children. Class id "mask_group".
#pragma once

#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseProgress.h>

#include <QVector>

#include <stdint.h>

class ZRCoreStackMaskBundle;

class ZRQTSTACK_EXPORT ZRCoreStackMaskGroup : public ZRCoreStackGroup {
 public:
  static const char* const kMaskGroupClassID;

  ZRCoreStackMaskGroup();
  // 0 and a new mask group (+1) holding one empty brush mask bundle.
  static int32_t createDefault(ZRCoreStackMaskGroup*& group);

  ZRCoreStackMaskBundle* maskBundleAtIndex(int32_t index) const;  // lent, or null
  // 0 and a deep copy of the mask (+1, no parent), made through the archive form so that
  // the copy shares nothing with this group.
  int32_t createCopy(ZRCoreStackMaskGroup*& copy);
  // Whether a mask bundle is a gradient (bug) mask.
  bool hasGradientMasks() const;
  // Whether a mask bundle works on pixels (and must be prepared before a render).
  bool usesPixels() const;
  // Whether the mask is still the empty mask it was made as: brush mask bundles that hold
  // no stroke, and nothing else.
  bool isBlank() const;
  // Each mask bundle makes the pixels it keeps (ZRCoreStackMaskBundle::cacheImages), in
  // order; the first failure ends it with its code.
  int32_t cacheImages(__ZRProgress* progress, float scale, int32_t kind);
  // Puts the mask back to one empty brush mask.
  int32_t reset() override;

  // +1 in `out`: the mask over the extent of `photo` (the bundle's input, which its
  // colour and luminosity steps select from) at the parameters' scale: an empty mask
  // taken through the enabled mask bundles in order. A disabled group is a full mask (1
  // everywhere: the bundle applies unmasked). 0; 1005 without a photo.
  int32_t createMaskImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* photo, ZRCoreImage*& out);
  // The strokes of the brush mask bundles, in order.
  QVector<ZRCoreStackStroke> strokes() const;

  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;

 protected:
  ~ZRCoreStackMaskGroup() override;
  bool acceptsChildType(int32_t type) const override;
};
