// The fractal zoom's screens and block searches. Errors are squared differences through the
// square table, summed in 64 bits so that 16- and 32-bit samples cannot wrap.
#include "ZOOM.h"

#include "FloatPassesAvx2.h"
#include "ZoomBorders.h"
#include "ZoomSearchAvx2.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace {

// The first 128 offsets by city-block distance, each ring from straight up clockwise.
std::array<std::array<int32_t, 2>, 128> BuildLocTab() {
  // Ring d has 4 * d offsets, so rings 1 to 7 fill 112 entries and ring 8 gives only its first 16,
  // those from straight up round to the lower right. Row offsets therefore run from -8 to 7 and
  // column offsets from -7 to 8. The offset (0, 0) is not in the table.
  std::array<std::array<int32_t, 2>, 128> table{};
  size_t n = 0;
  for (int32_t d = 1; n < table.size(); ++d) {
    for (int side = 0; side < 4 && n < table.size(); ++side) {
      for (int32_t k = 0; k < d && n < table.size(); ++k) {
        switch (side) {
          // Ring 1 comes out as (-1, 0), (0, 1), (1, 0), (0, -1): up, right, down, left.
          case 0: table[n++] = {-d + k, k}; break;
          case 1: table[n++] = {k, d - k}; break;
          case 2: table[n++] = {d - k, -k}; break;
          default: table[n++] = {-k, -(d - k)}; break;
        }
      }
    }
  }
  return table;
}

// The main search uses the whole table. The coarse search stops after 64 entries, which are rings
// 1 to 5 (60 offsets) and the first four of ring 6.
constexpr int kMainOffsets = 128;
constexpr int kCoarseOffsets = 64;
constexpr int64_t kNoError = std::numeric_limits<int64_t>::max();

// The main search's candidates laid out by row and column offset for the wide search: each
// one's place in the search order, INT32_MAX where there is no candidate.
const int32_t* MainCandidatePlaces(const int32_t (*offsets)[2]) {
  // Built once, from the offsets of the first call, and shared by the later ones, so every caller
  // has to pass the same table.
  static const std::array<int32_t, avx2::kZoomIndexRows * avx2::kZoomIndexColumns> table = [offsets] {
    std::array<int32_t, avx2::kZoomIndexRows * avx2::kZoomIndexColumns> places;
    places.fill(std::numeric_limits<int32_t>::max());
    for (int k = 0; k < kMainOffsets; ++k) {
      // Row offsets start at -8, so adding 8 brings them to 0 .. 15. A longer or reordered offset
      // table would need this layout checked again.
      places[static_cast<size_t>((offsets[k][0] + 8) * avx2::kZoomIndexColumns + offsets[k][1] + avx2::kZoomIndexCentre)] = k;
    }
    return places;
  }();
  return table.data();
}

// The same table in 64 bits, INT64_MAX where there is no candidate: what the 16-bit
// search ORs into its keys.
const int64_t* MainCandidateKeys(const int32_t* places) {
  static const std::array<int64_t, avx2::kZoomIndexRows * avx2::kZoomIndexColumns> table = [places] {
    std::array<int64_t, avx2::kZoomIndexRows * avx2::kZoomIndexColumns> keys;
    for (size_t k = 0; k < keys.size(); ++k) {
      // ORing INT64_MAX into a non-negative key gives INT64_MAX, so a place without a candidate
      // cannot win a search for the smallest key.
      keys[k] = places[k] == std::numeric_limits<int32_t>::max() ? std::numeric_limits<int64_t>::max() : places[k];
    }
    return keys;
  }();
  return table.data();
}

// The wide search's best candidate for the block at (y, x): its place in the search order,
// or -1 when no candidate lies inside the source.
template <typename T>
int WideBestPlace(const T* block, ptrdiff_t blockPitch, int32_t m, const T* range, const T* mean,
                  const uint16_t* penalty, const uint16_t* spread, ptrdiff_t screenPitch, int y, int x, int w, int h,
                  const int32_t* places) {
  if constexpr (std::is_same_v<T, unsigned char>) {
    const int32_t key =
        avx2::ZoomBestDomain8(block, blockPitch, m, range, mean, penalty, screenPitch, y, x, w, h, places);
    // The low seven bits of a key hold the place, enough for 0 .. 127. The test for no candidate
    // has to come first, because the maximum masked with 127 would pass for place 127.
    return key == std::numeric_limits<int32_t>::max() ? -1 : static_cast<int>(key & 127);
  } else {
    int64_t key;
    if constexpr (std::is_same_v<T, unsigned short>) {
      key = avx2::ZoomBestDomain16(block, blockPitch, m, range, mean, penalty, spread, screenPitch, y, x, w, h, places,
                                   MainCandidateKeys(places));
    } else {
      key = avx2::ZoomBestDomain32(block, blockPitch, m, range, mean, penalty, screenPitch, y, x, w, h, places);
    }
    return key == std::numeric_limits<int64_t>::max() ? -1 : static_cast<int>(key & 127);
  }
}

}  // namespace

template <typename T>
const int32_t (*ZOOM<T>::LocTab())[2] {
  // The cast relies on the nested arrays lying in memory as plain pairs of int32_t. The table is
  // built on the first call and lives as long as the program, so the pointer can be kept.
  static const std::array<std::array<int32_t, 2>, 128> table = BuildLocTab();
  return reinterpret_cast<const int32_t(*)[2]>(table.data());
}

// Every offset from -2 to 2 in both directions, with (0, 0) first. A later candidate must be
// strictly better to replace an earlier one, so on a tie the unmoved domain stays.
template <typename T>
const int32_t ZOOM<T>::kLT5x5[25][2] = {{0, 0},   {-2, -2}, {-2, 2},  {2, -2},  {2, 2},  {-1, 0}, {0, -1},
                                         {1, 0},   {0, 1},   {-2, 0},  {0, -2},  {2, 0},  {0, 2},  {-1, -1},
                                         {-1, 1},  {1, -1},  {1, 1},   {-1, -2}, {1, -2}, {2, -1}, {2, 1},
                                         {1, 2},   {-1, 2},  {-2, 1},  {-2, -1}};

// --- Screens ------------------------------------------------------------------------

template <typename T>
int32_t ZOOM<T>::MakeRange(const ImageView& source) {
  // Each entry averages the 2 x 2 samples that start at its own position, for every position and
  // not only the even ones. A domain can then begin at any sample, and reading entries two apart
  // gives its half-size version.
  const uint32_t w = source.Width(), h = source.Height();
  const int32_t status = MakeScreen(mRangeStore, mRangeScreen, source.Storage()->ComponentSize(),
                                    GRectangle(0, 0, static_cast<int32_t>(h), static_cast<int32_t>(w)));
  if (status != ErrorNone) {
    return status;
  }
  T* r = static_cast<T*>(mRangeScreen.GetComponentBuffer(0));
  for (uint32_t y = 0; y < h; ++y) {
    const T* s = zoom::Row<const T>(source, y);
    // The last row and the last column have no neighbour beyond them, so they average only the
    // samples that exist; the bottom right corner is copied.
    const T* below = y + 1 < h ? zoom::Row<const T>(source, y + 1) : nullptr;
    // Screen rows are packed, width samples apart, whatever the pitch of the source. The searches
    // pass the width as the screen pitch for this reason.
    T* out = r + static_cast<size_t>(y) * w;
    for (uint32_t x = 0; x < w; ++x) {
      int64_t v;
      if (below != nullptr && x + 1 < w) {
        // The added 2 rounds to nearest: 10, 11, 12 and 14 sum to 47, and (47 + 2) >> 2 is 12.
        v = (int64_t{s[x]} + s[x + 1] + below[x] + below[x + 1] + 2) >> 2;
      } else if (below != nullptr) {
        v = (int64_t{s[x]} + below[x] + 1) >> 1;
      } else if (x + 1 < w) {
        v = (int64_t{s[x]} + s[x + 1] + 1) >> 1;
      } else {
        v = s[x];
      }
      out[x] = static_cast<T>(v);
    }
  }
  return ErrorNone;
}

// Works from the range screen, so MakeRange must have run for the same image. Each entry is the
// mean of the square block that starts there, 8 or 4 samples on a side, taken from range entries
// two apart, which cover the block without overlap.
template <typename T>
int32_t ZOOM<T>::MakeMean(unsigned short rangeDimension) {
  const uint32_t w = mRangeScreen.Width(), h = mRangeScreen.Height();
  const int32_t status = MakeScreen(mMeanStore, mMeanScreen, mRangeStore.ComponentSize(),
                                    GRectangle(0, 0, static_cast<int32_t>(h), static_cast<int32_t>(w)));
  if (status != ErrorNone) {
    return status;
  }
  const T* r = static_cast<const T*>(mRangeScreen.GetComponentBuffer(0));
  T* m = static_cast<T*>(mMeanScreen.GetComponentBuffer(0));
  // Any dimension other than 8 is treated as 4.
  const uint32_t side = rangeDimension == 8 ? 8 : 4;
  // No block of this size fits, so the screen is left without means and the call still succeeds.
  // The searches have to keep away from such sizes themselves.
  if (w < side || h < side) {
    return ErrorNone;
  }
  if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>) {
    if (side == 8 && avx2::Available()) {
      for (uint32_t y = 0; y + side <= h; ++y) {
        const size_t row = static_cast<size_t>(y) * w;
        if constexpr (std::is_same_v<T, unsigned char>) {
          avx2::ZoomMeanRow8(r + row, static_cast<ptrdiff_t>(w), static_cast<int>(w), m + row);
        } else {
          avx2::ZoomMeanRow16(r + row, static_cast<ptrdiff_t>(w), static_cast<int>(w), m + row);
        }
      }
      return ErrorNone;
    }
  }
  for (uint32_t y = 0; y + side <= h; ++y) {
    for (uint32_t x = 0; x + side <= w; ++x) {
      int64_t sum = 0;
      for (uint32_t i = 0; i < side; i += 2)
        for (uint32_t j = 0; j < side; j += 2) sum += r[static_cast<size_t>(y + i) * w + x + j];
      // Side 8 adds up 16 entries and side 4 adds up 4, hence the two shifts, each with half its
      // divisor added for rounding.
      m[static_cast<size_t>(y) * w + x] = static_cast<T>(side == 8 ? (sum + 8) >> 4 : (sum + 2) >> 2);
    }
  }
  return ErrorNone;
}

template <typename T>
void ZOOM<T>::GetMaxMin8(const T* p, T& maximum, T& minimum, ptrdiff_t step) {
  maximum = minimum = p[0];
  for (int k = 1; k < 8; ++k) {
    maximum = std::max(maximum, p[k * step]);
    minimum = std::min(minimum, p[k * step]);
  }
}

namespace {

// The penalty kept in 16 bits: a square too large for them saturates rather than wraps.
inline uint16_t Saturate16(int64_t v) { return static_cast<uint16_t>(std::min<int64_t>(v, 65535)); }

}  // namespace

// Measures how much detail a domain loses when it is averaged down to range size: the largest
// distance of its 64 samples from the mean, less the largest distance of its 16 averages, squared.
// Domains whose extremes vanish in the average are so made less attractive. Needs the screens of
// MakeRange and MakeMean(8) for the same source.
template <typename T>
int32_t ZOOM<T>::MakePenalty(const ImageView& source) {
  const uint32_t w = source.Width(), h = source.Height();
  const int32_t status =
      MakeScreen(mPenaltyStore, mPenaltyScreen, 16, GRectangle(0, 0, static_cast<int32_t>(h), static_cast<int32_t>(w)));
  if (status != ErrorNone) {
    return status;
  }
  // Positions where no 8 x 8 domain fits are not written below and keep the penalty 0.
  mPenaltyScreen.Fill(0);
  if (w < 8 || h < 8) {
    return ErrorNone;
  }
  uint16_t* penalty = static_cast<uint16_t*>(mPenaltyScreen.GetComponentBuffer(0));
  const T* r = static_cast<const T*>(mRangeScreen.GetComponentBuffer(0));
  const T* m = static_cast<const T*>(mMeanScreen.GetComponentBuffer(0));
  const ptrdiff_t pitch = zoom::Pitch<T>(source);
  // One scratch row serves both extremes: the maxima in the first w entries, the minima in the
  // next w.
  T* const columnMax = ColumnExtremes(2 * static_cast<size_t>(w));
  if (columnMax == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  T* const columnMin = columnMax + w;
  if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>) {
    if (avx2::Available()) {
      for (uint32_t y = 0; y + 8 <= h; ++y) {
        const size_t row = static_cast<size_t>(y) * w;
        if constexpr (std::is_same_v<T, unsigned char>) {
          avx2::ZoomPenaltyRow8(zoom::Row<const T>(source, y), pitch, r + row, m + row, static_cast<ptrdiff_t>(w),
                                static_cast<int>(w), columnMax, columnMin, penalty + row);
        } else {
          avx2::ZoomPenaltyRow16(zoom::Row<const T>(source, y), pitch, r + row, m + row, static_cast<ptrdiff_t>(w),
                                 static_cast<int>(w), columnMax, columnMin, penalty + row);
        }
      }
      return ErrorNone;
    }
  }
  for (uint32_t y = 0; y + 8 <= h; ++y) {
    // Extremes of the 8 samples down each column, then across 8 columns.
    const T* top = zoom::Row<const T>(source, y);
    // The column extremes are found once per row for the full width, so the eight domains that
    // share a column do not scan it again.
    for (uint32_t x = 0; x < w; ++x) GetMaxMin8(top + x, columnMax[x], columnMin[x], pitch);
    for (uint32_t x = 0; x + 8 <= w; ++x) {
      T hi, lo;
      // Only the largest maximum and the smallest minimum count; lo and hi2 are by-products of the
      // helper.
      GetMaxMin8(columnMax + x, hi, lo, 1);
      T hi2, lo2;
      GetMaxMin8(columnMin + x, hi2, lo2, 1);
      const int64_t mean = m[static_cast<size_t>(y) * w + x];
      int64_t d = 0;
      for (uint32_t i = 0; i < 8; i += 2)
        for (uint32_t j = 0; j < 8; j += 2) d = std::max(d, zoom::Abs(r[static_cast<size_t>(y + i) * w + x + j] - mean));
      // With extremes 90 and 160, a mean of 120 and d = 25, the spread is 40 - 25 = 15 and the
      // penalty 225. The averages lie between the extremes, so the spread is not negative. From a
      // spread of 256 on, the penalty stays at 65535.
      const int64_t spread = std::max(zoom::Abs(int64_t{hi} - mean), zoom::Abs(int64_t{lo2} - mean)) - d;
      penalty[static_cast<size_t>(y) * w + x] = Saturate16(spread * spread);
    }
  }
  return ErrorNone;
}

// The same measure for the coarse search, indexed by half-size position: the 4 x 4 block of the
// half-size screen at (by, bx) is set against the 8 x 8 source samples at (2 * by, 2 * bx) it was
// averaged from. The half-size screen must already be filled.
template <typename T>
int32_t ZOOM<T>::MakePenaltyQR(const ImageView& source) {
  const uint32_t hw = mQRScreen.Width(), hh = mQRScreen.Height();
  const int32_t status = MakeScreen(mPenaltyStore, mPenaltyScreen, 16,
                                    GRectangle(0, 0, static_cast<int32_t>(hh), static_cast<int32_t>(hw)));
  if (status != ErrorNone) {
    return status;
  }
  mPenaltyScreen.Fill(0);
  uint16_t* penalty = static_cast<uint16_t*>(mPenaltyScreen.GetComponentBuffer(0));
  const T* q = static_cast<const T*>(mQRScreen.GetComponentBuffer(0));
  const uint32_t wh = source.Width() / 2, hhalf = source.Height() / 2;
  for (uint32_t by = 0; by + 4 <= hhalf; ++by) {
    for (uint32_t bx = 0; bx + 4 <= wh; ++bx) {
      int64_t sum = 0;
      for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) sum += q[static_cast<size_t>(by + i) * hw + bx + j];
      const int64_t mean = (sum + 8) >> 4;
      int64_t a = 0, b = 0;
      for (uint32_t i = 0; i < 8; ++i) {
        const T* row = zoom::Row<const T>(source, 2 * by + i) + 2 * bx;
        for (uint32_t j = 0; j < 8; ++j) a = std::max(a, zoom::Abs(row[j] - mean));
      }
      for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) b = std::max(b, zoom::Abs(q[static_cast<size_t>(by + i) * hw + bx + j] - mean));
      penalty[static_cast<size_t>(by) * hw + bx] = Saturate16((a - b) * (a - b));
    }
  }
  return ErrorNone;
}

template <typename T>
int32_t ZOOM<T>::ApplyP(const ImageView& screen) {
  return screen.Storage() != nullptr && screen.SamplesPerPixel() > 0 ? ErrorNone : ErrorBadArgument;
}

// The loops follow the destination's size. When that is half the source's rounded down, an odd
// last row or column goes unread: five columns give two averages, from columns 0 to 3.
template <typename T>
void ZOOM<T>::LinearAverageQR(const ImageView& source, const ImageView& destination) {
  for (uint32_t y = 0; y < destination.Height(); ++y) {
    const T* a = zoom::Row<const T>(source, 2 * y);
    const T* b = zoom::Row<const T>(source, 2 * y + 1);
    T* out = zoom::Row<T>(destination, y);
    for (uint32_t x = 0; x < destination.Width(); ++x) {
      out[x] = static_cast<T>((int64_t{a[2 * x]} + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
    }
  }
}

// --- The error of a candidate -------------------------------------------------------

// Squares are taken by multiplication: the same values as the square table, without a
// memory read per sample in the innermost loop.
template <typename T>
template <int kStep, bool kSampleRounding>
inline bool ZOOM<T>::Budget(const T* p, ptrdiff_t sourcePitch, const T* domain, ptrdiff_t domainPitch, int32_t o,
                            int64_t& budget) {
  // Inner samples weigh 1, edges a half and corners a quarter, 9 in all. If every difference is 2,
  // the outer rows cost 2 + 4 = 6 and the inner rows 8 + 4 = 12, together 36, which is 9 * 4.
  for (int i = 0; i < 4; ++i) {
    const T* pr = p + i * sourcePitch;
    // A step of 2 reads the full-size range screen, where neighbouring entries overlap; a step of
    // 1 reads the half-size image, whose samples already stand apart.
    const T* dr = domain + static_cast<ptrdiff_t>(kStep) * i * domainPitch;
    // Spelled out so that the four squares stay in registers.
    const int64_t d0 = static_cast<int64_t>(pr[0]) - dr[0] - o;
    const int64_t d1 = static_cast<int64_t>(pr[1]) - dr[kStep] - o;
    const int64_t d2 = static_cast<int64_t>(pr[2]) - dr[2 * kStep] - o;
    const int64_t d3 = static_cast<int64_t>(pr[3]) - dr[3 * kStep] - o;
    const int64_t c0 = d0 * d0, c1 = d1 * d1, c2 = d2 * d2, c3 = d3 * d3;
    const bool outer = i == 0 || i == 3;
    // The two roundings differ for small errors: two corner squares of 1 cost 0 when each is
    // rounded alone, but (1 + 1 + 2) >> 2 = 1 when joined. Changing the mode can therefore change
    // which domain wins.
    if (kSampleRounding) {
      // Every sample rounded by itself: corners a quarter, edges a half, inner ones whole.
      const int64_t ends = outer ? ((c0 + 2) >> 2) + ((c3 + 2) >> 2) : ((c0 + 1) >> 1) + ((c3 + 1) >> 1);
      const int64_t middle = outer ? ((c1 + 1) >> 1) + ((c2 + 1) >> 1) : c1 + c2;
      budget -= ends + middle;
    } else if (outer) {
      budget -= ((c0 + c3 + 2) >> 2) + ((c1 + c2 + 1) >> 1);
    } else {
      budget -= c1 + c2 + ((c0 + c3 + 1) >> 1);
    }
    // Costs are never negative, so a budget below zero cannot recover and the remaining rows are
    // skipped.
    if (i < 3 && budget < 0) {
      return false;
    }
  }
  // A budget of exactly 0 means the error equals the best so far, which is not enough. This is
  // what lets the earlier, nearer candidate keep a tie.
  return budget > 0;
}

template <typename T>
template <int kStep, bool kSampleRounding>
inline bool ZOOM<T>::TryDomain(const T* p, ptrdiff_t sourcePitch, const T* screen, const T* mean,
                               ptrdiff_t screenPitch, const uint16_t* penalty, int32_t m, int ty, int tx, int64_t& best,
                               int32_t& offset) {
  const ptrdiff_t at = ty * screenPitch + tx;
  // The offset brings the domain's mean to the block's mean, so the comparison is about structure
  // and not about brightness.
  const int32_t o = m - static_cast<int32_t>(mean[at]);
  // The budget starts as the best error so far, and what is left at the end is the improvement.
  // With a best of 500, a penalty of 100 and a weighed error of 150, 250 is left and the new best
  // is 500 - 250 = 250, penalty included.
  int64_t e = best;
  if (penalty != nullptr) {
    e -= penalty[at];  // one look-up can rule a domain out
    if (e < 0) return false;
  }
  if (!Budget<kStep, kSampleRounding>(p, sourcePitch, screen + at, screenPitch, o, e)) {
    return false;
  }
  best -= e;
  offset = o;
  return true;
}

// --- The main search ----------------------------------------------------------------

template <typename T>
int32_t ZOOM<T>::OptimumLocalSearch(const ImageView& source, const ImageView& destination) {
  // The search itself does not read this table; the mapped copy of each chosen domain does, so it
  // has to be made before the first block is placed.
  MakePTable(mSettings.ZoomSearchFactor);
  // The order matters: the means are taken from the range screen, and the penalties from both. The
  // first failure skips the rest, and no block has been written by then.
  int32_t status = MakeRange(source);
  if (status == ErrorNone) status = MakeMean(8);
  if (status == ErrorNone && mUsePenalty) status = MakePenalty(source);
  if (status == ErrorNone) status = ApplyP(mRangeScreen);
  if (status == ErrorNone) status = ApplyP(mMeanScreen);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return status;
  }
  const T* s = zoom::Row<const T>(source, 0);
  T* d = zoom::Row<T>(destination, 0);
  const T* range = static_cast<const T*>(mRangeScreen.GetComponentBuffer(0));
  const T* mean = static_cast<const T*>(mMeanScreen.GetComponentBuffer(0));
  const int w = static_cast<int>(source.Width()), h = static_cast<int>(source.Height());
  if (mUsePenalty) {
    return OptimumLocalSearchPenalty(s, d, range, mean, w, h, zoom::Pitch<T>(source), zoom::Pitch<T>(destination), w,
                                     static_cast<const uint16_t*>(mPenaltyScreen.GetComponentBuffer(0)));
  }
  return OptimumLocalSearchNoPenalty(s, d, range, mean, w, h, zoom::Pitch<T>(source), zoom::Pitch<T>(destination), w);
}

template <typename T>
int32_t ZOOM<T>::OptimumLocalSearchPenalty(const T* source, T* destination, const T* range, const T* mean, int width,
                                           int height, ptrdiff_t sourcePitch, ptrdiff_t destinationPitch,
                                           ptrdiff_t screenPitch, const uint16_t* penalty) {
  SearchBlocks<true>(source, destination, range, mean, width, height, sourcePitch, destinationPitch, screenPitch,
                     penalty);
  return ErrorNone;
}

template <typename T>
int32_t ZOOM<T>::OptimumLocalSearchNoPenalty(const T* source, T* destination, const T* range, const T* mean,
                                             int width, int height, ptrdiff_t sourcePitch,
                                             ptrdiff_t destinationPitch, ptrdiff_t screenPitch) {
  SearchBlocks<false>(source, destination, range, mean, width, height, sourcePitch, destinationPitch, screenPitch,
                      nullptr);
  return ErrorNone;
}

template <typename T>
template <bool kPenalty>
void ZOOM<T>::SearchBlocks(const T* source, T* destination, const T* range, const T* mean, int w, int h,
                           ptrdiff_t sourcePitch, ptrdiff_t destinationPitch, ptrdiff_t screenPitch,
                           const uint16_t* penalty) {
  // Without room for one 8 x 8 domain, the upper bounds h - 8 and w - 8 used below would be
  // negative.
  if (h < 4 || w < 8 || h < 8) {
    return;
  }
  const int32_t(*offsets)[2] = LocTab();
  const int64_t threshold = static_cast<int32_t>(mSettings.ZoomSearchLimit);
  // Blocks are searched many candidates at a time where the processor can; the window of
  // sixteen columns needs a source at least 23 wide.
  const bool wide = w >= 23 && avx2::Available();
  const int32_t* places = wide ? MainCandidatePlaces(offsets) : nullptr;
  const uint16_t* spread = wide ? DomainSpreads(range, mean, w, h, screenPitch) : nullptr;
  // The sums and sums of squares of every column's four samples of a block row: neighbouring
  // blocks share two columns. With a block's sum S and its sum of squares Q, its squared
  // differences from the integer mean m add up to Q - 2mS + 16m^2 exactly.
  int64_t* const columnSums = ColumnSums(2 * static_cast<size_t>(w));
  // Blocks advance by 2 samples and their output by 4, so overlapping source blocks write
  // adjoining 4 x 4 squares. The block at y = 0, x = 2 fills destination rows 2 to 5 and columns 6
  // to 9.
  for (int y = 0; y < h - 3; y += 2) {
    if (columnSums != nullptr && wide && sizeof(T) <= 2) {
      if constexpr (std::is_same_v<T, unsigned char>) {
        avx2::ZoomColumnSums8(source + y * sourcePitch, sourcePitch, w, columnSums);
      } else if constexpr (std::is_same_v<T, unsigned short>) {
        avx2::ZoomColumnSums16(source + y * sourcePitch, sourcePitch, w, columnSums);
      }
    } else if (columnSums != nullptr) {
      for (int x = 0; x < w; ++x) {
        int64_t sum = 0, squares = 0;
        for (int i = 0; i < 4; ++i) {
          const int64_t v = source[(y + i) * sourcePitch + x];
          sum += v;
          squares += v * v;
        }
        columnSums[2 * x] = sum;
        columnSums[2 * x + 1] = squares;
      }
    }
    for (int x = 0; x < w - 3; x += 2) {
      const T* p = source + y * sourcePitch + x;
      int32_t m;
      int64_t variance = 0;
      if (columnSums != nullptr) {
        const int64_t* c = columnSums + 2 * x;
        // With eight samples of 10 and eight of 13, S = 184, Q = 2152 and m = 12, so the
        // differences add up to 2152 - 4416 + 2304 = 40, the same as 8 * 4 + 8 * 1. Rounded per
        // sample below, that is 3.
        const int64_t sum = c[0] + c[2] + c[4] + c[6], squares = c[1] + c[3] + c[5] + c[7];
        m = static_cast<int32_t>((sum + 8) >> 4);
        variance = squares - 2 * m * sum + 16 * int64_t{m} * m;
      } else {
        // Without the scratch row the same mean and variance are found directly, so failing to get
        // it costs time but does not change the result.
        int64_t sum = 0;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) sum += p[i * sourcePitch + j];
        m = static_cast<int32_t>((sum + 8) >> 4);
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            const int64_t d = int64_t{p[i * sourcePitch + j]} - m;  // squared as the square table holds it
            variance += d * d;
          }
      }
      variance = (variance + 8) >> 4;
      T* block = destination + (2 * y + 2) * destinationPitch + 2 * x + 2;
      // The top left sample of the block's central 2 x 2, the part this block enlarges. The outer
      // ring of the block serves the gradients and corrections.
      const T* centre = p + sourcePitch + 1;
      if (variance <= threshold) {
        // With penalties a flat block takes the gradient rule whatever the settings say; only the
        // other path goes through ZoomMarkFlat and ZoomFlatBlocks.
        if (kPenalty) {
          Quad2x2(centre, sourcePitch, block, destinationPitch);
        } else {
          LowVarianceZoom(centre, sourcePitch, block, destinationPitch);
        }
        continue;
      }
      int64_t best = kNoError;
      // The starting domain is the one whose central 4 x 4 is the block itself, moved inside the
      // source where needed. It is used when no candidate fits: a block at (h - 4, w - 4) would
      // need a move of at least 4 up and 4 left, and that part of ring 8 is not in the table.
      int bestY = std::clamp(y - 2, 0, h - 8), bestX = std::clamp(x - 2, 0, w - 8);
      int32_t bestOffset = m - static_cast<int32_t>(mean[bestY * screenPitch + bestX]);
      if (wide) {
        const int k = WideBestPlace(p, sourcePitch, m, range, mean, kPenalty ? penalty : nullptr, spread, screenPitch, y,
                                    x, w, h, places);
        // The wide search returns only a place in the search order, so position and brightness
        // offset are worked out from it again.
        if (k >= 0) {
          bestY = y + offsets[k][0];
          bestX = x + offsets[k][1];
          bestOffset = m - static_cast<int32_t>(mean[bestY * screenPitch + bestX]);
        }
      } else {
        for (int k = 0; k < kMainOffsets; ++k) {
          const int ty = y + offsets[k][0], tx = x + offsets[k][1];
          // A domain is 8 samples wide and high, so its last possible start is h - 8 and w - 8.
          if (ty < 0 || ty > h - 8 || tx < 0 || tx > w - 8) {
            continue;
          }
          if (TryDomain<2, false>(p, sourcePitch, range, mean, screenPitch, kPenalty ? penalty : nullptr, m, ty, tx,
                                  best, bestOffset)) {
            bestY = ty;
            bestX = tx;
          }
        }
      }
      // The domain's central 4 x 4 begins two samples in from its corner. Placed at its own size
      // over the enlargement of a 2 x 2, it supplies the doubled resolution.
      PlaceBlock(source + (bestY + 2) * sourcePitch + bestX + 2, sourcePitch, p, block, destinationPitch, bestOffset);
    }
  }
}

// --- The referenced search ----------------------------------------------------------

template <typename T>
int32_t ZOOM<T>::Search2x2(const ImageView& source) {
  const uint32_t hh = source.Height() / 2, wh = source.Width() / 2;
  int32_t status = MakeScreen(mQRStore, mQRScreen, source.Storage()->ComponentSize(),
                              GRectangle(0, 0, static_cast<int32_t>(hh), static_cast<int32_t>(wh)));
  if (status != ErrorNone) {
    return status;
  }
  LinearAverageQR(source, mQRScreen);
  // Here the range screen holds averages of the half-size image, needed only so that MakeMean(4)
  // can form the mean of each 4 x 4 half-size domain.
  status = MakeRange(mQRScreen);
  if (status == ErrorNone) status = MakeMean(4);
  if (status == ErrorNone && mUsePenalty) status = MakePenaltyQR(source);
  if (status != ErrorNone) {
    return status;
  }
  // For the rest of the coarse search the range screen holds the half-size image itself.
  status = static_cast<int32_t>(mRangeScreen.Copy(mQRScreen));
  if (status == ErrorNone) status = ApplyP(mRangeScreen);
  if (status == ErrorNone) status = ApplyP(mMeanScreen);
  if (status == ErrorNone) {
    // Sized with the halves rounded up, while the loops below index with the halves rounded down,
    // so the codes fit for odd sizes as well.
    status = AllocateZoomCodes(GRectangle(0, 0, static_cast<int32_t>((source.Height() + 1) >> 1),
                                          static_cast<int32_t>((source.Width() + 1) >> 1)));
  }
  if (status != ErrorNone) {
    return status;
  }
  const T* q = static_cast<const T*>(mRangeScreen.GetComponentBuffer(0));
  const T* mean = static_cast<const T*>(mMeanScreen.GetComponentBuffer(0));
  const uint16_t* penalty =
      mUsePenalty ? static_cast<const uint16_t*>(mPenaltyScreen.GetComponentBuffer(0)) : nullptr;
  const ptrdiff_t pitch = zoom::Pitch<T>(source);
  const int32_t(*offsets)[2] = LocTab();
  const int64_t threshold = static_cast<int32_t>(mSettings.ZoomSearchLimit);
  const int hhi = static_cast<int>(hh), whi = static_cast<int>(wh);
  for (int by = 0; by < hhi - 3; ++by) {
    for (int bx = 0; bx < whi - 3; ++bx) {
      ZoomCode& code = mZoomCodes[static_cast<size_t>(by) * wh + bx];
      code.rangeX = static_cast<int16_t>(bx);
      code.rangeY = static_cast<int16_t>(by);
      // Four half-size samples stand for the 4 x 4 source block at (2 * by, 2 * bx). Being a mean
      // of rounded means, it can differ slightly from the mean the full-size pass takes from the
      // 16 samples.
      const int32_t m = static_cast<int32_t>(
          (int64_t{q[by * whi + bx]} + q[by * whi + bx + 1] + q[(by + 1) * whi + bx] + q[(by + 1) * whi + bx + 1] + 2) >>
          2);
      const T* p = zoom::Row<const T>(source, static_cast<uint32_t>(2 * by)) + 2 * bx;
      int64_t variance = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const int64_t d = int64_t{p[i * pitch + j]} - m;
          variance += d * d;
        }
      variance = (variance + 8) >> 4;
      if (variance <= threshold) {
        // The mark tells the full-size pass to use the gradient rule and not to search.
        code.domainX = code.domainY = 32767;
        code.bestError = 0x7fffffff;
        continue;
      }
      int64_t best = kNoError;
      // The block's own position stands when no offset lands inside. In a 4 x 4 half-size image
      // only (0, 0) is possible, and the offset table does not contain it.
      int bestY = by, bestX = bx;
      for (int k = 0; k < kCoarseOffsets; ++k) {
        const int ty = by + offsets[k][0], tx = bx + offsets[k][1];
        if (ty < 0 || ty > hhi - 4 || tx < 0 || tx > whi - 4) {
          continue;
        }
        // The offset found here is dropped; the full-size pass works out its own against the
        // full-size means.
        int32_t offset = 0;
        if (TryDomain<1, true>(p, pitch, q, mean, whi, penalty, m, ty, tx, best, offset)) {
          bestY = ty;
          bestX = tx;
        }
      }
      code.domainX = static_cast<int16_t>(bestX);
      code.domainY = static_cast<int16_t>(bestY);
      code.bestError = static_cast<uint32_t>(std::min<int64_t>(best, 0x7fffffff));
    }
  }
  return ErrorNone;
}

template <typename T>
int32_t ZOOM<T>::ReferencedLocalSearch(const ImageView& source, const ImageView& destination) {
  MakePTable(mSettings.ZoomSearchFactor);
  // The coarse search has to come first: it uses the same range, mean and penalty screens, which
  // the following calls remake at full size. Its result survives in the zoom codes.
  int32_t status = Search2x2(source);
  if (status == ErrorNone) status = MakeRange(source);
  if (status == ErrorNone) status = MakeMean(8);
  if (status == ErrorNone && mUsePenalty) status = MakePenalty(source);
  if (status == ErrorNone) status = ApplyP(mRangeScreen);
  if (status == ErrorNone) status = ApplyP(mMeanScreen);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return status;
  }
  // With fewer than 4 half-size rows the coarse search wrote no codes, so there is nothing to
  // refine.
  if (mQRScreen.Height() < 4) {
    return ErrorNone;
  }
  const int w = static_cast<int>(source.Width()), h = static_cast<int>(source.Height());
  const int hh = h / 2, wh = w / 2;
  const ptrdiff_t sp = zoom::Pitch<T>(source), dp = zoom::Pitch<T>(destination);
  const T* s = zoom::Row<const T>(source, 0);
  T* d = zoom::Row<T>(destination, 0);
  const T* range = static_cast<const T*>(mRangeScreen.GetComponentBuffer(0));
  const T* mean = static_cast<const T*>(mMeanScreen.GetComponentBuffer(0));
  const uint16_t* penalty =
      mUsePenalty ? static_cast<const uint16_t*>(mPenaltyScreen.GetComponentBuffer(0)) : nullptr;
  for (int by = 0; by < hh - 3; ++by) {
    for (int bx = 0; bx < wh - 3; ++bx) {
      const ZoomCode& code = mZoomCodes[static_cast<size_t>(by) * wh + bx];
      const T* p = s + 2 * by * sp + 2 * bx;
      // One step in the half-size image is 2 source samples and 4 destination samples. For by = 1,
      // bx = 0 the block starts at source row 2 and fills destination rows 6 to 9 and columns 2 to
      // 5.
      T* block = d + (4 * by + 2) * dp + 4 * bx + 2;
      if (code.domainX == 32767) {
        Quad2x2(p + sp + 1, sp, block, dp);
        continue;
      }
      int64_t sum = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) sum += p[i * sp + j];
      const int32_t m = static_cast<int32_t>((sum + 8) >> 4);
      int64_t best = kNoError;
      // Doubling turns the half-size position into a source position. The coarse domain starts at
      // hh - 4 at most, so the doubled start is at most h - 8 and the domain lies inside the
      // source.
      int bestY = 2 * code.domainY, bestX = 2 * code.domainX;
      int32_t bestOffset = m - static_cast<int32_t>(mean[bestY * w + bestX]);
      for (int k = 0; k < 25; ++k) {
        // Doubling reaches only even positions; the 25 offsets also try the odd ones, up to two
        // samples away in each direction.
        const int ty = 2 * code.domainY + kLT5x5[k][0], tx = 2 * code.domainX + kLT5x5[k][1];
        if (ty < 0 || ty > h - 8 || tx < 0 || tx > w - 8) {
          continue;
        }
        if (TryDomain<2, false>(p, sp, range, mean, w, penalty, m, ty, tx, best, bestOffset)) {
          bestY = ty;
          bestX = tx;
        }
      }
      // The copy must come before the filter, which reads the placed samples and corrects them in
      // place against the source block.
      CopyPXPQ4x4(s + (bestY + 2) * sp + bestX + 2, sp, block, dp, bestOffset);
      Filter4x4(p, sp, block, dp);
    }
  }
  return ErrorNone;
}

// The header declares these three instantiations extern, so the members defined here exist only
// for these sample types. Another type needs a line here, in the header and in the block-writing
// source.
template class ZOOM<unsigned char>;
template class ZOOM<unsigned short>;
template class ZOOM<int>;
