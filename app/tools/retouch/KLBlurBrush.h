// KLBlurBrush: the round brush that softens a mask under the stroke with a Gaussian blur:
// each segment blurs the pixels inside the current dab's circle, first along rows, then
// along columns, and keeps the larger ('ptIN') or the smaller ('pOUT') of the blurred and
// the unblurred value, or the blurred one in any other mode. The sigma is ten times the
// amount, held to 1 .. 10 pixels and to the dab's radius; tap i weighs exp(-i^2 / 2 sigma^2)
// out to int(2.5 sigma) taps each side. Pixels outside the circle never change.
//
// Computed on the CPU, over the dab's rectangle grown by the taps' reach (rows read beyond
// the image repeat its edge). A stroke image handed to the stroke is blurred the same way,
// plainly. Masks of one plane of 8 bits, 16 bits or float; all calls on the tool's thread.
#pragma once

#include <HBX/HBXRoundBrushBase.h>

#include <vector>

class KLBlurBrush : public HBXRoundBrushBase {
 public:
  KLBlurBrush() = default;

  // 0.01 .. 1.0 (the tool's amount / 100).
  void SetBlurAmount(float amount);
  float BlurAmount() const { return mBlurAmount; }
  void SetBrushMode(ZRBrushMode mode) { mMode = mode; }
  ZRBrushMode BrushMode() const { return mMode; }
  // 3 for 'pOUT' (the smaller value), 2 for 'ptIN' (the larger), 1 otherwise (the blur).
  int32_t GetBlendingMode() const;
  // The sigma a dab of `radius` blurs with at the current amount.
  float BlurRadius(float radius) const;

  void ResetBrush() override;
  // The current dab's circle. out2 (may be null) receives the target over the rectangle the
  // segment changes, before it (+1); out4 (may be null) a new empty image like the target
  // over that rectangle (+1); out1 and out3 stay null; rect the rectangle. 0 (also for
  // nothing to draw), 1004 for a depth other than 8, 16 or 32.
  int32_t DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                          ZRRect* rect) override;

  // The weights of taps 0 .. int(2.5 sigma) of one side (tap 0 weighs 1).
  static std::vector<float> TapWeights(float sigma);

 protected:
  ~KLBlurBrush() override = default;

 private:
  // Blurs the circle of (cx, cy, radius) in `image` over `rect` (the circle's pixels, in
  // the image), blending by `blending`.
  int32_t BlurCircle(__ZRImage* image, ZRRect rect, float cx, float cy, float radius, float sigma,
                     int32_t blending);

  float mBlurAmount = 1.0f;
  // The rows pass's result, cleared before every pass (only the rows and columns the pass
  // writes are read after it).
  std::vector<float> mScratch;
};
