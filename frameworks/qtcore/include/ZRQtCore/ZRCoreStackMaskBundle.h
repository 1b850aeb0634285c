// ZRCoreStackMaskBundle: one part of a bundle's mask (node kind 5). The framework's kinds
// are the brush, invert, colour, luminosity and bug mask bundles, each with its own class
// id (kMaskBundleClassID) that the stack registers; the application adds its refine mask.
// Mask bundles have no plain form: an archive can only name registered kinds.
#pragma once

#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRQtCoreExport.h>

class ZRQTCORE_EXPORT ZRCoreStackMaskBundle : public ZRCoreStackBundle {
 public:
  ZRCoreStackMaskBundle();

  // Whether the mask bundle works on pixels that must be prepared before a render.
  virtual bool usesPixels() const { return false; }
  // Whether it is a gradient shape (the masks copy, sync and styles treat apart).
  virtual bool isGradientMask() const { return false; }
  bool supportsMask() const override { return false; }

 protected:
  ~ZRCoreStackMaskBundle() override;
};
