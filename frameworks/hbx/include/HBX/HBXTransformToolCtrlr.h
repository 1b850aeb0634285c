// HBXTransformToolCtrlr: the interface of the layer transform tool of the old preview: the
// rectangle of the transformed layer (a scene in canvas coordinates), its size and its
// orientation, which the Layers module reads and sets. Every operation is the implementing
// tool's. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXTransformToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXTransformToolCtrlr(QObject* parent = nullptr);
  ~HBXTransformToolCtrlr() override;

  virtual ZRPreviewScene GetTransformScene() = 0;
  virtual void SetTransformScene(ZRPreviewScene scene) = 0;
  virtual ZRSizeF GetTransformSize() = 0;
  virtual void SetTransformSize(ZRSizeF size) = 0;
  virtual ZROrientation GetTransformOrientation() = 0;
  virtual void SetTransformOrientation(ZROrientation orientation) = 0;
  virtual void SetGripperCursor(ZRCropOverlayGripper gripper) = 0;
};
