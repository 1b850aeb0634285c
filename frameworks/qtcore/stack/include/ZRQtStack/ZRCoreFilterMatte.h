// Filters of mask refinement, over mask images (the mask's value in the colour planes):
// ZRCoreFilterDecal pastes a picture over another, ZRCoreFilterTrimap makes the trimap of
// a refine stroke, ZRCoreFilterRefineMask refines a mask inside the stroke (the live
// approximation shown until the refined pixels are computed and cached).
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

// Input 0 the picture below, input 1 the picture above: inside the extent of the one
// above its pixels are laid over the one below by their alpha; elsewhere the one below
// shows. Without input 1 the output is input 0.
class ZRQTSTACK_EXPORT ZRCoreFilterDecal : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterDecal(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterDecal() override = default;
};

// Input 0 the mask, input 1 the stroke image: pixels the stroke covers are unknown
// (128 / 255), the others foreground (1) where the mask is above that, else background
// (0): the encoding ZREffectsSetTrimap writes. Without input 1 nothing is unknown.
class ZRQTSTACK_EXPORT ZRCoreFilterTrimap : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterTrimap(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterTrimap() override = default;
};

// Input 0 the mask, input 1 the trimap (ZRCoreFilterTrimap), input 2 the photo. Where the
// trimap is unknown the mask becomes the photo's colour placed between the mean colours
// of the foreground and the background near it (kRadius full-size pixels around); a pixel
// without both near keeps its mask value, as does every pixel outside the unknown band.
// `flags` are the refine options of the bundle (kept for the refinement; the
// approximation reads none).
class ZRQTSTACK_EXPORT ZRCoreFilterRefineMask : public ZRCoreFilter {
 public:
  static constexpr int32_t kRadius = 24;

  explicit ZRCoreFilterRefineMask(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t flags() const { return mFlags; }
  void setFlags(int32_t flags) { mFlags = flags; }
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterRefineMask() override = default;
  void copyStateInto(ZRCoreFilter& copy) const override;

 private:
  int32_t mFlags = 0;
};
