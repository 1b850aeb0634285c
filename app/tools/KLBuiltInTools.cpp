#include "KLPanZoomToolCtrlr.h"
#include "KLToolFactory.h"

void KLAddBuiltInTools(QHash<HBXPreviewerToolName, KLToolFactory::Maker>& rows) {
  rows.insert(kHBXPreviewerToolPan2, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPanToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolPanZoom,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPanZoomToolCtrlr(); });
}
