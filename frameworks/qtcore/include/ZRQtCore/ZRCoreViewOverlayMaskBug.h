// ZRCoreViewOverlayMaskBug: the mask bugs of a bundle over a core view. It shows the bug
// masks of its target bundle (the bundle's mask bundles of the bug kind, each a bug model
// of the preview imaging library kept as a dictionary), finds which bug and which part
// of it lies under a point, and moves or reshapes a bug as a drag asks, writing the
// changed shape back into its mask bundle. Making the change an undo step and telling
// the stack are the tool's.
//
// Geometry: a bug's centre is relative to the picture (filteredImageRectAt100 of the
// controller's provider); points are world coordinates at 100 %.
#pragma once

#include <ZRQtCore/ZRCoreViewLayer.h>
#include <ZRQtCore/ZRQtCoreExport.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <QVector>

class ZRCoreStackBundle;
class ZRCoreStackMaskBundleBug;

// What a hit test found: the bug's index (-1 none) and its part.
struct ZRBugHitRec {
  int32_t bugIndex = -1;
  ZRPreviewBugPart part = 0;
  bool hit() const { return bugIndex >= 0; }
};

class ZRQTCORE_EXPORT ZRCoreViewOverlayMaskBug : public ZRCoreViewLayer {
 public:
  // How many bugs a bundle may hold (at least 1; 6 unless set).
  static void setMaximumMaskBugsAllowed(int32_t count);
  static int32_t maximumMaskBugsAllowed();
  // How far from a handle the pointer still takes it, in view pixels.
  static constexpr float kHandleReach = 8.0f;

  ZRCoreViewOverlayMaskBug();

  // The bundle whose bugs are shown (retained; null shows none). Reads its bugs.
  ZRCoreStackBundle* targetBundle() const { return mTarget; }
  void setTargetBundle(ZRCoreStackBundle* bundle);
  // Reads the target's bugs again (after its mask changed elsewhere).
  void reloadBugs();

  int32_t bugCount() const { return mBugs.size(); }
  // The bug's model (lent), or null.
  __ZRPreviewBugModel* bugAt(int32_t index) const;
  int32_t selectedBug() const { return mSelected; }
  void setSelectedBug(int32_t index);
  // Adds a copy of the model as a new bug mask of the target and selects it. 0; 1016
  // without a target; 1025 at the maximum or when the bundle takes no mask; 1005 for a
  // null model.
  int32_t addBug(__ZRPreviewBugModel* model);
  // Removes the bug and its mask bundle. 0; 1005 for an index out of range.
  int32_t deleteBug(int32_t index);

  // The bug part under a point (world coordinates at 100 %), the selected bug first, then
  // from the last bug added down.
  ZRBugHitRec hitTest(ZRPointF world100) const;
  // Moves or reshapes the hit bug from `lastPoint` to `newPoint` (world coordinates at
  // 100 %) and writes it back; a point the bug cannot follow (a radius below 0) is
  // corrected to where the bug ends. 0; 1005 for a hit on no bug.
  int32_t drag(ZRPointF& newPoint, ZRPointF lastPoint, const ZRBugHitRec& hit);

  void draw(QPainter& painter) override;

 protected:
  ~ZRCoreViewOverlayMaskBug() override;

 private:
  struct Bug {
    ZRCoreStackMaskBundleBug* bundle;  // retained
    __ZRPreviewBugModel* model;        // owned
  };
  ZRRectF pictureRect() const;
  float reachInWorld() const;
  ZRBugHitRec hitBug(int32_t index, ZRPointF world, float reach) const;
  void clearBugs();
  int32_t writeBack(int32_t index);

  ZRCoreStackBundle* mTarget = nullptr;  // retained
  QVector<Bug> mBugs;
  int32_t mSelected = -1;
};
