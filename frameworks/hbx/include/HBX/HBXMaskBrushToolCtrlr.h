// HBXMaskBrushToolCtrlr: the base of the brushes that work on a layer's mask as a whole
// besides painting it (the masking brush, the cleanup brushes, the clone stamp, the
// polygonal mask). brushEntireMask() applies the brush to the whole mask of the target
// layer in one stroke; it answers the stroke's result, and 0 from a brush that does
// nothing for it (as here). Main thread only.
#pragma once

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXExport.h>

class HBX_EXPORT HBXMaskBrushToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXMaskBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent = nullptr);
  ~HBXMaskBrushToolCtrlr() override;

  virtual int32_t brushEntireMask() { return 0; }
};
