// KLCloneBrushToolCtrlr: the clone stamp of the Layers module (a sub-tool of the retouch
// brush controller, which drives its strokes). Its overlay ('oCBr') keeps the anchor: an
// Option-click picks the source, the first stroke fixes the offset from the brush to it.
// A stroke paints through the layer's hidden mask as a working surface and lays the source,
// shifted by the offset, into the layer's pixels; the tool framework records each stroke
// as one undoable step ("Clone Brush") bound to the document and the layer.
//
// Main thread only.
#pragma once

#include <HBX/HBXMaskBrushToolCtrlr.h>

class KLDoc;

class KLCloneBrushToolCtrlr : public HBXMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  static constexpr int32_t kAnchorReady = 3;

  explicit KLCloneBrushToolCtrlr(QObject* parent = nullptr);
  ~KLCloneBrushToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  void OverlayMessage(ZRMessageParams* params) override;
  void ResetState() override;
  void OrderIn() override { ResetState(); }
  void OrderOut() override { ResetState(); }
  void SetOpacity(int32_t opacity) override;
  void SetTargetImageLayerID(int32_t layerID) override;

  // 0 no anchor, 3 anchored and ready to clone (the overlay's other states in between).
  int32_t AnchorState();
  ZRPoint AnchorVec();

  // 0 and nothing started without an anchor; the code when the working mask cannot be made.
  int32_t StartCloneBrushStroke(ZRPoint point, int32_t layerID);
  int32_t RenderCloneBrushStroke(ZRPoint point);
  int32_t EndCloneBrushStroke();

 private:
  KLDoc* klDoc() const;
  void dropWorkingMask();

  int32_t mWorkingMaskLayer = -1;  // the layer whose working mask this stroke made
};
