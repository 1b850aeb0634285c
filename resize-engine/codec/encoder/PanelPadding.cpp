#include "PanelPadding.h"

#include "WaveletTransform.h"

namespace {

uint32_t RoundUpTo(uint32_t v, uint32_t m) { return (v + m - 1) / m * m; }

// The smallest odd multiple of m that is at least v: a side with exactly log2(m) levels
// once it is long enough.
uint32_t OddMultiple(uint32_t v, uint32_t m) {
  const uint32_t up = RoundUpTo(v, m);
  return (up / m) % 2 == 1 ? up : up + m;
}

// The sides worth trying for one panel side: the plain padding, one with four levels and
// one with six (when the side is long enough for them).
uint32_t SideOptions(uint32_t side, uint32_t (&options)[3]) {
  uint32_t n = 0;
  options[n++] = RoundUpTo(side, 8);
  options[n++] = OddMultiple(side, 16);
  options[n++] = RoundUpTo(side, 64);
  return n;
}

}  // namespace

uint32_t PanelPadding::LargestSide(uint32_t side) {
  uint32_t options[3];
  const uint32_t n = SideOptions(side, options);
  uint32_t largest = 0;
  for (uint32_t i = 0; i < n; ++i) largest = options[i] > largest ? options[i] : largest;
  return largest;
}

uint32_t PanelPadding::Candidates(uint32_t width, uint32_t height, Size (&sizes)[kMaxCandidates]) {
  if (width == 0 || height == 0) return 0;
  uint32_t ws[3], hs[3];
  const uint32_t nw = SideOptions(width, ws), nh = SideOptions(height, hs);
  // Per number of levels (0 to 6) the pair with the fewest samples; the plain padding
  // keeps its place in front.
  Size best[7] = {};
  uint64_t area[7] = {};
  for (uint32_t i = 0; i < nw; ++i)
    for (uint32_t j = 0; j < nh; ++j) {
      const uint16_t levels = WaveletTransform::Levels(ws[i], hs[j]);
      const uint64_t a = uint64_t(ws[i]) * hs[j];
      if (area[levels] == 0 || a < area[levels]) {
        area[levels] = a;
        best[levels] = Size{ws[i], hs[j]};
      }
    }
  const uint16_t plainLevels = WaveletTransform::Levels(ws[0], hs[0]);
  uint32_t n = 0;
  sizes[n++] = Size{ws[0], hs[0]};
  // Six levels, the most there are, on no more samples than the panel needs: the other
  // sizes code more samples with fewer levels, and on photographs never came out smaller.
  if (plainLevels == 6) return n;
  for (uint16_t levels = 7; levels-- > 0 && n < kMaxCandidates;)
    if (area[levels] != 0 && levels != plainLevels) sizes[n++] = best[levels];
  return n;
}
