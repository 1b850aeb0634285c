// The develop point operation and clarity chained over a filter's first input: the raw
// decode's second stage and the tone enhancer render through this one chain, so a raw
// photo and a rendered one are toned alike.
#pragma once

#include "ZRCoreToneOps.h"

#include <array>
#include <stdint.h>

class ZRCoreFilter;
class ZRCoreImage;

namespace zrfilters {

// Chains the develop point operation and clarity over input 0 of `filter`; hands out the
// input itself (with a reference of its own) when neither changes anything.
int32_t chainDevelop(const ZRCoreFilter& filter, const std::array<float, 3>& gains, const VignetteSettings& vignette,
                     const ToneSettings& tone, const ColorSettings& color, float clarity, ZRCoreImage* start,
                     ZRCoreImage*& out);

}  // namespace zrfilters
