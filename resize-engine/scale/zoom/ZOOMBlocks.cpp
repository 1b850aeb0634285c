// The fractal zoom's block writing: a matched domain placed into the enlargement, every
// placed block corrected against the source, and the low-detail blocks' gradient rule and
// triangulation. Clamping goes through the trunc table, whose range is the source's.
#include "ZOOM.h"

#include "FloatPassesAvx2.h"
#include "ZoomSearchAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// The members are read into locals once per block: for 8-bit samples every store through
// the destination may alias them, which would otherwise reload them after each sample.

template <typename T>
void ZOOM<T>::CopyPXPQ4x4(const T* source, ptrdiff_t sourcePitch, T* destination, ptrdiff_t destinationPitch,
                          int32_t offset) const {
  if (!mSettings.ZoomMappedCopy) {
    for (int r = 0; r < 4; ++r) std::copy(source + r * sourcePitch, source + r * sourcePitch + 4, destination + r * destinationPitch);
    return;
  }
  const T* const product = mPTable;
  const T* const limit = mTrunc;
  if constexpr (std::is_same_v<T, unsigned short>) {
    if (mPTableMade && avx2::Available()) {
      // The products are made as MakePTable made the table's, and every index offset +
      // product lies inside the trunc table, which clamps to the sample range.
      float factor;
      std::memcpy(&factor, &mPTableFactorBits, sizeof factor);
      avx2::ZoomMappedCopy16(source, sourcePitch, destination, destinationPitch, offset, factor, mMinimumValue,
                             mMaximumValue);
      return;
    }
  }
  for (int r = 0; r < 4; ++r) {
    const T* s = source + r * sourcePitch;
    T values[4];
    for (int c = 0; c < 4; ++c) values[c] = limit[offset + static_cast<int32_t>(product[s[c]])];
    std::copy(values, values + 4, destination + r * destinationPitch);
  }
}

namespace {

// One term of the 2 x 2 correction from the source gradient g across the centre and the
// quad's own difference (second - first). The halves and eighths are exact shifts of the
// non-negative differences (the sample ranges keep them far below 2^24, where the single
// precision products they stand for are exact too).
inline int32_t CorrectionTerm(int32_t g, int32_t first, int32_t second) {
  const int32_t sigma = second < first ? -1 : 1;
  const int32_t a = second < first ? first - second : second - first;
  const int32_t gamma = g < 0 ? -1 : 1;
  const int32_t magnitude = g < 0 ? -g : g;
  if (gamma != sigma) {
    return sigma * (a >> 1);  // against the source: flatten
  }
  if (a < magnitude) {
    return -gamma * ((magnitude - a) >> 3);  // too flat: steepen by an eighth of the shortfall
  }
  return gamma * ((a - magnitude) >> 1);  // too steep: take back half the excess
}

}  // namespace

template <typename T>
void ZOOM<T>::ErrorCorrect2x2(const T* centre, ptrdiff_t pitch, T* d00, T* d01, T* d10, T* d11) const {
  const T* const limit = mTrunc;
  const int32_t q00 = *d00, q01 = *d01, q10 = *d10, q11 = *d11;
  const int32_t h = CorrectionTerm(int32_t{centre[1]} - int32_t{centre[-1]}, (q00 + q10 + 1) >> 1, (q01 + q11 + 1) >> 1);
  const int32_t v =
      CorrectionTerm(int32_t{centre[pitch]} - int32_t{centre[-pitch]}, (q00 + q01 + 1) >> 1, (q10 + q11 + 1) >> 1);
  *d00 = limit[q00 + h + v];
  *d01 = limit[q01 - h + v];
  *d10 = limit[q10 + h - v];
  *d11 = limit[q11 - h - v];
}

template <typename T>
void ZOOM<T>::PlaceBlock(const T* domain, ptrdiff_t sourcePitch, const T* block, T* destination,
                         ptrdiff_t destinationPitch, int32_t offset) const {
  if constexpr (std::is_same_v<T, unsigned short>) {
    const float k = 1.0f - static_cast<float>(static_cast<int32_t>(mSettings.ZoomFilterWeight)) / 100.0f;
    if (mSettings.ZoomMappedCopy && mPTableMade && k == 1.0f && mSettings.ZoomSmoothing != 0 && avx2::Available()) {
      // The two wide forms CopyPXPQ4x4 and Filter4x4 take, one after the other.
      float factor;
      std::memcpy(&factor, &mPTableFactorBits, sizeof factor);
      avx2::ZoomPlaceAndCorrect16(domain, sourcePitch, block, destination, destinationPitch, offset, factor,
                                  mSettings.ZoomErrorCorrect != 0, mMinimumValue, mMaximumValue);
      return;
    }
  }
  CopyPXPQ4x4(domain, sourcePitch, destination, destinationPitch, offset);
  Filter4x4(block, sourcePitch, destination, destinationPitch);
}

template <typename T>
void ZOOM<T>::Filter4x4(const T* block, ptrdiff_t blockPitch, T* destination, ptrdiff_t destinationPitch) const {
  const bool correct = mSettings.ZoomErrorCorrect != 0, smooth = mSettings.ZoomSmoothing != 0;
  const float k = 1.0f - static_cast<float>(static_cast<int32_t>(mSettings.ZoomFilterWeight)) / 100.0f;
  // At full strength t = trunc(delta + 0.5) is delta, or delta + 1 below zero: exact in
  // single precision for every difference of the sample ranges.
  const bool whole = k == 1.0f;
  if constexpr (std::is_same_v<T, unsigned char>) {
    if (whole && smooth && avx2::Available()) {
      // The quads are disjoint and each correction reads only its own quad and the source:
      // all four are corrected together, step by step.
      avx2::ZoomCorrectBlock8(block, blockPitch, destination, destinationPitch, correct, mMinimumValue, mMaximumValue);
      return;
    }
  } else if constexpr (std::is_same_v<T, unsigned short>) {
    if (whole && smooth && avx2::Available()) {
      avx2::ZoomCorrectBlock16(block, blockPitch, destination, destinationPitch, correct, mMinimumValue, mMaximumValue);
      return;
    }
  } else {
    if (whole && smooth && avx2::Available()) {
      avx2::ZoomCorrectBlock32(block, blockPitch, destination, destinationPitch, correct, mMinimumValue, mMaximumValue);
      return;
    }
  }
  for (int quad = 0; quad < 4; ++quad) {
    const int qr = quad >> 1, qc = quad & 1;
    const T* c = block + (1 + qr) * blockPitch + 1 + qc;
    T* d00 = destination + (2 * qr) * destinationPitch + 2 * qc;
    T* d01 = d00 + 1;
    T* d10 = d00 + destinationPitch;
    T* d11 = d10 + 1;
    if (correct) {
      ErrorCorrect2x2(c, blockPitch, d00, d01, d10, d11);
    }
    if (!smooth) {
      continue;
    }
    int64_t lo = *c, hi = *c;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) {
        lo = std::min<int64_t>(lo, c[i * blockPitch + j]);
        hi = std::max<int64_t>(hi, c[i * blockPitch + j]);
      }
    const int64_t target = *c;
    int64_t q[4] = {*d00, *d01, *d10, *d11};
    for (int round = 0; round < 10; ++round) {
      const int64_t delta = target - ((q[0] + q[1] + q[2] + q[3] + 2) >> 2);
      const int64_t t = whole ? (delta < 0 ? delta + 1 : delta)
                              : static_cast<int64_t>(static_cast<float>(delta) * k + 0.5f);
      for (int64_t& v : q) {
        const int64_t moved = v + t;
        v = moved <= lo ? lo : (moved > hi ? hi : moved);
      }
      if (t == 0) {
        break;
      }
    }
    *d00 = static_cast<T>(q[0]);
    *d01 = static_cast<T>(q[1]);
    *d10 = static_cast<T>(q[2]);
    *d11 = static_cast<T>(q[3]);
  }
}

template <typename T>
void ZOOM<T>::Quad2x2(const T* centre, ptrdiff_t pitch, T* destination, ptrdiff_t destinationPitch) const {
  const uint32_t shift = (mCurChannel == 0 ? mSettings.ZoomQuadShift : mSettings.ZoomQuadShiftAlt) % 32;
  // Held to the trunc table's extent and then looked up there is held to the sample range,
  // which lies inside that extent.
  const int64_t lowest = mMinimumValue, highest = mMaximumValue;
  auto limit = [lowest, highest](int64_t v) { return static_cast<T>(std::clamp<int64_t>(v, lowest, highest)); };
  T out[4][4];
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const T* q = centre + a * pitch + b;
      // In 64 bits: a large shift of a wide difference must not overflow.
      const int64_t gx = (int64_t{q[1]} - int64_t{q[-1]}) * (int64_t{1} << shift);
      const int64_t gy = (int64_t{q[pitch]} - int64_t{q[-pitch]}) * (int64_t{1} << shift);
      const int64_t base = int64_t{*q} * 64 + 5152;
      out[2 * a][2 * b] = limit(((base - gx - gy) >> 6) - 80);
      out[2 * a][2 * b + 1] = limit(((base + gx - gy) >> 6) - 80);
      out[2 * a + 1][2 * b] = limit(((base - gx + gy) >> 6) - 80);
      out[2 * a + 1][2 * b + 1] = limit(((base + gx + gy) >> 6) - 80);
    }
  }
  for (int r = 0; r < 4; ++r) std::copy(out[r], out[r] + 4, destination + r * destinationPitch);
}

template <typename T>
void ZOOM<T>::LowVarianceZoom(const T* centre, ptrdiff_t pitch, T* destination, ptrdiff_t destinationPitch) const {
  if (mSettings.ZoomMarkFlat) {
    for (int r = 0; r < 4; ++r) std::fill(destination + r * destinationPitch, destination + r * destinationPitch + 4, T(128));
    return;
  }
  if (!mSettings.ZoomFlatBlocks) {
    Quad2x2(centre, pitch, destination, destinationPitch);
    return;
  }
  const Patch<const T> source{centre - pitch - 1, pitch, 4};
  const Patch<T> target{destination, destinationPitch, 4};
  InterpolateDDTEx(source, target);
}

template <typename T>
void ZOOM<T>::InterpolateDDTEx(const Patch<const T>& source, const Patch<T>& destination) {
  // Each cell of the patch but the middle-right one votes for the diagonal it falls along.
  static const int kCells[8] = {0, 1, 2, 4, 5, 8, 9, 10};  // top-left sample of each cell
  int falling = 0;
  for (int cell : kCells) {
    const int64_t tl = source[cell], tr = source[cell + 1], bl = source[cell + 4], br = source[cell + 5];
    if (zoom::Abs(tl - br) < zoom::Abs(tr - bl)) ++falling;
  }
  const int64_t q00 = source[5], q01 = source[6], q10 = source[9], q11 = source[10];
  const int n = destination.n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      int64_t v;
      if (falling < 8 - falling) {  // split along Q01-Q10
        v = i + j <= 3 ? ((3 - i - j) * q00 + j * q01 + i * q10) / 3
                       : ((3 - j) * q10 + (3 - i) * q01 + (i + j - 3) * q11) / 3;
      } else {  // split along Q00-Q11 (ties too)
        v = i <= j ? (3 * q00 + j * (q01 - q00) + i * (q11 - q01)) / 3 : (3 * q00 + i * (q10 - q00) + j * (q11 - q10)) / 3;
      }
      destination[i * n + j] = static_cast<T>(v);
    }
  }
}

template class ZOOM<unsigned char>;
template class ZOOM<unsigned short>;
template class ZOOM<int>;
