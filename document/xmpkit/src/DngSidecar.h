// Replaces the XMP packet of a DNG file.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace dngsidecar {

int32_t Merge(CFURLRef file, CFDataRef xmp);

}  // namespace dngsidecar
