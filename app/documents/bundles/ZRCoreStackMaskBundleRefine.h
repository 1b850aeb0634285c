// ZRCoreStackMaskBundleRefine ("mask_bundle_id_refine"): the mask step of the refine
// brush. Its own mask group holds the painted strokes; inside them the mask so far is
// refined against the photo's edges. The refinement is expensive: once a render has been
// asked to cache it (cacheImages), the refined pixels are computed at that render's scale,
// kept as a mip set and (kind 2) stored in the cached item; later renders paste them over
// the mask. Until then, renders show the live approximation of ZRCoreFilterRefineMask.
//
// The refined pixels always carry the scale they were made at: after a restart it is read
// from the cached item, so pixels made at a proxy scale of 0.5 serve a request of 0.25
// from their half-size mip, and a render larger than the stored pixels shows the
// approximation instead of enlarged pixels.
//
// The refinement itself goes through one function (setRefiner), which the masking tools'
// refine-mask manager provides; without one the approximation filter's pixels are the
// refined ones.
//
// Reference counted (a stack node); one thread at a time.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <functional>

class ZRCoreFilterRadialGradientStroke;
class ZRCoreFilterRefineMask;
class ZRCoreStackMips;

class ZRCoreStackMaskBundleRefine : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;

  // Refines `mask` (one plane, the mask so far) in place within `strokeBounds`, from the
  // photo's pixels `photo` (at the same scale), the `trimap` of the stroke and the
  // stroke's coverage `stroke`, with the bundle's flags: 0, 1007 when the progress
  // cancelled, or a code.
  typedef std::function<int32_t(__ZRImage* photo, __ZRImage* trimap, ZRRect strokeBounds, __ZRImage* stroke,
                                __ZRImage* mask, int32_t flags, __ZRProgress* progress)>
      Refiner;
  // Sets the refinement of every refine bundle (empty: the approximation's pixels).
  static void setRefiner(const Refiner& refiner);

  ZRCoreStackMaskBundleRefine();

  ZRCoreFilterRefineMask* refineMaskFilter() const;
  int32_t flags() const { return mFlags; }
  void setFlags(int32_t flags) { mFlags = flags; }
  // The painted strokes become the filter's (one brush mask bundle of the bundle's own
  // mask group, replacing what it painted before); refined pixels made for other strokes
  // are dropped. 0; 1005 without a filter; 1016 when it holds no stroke.
  int32_t setStrokeFilter(ZRCoreFilterRadialGradientStroke* stroke);
  // The scale the refined pixels were made at (1 until there are some).
  float pixelScale() const { return mPixelScale; }
  bool hasPixels() const { return mMips != nullptr; }

  bool usesPixels() const override { return true; }
  // Asks the next render to compute the refined pixels (kind 1), and to store them as
  // well (kind 2). 0.
  int32_t cacheImages(__ZRProgress* progress, float scale, int32_t kind) override;
  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t rotate(const ZRCoreRotateParams& params) override;

  // +1 in `trimap`: the mask pixels turned into the trimap of the stroke.
  static int32_t createTrimapPixels(__ZRImage* maskPixels, __ZRImage* strokePixels, __ZRImage*& trimap);

 protected:
  ~ZRCoreStackMaskBundleRefine() override;

 private:
  int32_t cachePixels(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out);
  int32_t createPixelImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out);
  int32_t createRealBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out);
  // Takes the stored pixels for the key as the mip set, with their scale: true when
  // there were some.
  bool loadCachedPixels(const QString& cacheKey);
  void setMips(ZRCoreStackMips* mips);

  int32_t mFlags = 0;
  float mPixelScale = 1.0f;
  ZRCoreStackMips* mMips = nullptr;  // retained; the refined pixels at mPixelScale
  int32_t mCacheKind = 0;            // what the next render computes (cacheImages)
  __ZRProgress* mCacheProgress = nullptr;  // lent for that render
};
