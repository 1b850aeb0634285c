// The render engine's working space, which the core view converts from for display.
#pragma once

#include <ZRQtPixels/ZRQtPixelsExport.h>

#include <lcms2.h>

namespace zrrender {

// The working space built from its definition (ProPhoto primaries, D50 white, a pure
// 2.2 power curve), so that rendering and display conversion need no profile file. The
// caller closes it (null when Little CMS cannot make it).
ZRQTPIXELS_EXPORT cmsHPROFILE createWorkingSpaceProfile();

}  // namespace zrrender
