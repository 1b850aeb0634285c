// Pixel conversions from one colour profile to another, row by row through the image
// records, so that every kind of image (memory, tiled, file-backed) converts alike.
//
// Two paths:
//  - one pass: the rows of the rectangle in order on the calling thread, with an
//    optional progress report;
//  - parallel: a rectangle of at least 1,000 rows with a task count above 1 is cut into
//    horizontal bands of even height that run on a private task queue named
//    "ColorProfile"; the calling thread waits until every band has run.
//
// Failures are logged where they are found (1007 never) and returned; a caller passes
// them up without logging them again. A row that an image refuses to read or write is
// logged by the image record itself, not here.
//
// The profiles and images are borrowed; each conversion holds its own reference to both
// profiles for its whole run. The images rely on their own locks: bands read and write
// disjoint rows at the same time.
#pragma once

#include "CBaseProgress.h"
#include "LCMSColorProfile.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <lcms2.h>

#include <stdint.h>
#include <vector>

namespace colortransform {

// What one conversion converts: the rectangle of `source`, from `sourceProfile`, into
// the same rectangle of `destination` (which may be the source itself), into
// `destinationProfile`, with an engine intent.
struct Conversion {
  LCMSColorProfile* sourceProfile = nullptr;
  LCMSColorProfile* destinationProfile = nullptr;
  __ZRImage* source = nullptr;
  __ZRImage* destination = nullptr;
  ZRRect rect = {0, 0, 0, 0};
  cmsUInt32Number engineIntent = INTENT_RELATIVE_COLORIMETRIC;
};

// Areas of fewer rows are never split.
constexpr int32_t kMinimumParallelRows = 1000;

// One horizontal band: rows first .. end - 1.
struct Band {
  int32_t first;
  int32_t end;
};

// The bands of `height` rows from row `y` for a task count (below 1 counts as 1) and an
// upper bound on bands: n = min(task count, maxBands); the band height is height / n
// rounded down to an even number; the last band reaches to y + height. A single band
// when the height is below kMinimumParallelRows or n is 1.
std::vector<Band> PlanBands(int32_t y, int32_t height, int32_t taskCount, int32_t maxBands);

// The upper bound on bands of this machine: the processors this process may use, but
// never fewer than four.
int32_t MaxBands();

// The one-pass conversion. With a progress report the stage is updated with the row
// number before each row that is a multiple of 32; a non-zero answer ends the conversion
// with that answer (not logged). 1005 for a null image or a destination profile without
// engine profile; 1020 for an image without engine format; 1002 when a buffer or the
// transform cannot be had; a read's or write's failure. An empty rectangle gives 0.
int32_t ConvertOnePass(const Conversion& conversion, __ZRProgress* progress);

// The parallel conversion; the one-pass conversion (with the progress report) when the
// rectangle is too low to split or the task count (below 1 counts as 1) is 1. The result
// is 0 when every band succeeded, else the failure of the first band, in band order, that
// failed.
int32_t ConvertParallel(const Conversion& conversion, int32_t taskCount, __ZRProgress* progress);

// Copies the rectangle's rows from the source into the destination unchanged. Both images
// must have the same colour space, sample size and plane count. A read's or write's
// failure is returned.
int32_t CopyRows(__ZRImage* source, __ZRImage* destination, const ZRRect& rect);

// Whether two images store their pixels alike (colour space, sample size, planes).
bool SameLayout(__ZRImage* a, __ZRImage* b);

}  // namespace colortransform
