// The blur filters. Each hands out its input itself at its default values. Lengths are
// full-size pixels (multiplied by the render scale) and held to the engine's cap before a
// kernel is sized; each filter grows its request by its true reach, so tiles join without
// seams, and the photo's edges repeat outwards.
//
// ZRCoreFilterGaussianBlur: a Gaussian reaching "GaussianBlurRadius" (three standard
//   deviations), mixed in by "...Amount".
// ZRCoreFilterMotionBlur: the mean along a line of "MotionBlurDistance" at
//   "MotionBlurAngle" degrees (0 horizontal, counter-clockwise on screen); "...Quality"
//   sets the samples per pixel of length. smoothing(): "MotionBlurSmoothing", the radius
//   of the Gaussian pass the blur bundle adds.
// ZRCoreFilterRadialBlur: a zoom blur towards the centre ("RadialBlurCenterX", "...Y",
//   fractions of the photo that may lie beyond it): each pixel averages the line towards
//   the centre over "RadialBlurZooming" of its distance (at most 30 %); the centre pixel
//   keeps its value. smoothing(): "RadialBlurSmoothing".
// ZRCoreFilterSurfaceBlur: edge-preserving smoothing within "...Radius" of differences
//   below "...Threshold", mixed in by "...Amount"; "...Quality" samples the window more
//   densely.
// ZRCoreFilterBoxBlur: the mean of the square within "BoxBlurRadius".
// ZRCoreFilterLensBlur: out-of-focus blur through an aperture of "LensBlurSides" blades
//   ("...Curvature" 1 rounds them into a circle, -1 draws them in), of "...Radius";
//   "...Blooming" lets highlights spread brighter, "...OpticQuality" moves the light to
//   the rim of each disc (above 0) or its centre; then brightness, contrast and grain.
//   The mask image (input 1, a depth mask painted with the bundle's brush) sets how much
//   of the blur each pixel takes; without one the whole photo is blurred.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterGaussianBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterGaussianBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterGaussianBlur() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterSurfaceBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSurfaceBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSurfaceBlur() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBoxBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBoxBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBoxBlur() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterMotionBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterMotionBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  int32_t smoothing() const;

 protected:
  ~ZRCoreFilterMotionBlur() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterRadialBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterRadialBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  int32_t smoothing() const;

 protected:
  ~ZRCoreFilterRadialBlur() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterLensBlur : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterLensBlur(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  // The depth mask (input 1; lent, or null) and its setter (retains; null clears).
  ZRCoreImage* maskImage() const { return inputImage(1); }
  void setMaskImage(ZRCoreImage* mask) { setInputImage(1, mask); }

 protected:
  ~ZRCoreFilterLensBlur() override = default;
};
