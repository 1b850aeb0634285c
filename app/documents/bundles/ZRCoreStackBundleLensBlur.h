// ZRCoreStackBundleLensBlur ("bundle_lens_blur", effects): the painted brush is the depth
// mask of the blur, not a mask of the effect, so the framework does not mask the effect
// with it; the bundle hands its brush image to the lens blur filter instead.
#pragma once

#include <ZRQtStack/ZRCoreFilterBlur.h>
#include <ZRQtStack/ZRCoreStackBundle.h>

class ZRCoreStackBundleLensBlur : public ZRCoreStackBundle {
 public:
  // What one render of the bundle keeps of its brush: the photo the mask's colour and
  // luminosity steps select from (lent) and the brush image made from it (+1, released
  // with the entry).
  struct CacheEntry {
    ZRCoreImage* photo = nullptr;
    ZRCoreImage* brushImage = nullptr;
    CacheEntry() = default;
    CacheEntry(const CacheEntry&) = delete;
    CacheEntry& operator=(const CacheEntry&) = delete;
    ~CacheEntry();
  };

  bool applyBrush() const override { return false; }
  ZRCoreFilterLensBlur* lensBlurFilter() const { return filterAtIndex<ZRCoreFilterLensBlur>(0); }

  // Makes the bundle's brush image for the entry and, when it is a new one, makes it the
  // filter's depth mask and drops the effect image. Without a mask there is no brush
  // image and the blur covers the whole photo. `out` stays null: the brush image is the
  // filter's, not a mask of the result. 0; 1005 without an entry or a lens blur filter;
  // codes of the mask render (logged).
  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, CacheEntry* entry, ZRCoreImage*& out);

  // The brush image of this render, then the filters; the filter lets the mask go
  // afterwards, as filters keep no image between renders.
  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
};
