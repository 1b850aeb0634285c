// Colour cubes through the flat interface: the display cube of a colour profile (a cube
// from the profile to the monitor profile, made once and kept) and stand-alone cubes
// between any two profiles. The cube data format is in CColorCubeData.h.
//
// Results are 0 or a code of ZRErrors.h; failures are logged where they are found.
//  - Profile functions: a null profile is logged and answered with 1005, null or 0; the
//    setters then do nothing.
//  - Cube functions: a null cube is not logged: getters answer null or 0, setters do
//    nothing, ZRColorCubeConvertRGBToRGB and ZRColorCubeApplyToImage answer 1005.
// Profiles, cubes, data and images passed in are borrowed; data handed out by a Get
// function is lent; a Create function hands out +1.
//
// Failures: 1005 for a null argument or a grid size out of range (2 to 1625; 0 is the
// caller's usual mistake); 1052 for a colour space other than RGB (2); 1003 when no
// monitor profile is set for a display cube, or for a stand-alone cube without profiles;
// 1026 for a profile without engine profile given to a stand-alone cube; 1002 when memory
// or the engine transform cannot be had.
//
// Threads: a profile's display cube data is replaced under the profile's lock; a
// stand-alone cube is used by one thread at a time.
#pragma once

#include "LCMSColorCube.h"
#include "LCMSColorProfile.h"
#include "ZRCoreExport.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>

#include <stdint.h>

// ---- The display cube of a profile --------------------------------------------------

// Builds the display cube with the profile's grid size unless it has one already (then,
// and for a profile without engine profile, 0 and nothing changes).
ZRCORE_EXPORT int32_t ZRColorProfileCreateRGBColorCube(__ZRColorProfile* profile, ZRColorSpaceType space);
// The same; the unsigned argument is not used.
ZRCORE_EXPORT int32_t ZRColorProfileCreateRGBColorCube2(__ZRColorProfile* profile, ZRColorSpaceType space, uint32_t unused);
// A cube from the profile to the monitor profile with that grid size, handed out in *data
// (+1) and not kept. A profile without engine profile answers 0 and leaves *data alone.
ZRCORE_EXPORT int32_t ZRColorProfileCreateRGBColorCube3(__ZRColorProfile* profile, ZRColorSpaceType space, int32_t gridSize,
                                          CFDataRef* data);
// The display cube data (lent), or null; its replacement (retained).
ZRCORE_EXPORT CFDataRef ZRColorProfileGetData(__ZRColorProfile* profile);
ZRCORE_EXPORT void ZRColorProfileSetData(__ZRColorProfile* profile, CFDataRef data);
// The display cube's grid size (32 for a new profile).
ZRCORE_EXPORT int32_t ZRColorProfileGetGridSize(__ZRColorProfile* profile);
ZRCORE_EXPORT void ZRColorProfileSetGridSize(__ZRColorProfile* profile, int32_t gridSize);

// ---- Stand-alone cubes --------------------------------------------------------------

// A new empty cube (+1): no data, no profiles, grid size 32, mode 0.
ZRCORE_EXPORT __ZRColorCube* ZRColorCubeCreate();
// A new cube (+1) built from `source` to `destination`, or null when the build fails.
ZRCORE_EXPORT __ZRColorCube* ZRColorCubeCreateFromProfiles(__ZRColorProfile* source, __ZRColorProfile* destination,
                                             ZRColorSpaceType space);
ZRCORE_EXPORT void ZRColorCubeRetain(__ZRColorCube* cube);
ZRCORE_EXPORT void ZRColorCubeRelease(__ZRColorCube* cube);
// The table's first float (lent), or null when the cube has no data.
ZRCORE_EXPORT const float* ZRColorCubeGetDataPtr(__ZRColorCube* cube);
// The table (lent), or null; its replacement (retained, the old one released).
ZRCORE_EXPORT CFDataRef ZRColorCubeGetDataRef(__ZRColorCube* cube);
ZRCORE_EXPORT void ZRColorCubeSetData(__ZRColorCube* cube, CFDataRef data);
// The grid size; a new size takes effect at the next build.
ZRCORE_EXPORT int32_t ZRColorCubeGetGridSize(__ZRColorCube* cube);
ZRCORE_EXPORT void ZRColorCubeSetGridSize(__ZRColorCube* cube, int32_t gridSize);
// A caller's value, kept and handed back.
ZRCORE_EXPORT uint32_t ZRColorCubeGetMode(__ZRColorCube* cube);
ZRCORE_EXPORT void ZRColorCubeSetMode(__ZRColorCube* cube, uint32_t mode);
// One 8-bit colour from the source to the destination profile with the engine (relative
// colorimetric); the outputs are written only on success.
ZRCORE_EXPORT int32_t ZRColorCubeConvertRGBToRGB(__ZRColorCube* cube, uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed,
                                   uint8_t* outGreen, uint8_t* outBlue);
// The whole image in place from the source to the destination profile, in one pass.
ZRCORE_EXPORT int32_t ZRColorCubeApplyToImage(__ZRColorCube* cube, __ZRImage* image);
