// KLLayerSnapshot: what a geometry command keeps of one layer to put it back exactly: its
// image (held: transforms and trims make new images, they never write into the old one),
// bounds and orientation, which masks it had, the brush mask's pixels (copied: brushes
// paint into it), the hidden mask's image and the bug mask's models.
//
// restore() first makes everything that can fail (the bug selector, the masks the layer
// lost) and only then swaps the layer's image and masks, so a restore that fails leaves the
// layer as it found it.
//
// Main thread only.
#pragma once

#include "KLMask.h"

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFDictionary.h>

#include <array>

class KLDoc;
class KLLayer;

class KLLayerSnapshot {
 public:
  KLLayerSnapshot() = default;
  ~KLLayerSnapshot();
  KLLayerSnapshot(const KLLayerSnapshot&) = delete;
  KLLayerSnapshot& operator=(const KLLayerSnapshot&) = delete;
  KLLayerSnapshot(KLLayerSnapshot&& other) noexcept;
  KLLayerSnapshot& operator=(KLLayerSnapshot&& other) noexcept;

  // 0, or 1002 when the brush mask could not be copied (the snapshot is then empty).
  int32_t take(KLLayer* layer);
  // Puts the layer back into the kept state; 0 or the code of the step that failed (the
  // layer is then unchanged).
  int32_t restore(KLDoc* doc, KLLayer* layer) const;

  bool empty() const { return !mTaken; }
  ZRRect bounds() const { return mBounds; }

 private:
  void release();

  bool mTaken = false;
  __ZRImage* mImage = nullptr;  // retained
  ZRRect mBounds{0, 0, 0, 0};
  ZROrientation mOrientation{0, 0, 1, 1, 0, 0, 0};
  std::array<bool, kKLMaskTypeCount> mHasMask{};
  std::array<bool, kKLMaskTypeCount> mTrimask{};
  std::array<__ZRImage*, kKLMaskTypeCount> mMasks{};  // retained
  CFDictionaryRef mBugModels = nullptr;                // retained
};
