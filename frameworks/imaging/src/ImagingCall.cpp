/*
 * Tests an orientation's seven float fields in turn; one NaN or infinity rejects it.
 */
#include "ImagingCall.h"

#include <cmath>

namespace zrimaging {

bool IsFiniteOrientation(const ZROrientation& o) {
  for (float field : {o.offsetX, o.offsetY, o.scaleX, o.scaleY, o.centerX, o.centerY, o.angle}) {
    if (!std::isfinite(field)) return false;
  }
  return true;
}

}  // namespace zrimaging
