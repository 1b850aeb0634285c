// KLChiselBrush: the round brush that erodes ('pOUT') or grows ('ptIN') a mask's edge
// under the stroke: each pixel a dab covers becomes the minimum (maximum) of the mask
// around it, over a square of up to 8 pixels' radius with a fractional last step. Every
// segment filters a snapshot of the mask taken before the stroke, so passing over a place
// again never erodes or grows it further. Any other mode leaves the mask as it is.
//
// Masks of one plane of 8 bits, 16 bits or float. An asynchronous brush on a machine of two
// or more cores queues each segment as a job on the round brushes' shared queue; the jobs
// of a stroke run strictly in order (each waits for the one before), and EndBrushStroke
// returns when the last is done. Stroke calls come from the tool's thread.
#pragma once

#include <HBX/HBXRoundBrushBase.h>

#include <vector>

class KLChiselBrushJob;

class KLChiselBrush : public HBXRoundBrushBase {
 public:
  // The radius an amount of 1 gives.
  static constexpr float kMaximumRadius = 8.0f;

  KLChiselBrush();

  // 0.1 .. 1.0 from the tool; the radius is amount x 8 pixels, at most half the brush size.
  void SetAmount(float amount);
  float Amount() const { return mAmount; }

  void ResetBrush() override;
  int32_t StartBrushStroke(const HBXRoundBrushStartParams& params) override;
  // The segment from the last drawn dab to the current one. out2 (may be null) receives the
  // target over the segment's rectangle before the segment (+1); out4 (may be null) a new
  // image over that rectangle that receives the segment instead of the target (+1); out1
  // and out3 stay null; rect the rectangle. 0, 0 for nothing to draw, 1004 for a depth
  // other than 8, 16 or 32.
  int32_t DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                          ZRRect* rect) override;
  int32_t EndBrushStroke() override;

  // The radius of the stroke in whole pixels (at least 1) and its fractional part in
  // 256ths (not above 0: no fractional step). Set by StartBrushStroke.
  int32_t IntegerRadius() const { return mIntegerRadius; }
  int32_t Fraction() const { return mFraction; }

  // The dabs of the segment from `last` to `current`: the start dab on a stroke's first
  // segment, then steps of a quarter radius (at least one pixel) ending on `current`.
  static std::vector<HBXBrushRec> SegmentDabs(const HBXBrushRec& last, const HBXBrushRec& current, bool first);

 protected:
  ~KLChiselBrush() override;

 private:
  friend class KLChiselBrushJob;

  struct Segment {
    std::vector<HBXBrushRec> dabs;
    ZRRect source{0, 0, 0, 0};
    ZRRect destination{0, 0, 0, 0};
  };

  // Filters the snapshot over the segment's source rectangle and lays the dabs' circles of
  // the result into the output. Runs on the tool's thread or in a job.
  int32_t Apply(const Segment& segment, __ZRImage* snapshot, __ZRImage* output) const;
  template <typename T>
  int32_t ApplyImpl(const Segment& segment, __ZRImage* snapshot, __ZRImage* output) const;

  float mAmount = 1.0f;
  int32_t mIntegerRadius = 1;
  int32_t mFraction = 0;
  ZRRect mPreviousDestination{0, 0, 0, 0};
  __ZRImage* mSnapshot = nullptr;   // owned; the target as it was before the stroke
  KLChiselBrushJob* mLastJob = nullptr;  // one reference; the newest job of the stroke
};
