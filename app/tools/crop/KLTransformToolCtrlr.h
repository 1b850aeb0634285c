// KLTransformToolCtrlr: the layer transform tool of the old preview. It moves, scales and
// turns the target layer of its document. The box, its handles and the handle under the
// pointer belong to the preview's transform overlay ('oTrm'), which keeps the box's scene,
// the layer's unscaled size and its orientation; the tool turns the overlay's pointer and
// key reports into a new preview orientation of the layer (the pixels stay as they are
// until Return or Enter commits the orientation as one undoable resampling).
//
// A drag on a corner or an edge keeps the opposite corner or edge in place, measured along
// the layer's own turned axes; Shift keeps the proportions, Option grows about the centre;
// a drag outside the box turns the layer. A step that would leave a side below one pixel,
// or pull the box through zero into a flip, is refused whole (flips are the options bar's).
//
// Main thread only.
#pragma once

#include <HBX/HBXTransformToolCtrlr.h>

#include <ZRCore/ZRGeometry.h>

class KLDoc;
class KLEmitter;
class KLLayer;

class KLTransformToolCtrlr : public HBXTransformToolCtrlr {
  Q_OBJECT

 public:
  // Changes of the transform are announced on `emitter`, which outlives the tool.
  explicit KLTransformToolCtrlr(KLEmitter& emitter, QObject* parent = nullptr);
  ~KLTransformToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override;
  void OverlayMessage(ZRMessageParams* params) override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;

  ZRPreviewScene GetTransformScene() override;
  void SetTransformScene(ZRPreviewScene scene) override;
  ZRSizeF GetTransformSize() override;
  void SetTransformSize(ZRSizeF size) override;
  ZROrientation GetTransformOrientation() override;
  void SetTransformOrientation(ZROrientation orientation) override;
  void SetGripperCursor(ZRCropOverlayGripper gripper) override;

  void Clear();
  ZRCropOverlayGripper gripper() const { return mGripper; }
  ZRPoint gesturePoint() const { return mGesturePoint; }

  // What one drag step does.
  struct Step {
    bool refused = false;      // the step would leave a side below one pixel
    bool sizeChanged = false;  // the width or the height changed
  };
  // One drag step with the gripper from view point `from` to `to` at the screen
  // magnification, on the orientation of a layer of the unscaled size (changed in place,
  // or left as it was when the step is refused).
  static Step DragStep(ZROrientation& orientation, ZRSizeF size, ZRCropOverlayGripper gripper, ZRPointF from,
                       ZRPointF to, float magnification, bool shift, bool option);

  // The overlay's pointer and keys (public for the module's key handling and tests).
  void HandleTransformMouseDrag(ZRPoint point, bool shift, bool option);
  void HandleTransformKeyDown(int key, uint32_t modifiers);

 private:
  KLEmitter& mEmitter;
  KLDoc* klDoc() const;
  KLLayer* targetLayer() const;
  float magnification() const;
  void sendBool(uint32_t code, bool value);
  // The layer takes the orientation; a commit resamples it as an undoable step.
  void showOnLayer(KLLayer* layer, const ZROrientation& orientation, bool commit);

  ZRCropOverlayGripper mGripper = 0;
  ZRPoint mGesturePoint{0, 0};
};
