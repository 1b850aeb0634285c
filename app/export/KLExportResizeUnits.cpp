/*
 * Converts lengths and resolutions between units and works out the pixel sizes and counts the
 * resize panes show. A length passes through pixels on its way to another unit, so the resolution,
 * and for percent the base, decides the result. The functions hold no state, and sizes cast to int
 * are cut off, not rounded.
 */
#include "KLExportResizeUnits.h"

#include <algorithm>
#include <cmath>

namespace KLExportResizeUnits {

float convertFromToDimensionUnit(int from, float value, int to, double resolution, float base) {
  if (resolution <= 0.0) return value;
  double pixels = value;
  switch (from) {
    case DU_INCHES: pixels = value * resolution; break;
    case DU_CENTIMETERS: pixels = value * (resolution * kInchesPerCm); break;
    case DU_MILLIMETERS: pixels = value * (resolution * kInchesPerMm); break;
    // Half of a 6000 pixel base is 50 percent: 50 * 6000 / 100 = 3000 pixels.
    case DU_PERCENT: pixels = base > 0.0f ? value * static_cast<double>(base) / 100.0 : value; break;
    default: break;
  }
  const float p = static_cast<float>(pixels);
  double result = p;
  switch (to) {
    case DU_INCHES: result = p / resolution; break;
    case DU_CENTIMETERS: result = p / (resolution * kInchesPerCm); break;
    case DU_MILLIMETERS: result = p / (resolution * kInchesPerMm); break;
    case DU_PERCENT: result = base > 0.0f ? p * 100.0 / static_cast<double>(base) : p; break;
    default: break;
  }
  return static_cast<float>(result);
}

// Code 2 is per centimetre and any other counts as per inch: 100 per centimetre gives 254 per
// inch.
float convertFromToResolutionUnits(int from, float value, int to) {
  float perInch = from == 2 ? value * 2.54f : value;
  return to == 2 ? perInch / 2.54f : perInch;
}

void fitEdge(int resizeMethod, int edge, double aspect, int& width, int& height) {
  if (resizeMethod == 0) {
    height = edge;
    return;
  }
  // The negated test also turns away NaN, which fails every comparison.
  if (!(aspect > 0.0 && aspect < 1e6 && 1.0 / aspect < 1e6)) return;
  const bool landscape = aspect >= 1.0;
  // Method 1 fits the long edge: at aspect 1.5 an edge of 3000 gives 3000 x 2000. Other nonzero
  // methods fit the short one, giving 4500 x 3000.
  if ((resizeMethod == 1) == landscape) {  // the edge is the width
    width = edge;
    height = static_cast<int>(edge / aspect);
  } else {
    height = edge;
    width = static_cast<int>(edge * aspect);
  }
}

QSize previewProxySize(double requestWidth, double requestHeight, QSize preview) {
  // A request beyond the field limits (300,000 pixels) is none.
  if (!(requestWidth >= 1.0 && requestWidth <= 1e6 && requestHeight >= 1.0 && requestHeight <= 1e6)) return QSize();
  int w = static_cast<int>(requestWidth), h = static_cast<int>(requestHeight);
  if (w <= 0 || h <= 0) return QSize();
  if (preview.width() > 0 && preview.height() > 0) {
    const double r = static_cast<double>(h) / w;
    const double W = preview.width(), H = preview.height();
    if (r > H / W) {
      w = static_cast<int>(H / r);
      h = static_cast<int>(w * r);
    } else {
      h = static_cast<int>(W * r);
      w = static_cast<int>(h / r);
    }
    if (w <= 0 || h <= 0) return QSize();
  }
  const int s = std::min(w, h), l = std::max(w, h);
  int small = s, large = l;
  // A sliver grows to 4 on its short side even if its long side then passes 1024: 900 x 3 becomes
  // 1200 x 4.
  if (s <= 3) {
    small = 4;
    large = static_cast<int>(static_cast<float>(l) / static_cast<float>(s) * 4.0f);
  } else if (l > 1024) {
    large = 1024;
    small = static_cast<int>(static_cast<float>(s) / static_cast<float>(l) * 1024.0f);
  }
  return w <= h ? QSize(small, large) : QSize(large, small);
}

int tileCount(double total, double tile, double overlap) {
  const double step = tile - overlap;
  // Sizes from a stored preset may be anything: no number, no tiles beyond one.
  if (!std::isfinite(step) || !std::isfinite(total) || step <= 0.0 || step > total) return 1;
  // More tiles than pixels is no grid either.
  if (total / step > total + 1.0) return std::max(1, static_cast<int>(std::min(total, 1e6)));
  const double q = total / step;
  const double n = std::trunc(q);
  // A rest under one pixel adds no tile. A total of 3000 with tiles of 1000 and overlap 100 steps
  // by 900, leaves 300 and counts 4.
  return (q - n) * step >= 1.0 ? static_cast<int>(std::ceil(q)) : static_cast<int>(n);
}

}  // namespace KLExportResizeUnits
