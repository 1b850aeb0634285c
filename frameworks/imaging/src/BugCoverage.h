// How one bug shapes a mask: its value at a pixel of the image it is drawn on, and what
// that does to a mask value there (the rules are those of ZRPreviewBugModel.h).
#pragma once

#include "BugModelParams.h"

#include <ZRCore/ZRGeometry.h>

namespace zrimaging {

class BugCoverage {
 public:
  // The bug as it falls on an image with these bounds.
  BugCoverage(const BugModelParams& params, ZRRect imageBounds);

  // The shape's value (inversion applied) at the centre of pixel (x, y), 0 .. 1.
  double ValueAt(int32_t x, int32_t y) const;
  // A mask value (unit range) after the bug at pixel (x, y).
  double Apply(double mask, int32_t x, int32_t y) const {
    return mask * (1.0 - mOpacity * (1.0 - ValueAt(x, y)));
  }

 private:
  double RoundValue(double along, double across) const;
  double LinearValue(double across) const;

  bool mRound;
  bool mInverted;
  double mCenterX;
  double mCenterY;
  double mCos;
  double mSin;
  double mRadiusX;  // round: half axes in pixels
  double mRadiusY;
  double mTop;      // linear: the band above and below the line, in pixels
  double mBottom;
  double mFeather;
  double mOpacity;
};

// The bounding box of the ellipse of a round bug on an image of that size at (0, 0); the
// whole image for a linear one; clipped to the image.
ZRRect BugShapeBounds(const BugModelParams& params, ZRSize size);

}  // namespace zrimaging
