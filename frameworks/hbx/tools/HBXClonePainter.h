// HBXClonePainter: the clone brush's painting of one stroke. The stroke's dabs go into a
// working mask; the painter lays the source layer's pixels, shifted by the anchor vector,
// into the target layer's pixels as far as the stroke covers them: each pixel becomes its
// own value before the stroke moved towards the source's by the coverage that the stroke
// added to the mask ((now - before) / (full - before)). Both the target and the source are
// read as they were before the stroke, so a stroke never copies what it painted itself and
// painting a place again gives the same pixels.
//
// Before the stroke first writes a 512-pixel tile of the target the painter keeps that
// tile's pixels, from which it gives the target as it was (for undo). Main thread (the
// tool's); the round brush's jobs must be done before Paint reads the mask.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <cstddef>
#include <map>
#include <vector>

class HBXRoundBrush;

class HBXClonePainter {
 public:
  // Target and source (retained) must have the same depth (8, 16 or 32) and planes.
  HBXClonePainter(__ZRImage* target, __ZRImage* source, ZRPoint anchor);
  ~HBXClonePainter();
  HBXClonePainter(const HBXClonePainter&) = delete;
  HBXClonePainter& operator=(const HBXClonePainter&) = delete;

  // Whether the two images can be painted from one to the other.
  bool IsUsable() const { return mUsable; }
  // Paints `rect` (layer pixels) by the coverage the stroke gave `mask`, whose pixels before
  // the stroke `brush` keeps. 0 or a code.
  int32_t Paint(ZRRect rect, HBXRoundBrush* brush, __ZRImage* mask);
  // The union of the rectangles painted; empty before the first.
  ZRRect ChangedRect() const { return mChanged; }
  // New memory images (+1) of the target over `rect` as it was before the stroke and as it
  // is now.
  int32_t CreateBeforeImage(ZRRect rect, __ZRImage** out);
  int32_t CreateAfterImage(ZRRect rect, __ZRImage** out);

 private:
  struct Tile {
    ZRRect bounds;
    std::vector<uint8_t> pixels;
  };

  int32_t KeepTiles(ZRRect rect);
  // The target's pixels of `rect` (inside it) as they were before the stroke.
  int32_t ReadBefore(ZRRect rect, std::vector<uint8_t>& pixels) const;
  int32_t CreateImage(ZRRect rect, bool before, __ZRImage** out);

  __ZRImage* mTarget;  // retained
  __ZRImage* mSource;  // retained
  ZRPoint mAnchor;
  bool mUsable = false;
  int32_t mDepth = 0;
  int32_t mPlanes = 0;
  size_t mPixelBytes = 0;
  ZRRect mChanged{0, 0, 0, 0};
  std::map<int64_t, Tile> mTiles;
};
