// KLLayerMaskBrushToolCtrlr: the pointer handling the Layers module's mask brushes share
// (the masking brush and the two cleanup brushes): a press makes sure the target layer has
// a brush mask and starts a stroke on it, drags paint, the release ends the stroke and
// tells the layers pane. With a tablet, pen pressure scales the size and the opacity (each
// when its switch is on) from 1 up to the values set before the stroke, which come back on
// release; a mouse never touches them. Main thread only.
#pragma once

#include <HBX/HBXMaskBrushToolCtrlr.h>

class KLEmitter;
class ZRMouse;

class KLLayerMaskBrushToolCtrlr : public HBXMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  // The pointer in canvas coordinates.
  int32_t HandleMouseDown(const ZRMouse& mouse);
  int32_t HandleMouseDrag(const ZRMouse& mouse);
  int32_t HandleMouseUp(const ZRMouse& mouse);

 protected:
  // Strokes are announced on `emitter`, which outlives the tool.
  KLLayerMaskBrushToolCtrlr(HBXPreviewerToolName id, KLEmitter& emitter, QObject* parent = nullptr);

  KLEmitter& mEmitter;

 private:
  int32_t mStrokeSize = 0;     // the size before the tablet stroke
  int32_t mStrokeOpacity = 0;  // the opacity before the tablet stroke
};
