// ZRCoreStackMaskGroup: the mask of a bundle: a group of mask bundles (brush strokes,
// invert, colour range, luminosity, gradient "bug" shapes) that the renderer combines in
// order. Its parent is the bundle that owns it; the mask is not among the bundle's
// children. Class id "mask_group".
#pragma once

#include <ZRQtCore/ZRCoreStackGroup.h>
#include <ZRQtCore/ZRQtCoreExport.h>

#include <stdint.h>

class ZRCoreStackMaskBundle;

class ZRQTCORE_EXPORT ZRCoreStackMaskGroup : public ZRCoreStackGroup {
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
  // Puts the mask back to one empty brush mask.
  int32_t reset() override;

  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;

 protected:
  ~ZRCoreStackMaskGroup() override;
  bool acceptsChildType(int32_t type) const override;
};
