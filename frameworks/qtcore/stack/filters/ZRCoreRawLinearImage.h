// Internal: the develop stage's source for a raw photo. It renders the raw engine's linear
// camera RGB into the working space: the camera's as-shot multipliers (the smallest
// taken as 1, every channel then clipped at the white level, so clipped highlights stay
// white), the camera's matrix to XYZ (D65), Bradford adaptation to D50, ProPhoto's
// primaries, and the 2.2 gamma. A neutral of the camera lands on R = G = B.
#pragma once

#include "ZRCoreRenderNodes.h"

#include <ZRDocument/ZRDocTypes.h>

namespace zrfilters {

// +1: a point operation over `input` (whose geometry it keeps: input 0 of the develop
// stage is the frame as the sensor saw it, at the render's magnification) whose colour
// comes from the linear camera RGB of `rawData` (retained), each output pixel the average
// of the sensor pixels it covers. Null when the record carries no linear camera RGB.
ZRCoreImage* createRawLinearImage(ZRCoreImage* input, CImageDocRawData* rawData);

}  // namespace zrfilters
