// Internal: the colour temperature of a light from its chromaticity, and the light a raw
// photo was shot in from its camera's balance and matrix. Temperatures are correlated
// colour temperatures in kelvin; the tint is the light's signed distance from the
// Planckian locus along its isotherm in CIE 1960 uv, times 3000: positive for a light
// greener than a black body of the same temperature (the tint that a magenta correction
// takes away), so daylight sits near +10 and a black body at 0.
#pragma once

#include <ZRQtPixels/ZRQtPixelsExport.h>

namespace zrfilters {

// Kelvin and tint of the CIE 1931 chromaticity (x, y). False for a point that is no
// chromaticity or whose temperature lies below 1667 K; above the hottest isotherm the
// temperature is infinite.
ZRQTPIXELS_EXPORT bool colorTemperatureFromChromaticity(double x, double y, double& kelvin, double& tint);

// Kelvin and tint of the light a raw photo was shot in. The camera neutral of that light
// is 1 / asShot (per channel); `daylight` are the multipliers that make the camera's
// response to D65 neutral, the balance `cameraToXYZ` (white-balanced camera RGB to XYZ)
// was made for, so the light's XYZ is cameraToXYZ * (daylight / asShot). False when the
// matrix is not finite or is singular, when a multiplier is not a positive finite number,
// or when the light is no chromaticity the temperature reaches.
ZRQTPIXELS_EXPORT bool asShotColorTemperature(const float cameraToXYZ[3][3], const float asShot[3],
                                            const float daylight[3], double& kelvin, double& tint);

}  // namespace zrfilters
