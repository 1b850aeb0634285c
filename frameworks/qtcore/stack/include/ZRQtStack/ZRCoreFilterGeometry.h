// The geometry filters of the render engine. Each moves pixels and says how points move
// (ZRCoreImage::mapPoint and friends follow them); at their default values each hands
// out its input itself.
//
//  ZRCoreFilterCrop            "CropRect" (full-size pixels; empty: no crop): the
//                              rectangle, cut to the input, becomes the whole image
//                              with its top-left corner at (0, 0).
//  ZRCoreFilterRotationTransform "RotationAngle" (degrees, clockwise on screen) about
//                              the centre of the input; the output is the bounding
//                              rectangle of the turned input, at (0, 0); corners
//                              outside the photo are transparent. Quarter turns move
//                              pixels exactly.
//  ZRCoreFilterAffineTransform "AffineTransformMatrix" (4 x 4, row by row, full-size
//                              coordinates): (x, y) -> (m0 x + m1 y + m3, m4 x + m5 y +
//                              m7) / (m12 x + m13 y + m15); the output is the bounding
//                              rectangle of the mapped input.
//  ZRCoreFilterBilinearScaleTransform "BilinearScale" (1 .. 2): enlarges about the
//                              centre of the input, keeping its frame.
//  ZRCoreFilterPerspectiveTransform "PerspectiveTransformVerticalAmount" and
//                              "...HorizontalAmount" (-1 .. 1): a positive vertical
//                              amount widens the top edge by the amount times half the
//                              width (lines that lean together upwards stand straight),
//                              a negative one the bottom; the horizontal amount does
//                              the same for the left (positive) and right edges, by
//                              the height. The frame is kept.
//  ZRCoreFilterBarrelDistortion no parameter of its own: the lens correction sets its
//                              strength; a point at distance r (relative to the half
//                              diagonal) moves to r (1 + k r^2).
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <QMatrix4x4>

class ZRQTSTACK_EXPORT ZRCoreFilterCrop : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterCrop(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  // The bounding rectangle of the rectangle's corners mapped through a 4 x 4 matrix (the
  // form rotations of the photo carry), the way a crop follows a turn of the photo.
  static ZRRectF mapRectThroughMatrix(ZRRectF rect, const QMatrix4x4& matrix);

 protected:
  ~ZRCoreFilterCrop() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterRotationTransform : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterRotationTransform(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterRotationTransform() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterAffineTransform : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterAffineTransform(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterAffineTransform() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBilinearScaleTransform : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBilinearScaleTransform(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBilinearScaleTransform() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterPerspectiveTransform : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterPerspectiveTransform(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterPerspectiveTransform() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBarrelDistortion : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBarrelDistortion(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  float distortion() const { return mDistortion; }
  // k of the map above, held to -0.5 .. 0.5 (beyond, the map folds over itself).
  void setDistortion(float k);
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBarrelDistortion() override = default;

 private:
  float mDistortion = 0;
};
