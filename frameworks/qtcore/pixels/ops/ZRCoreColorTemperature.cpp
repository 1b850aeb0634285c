#include "ZRCoreColorTemperature.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace zrfilters {

namespace {

// Robertson's isotherms: the Planckian locus in CIE 1960 uv every 10 to 25 mired, with the
// slope of the isotherm (the line of equal temperature) through each point.
struct Isotherm {
  double mired, u, v, slope;
};
constexpr Isotherm kIsotherms[] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45}};

// One tint unit is 1/3000 of a uv unit: the scale of the white-balance presets (daylight
// 5500 K, +10). A relative tint step of 37.5 units (0.0125 uv) then moves green by 0.1 stop
// where the light moves it by about 0.23 at 5000 K: the same half strength as the relative
// temperature step, 0.24 stop of red against blue for 50 mired where the light moves 0.49.
constexpr double kTintPerUV = 3000.0;

}  // namespace

bool colorTemperatureFromChromaticity(double x, double y, double& kelvin, double& tint) {
  if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0 || x + y >= 1) return false;
  const double denominator = -2 * x + 12 * y + 3;
  const double u = 4 * x / denominator, v = 6 * y / denominator;
  // The point lies between the two neighbouring isotherms whose signed distances to it
  // change sign; temperature, locus point and isotherm direction are interpolated there.
  double lastDistance = 0, lastDu = 0, lastDv = 0;
  for (size_t i = 0; i < std::size(kIsotherms); ++i) {
    const Isotherm& iso = kIsotherms[i];
    const double length = std::sqrt(1 + iso.slope * iso.slope);
    const double du = 1 / length, dv = iso.slope / length;
    const double distance = (u - iso.u) * dv - (v - iso.v) * du;
    if (i > 0 && (distance <= 0) != (lastDistance <= 0)) {
      const Isotherm& previous = kIsotherms[i - 1];
      const double f = lastDistance / (lastDistance - distance);
      const double mired = previous.mired + f * (iso.mired - previous.mired);
      double isoU = lastDu + f * (du - lastDu), isoV = lastDv + f * (dv - lastDv);
      const double isoLength = std::hypot(isoU, isoV);
      isoU /= isoLength;
      isoV /= isoLength;
      const double locusU = previous.u + f * (iso.u - previous.u), locusV = previous.v + f * (iso.v - previous.v);
      // The isotherm directions point to lower v: green, above the locus, is their negative.
      const double offset = -((u - locusU) * isoU + (v - locusV) * isoV);
      kelvin = mired > 0 ? 1.0e6 / mired : std::numeric_limits<double>::infinity();
      tint = offset * kTintPerUV;
      return true;
    }
    lastDistance = distance;
    lastDu = du;
    lastDv = dv;
  }
  return false;
}

bool asShotColorTemperature(const float cameraToXYZ[3][3], const float asShot[3], const float daylight[3],
                            double& kelvin, double& tint) {
  double m[3][3];
  double scale = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      m[r][c] = cameraToXYZ[r][c];
      if (!std::isfinite(m[r][c])) return false;
      scale = std::max(scale, std::abs(m[r][c]));
    }
  // A matrix that folds camera colours onto a plane or a line says nothing of the light.
  const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!(scale > 0) || !(std::abs(determinant) > 1e-6 * scale * scale * scale)) return false;
  double neutral[3];
  for (int c = 0; c < 3; ++c) {
    const double shot = asShot[c], day = daylight[c];
    if (!std::isfinite(shot) || !std::isfinite(day) || !(shot > 0) || !(day > 0)) return false;
    neutral[c] = day / shot;
    if (!std::isfinite(neutral[c])) return false;
  }
  double xyz[3];
  for (int r = 0; r < 3; ++r) xyz[r] = m[r][0] * neutral[0] + m[r][1] * neutral[1] + m[r][2] * neutral[2];
  const double sum = xyz[0] + xyz[1] + xyz[2];
  if (!std::isfinite(sum) || !(sum > 0) || !(xyz[1] > 0)) return false;
  return colorTemperatureFromChromaticity(xyz[0] / sum, xyz[1] / sum, kelvin, tint);
}

}  // namespace zrfilters
