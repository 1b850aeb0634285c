// Colour cube data: a table that samples the conversion from one colour profile to another
// on a regular RGB grid of n points per edge.
//
// Format (the "raw" value of the profile information dictionary): n x n x n entries of
// three single-precision floats (red, green, blue) in host byte order, 12 bytes each, no
// header; red varies fastest, then green, then blue, so the entry of grid indices
// (r, g, b) stands at r + n * (g + n * b). Entry (r, g, b) is the engine's conversion
// (TYPE_RGB_FLT, nominal range 0 to 1) of (r / (n - 1), g / (n - 1), b / (n - 1)). The
// grid size is kept beside the data, never in it.
//
// Pure functions over borrowed profiles; safe from any thread (the transform is made
// under the profiles' locks, CColorTransformEngine.h).
#pragma once

#include "LCMSColorProfile.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>

#include <lcms2.h>

#include <stdint.h>

namespace colorcube {

constexpr int64_t kEntryBytes = 12;
// The smallest grid with a step between its points (n - 1 divides every index).
constexpr int32_t kMinGridSize = 2;
// The largest grid whose n³ entries the engine converts in one call (a 32-bit count).
constexpr int32_t kMaxGridSize = 1625;

// Whether a grid size is one a cube can have.
bool GridSizeInRange(int32_t gridSize);

// Whether the data (borrowed) holds exactly the n³ entries of a grid size in range, so
// that whoever reads the table stays inside it.
bool DataMatchesGridSize(CFDataRef data, int32_t gridSize);

// Builds a cube from `source` to `destination` (borrowed) with a grid size and engine
// intent, converting all entries with one engine call. 0 with *data (+1); 1005 for a
// profile without engine profile or a grid size out of range; 1052 for a colour space
// other than RGB; 1002 when memory or the transform cannot be had. Failures are logged.
int32_t Build(LCMSColorProfile* source, LCMSColorProfile* destination, ZRColorSpaceType space, int32_t gridSize,
              cmsUInt32Number engineIntent, CFDataRef* data);

}  // namespace colorcube
