// The colour temperature and tint of lights: known illuminants, points on the Planckian
// and daylight loci (each from its own formula, so a wrong isotherm shows), points off the
// locus on either side, and the light a synthetic camera was balanced for, recovered from
// its matrix and multipliers the way a raw photo's record gives them.
#include "ZRCoreColorTemperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using zrfilters::asShotColorTemperature;
using zrfilters::colorTemperatureFromChromaticity;

using Matrix = std::array<std::array<double, 3>, 3>;

double Mired(double kelvin) { return 1.0e6 / kelvin; }

// The Planckian locus in CIE 1960 uv by Krystek's rational approximation (good to about
// 1e-4 in uv below 15000 K), and CIE daylight by its chromaticity formula.
void PlanckianUV(double kelvin, double& u, double& v) {
  const double t = kelvin;
  u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t) / (1 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
  v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t) / (1 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
}

void XYFromUV(double u, double v, double& x, double& y) {
  const double d = 2 * u - 8 * v + 4;
  x = 3 * u / d;
  y = 2 * v / d;
}

// The formula's temperatures are on the scale of the old radiation constant (D65 is its
// 6500 K): the ratio of the constants brings them to today's kelvin.
void DaylightXY(double kelvin, double& x, double& y) {
  const double t = kelvin * 1.4380 / 1.4388;
  x = t <= 7000 ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
  y = -3 * x * x + 2.87 * x - 0.275;
}

TEST(ColorTemperature, KnownIlluminantsGiveTheirTemperatureAndTint) {
  // Published chromaticities and correlated colour temperatures; the tints are those of
  // their distance from the locus (the D series about 0.0032 above it, E below it).
  struct Case {
    const char* name;
    double x, y, kelvin, tintMin, tintMax;
  } cases[] = {{"A", 0.44757, 0.40745, 2856, -0.5, 0.5},     {"D50", 0.34567, 0.35850, 5003, 9, 10.5},
               {"D55", 0.33242, 0.34743, 5503, 9.5, 10.5},   {"D65", 0.31271, 0.32902, 6504, 9, 10.5},
               {"D75", 0.29902, 0.31485, 7504, 9, 10.5},     {"E", 1.0 / 3, 1.0 / 3, 5455, -14, -12}};
  for (const Case& c : cases) {
    double kelvin = 0, tint = 0;
    ASSERT_TRUE(colorTemperatureFromChromaticity(c.x, c.y, kelvin, tint)) << c.name;
    // Published temperatures are rounded to whole kelvin; 0.05 % covers that and the
    // isotherms' interpolation (at most 2 K measured here).
    EXPECT_NEAR(c.kelvin, kelvin, c.kelvin * 5e-4) << c.name;
    EXPECT_GE(tint, c.tintMin) << c.name;
    EXPECT_LE(tint, c.tintMax) << c.name;
  }
}

TEST(ColorTemperature, PointsOnThePlanckianAndDaylightLociGiveTheirTemperature) {
  // Measured: at most 0.18 mired and 0.52 tint off on the Planckian grid (mostly the
  // approximation's own error), 0.17 mired on the daylight one.
  constexpr double kMiredTolerance = 0.25;
  for (double kelvin = 2000; kelvin <= 7000; kelvin += 125) {
    double u = 0, v = 0, x = 0, y = 0, found = 0, tint = 0;
    PlanckianUV(kelvin, u, v);
    XYFromUV(u, v, x, y);
    ASSERT_TRUE(colorTemperatureFromChromaticity(x, y, found, tint)) << kelvin;
    EXPECT_NEAR(Mired(kelvin), Mired(found), kMiredTolerance) << kelvin;
    EXPECT_NEAR(0, tint, 1.0) << kelvin;
  }
  for (double kelvin : {4000.0, 5000.0, 6504.0, 7500.0, 9000.0, 10000.0, 12000.0, 15000.0, 18000.0, 20000.0, 25000.0}) {
    double x = 0, y = 0, found = 0, tint = 0;
    DaylightXY(kelvin, x, y);
    ASSERT_TRUE(colorTemperatureFromChromaticity(x, y, found, tint)) << kelvin;
    EXPECT_NEAR(Mired(kelvin), Mired(found), kMiredTolerance) << kelvin;
    // Daylight runs a little on the green side of the black body.
    EXPECT_GT(tint, 7) << kelvin;
    EXPECT_LT(tint, 11) << kelvin;
  }
}

TEST(ColorTemperature, PointsOffTheLocusKeepTheTemperatureAndTakeASignedTint) {
  // Along the normal of the locus by `offset` in uv: greener (towards higher v) is a
  // positive tint of 3000 per uv unit, magenta a negative one; the temperature stays.
  for (double kelvin : {2500.0, 3200.0, 4500.0, 5500.0, 6500.0}) {
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    PlanckianUV(kelvin, u0, v0);
    PlanckianUV(kelvin + 1, u1, v1);
    const double length = std::hypot(u1 - u0, v1 - v0);
    double normalU = -(v1 - v0) / length, normalV = (u1 - u0) / length;
    if (normalV < 0) {
      normalU = -normalU;
      normalV = -normalV;
    }
    // Much further to the green at low temperatures leaves the colours that exist.
    for (double offset : {-0.02, -0.005, 0.005, 0.01}) {
      SCOPED_TRACE(std::to_string(kelvin) + " K, offset " + std::to_string(offset));
      double x = 0, y = 0, found = 0, tint = 0;
      XYFromUV(u0 + offset * normalU, v0 + offset * normalV, x, y);
      ASSERT_TRUE(colorTemperatureFromChromaticity(x, y, found, tint));
      // The approximation's normal and the interpolated isotherm part a little with the
      // distance: 0.55 mired at 0.02 uv measured.
      EXPECT_NEAR(Mired(kelvin), Mired(found), 1.0);
      EXPECT_GT(tint * offset, 0);
      EXPECT_NEAR(3000 * offset, tint, 1.0);
    }
  }
}

TEST(ColorTemperature, WhatIsNoLightOrTooRedHasNoTemperature) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
  } cases[] = {{0, 0}, {-0.1, 0.3}, {0.3, -0.1}, {0.6, 0.5}, {nan, 0.3}, {0.3, nan}, {0.7, 0.29}};
  for (const Case& c : cases) {
    double kelvin = -1, tint = -1;
    EXPECT_FALSE(colorTemperatureFromChromaticity(c.x, c.y, kelvin, tint)) << c.x << "," << c.y;
  }
}

// A synthetic camera: its response to XYZ, and what a raw record says of it.
struct Camera {
  Matrix xyzToCamera;
  float cameraToXYZ[3][3];
  float daylight[3];
};

Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  return out;
}

std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& v) {
  std::array<double, 3> out{};
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
  return out;
}

std::array<double, 3> XYZFromXY(double x, double y) { return {x / y, 1.0, (1 - x - y) / y}; }

// The record's matrix is for camera RGB balanced to D65 with the daylight multipliers:
// cameraToXYZ = inverse(xyzToCamera) * diag(1 / daylight).
Camera MakeCamera(const Matrix& xyzToCamera) {
  Camera camera{xyzToCamera, {}, {}};
  const std::array<double, 3> d65 = Apply(xyzToCamera, XYZFromXY(0.31271, 0.32902));
  const Matrix toXYZ = Inverse(xyzToCamera);
  for (int c = 0; c < 3; ++c) camera.daylight[c] = static_cast<float>(d65[1] / d65[c]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) camera.cameraToXYZ[r][c] = static_cast<float>(toXYZ[r][c] / camera.daylight[c]);
  return camera;
}

// The multipliers that make the camera's response to the light neutral, green 1.
std::array<float, 3> AsShotFor(const Camera& camera, double x, double y) {
  const std::array<double, 3> response = Apply(camera.xyzToCamera, XYZFromXY(x, y));
  return {static_cast<float>(response[1] / response[0]), 1.0f, static_cast<float>(response[1] / response[2])};
}

TEST(ColorTemperature, TheAsShotLightOfASyntheticCameraComesBack) {
  const Matrix cameras[] = {
      // A camera whose channels mix like a real sensor's, and one that sees XYZ itself.
      {{{0.6722, -0.0635, -0.0963}, {-0.4287, 1.2460, 0.2028}, {-0.0908, 0.2162, 0.5668}}},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  struct Light {
    const char* name;
    double x, y;
  } lights[] = {{"A", 0.44757, 0.40745},   {"D50", 0.34567, 0.35850}, {"D65", 0.31271, 0.32902},
                {"D75", 0.29902, 0.31485}, {"F2", 0.37208, 0.37529}, {"magenta 4000", 0.3750, 0.3600}};
  int index = 0;
  for (const Matrix& matrix : cameras) {
    const Camera camera = MakeCamera(matrix);
    for (const Light& light : lights) {
      SCOPED_TRACE(std::to_string(index) + " " + light.name);
      double expectedKelvin = 0, expectedTint = 0, kelvin = 0, tint = 0;
      ASSERT_TRUE(colorTemperatureFromChromaticity(light.x, light.y, expectedKelvin, expectedTint));
      const std::array<float, 3> asShot = AsShotFor(camera, light.x, light.y);
      ASSERT_TRUE(asShotColorTemperature(camera.cameraToXYZ, asShot.data(), camera.daylight, kelvin, tint));
      // Only the float rounding of the record's numbers stands between the two.
      EXPECT_NEAR(Mired(expectedKelvin), Mired(kelvin), 0.02);
      EXPECT_NEAR(expectedTint, tint, 0.05);
    }
    ++index;
  }
  // Balanced for D65, the record's own white, the light is D65.
  const Camera camera = MakeCamera(cameras[0]);
  double kelvin = 0, tint = 0;
  ASSERT_TRUE(asShotColorTemperature(camera.cameraToXYZ, camera.daylight, camera.daylight, kelvin, tint));
  EXPECT_NEAR(6504, kelvin, 3);
  EXPECT_NEAR(9.8, tint, 0.3);
}

TEST(ColorTemperature, AnUnusableMatrixOrBalanceGivesNoTemperature) {
  const Camera camera = MakeCamera({{{0.6722, -0.0635, -0.0963}, {-0.4287, 1.2460, 0.2028}, {-0.0908, 0.2162, 0.5668}}});
  const std::array<float, 3> asShot = AsShotFor(camera, 0.44757, 0.40745);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(float (&matrix)[3][3], float (&shot)[3], float (&daylight)[3])> spoil;
  } cases[] = {
      {"all-zero matrix", [](auto& m, auto&, auto&) { m[0][0] = m[0][1] = m[0][2] = m[1][0] = m[1][1] = m[1][2] = m[2][0] = m[2][1] = m[2][2] = 0; }},
      {"two equal rows", [](auto& m, auto&, auto&) { for (int c = 0; c < 3; ++c) m[2][c] = m[1][c]; }},
      {"columns in a plane", [](auto& m, auto&, auto&) { for (int r = 0; r < 3; ++r) m[r][2] = m[r][0] + m[r][1]; }},
      {"NaN in the matrix", [&](auto& m, auto&, auto&) { m[1][1] = nan; }},
      {"infinity in the matrix", [&](auto& m, auto&, auto&) { m[0][2] = inf; }},
      {"zero as-shot multiplier", [](auto&, auto& s, auto&) { s[2] = 0; }},
      {"negative as-shot multiplier", [](auto&, auto& s, auto&) { s[0] = -1; }},
      {"NaN as-shot multiplier", [&](auto&, auto& s, auto&) { s[1] = nan; }},
      {"infinite as-shot multiplier", [&](auto&, auto& s, auto&) { s[0] = inf; }},
      {"no daylight balance", [](auto&, auto&, auto& d) { d[0] = d[1] = d[2] = 0; }},
      {"NaN daylight multiplier", [&](auto&, auto&, auto& d) { d[2] = nan; }},
      {"a light of negative luminance", [](auto& m, auto&, auto&) { for (int c = 0; c < 3; ++c) m[1][c] = -m[1][c]; }},
  };
  for (const Case& c : cases) {
    float matrix[3][3], shot[3], daylight[3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) matrix[r][k] = camera.cameraToXYZ[r][k];
    std::copy(asShot.begin(), asShot.end(), shot);
    std::copy(camera.daylight, camera.daylight + 3, daylight);
    double kelvin = 0, tint = 0;
    ASSERT_TRUE(asShotColorTemperature(matrix, shot, daylight, kelvin, tint)) << "unspoilt";
    c.spoil(matrix, shot, daylight);
    EXPECT_FALSE(asShotColorTemperature(matrix, shot, daylight, kelvin, tint)) << c.name;
  }
}

}  // namespace
