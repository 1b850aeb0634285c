/*
 * Renders a lens blur whose painted mask feeds the filter as an input. For each render,
 * createFiltersImage sets up a short-lived entry, has createBrushImage install the mask on the
 * filter, and then runs the base bundle's filters. The entry's own reference keeps the brush image
 * alive while the filter uses it.
 */
#include "ZRCoreStackBundleLensBlur.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRCore/ZRErrors.h>

ZRCoreStackBundleLensBlur::CacheEntry::~CacheEntry() {
  if (brushImage) brushImage->Release();
}

int32_t ZRCoreStackBundleLensBlur::createBrushImage(const ZRCoreStackCreateImageParams& params, CacheEntry* entry,
                                                    ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreFilterLensBlur* filter = lensBlurFilter();
  if (!entry || !filter) return PC_LOGGED(kZRBadArgumentErr);
  ZRCoreStackMaskGroup* group = maskGroup();
  if (!group) return kZRNoErr;
  ZRCoreImage* brush = nullptr;
  const int32_t result = group->createMaskImage(params, entry->photo, brush);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!brush) return kZRNoErr;
  // When the mask render yields the image the filter already holds, the effect image stays valid
  // and is not dropped.
  if (brush != filter->maskImage()) {
    if (entry->brushImage) entry->brushImage->Release();
    entry->brushImage = brush;
    brush->AddRef();
    filter->setMaskImage(brush);
    invalidateEffectImage();
  }
  // Balances the reference from createMaskImage; the entry has taken its own above.
  brush->Release();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleLensBlur::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                      ZRCoreImage*& out) {
  out = nullptr;
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  CacheEntry entry;
  entry.photo = image;
  ZRCoreImage* none = nullptr;
  int32_t result = createBrushImage(params, &entry, none);
  if (result == kZRNoErr) result = ZRCoreStackBundle::createFiltersImage(params, image, out);
  // Runs after a failure too, and before the entry's destructor releases the brush image.
  if (ZRCoreFilterLensBlur* filter = lensBlurFilter()) filter->setMaskImage(nullptr);
  return result;
}

bool ZRCoreStackBundleLensBlur::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleLensBlur*>(&other) && ZRCoreStackBundle::isEqual(other);
}
