// The 8-bit convolution's sums in 256-bit vector form, for processors that have them
// (avx2::Available; the build itself targets the baseline). Each lane is one output sample
// and adds its taps in the baseline's order with the same IEEE operations (a multiply,
// then an add, no fused multiply-add), so the sums are identical.
#pragma once

#include <cstddef>
#include <stdint.h>

namespace avx2 {

// The sums of `count` neighbouring output samples of one row: output i's sum runs over the
// mask rows ky (rows[ky], `size` of them) and columns kx (`size`), in that order, adding
// weights[ky * size + kx] times the sample at rows[ky] + (first + i + kx) * increment.
// Every tap lies inside its row.
void ConvolveSums(const uint8_t* const* rows, ptrdiff_t first, ptrdiff_t increment, int64_t count, int size,
                  const double* weights, double* sums);

}  // namespace avx2
