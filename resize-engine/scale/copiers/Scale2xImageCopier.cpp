/*
 * Narrows both views to a common component count and a source no larger than the destination, then
 * lets Doublings accept or refuse the sizes before Scale2xLoop sees them.
 */
#include "Scale2xImageCopier.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>

#include <cmath>

uint32_t Scale2xImageCopier::CopyLoop(const ImageView&, const ImageView&) {
  ENGINE_ASSERT(false && "Scale2xImageCopier::CopyLoop must not be called");
  return ErrorBadArgument;
}

int Scale2xImageCopier::Doublings(uint32_t sw, uint32_t sh, uint32_t dw, uint32_t dh) {
  if (sw > dw) sw = dw;
  if (sh > dh) sh = dh;
  // After the clamping an empty destination always lands here and counts as 0 doublings; an empty
  // source with a non-empty destination is refused.
  if (sw == 0 || sh == 0) {
    return dw == 0 || dh == 0 ? 0 : -1;
  }
  const float across = static_cast<float>(dw) / static_cast<float>(sw);
  const float down = static_cast<float>(dh) / static_cast<float>(sh);
  const float f = std::floor(across < down ? across : down);
  int d = 0;
  if (f >= 2.0f) {
    d = static_cast<int>(std::floor(std::log2(static_cast<double>(f))));
  }
  // The logarithm only proposes d; this exact check decides. 100 to 400 gives f = 4, d = 2 and
  // passes, while 100 to 300 gives d = 1 and fails, as 200 is not 300. Testing d first keeps the
  // shifts within 64 bits.
  if (d > 31 || (static_cast<uint64_t>(sw) << d) != dw || (static_cast<uint64_t>(sh) << d) != dh) {
    return -1;
  }
  return d;
}

uint32_t Scale2xImageCopier::operator()(const ImageView& source, const ImageView& destination) {
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  const uint32_t sw = source.Width() < destination.Width() ? source.Width() : destination.Width();
  const uint32_t sh = source.Height() < destination.Height() ? source.Height() : destination.Height();
  const int d = Doublings(sw, sh, destination.Width(), destination.Height());
  if (d < 0) {
    return ErrorNotPowerOfTwo;
  }
  if (destination.IsEmpty()) {
    return 0;
  }
  return Scale2xLoop(ConstrainView(source, sw, sh, n),
                     ConstrainView(destination, destination.Width(), destination.Height(), n),
                     static_cast<short>(d));
}
