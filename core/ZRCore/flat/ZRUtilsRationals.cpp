// Rationals, camera shutter times and GPS coordinates of the ZRUtils interface: the
// conversions between the float values of image readers and the rationals of EXIF.
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The integer part of a double in 32 bits; out-of-range values saturate and NaN gives 0.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// One row of the shutter-time table: a standard camera exposure time, kept unreduced.
struct ShutterRow {
  int32_t numerator;
  int32_t denominator;
  float value;
};

// The standard exposure times, ascending by value; the last row (2000 s) only bounds the
// table from above and is never an answer. Built once, on the first shutter-time call from
// any thread (a function-local static), and read-only afterwards.
const std::array<ShutterRow, 67>& ShutterTable() {
  static const std::array<ShutterRow, 67> table = [] {
    std::array<ShutterRow, 67> rows = {{
        {30, 1, 0},   {25, 1, 0},    {20, 1, 0},    {15, 1, 0},    {13, 1, 0},    {10, 1, 0},   {8, 1, 0},
        {6, 1, 0},    {5, 1, 0},     {4, 1, 0},     {32, 10, 0},   {3, 1, 0},     {25, 10, 0},  {2, 1, 0},
        {16, 10, 0},  {13, 10, 0},   {1, 1, 0},     {10, 13, 0},   {10, 16, 0},   {1, 2, 0},    {10, 25, 0},
        {10, 30, 0},  {1, 4, 0},     {1, 5, 0},     {1, 6, 0},     {1, 8, 0},     {1, 10, 0},   {1, 13, 0},
        {1, 15, 0},   {1, 20, 0},    {1, 25, 0},    {1, 30, 0},    {1, 40, 0},    {1, 45, 0},   {1, 50, 0},
        {1, 60, 0},   {1, 80, 0},    {1, 90, 0},    {1, 100, 0},   {1, 125, 0},   {1, 160, 0},  {1, 180, 0},
        {1, 200, 0},  {1, 250, 0},   {1, 320, 0},   {1, 350, 0},   {1, 400, 0},   {1, 500, 0},  {1, 640, 0},
        {1, 750, 0},  {1, 800, 0},   {1, 1000, 0},  {1, 1250, 0},  {1, 1500, 0},  {1, 1600, 0}, {1, 2000, 0},
        {1, 2500, 0}, {1, 3000, 0},  {1, 3200, 0},  {1, 4000, 0},  {1, 5000, 0},  {1, 6000, 0}, {1, 6400, 0},
        {1, 8000, 0}, {15, 10, 0},   {10, 15, 0},   {2000, 1, 0},
    }};
    for (ShutterRow& row : rows) row.value = static_cast<float>(row.numerator) / static_cast<float>(row.denominator);
    std::sort(rows.begin(), rows.end(), [](const ShutterRow& l, const ShutterRow& r) { return l.value < r.value; });
    return rows;
  }();
  return table;
}

// The largest row not above `seconds`, or null below the first row and from the last on.
const ShutterRow* FindShutterRow(float seconds) {
  const auto& table = ShutterTable();
  const auto above = std::upper_bound(table.begin(), table.end(), seconds,
                                      [](float s, const ShutterRow& row) { return s < row.value; });
  if (above == table.begin() || above == table.end()) return nullptr;
  return &*(above - 1);
}

}  // namespace

ZRRational ZRUtilsFloatToRational(float value) try {
  const ZRLibraryCall call;
  const double sign = value < 0 ? -1.0 : 1.0;
  double magnitude = std::fabs(static_cast<double>(value));
  int64_t denominator = 1;
  constexpr double kLimit = 268435456.0;  // 2^28
  // Scale by powers of eight (exact in binary) until the magnitude carries enough
  // significant bits or the denominator is as large as it may grow.
  if (magnitude > 0 && magnitude < kLimit) {
    do {
      magnitude *= 8;
      denominator *= 8;
    } while (magnitude < kLimit && denominator < static_cast<int64_t>(kLimit));
  }
  const int32_t numerator = TruncateToInt32(sign * (magnitude + 0.5));
  if (numerator % denominator == 0) {
    return ZRRational{static_cast<int32_t>(numerator / denominator), 1};
  }
  return ZRRational{numerator, static_cast<int32_t>(denominator)};
} ZR_CATCH_RETURN({})

float ZRUtilsRationalToFloat(ZRRational rational) try {
  const ZRLibraryCall call;
  // Both fields are signed: reading them as unsigned turned -1/1 into 4294967295.
  return static_cast<float>(rational.numerator) / static_cast<float>(rational.denominator);
} ZR_CATCH_RETURN(0)

ZRRational ZRUtilsGetRationalForExposureTime(float seconds) try {
  const ZRLibraryCall call;
  const ShutterRow* row = FindShutterRow(seconds);
  if (!row) return ZRRational{0, 0};
  return ZRRational{row->numerator, row->denominator};
} ZR_CATCH_RETURN({})

ZRRational ZRUtilsGetRationalForCameraExposureTime(float seconds) try {
  const ZRLibraryCall call;
  const double value = static_cast<double>(seconds);
  // Within a ten-thousandth of the value, as a float keeps a rational of camera sizes.
  const auto near = [](double a, double b) { return std::fabs(a - b) <= std::fabs(b) * 1e-4; };
  if (value > 0 && value < 1) {
    const double reciprocal = std::round(1.0 / value);
    if (reciprocal >= 2 && reciprocal < 1e6 && near(1.0 / value, reciprocal))
      return ZRRational{1, static_cast<int32_t>(reciprocal)};
  }
  if (value > 0 && value < 1e5) {
    const double tenths = std::round(value * 10);
    if (tenths >= 1 && near(value * 10, tenths)) {
      const int32_t n = static_cast<int32_t>(tenths);
      return n % 10 == 0 ? ZRRational{n / 10, 1} : ZRRational{n, 10};
    }
  }
  return ZRUtilsGetRationalForExposureTime(seconds);
} ZR_CATCH_RETURN({})

CFStringRef ZRUtilsCreateExposureTimeDisplayString(float seconds) try {
  const ZRLibraryCall call;
  const ShutterRow* row = FindShutterRow(seconds);
  if (!row) return nullptr;
  return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%f"), static_cast<double>(row->value));
} ZR_CATCH_RETURN(nullptr)

ZRGPSCoordinate ZRUtilsCreateZRGPSCoordinateFromDegrees(double degrees) try {
  const ZRLibraryCall call;
  const int32_t whole = TruncateToInt32(degrees);
  // The minutes are taken from degrees * 60 less the whole degrees' minutes rather than from
  // the fraction of a degree times 60: the fraction of a decimal value such as 12.5125 is not
  // exact in binary and would lose a second (12.5125 must give 12° 30' 45").
  const double minutes = degrees * 60.0 - static_cast<double>(whole) * 60.0;
  const int32_t wholeMinutes = TruncateToInt32(minutes);
  const int32_t wholeSeconds = TruncateToInt32((minutes - static_cast<double>(wholeMinutes)) * 60.0);
  return ZRGPSCoordinate{{whole, 1}, {wholeMinutes, 1}, {wholeSeconds, 1}};
} ZR_CATCH_RETURN({})
