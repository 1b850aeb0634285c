// The localised names of the progress stages of reading and writing PSD files (lent).
#pragma once

#include <CoreFoundation/CFString.h>

namespace PSDStrings {
CFStringRef Layers();     // kStrPSDLayers
CFStringRef Composite();  // kStrPSDComposite
}  // namespace PSDStrings
