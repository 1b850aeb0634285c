// HBXTrimOverlayToolCtrlr: a tool that lets the user draw a rectangle over the preview and
// applies it (the quick mask's box). Its overlay (type 'oTrm') draws the rectangle and its
// handles and reports the handle under the pointer; the tool edits the rectangle: a press
// outside it starts a new one from the pointer, a press on its body moves it, a press on a
// corner or an edge moves that corner or edge while the opposite one stays. The rectangle
// (GetTrimOverlayScene) is in canvas coordinates at magnification 1. When a drag that
// changed the rectangle ends with a rectangle of at least one pixel each way, the tool
// calls ApplyResult (nothing here). ResetOverlay clears the rectangle.
//
// The layer and mask ids are the tool's to keep for its owner (each -1 at first). Main
// thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXTrimOverlayToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXTrimOverlayToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXTrimOverlayToolCtrlr() override;

  __ZRPreviewOverlay* CreateOverlay() override;
  void OverlayMessage(ZRMessageParams* params) override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;

  ZRPreviewScene GetTrimOverlayScene() const;
  void SetTrimOverlayScene(ZRPreviewScene scene);
  virtual void ResetOverlay();
  virtual void ApplyResult() {}

  virtual int32_t SrcImageLayerID() const { return mSrcImageLayerID; }
  virtual void SetSrcImageLayerID(int32_t layerID) { mSrcImageLayerID = layerID; }
  virtual int32_t TargetImageLayerID() const { return mTargetImageLayerID; }
  virtual void SetTargetImageLayerID(int32_t layerID) { mTargetImageLayerID = layerID; }
  virtual int32_t TargetMaskLayerID() const { return mTargetMaskLayerID; }
  virtual void DstSetMaskLayerID(int32_t layerID) { mTargetMaskLayerID = layerID; }
  virtual int32_t TargetMaskID() const { return mTargetMaskID; }
  virtual void SetTargetMaskID(int32_t layerID, int32_t maskID) {
    mTargetMaskLayerID = layerID;
    mTargetMaskID = maskID;
  }
  virtual int32_t OriginalImageLayerID() const { return mOriginalImageLayerID; }
  virtual void SetOriginalImageLayerID(int32_t layerID) { mOriginalImageLayerID = layerID; }

 private:
  void Drag(ZRPointF point);

  int32_t mSrcImageLayerID = -1;
  int32_t mTargetImageLayerID = -1;
  int32_t mTargetMaskLayerID = -1;
  int32_t mTargetMaskID = -1;
  int32_t mOriginalImageLayerID = -1;
  ZRCropOverlayGripper mGripper = kZRGripperNone;  // the handle the overlay last reported
  ZRCropOverlayGripper mDragging = kZRGripperNone;  // the handle of the running drag
  bool mDragActive = false;
  bool mChanged = false;
  ZRPointF mPress{0, 0};
  ZRRectF mPressRect{0, 0, 0, 0};
};
