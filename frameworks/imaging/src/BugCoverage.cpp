#include "BugCoverage.h"

#include <algorithm>
#include <cmath>

namespace zrimaging {

namespace {

double Smoothstep(double t) {
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

BugCoverage::BugCoverage(const BugModelParams& params, ZRRect imageBounds)
    : mRound(params.shape != kZRPreviewBugShapeLinear),
      mInverted(params.inverted),
      mCenterX(imageBounds.x + static_cast<double>(params.centerX) * imageBounds.width),
      mCenterY(imageBounds.y + static_cast<double>(params.centerY) * imageBounds.height),
      mCos(std::cos(static_cast<double>(params.rotation))),
      mSin(std::sin(static_cast<double>(params.rotation))),
      mRadiusX(static_cast<double>(params.horzRadius) * imageBounds.width),
      mRadiusY(static_cast<double>(params.vertExtent) * imageBounds.height),
      mTop(static_cast<double>(params.vertTopExtent) * imageBounds.height),
      mBottom(static_cast<double>(params.vertBotExtent) * imageBounds.height),
      mFeather(params.feather),
      mOpacity(params.opacity) {}

double BugCoverage::ValueAt(int32_t x, int32_t y) const {
  const double dx = x + 0.5 - mCenterX;
  const double dy = y + 0.5 - mCenterY;
  // Into the bug's own axes: the shape is turned by the rotation, so points turn back.
  const double along = mCos * dx + mSin * dy;
  const double across = -mSin * dx + mCos * dy;
  const double value = mRound ? RoundValue(along, across) : LinearValue(across);
  return mInverted ? 1.0 - value : value;
}

double BugCoverage::RoundValue(double along, double across) const {
  if (!(mRadiusX > 0.0) || !(mRadiusY > 0.0)) return 0.0;  // an ellipse of no area covers nothing
  const double s = std::hypot(along / mRadiusX, across / mRadiusY);
  const double inner = 1.0 - mFeather;
  if (s <= inner) return 1.0;
  if (s >= 1.0) return 0.0;
  return 1.0 - Smoothstep((s - inner) / mFeather);
}

double BugCoverage::LinearValue(double across) const {
  if (across <= -mTop) return 1.0;
  if (across >= mBottom) return 0.0;
  const double t = (across + mTop) / (mTop + mBottom);
  return 1.0 - ((1.0 - mFeather) * t + mFeather * Smoothstep(t));
}

ZRRect BugShapeBounds(const BugModelParams& params, ZRSize size) {
  if (size.width <= 0 || size.height <= 0) return ZRRect{0, 0, 0, 0};
  const ZRRect whole{0, 0, size.width, size.height};
  if (params.shape == kZRPreviewBugShapeLinear) return whole;
  const double a = static_cast<double>(params.horzRadius) * size.width;
  const double b = static_cast<double>(params.vertExtent) * size.height;
  const double c = std::cos(static_cast<double>(params.rotation));
  const double s = std::sin(static_cast<double>(params.rotation));
  // The half extents of a turned ellipse along the image axes.
  const double ex = std::hypot(a * c, b * s);
  const double ey = std::hypot(a * s, b * c);
  const double cx = static_cast<double>(params.centerX) * size.width;
  const double cy = static_cast<double>(params.centerY) * size.height;
  // Edges within 1/256 of a whole pixel are taken as on it, so the float error of a
  // fraction (0.4f of 100 is a hair above 40) does not widen the box by a pixel.
  constexpr double kSnap = 1.0 / 256.0;
  const double left = std::clamp(std::floor(cx - ex + kSnap), 0.0, static_cast<double>(size.width));
  const double top = std::clamp(std::floor(cy - ey + kSnap), 0.0, static_cast<double>(size.height));
  const double right = std::clamp(std::ceil(cx + ex - kSnap), 0.0, static_cast<double>(size.width));
  const double bottom = std::clamp(std::ceil(cy + ey - kSnap), 0.0, static_cast<double>(size.height));
  if (right <= left || bottom <= top) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

}  // namespace zrimaging
