// ZRCoreViewOverlayMaskBug: the mask bugs of a bundle over a core view. It draws the bugs
// of its target bundle (the bundle's bug models, ZRCoreStackBundle's bug operations),
// finds which bug and which part of it lies under a point, and moves or reshapes a bug as
// a drag asks, writing the changed shape back into its mask bundle. Adding and deleting
// bugs, making a change an undo step and telling the stack are the tool's.
//
// Geometry: a bug's centre is relative to the picture (filteredImageRectAt100 of the
// controller's provider); points are world coordinates at 100 %.
#pragma once

#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRQtViewExport.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <algorithm>

class ZRCoreStackBundle;

// What a hit test found: the bug (lent from the target bundle; null for none), its part,
// and for the bars of a linear bug the bar's direction on the picture in whole degrees
// (0 .. 359, 0 along the x axis, growing clockwise); 0 for the other parts.
struct ZRBugHitRec {
  __ZRPreviewBugModel* bugModel = nullptr;
  ZRPreviewBugPart part = 0;
  int32_t angle = 0;
  bool hit() const { return bugModel != nullptr; }
};

class ZRQTVIEW_EXPORT ZRCoreViewOverlayMaskBug : public ZRCoreViewLayer {
 public:
  // How many bugs a bundle may hold (at least 1; 6 unless set): the stack's limit
  // (ZRCoreStackBundle::setMaximumBugs).
  static void setMaximumMaskBugsAllowed(int32_t count);
  static int32_t maximumMaskBugsAllowed();
  // How far from a handle the pointer still takes it, in view pixels.
  static constexpr float kHandleReach = 8.0f;
  // Where the selected bug's rotation handle stands on the bug's own x axis, in view
  // pixels: inside a round bug's right grip by the gap (at least 6/10 of the way out from
  // the centre), so that it stays in view with the bug; along a linear bug's line at the
  // distance from its centre.
  static constexpr float kRotationHandleGap = 28.0f;
  static constexpr float kRotationHandleAlongLine = 72.0f;
  // The rotation handle's distance from the centre of a round bug of horizontal radius `a`
  // (view pixels).
  static float roundRotationHandle(float a) { return std::max(a - kRotationHandleGap, 0.6f * a); }

  ZRCoreViewOverlayMaskBug();

  // The bundle whose bugs are shown (retained; null shows none).
  ZRCoreStackBundle* targetBundle() const { return mTarget; }
  void setTargetBundle(ZRCoreStackBundle* bundle);

  // The part under a point (world coordinates at 100 %): the selected bug first, then
  // from the last bug of the mask down.
  ZRBugHitRec hitTest(ZRPointF world100) const;
  // Moves or reshapes the hit bug from `lastPoint` to `newPoint` (world coordinates at
  // 100 %) and writes it back into its mask bundle; a point the bug cannot follow (a bar
  // dragged past its line) is corrected to where the bug ends. 0; 1005 for a hit on no
  // bug of the target.
  int32_t drag(ZRPointF& newPoint, ZRPointF lastPoint, const ZRBugHitRec& hit);

  void draw(QPainter& painter) override;

 protected:
  ~ZRCoreViewOverlayMaskBug() override;

 private:
  ZRRectF pictureRect() const;
  float reachInWorld() const;
  // The magnification of the view (1 without a controller).
  float mag() const;
  // The selected bug also answers for the handles drawn on it alone (rotation, feather).
  ZRBugHitRec hitBug(__ZRPreviewBugModel* model, ZRPointF world, float reach, bool selected) const;

  ZRCoreStackBundle* mTarget = nullptr;  // retained
};
