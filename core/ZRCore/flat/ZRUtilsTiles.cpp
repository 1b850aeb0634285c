// Tile, mip-level and small number arithmetic of the ZRUtils interface.
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

// ceil(size / tileSize) for a positive tile size; sizes of 0 or less give their truncated
// quotient (0 or negative), as a true ceiling would.
int32_t CeilDivide(int32_t size, int32_t tileSize) {
  int32_t quotient = size / tileSize;
  if (size > 0 && size % tileSize != 0) ++quotient;
  return quotient;
}

}  // namespace

uint32_t ZRUtilsGetPadCount(uint64_t length, uint32_t multiple) try {
  const ZRLibraryCall call;
  if (multiple == 0) return 0;
  const auto remainder = static_cast<uint32_t>(length % multiple);
  return remainder == 0 ? 0 : multiple - remainder;
} ZR_CATCH_RETURN(0)

void ZRUtilsCalcTileDimensions(ZRRect rect, int32_t tileSize, int32_t& tileRows, int32_t& tileColumns) try {
  const ZRLibraryCall call;
  if (tileSize <= 0) {
    tileRows = tileColumns = 0;
    return;
  }
  tileRows = CeilDivide(rect.height, tileSize);
  tileColumns = CeilDivide(rect.width, tileSize);
} ZR_CATCH_VOID

ZRRect ZRUtilsCalcTileRange(ZRRect rect, int32_t tileSize) try {
  const ZRLibraryCall call;
  if (tileSize <= 0) return ZRRect{0, 0, 0, 0};
  // The last column and row are computed in 64 bits: x + width - 1 may pass INT32_MAX.
  const int64_t lastColumn = (static_cast<int64_t>(rect.x) + rect.width - 1) / tileSize;
  const int64_t lastRow = (static_cast<int64_t>(rect.y) + rect.height - 1) / tileSize;
  const int32_t firstColumn = rect.x / tileSize;
  const int32_t firstRow = rect.y / tileSize;
  return ZRRect{firstColumn, firstRow, static_cast<int32_t>(1 - firstColumn + lastColumn),
                static_cast<int32_t>(1 - firstRow + lastRow)};
} ZR_CATCH_RETURN({})

ZRRect ZRUtilsCalcTileBoundingRectangle(ZRRect rect, int32_t tileSize) try {
  const ZRLibraryCall call;
  const ZRRect range = ZRUtilsCalcTileRange(rect, tileSize);
  return ZRRect{range.x * tileSize, range.y * tileSize, range.width * tileSize, range.height * tileSize};
} ZR_CATCH_RETURN({})

float ZRUtilsLevelToMag(int32_t level) try {
  const ZRLibraryCall call;
  return std::ldexp(1.0f, -level);
} ZR_CATCH_RETURN(0)

int32_t ZRUtilsMagToLevel(float magnification) try {
  const ZRLibraryCall call;
  const float level = std::floor(-std::log2(magnification));
  // 0 gives +infinity and negative values NaN; neither fits an integer, so both saturate.
  if (!(level < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
  if (level < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(level);
} ZR_CATCH_RETURN(0)

bool ZRUtilsIsFloatEqual(float a, float b, float tolerance) try {
  const ZRLibraryCall call;
  return std::fabs(a - b) <= tolerance;
} ZR_CATCH_RETURN(false)

// The new value is derived in unsigned arithmetic so that it wraps at the 32-bit limits as
// the atomic add itself does.
int32_t ZRUtilsAtomicIncrement32(int32_t* value) try {
  const ZRLibraryCall call;
  const int32_t previous = std::atomic_ref<int32_t>(*value).fetch_add(1);
  return static_cast<int32_t>(static_cast<uint32_t>(previous) + 1u);
} ZR_CATCH_RESULT

int32_t ZRUtilsAtomicDecrement32(int32_t* value) try {
  const ZRLibraryCall call;
  const int32_t previous = std::atomic_ref<int32_t>(*value).fetch_sub(1);
  return static_cast<int32_t>(static_cast<uint32_t>(previous) - 1u);
} ZR_CATCH_RESULT
