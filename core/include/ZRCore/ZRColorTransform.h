// The ZRColorProfile conversions: images and rectangles into the monitor profile, images
// into another profile, single colours (see CColorTransform.h for the paths and their
// threads).
//
// Results are 0 or a code of ZRErrors.h; failures are logged where they are found, never
// 1007. A null profile handle is logged and answered with 1005. Profiles, images and the
// progress report are borrowed; each conversion holds its own references to the profiles
// it converts between while it runs, so the monitor profile may be replaced meanwhile.
// Every function blocks its caller until the conversion is done, and may be called from
// any thread that holds no profile's lock.
//
// Checks before converting:
//  - into the monitor profile: 1005 for a null image; 1001 for a profile without engine
//    profile; 1003 when no monitor profile is set;
//  - into another profile: 1005 for a null destination profile or source image; 1026 for
//    a profile without engine profile; 1005 for a null destination image; 1067 for a
//    destination profile without engine profile. When both profiles carry the same
//    standard code nothing is converted: the image is left alone, and a separate
//    destination receives a copy of the rectangle;
//  - single colours: 1005 for a null destination profile or component; 1003 for a
//    destination profile without engine profile; the same standard code leaves the colour
//    as it is; 1002 when the engine makes no transform (a profile without engine profile).
// Conversions: 1020 for an image whose pixels the engine has no format for (32-bit float
// images, 16-bit CMYK with alpha, unusual plane counts), 1002 when memory runs out, or a
// read's or write's failure. Alpha (the last plane) is carried over unchanged when both
// images have transparency. A task count below 1 counts as 1.
#pragma once

#include "CBaseProgress.h"
#include "CColorTransformTypes.h"
#include "LCMSColorProfile.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <stdint.h>

// The whole image in place into the monitor profile, in up to 12 bands.
ZRCORE_EXPORT int32_t ZRColorProfileApplyToImage(__ZRColorProfile* profile, __ZRImage* image);
// The same in one pass, updating the progress report (may be null) every 32 rows; its
// callback's non-zero answer ends the conversion with that answer.
ZRCORE_EXPORT int32_t ZRColorProfileApplyToImage2(__ZRColorProfile* profile, __ZRImage* image, __ZRProgress* progress);
// The same in up to `taskCount` bands (the application passes the processor count); the
// progress report is used only when the image is converted in one pass.
ZRCORE_EXPORT int32_t ZRColorProfileApplyToImage3(__ZRColorProfile* profile, __ZRImage* image, int32_t taskCount,
                                    __ZRProgress* progress);
// The rectangle of `source` into the same rectangle of `destination`, into the monitor
// profile, in one pass.
ZRCORE_EXPORT int32_t ZRColorProfileApplyToImageRect(__ZRColorProfile* profile, __ZRImage* source, __ZRImage* destination,
                                       ZRRect rect);
// The rectangle of `source` into `destination` from `profile` into `destinationProfile`,
// in one pass (ConvertProfile) or in up to `taskCount` bands (ConvertProfile2).
ZRCORE_EXPORT int32_t ZRColorProfileConvertProfile(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                     __ZRImage* source, __ZRImage* destination, ZRRect rect,
                                     ZRColorProfileRenderIntent intent);
ZRCORE_EXPORT int32_t ZRColorProfileConvertProfile2(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                      __ZRImage* source, __ZRImage* destination, ZRRect rect, int32_t taskCount,
                                      ZRColorProfileRenderIntent intent);
// One colour in place: three bytes, or three floats of nominal range 0 to 1.
ZRCORE_EXPORT int32_t ZRColorProfileConvertColor(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile, uint8_t* red,
                                   uint8_t* green, uint8_t* blue, ZRColorProfileRenderIntent intent);
ZRCORE_EXPORT int32_t ZRColorProfileConvertColorZRVec3F(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                          ZRVec3F* color, ZRColorProfileRenderIntent intent);
