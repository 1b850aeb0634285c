// KLWatermark: stamps a watermark picture on an open document. The picture file named by
// the preset's bookmark is read into the document (which brings it into the document's
// colours and depth), taken out again as pixels, and drawn into a new top layer named
// "Watermark", scaled and placed by the preset's size, inset and location, with the
// preset's opacity. createWatermarkFrame is the placement rule; the export's preview uses
// it too, so preview and output agree.
//
// Only the part of the frame inside the document is drawn, at the frame's scale: a mark
// larger than the photo is cut at the edges, never squeezed. A run that fails leaves the
// document's layers and target as they were and the bookmark checked in.
//
// No state; runs on the thread that applies the batch step (the document's lock guards its
// pixels).
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/CBaseProgress.h>

#include <stdint.h>

class HBXDoc;
class HBXPreset;
class KLWatermarkPreset;
class ZRBookmark;

class KLWatermark {
 public:
  static constexpr const char* kLayerName = "Watermark";

  virtual ~KLWatermark() = default;

  // 0 with the "Watermark" layer added at the top; otherwise the first failure (the
  // bookmark's, the reader's, the document's, the blit's; 1005 for an empty picture).
  int32_t create(HBXDoc* doc, HBXPreset* preset, __ZRProgress* progress);
  // +1 in `image` on success: the file's picture in the document's colours and depth.
  int32_t createWatermarkImage(ZRBookmark* file, HBXDoc* doc, __ZRProgress* progress, __ZRImage*& image);
  // Where a picture of `mark`'s size goes on a target of `target`'s size, in the target's
  // own coordinates. May reach outside the target; callers clip. Size, inset and opacity
  // count from 0 to 100.
  static ZRRect createWatermarkFrame(const KLWatermarkPreset& preset, const ZRRect& target, const ZRRect& mark);
  // The part of `mark` (its own bounds `markBounds`) that lands in `visible`, a part of
  // `frame`; empty when nothing does.
  static ZRRect visibleSourceRect(const ZRRect& frame, const ZRRect& visible, const ZRRect& markBounds);
  // Clamps a percentage setting to 0 .. 100.
  static int clampPercent(int value);
};
