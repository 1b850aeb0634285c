// Internal node kinds the filters build their outputs from: point operations, whole-pixel
// crops, projective warps (scale, rotation, affine maps, perspective) and radial lens
// warps.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>

#include "ZRCoreRender.h"

namespace zrrender {

// A point operation over one input, extent kept; subclasses give processRow.
class ZRQTPIXELS_EXPORT PointImage : public ZRCoreImage {
 public:
  explicit PointImage(ZRCoreImage* input) : ZRCoreImage(input->extent(), {input}) {}

  // Operations that can run `next` (the point operation over this one's output) in the
  // same pass, each group of pixels through both while it is in registers, say so; the
  // renderer then calls processRowThen instead of the two processRow calls. The pixels
  // must come out as the two calls would give them, bit for bit.
  virtual bool fusesWith(const PointImage& next) const { return false; }
  virtual void processRowThen(const PointImage& next, float* rgba, int64_t count, int64_t x, int64_t y) const {
    processRow(rgba, count, x, y);
    next.processRow(rgba, count, x, y);
  }

  // Operations whose first stages are per-channel tables over `depth`-bit samples (see
  // SampleTables) give them here, built once and kept with the operation; null when they
  // have none. Under a leaf that converted through them, the renderer calls the
  // AfterTables forms, which run only the stages after the tables.
  virtual const SampleTables* sampleTables(int32_t depth) const { return nullptr; }
  virtual void processRowAfterTables(float* rgba, int64_t count, int64_t x, int64_t y) const {}
  virtual void processRowAfterTablesThen(const PointImage& next, float* rgba, int64_t count, int64_t x,
                                         int64_t y) const {
    processRowAfterTables(rgba, count, x, y);
    next.processRow(rgba, count, x, y);
  }

  // Operations that can also run from 16-bit RGB samples through their 16-bit tables and
  // their later stages, then `next`'s when it is not null (an operation this one fuses
  // with), straight to 16-bit RGB samples say so: packSamples16 then gives what the tables,
  // processRowAfterTables(Then) and a 16-bit write of the floats give, bit for bit, each
  // group of pixels in registers from the samples to the samples. `in` and `out` may be
  // the same row. Only for operations whose results do not depend on the position.
  virtual bool packsSamples16(const PointImage* next) const { return false; }
  virtual void packSamples16(const PointImage* next, const SampleTables& tables, const uint16_t* in, int64_t count,
                             uint16_t* out) const {}

 protected:
  // Defined in the library, so that the class's virtual table and type information are
  // one copy: the renderer tells point operations made in other libraries by them.
  ~PointImage() override;

  bool isPointwise() const override { return true; }
};

// The input's pixels of `rect` (whole pixels) moved to start at (0, 0): pixel (x, y) of
// the output is pixel (x + rect.x, y + rect.y) of the input, exactly.
ZRQTPIXELS_EXPORT ZRCoreImage* createCropImage(ZRCoreImage* input, ZRRect rect);

// A 3 x 3 projective map, row by row: (x, y) -> ((m0 x + m1 y + m2) / w, (m3 x + m4 y +
// m5) / w) with w = m6 x + m7 y + m8.
struct ZRQTPIXELS_EXPORT Projective {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  bool apply(ZRPointF& p) const;
  // False for a map that cannot be inverted.
  bool inverted(Projective& inverse) const;
  Projective then(const Projective& next) const;  // this first, then next
  static Projective translation(double x, double y);
  static Projective scale(double sx, double sy);
  // Turns by `degrees` clockwise on screen (y down); multiples of 90 are exact.
  static Projective rotation(double degrees);
};

// The input resampled (bilinear) through `forward` (input to output coordinates) over
// `extent`; pixels that map outside the input's extent are transparent. Null when the
// map cannot be inverted (logged 1005).
ZRQTPIXELS_EXPORT ZRCoreImage* createWarpImage(ZRCoreImage* input, ZRRect extent, const Projective& forward);
// The input scaled about the origin; the extent is the scaled extent, rounded outwards.
ZRQTPIXELS_EXPORT ZRCoreImage* createScaleImage(ZRCoreImage* input, double scale);
// The bounding whole-pixel rectangle of a rectangle through a map (edges within 1/256 of
// a whole pixel snap to it, so exact turns keep their sizes).
ZRQTPIXELS_EXPORT ZRRect boundingRect(ZRRect rect, const Projective& map);
// The whole-pixel size of that bounding rectangle measured from its exact corners (a turn
// of an odd side by a quarter keeps the side, though its corners fall on half pixels).
ZRQTPIXELS_EXPORT ZRSize boundingSize(ZRRect rect, const Projective& map);

// A radial lens warp about the centre of the input's extent: a point at distance r
// (relative to the half diagonal) moves to r (1 + k r^2); extent kept.
ZRQTPIXELS_EXPORT ZRCoreImage* createRadialWarpImage(ZRCoreImage* input, double k);

}  // namespace zrrender
