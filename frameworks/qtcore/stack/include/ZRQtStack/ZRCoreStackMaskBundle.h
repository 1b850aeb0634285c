// ZRCoreStackMaskBundle: one part of a bundle's mask (node kind 5). The framework's kinds
// are the brush, invert, colour, luminosity and bug mask bundles, each with its own class
// id (kMaskBundleClassID) that the stack registers; the application adds its refine mask.
// Mask bundles have no plain form: an archive can only name registered kinds.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseProgress.h>

#include <ZRCore/ZRImageTypes.h>

#include <QVector>

class ZRQTSTACK_EXPORT ZRCoreStackMaskBundle : public ZRCoreStackBundle {
 public:
  ZRCoreStackMaskBundle();

  // Whether the mask bundle works on pixels that must be prepared before a render.
  virtual bool usesPixels() const { return false; }
  // Makes the pixels a step keeps ahead of a render (kind 1: at the scale, 2: at full
  // size as well), reporting to the progress (may be null). A step that selects while it
  // renders has nothing to make: 0.
  virtual int32_t cacheImages(__ZRProgress* progress, float scale, int32_t kind);
  // Whether it is a gradient shape (the masks copy, sync and styles treat apart).
  virtual bool isGradientMask() const { return false; }
  bool supportsMask() const override { return false; }

  // Pixels. A mask image carries the mask's value (0 .. 1) in its colour planes; a mask
  // starts empty (0) and each mask bundle of a group takes it one step further.
  //
  // +1 in `out`: the mask after this bundle's step over `mask` (the mask so far), at the
  // parameters' scale; colour and luminosity steps select from params.maskSource. The
  // plain mask bundle hands `mask` on. 0; 1005 without a mask.
  virtual int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out);
  // The brush strokes this mask bundle paints: a brush bundle's own, or those of the
  // brush bundles of its own mask group (a refine bundle's painted strokes).
  virtual QVector<ZRCoreStackStroke> strokes() const;
  // +1 in `pixels`: the coverage of strokes() at `magnification` painted over an empty
  // mask, as a one-plane float image over the strokes' extent (whole pixels at that
  // magnification). 0; 1005 for a magnification that is not above 0; 1016 when the
  // strokes cover nothing.
  int32_t createStrokePixels(float magnification, __ZRImage*& pixels);
  // +1 in `pixels`: `mask` (a mask image) rendered over its extent as a one-plane float
  // image, values within 0 .. 1. 0; 1005 without a mask or for an empty one; codes of the
  // render.
  int32_t createMaskPixels(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, __ZRImage*& pixels);

 protected:
  ~ZRCoreStackMaskBundle() override;
};
