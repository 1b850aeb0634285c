// HBXRoundBrush: the round brush that paints a mask. A dab covers fully out to its inner
// radius (the outer radius less the feather) and fades smoothly to nothing at the outer
// radius; an unfeathered edge fades over one pixel. A segment paints every pixel by its
// distance from the line between the two dabs, so a stroke has no gaps however fast the
// pointer moves. Paint in keeps the larger of the mask and the brush value, paint out and
// erase the smaller of the mask and its complement; opacity scales the brush value. On a
// trimask the brush sets pixels it covers at least half to 255 (in) or 0 (out).
//
// Masks of 8, 16 and 32-bit (float) samples with one plane. Segments are cut along the
// 512-pixel tiles; an asynchronous brush paints them in jobs, one job at a time per tile,
// each painting every piece of its tile that has come in. Before a stroke first touches a
// tile the brush keeps that tile's pixels, from which CreateBeforeImage gives the mask as
// it was before the stroke (for undo).
//
// The smart brush (HBXRoundBrushStartParams::smart) weighs every pixel by how close its
// colour in the source image is to the source's colour under the newest dab, so a stroke
// that runs along an edge stays on its own side of it.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXRoundBrushBase.h>

#include <map>
#include <memory>
#include <vector>

class HBX_EXPORT HBXRoundBrush : public HBXRoundBrushBase {
 public:
  HBXRoundBrush();

  int32_t StartBrushStroke(const HBXRoundBrushStartParams& params) override;
  int32_t DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                          ZRRect* rect) override;
  // Paints the segment from `last` to `current` over `rect` of the target (inside it).
  int32_t ApplyToTile(const HBXBrushRec& last, const HBXBrushRec& current, ZRRect rect) override;

  void SetTrimask(bool trimask) { mTrimask = trimask; }
  bool Trimask() const { return mTrimask; }

  // The pixels the current or last stroke changed (the union of its segments), empty before
  // the first segment.
  ZRRect StrokeRect() const { return mStrokeRect; }
  // A new memory image (+1) over `rect` holding the target as it was before the last stroke:
  // the kept tiles where the stroke painted, the target elsewhere. Call after the stroke's
  // jobs are done (EndBrushStroke). 1005 without a target of the stroke or for an empty rect.
  int32_t CreateBeforeImage(ZRRect rect, __ZRImage** out);
  // The same over the target as it is now (after the stroke, for redo).
  int32_t CreateAfterImage(ZRRect rect, __ZRImage** out);

  // How much a dab covers a pixel at `distance` from its centre line: 1 out to `inner`,
  // 0 from max(outer, inner + 1) on, smooth and falling in between.
  static float Coverage(float distance, float inner, float outer);
  // How much the smart brush paints a pixel whose colour is `distance` percent away from the
  // reference colour.
  static float SmartWeight(float distance, float threshold, float transition);

 protected:
  ~HBXRoundBrush() override;

 private:
  struct Piece;
  struct TileRecord;
  class TileJob;

  std::shared_ptr<TileRecord> RecordForTile(ZRPoint tile, ZRRect targetBounds, int32_t& result);
  int32_t CreateImageOfTarget(ZRRect rect, bool before, __ZRImage** out);
  int32_t PaintPiece(const HBXBrushRec& last, const HBXBrushRec& current, ZRRect rect, bool skipStart,
                     const float* reference);
  // Paints the pieces in their order into one read of the part of the target they cover.
  int32_t PaintPieces(const Piece* pieces, size_t count);
  // The source's colour at the point (0 .. 1 per colour plane); false outside the source.
  bool ReferenceColor(float x, float y, float* color) const;
  // The smart brush's factor for every pixel of `rect` (the worker's own buffer, packed
  // rows), 0 beside the source.
  int32_t SmartWeights(ZRRect rect, const float* reference, const float** weights) const;

  __ZRImage* mStrokeTarget = nullptr;  // the last stroke's target, retained until the next
  ZRRect mStrokeRect{0, 0, 0, 0};
  float mPreviousRadius = -1.0f;  // the radius of the last segment drawn when it kept one, else -1
  bool mSmart = false;            // a smart stroke with a source to weigh by
  float mSmartThreshold = 4.0f;
  float mSmartTransition = 90.0f;
  std::map<int64_t, std::shared_ptr<TileRecord>> mTiles;
};
