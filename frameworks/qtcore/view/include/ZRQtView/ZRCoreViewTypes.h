// Values the core view and its controller share with their callers: the view modes of a
// zoom menu, the display modes (one picture, or before and after), the content modes
// (the picture, or the target filter's mask) and the image types asked of a data provider.
#pragma once

#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

// The zoom menu's entries; ZRCoreViewZoomStopMgr::magForViewMode gives their magnification.
enum ZRCoreViewMode : int32_t {
  kZRCoreViewModeFit = 1,
  kZRCoreViewMode25 = 2,
  kZRCoreViewMode50 = 3,
  kZRCoreViewMode100 = 4,
  kZRCoreViewMode200 = 5,
  kZRCoreViewMode300 = 6,
  kZRCoreViewMode400 = 7,
};

// What the view shows: one picture, before and after side by side (left and right, or
// top and bottom), or one picture split into a before and an after part. The codes are
// those the document and the editing module pass (four characters, read big-endian).
typedef uint32_t ZRCoreViewDisplayMode;
enum : ZRCoreViewDisplayMode {
  kZRCoreViewDisplaySingle = ZRFourCharCode("dSin"),
  kZRCoreViewDisplaySideBySideH = ZRFourCharCode("dSBH"),
  kZRCoreViewDisplaySplitH = ZRFourCharCode("dSpH"),
  kZRCoreViewDisplaySideBySideV = ZRFourCharCode("dSBV"),
  kZRCoreViewDisplaySplitV = ZRFourCharCode("dSpV"),
};

// What the after part shows: the picture, the picture under its mask as a red overlay,
// or the mask in grey.
typedef uint32_t ZRCoreViewContentMode;
enum : ZRCoreViewContentMode {
  kZRCoreViewContentImage = ZRFourCharCode("imgM"),
  kZRCoreViewContentRedMask = ZRFourCharCode("redM"),
  kZRCoreViewContentGrayMask = ZRFourCharCode("graM"),
};

// The image types the controller asks of its data provider.
#define kZRCoreViewImageTypeFullStack "full_stack"
#define kZRCoreViewImageTypeOriginal "original_image"
#define kZRCoreViewImageTypeGrayscaleMask "current_grayscale_mask"
