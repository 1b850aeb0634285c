// KLExportResizeUnits: the length and resolution conversions the resize panes share, and
// the arithmetic of their sizes (edge fits, preview proxies, tile counts, wrap thickness).
// Lengths move between units only through these, so the panes and the written preset
// agree with what the resize module computes.
//
// Pure functions; any thread.
#pragma once

#include "KLResizePreset.h"

#include <QSize>

namespace KLExportResizeUnits {

// 1/2.54 and 1/25.4 as single-precision values, used as doubles.
constexpr double kInchesPerCm = 0.3937007784843445;
constexpr double kInchesPerMm = 0.03937007859349251;

// `value` in `from` to `to` at `resolution` pixels per inch, through pixels; each stage is
// computed in double precision and rounded to single precision. Percent is measured
// against `base` (the whole length in pixels): without a base (0 or less) a percent
// value stays as it is. A resolution of 0 or less leaves the value unchanged.
float convertFromToDimensionUnit(int from, float value, int to, double resolution, float base);
// Pixels per inch and per centimetre (ZRDensityUnits 1 and 2).
float convertFromToResolutionUnits(int from, float value, int to);

// Width and height of a photo of aspect `aspect` (width / height) fitted by its long or
// short edge `edge`; width and height mode sets the height. An aspect of 0 or less gives
// no change.
void fitEdge(int resizeMethod, int edge, double aspect, int& width, int& height);
// The small size a preview asks the module for: the request fitted to the preview
// picture (`preview` may be empty), then at least 4 on its short side and at most 1024 on
// its long side. An empty request gives an empty size.
QSize previewProxySize(double requestWidth, double requestHeight, QSize preview);

// The number of tiles along `total` pixels for tiles of `tile` with `overlap`.
int tileCount(double total, double tile, double overlap);

}  // namespace KLExportResizeUnits
