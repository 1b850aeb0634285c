// The object behind __ZRPreviewOverlay: its type, flags, handler and the state its type's
// messages set and read. Main thread only (the tools and the widget live there), so the
// object takes no lock of its own.
#pragma once

#include "ImagingCall.h"

#include "ZRImaging/ZRPreviewOverlay.h"

#include <CoreFoundation/CFString.h>

#include <map>
#include <vector>

class CPreviewOverlay : public CBaseCore {
 public:
  explicit CPreviewOverlay(ZRPreviewOverlayType type);
  ~CPreviewOverlay() override;

  ZRPreviewOverlayType Type() const { return mType; }

  // Owners: Create gives one, Retain and Release count them. The last owner's release
  // detaches the handler and leaves every view, so nothing reaches the owner again.
  void RetainOwner();
  void ReleaseOwner();

  void SetHandler(CFStringRef id, ZRPreviewOverlayMessageHandler handler, void* user);
  bool enabled = true;
  bool visible = false;

  // Views that hold the overlay (they retain it; it does not retain them).
  void AttachedTo(CPreviewView* view);
  void DetachedFrom(CPreviewView* view);

  // A message from the owner to the type ('zmMU', 'gcrp', ...).
  int32_t Message(ZRMessageParams* params);
  // Input from the view: the type's own reaction, then the handler.
  void Input(CPreviewView* view, ZRMessageParams* params);
  // The type's own drawing, then 'mdrw' to the handler.
  void Draw(CPreviewView* view, ZRPreviewOverlayDrawer* drawer);

 private:
  // Calls the handler with its user value, the overlay kept alive for the call.
  void Dispatch(ZRMessageParams* params);
  void SendToHandler(uint32_t code, const std::vector<ZRVariant>& values);

  int32_t ZoomMessage(ZRMessageParams* params);
  int32_t CropMessage(ZRMessageParams* params);
  int32_t TransformMessage(ZRMessageParams* params);
  int32_t BugMessage(ZRMessageParams* params);
  int32_t PolygonMessage(ZRMessageParams* params);
  int32_t CloneMessage(ZRMessageParams* params);

  // The transform tool's box: the layer's rectangle (0, 0, size) placed by the layer's
  // orientation, as its four corners on the canvas (top left, top right, bottom right,
  // bottom left); false while the overlay is no transform box (the trim box is a scene).
  bool TransformBox(ZRPointF corners[4]) const;
  ZRCropOverlayGripper HitTransformBox(CPreviewView* view, ZRPointF local) const;
  void DrawTransformBox(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const;
  // The handle of the crop, trim or transform rectangle under a local point.
  ZRCropOverlayGripper HitGripper(CPreviewView* view, ZRPointF local) const;
  void DrawRectangleTool(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const;
  void DrawBugs(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const;
  void ZoomOnRelease(CPreviewView* view);
  void EditBox(CPreviewView* view, uint32_t code);
  bool BugHit(ZRPreviewBugHitRecord& record) const;
  bool BugDirection(ZRPreviewBugDirectionRecord& record) const;
  void DragBug(uint32_t code);

  ZRPreviewOverlayType mType;
  int32_t mOwners = 1;
  CFStringRef mID = nullptr;  // owned
  ZRPreviewOverlayMessageHandler mHandler = nullptr;
  void* mUser = nullptr;
  std::vector<CPreviewView*> mViews;

  // The last pointer position (local and canvas) and the view it came from.
  CPreviewView* mLastView = nullptr;
  ZRPointF mLastLocal{0.0f, 0.0f};
  ZRPointF mLastCanvas{0.0f, 0.0f};
  bool mPointerDown = false;

  // 'oPan': the local point the image was last moved to.
  ZRPointF mDragLast{0.0f, 0.0f};

  // 'oZoo'
  bool mIgnoreEmptyMarquee = false;
  ZRPointF mMarqueeStart{0.0f, 0.0f};

  // 'oCro', 'oTrm'
  ZRPreviewScene mScene{};
  ZRPointF mStraightenStart{0.0f, 0.0f};
  ZRPointF mStraightenEnd{0.0f, 0.0f};
  bool mLevelShown = false;
  bool mDetailedGrid = false;
  ZRSizeF mSize{0.0f, 0.0f};
  ZROrientation mOrientation{};
  std::map<uint32_t, bool> mOptions;
  ZRPointF mFirstDragPoint{0.0f, 0.0f};
  ZRCropOverlayGripper mGripper = kZRGripperNone;
  // The trim box being dragged: what the press took hold of, the box and the canvas point
  // at the press.
  ZRCropOverlayGripper mBoxGrip = kZRGripperNone;
  ZRRectF mBoxStart{0.0f, 0.0f, 0.0f, 0.0f};
  ZRPointF mBoxPress{0.0f, 0.0f};

  // 'oBug'
  float mBugOpacity = 0.5f;
  // The bug a press took by its centre or body (retained while it is dragged), its centre
  // and the pointer's image point at the press.
  __ZRPreviewBugModel* mDraggedBug = nullptr;
  ZRPointF mDraggedCentre{0.0f, 0.0f};
  ZRPointF mDragPress{0.0f, 0.0f};

  // 'oPol'
  std::vector<ZRPointF> mCorners;
  bool mClosed = false;
  bool mCloseReady = false;

  // 'oCBr'
  int32_t mTargetLayer = -1;
  int32_t mAnchorState = 0;  // 0 none, 1 source picked, 3 anchored and ready to clone
  ZRPointF mAnchorPoint{0.0f, 0.0f};
  ZRPoint mAnchorVector{0, 0};
  float mCloneOpacity = 1.0f;
  int32_t mBrushSize = 30;
  bool mAltHeld = false;
};
