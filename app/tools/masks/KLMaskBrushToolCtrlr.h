// KLMaskBrushToolCtrlr ('PTmb'): the masking brush of the Layers module on the old
// preview. It paints the brush mask of the document's target layer through the brush base
// (round brush, smart brush, trimask values, and the mask-edited undo step of each
// stroke). The tool reads the preview's pointer messages itself: a press makes sure the
// layer has a brush mask and starts a stroke, drags paint, the release ends the stroke.
// With a tablet, pen pressure scales the size and opacity (each when its switch is on)
// from 1 up to the values set before the stroke, which come back on release; a mouse
// never touches them. Main thread only.
#pragma once

#include "KLLayerMaskBrushToolCtrlr.h"

class KLMaskBrushToolCtrlr : public KLLayerMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  // Strokes and mode changes are announced on `emitter`.
  explicit KLMaskBrushToolCtrlr(KLEmitter& emitter, QObject* parent = nullptr);
  ~KLMaskBrushToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void OverlayMessage(ZRMessageParams* params) override;
  bool ForwardSynchronously() const override { return true; }
  void SetMode(ZRBrushMode mode) override;
  void SetTargetMaskID(int32_t layerID, int32_t maskID) override;
  int32_t brushEntireMask() override { return 0; }
};
