// Internal: the raw develop stage's colour fringe reduction. A lens that does not bring
// every colour to one focus leaves purple (blue-violet to magenta) or green fringes along
// high-contrast edges; away from such edges the same hues are the scene's own colours.
// So a pixel loses its colour (towards its own luminosity, which stays) only when its
// hue lies in the band, it has colour to lose, and a strong edge is close by: by the
// band's amount, fully in the band's middle, fading at its sides.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>

namespace zrfilters {

struct DefringeSettings {
  float purple = 0, green = 0;  // 0 .. 1
  bool isIdentity() const { return !(purple > 0) && !(green > 0); }
};

// +1: the input with its fringes reduced, edges looked for within a few full-size pixels
// at the render scale; null when nothing changes.
ZRQTPIXELS_EXPORT ZRCoreImage* createDefringedImage(ZRCoreImage* input, const DefringeSettings& settings, float scale);

}  // namespace zrfilters
