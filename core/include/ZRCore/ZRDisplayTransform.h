// ZRDisplayTransform: the conversion a view makes of the pixels it draws, from the profile
// they are in to the monitor profile (relative colorimetric), so that a photo's colours on
// the screen are those its profile says whatever the display is.
//
// A view asks for the conversion of its photo's profile each time it draws and keeps what
// it converted under the conversion's id: the conversion of one pair of profiles is made
// once and shared, and a new monitor profile (or another photo profile) gives another
// conversion with another id, so cached pixels of the old one are never shown.
//
// The source is taken as sRGB when it is null or has no engine profile (a photo without a
// profile is shown as sRGB); the monitor as sRGB while none is set, or when its profile is
// not an RGB one. A grey source converts its grey (the first sample of each pixel) to the
// display's RGB. A source of another colour space (CMYK, Lab) shows its pixels as they are.
//
// Floats between two matrix-shaper profiles (the usual photo and display profiles) are
// converted through the profiles' own tone curves (4097 steps each) and matrices; between others through a
// table of the engine's conversion of a 49-point grid (a 4097-step ramp for grey),
// interpolated in nearly linear light. Bytes go through the engine's 8-bit conversion.
// Each is finer than the display shows.
//
// A conversion is kept under its two profiles: asked again with the same profiles, or with
// others of the same ICC bytes (each photo read opens its own), it is found, not made.
//
// Threads: forProfile and between may be called from any thread, and one conversion used by any number
// of threads at once.
#pragma once

#include "LCMSColorProfile.h"
#include "ZRCoreExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ZRCORE_EXPORT ZRDisplayTransform {
 public:
  // The conversion from `source` (borrowed) to the monitor profile set now; null (logged)
  // only when the colour engine cannot make it.
  static std::shared_ptr<const ZRDisplayTransform> forProfile(__ZRColorProfile* source);
  // The same conversion between any two profiles (borrowed): into `target`, taken as sRGB
  // when it is null, has no engine profile or is not an RGB one. Pictures brought into
  // another profile than the display's (kept in their photo's, or in sRGB) use it, so
  // every conversion of the system is made and kept in one place.
  static std::shared_ptr<const ZRDisplayTransform> between(__ZRColorProfile* source, __ZRColorProfile* target);

  ~ZRDisplayTransform();
  ZRDisplayTransform(const ZRDisplayTransform&) = delete;
  ZRDisplayTransform& operator=(const ZRDisplayTransform&) = delete;

  // Names the conversion for caches: different conversions never share an id (above 0).
  uint64_t id() const { return mId; }
  // The pixels are shown as they are: both sides are the same profile, or the source's
  // colour space is neither RGB nor grey.
  bool isIdentity() const { return mTransform8 == nullptr; }

  // `count` pixels of straight RGBA floats in place (samples held to 0 .. 1); alpha is
  // left alone.
  void convertRGBA(float* pixels, size_t count) const;
  // `count` pixels of 8-bit RGBA (red first) in place; alpha is left alone.
  void convertRGBA8(uint8_t* pixels, size_t count) const;

 private:
  ZRDisplayTransform() = default;
  friend class ZRDisplayTransformMaker;
  void buildTable(LCMSColorProfile* source, LCMSColorProfile* monitor);
  // Both profiles made of a matrix and tone curves: the conversion is their curves and one
  // matrix, read from the profiles; false (nothing kept) for any other pair.
  bool buildMatrixShaper(LCMSColorProfile* source, LCMSColorProfile* monitor);

  static constexpr int kGrid = 49;
  static constexpr int kGreySteps = 4096;
  static constexpr int kCurveSteps = 4096;

  uint64_t mId = 0;
  bool mGraySource = false;
  void* mTransform8 = nullptr;  // the engine's transform (cmsHTRANSFORM), owned
  std::vector<float> mTable;  // display RGB, squared, of each grid point (red slowest) or of the grey ramp
  // The matrix-shaper form: the source's curves to light (three of kCurveSteps + 1 steps,
  // each read at its nearest step), the matrix from its light to the display's (rows), and
  // the display's curves back, read at the square root of the light.
  std::vector<float> mToLight;
  float mMatrix[9] = {};
  std::vector<float> mFromLight;
};
