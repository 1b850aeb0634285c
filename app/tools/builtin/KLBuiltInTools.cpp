#include "KLBlurBrushToolCtrlr.h"
#include "KLCenteringToolCtrlr.h"
#include "KLChiselBrushToolCtrlr.h"
#include "KLCropToolCtrlr.h"
#include "KLCropToolCtrlr2.h"
#include "KLMaskBrushToolCtrlr.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "KLMaskBugToolCtrlr.h"
#include "KLMaskBugToolCtrlr2.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLPolygonalMaskToolCtrlr.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLRefineBrushToolCtrlr.h"
#include "KLRefineBrushToolCtrlr2.h"
#include "KLPointingToolCtrlr2.h"
#include "KLRedEyeBrushToolCtrlr.h"
#include "KLRetouchBrushToolCtrlr.h"
#include "KLRetouchToolCtrlrBlemish2.h"
#include "KLRetouchToolCtrlrClone2.h"
#include "KLRetouchToolCtrlrErase2.h"
#include "KLToolFactory.h"
#include "KLToolServices.h"
#include "KLTransformToolCtrlr.h"
#include "KLTrimToolCtrlr.h"
#include "KLZoomToolCtrlr.h"

namespace {

// The rows: a tool class made from nothing, or from the tools' services of the manager that
// makes it.
template <class Tool>
KLToolFactory::Maker builtInRow() {
  return [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* { return new Tool(); };
}

template <class Tool>
KLToolFactory::Maker builtInRowWithServices() {
  return [](HBXPreviewerToolName, const KLToolServices& services) -> HBXToolCtrlrBase* { return new Tool(services); };
}

// A tool class that only announces on the documents' message hub: it is handed the hub.
template <class Tool>
KLToolFactory::Maker builtInRowWithEmitter() {
  return [](HBXPreviewerToolName, const KLToolServices& services) -> HBXToolCtrlrBase* { return new Tool(services.emitter); };
}

}  // namespace

void KLAddBuiltInTools(QHash<HBXPreviewerToolName, KLToolFactory::Maker>& rows) {
  rows.insert(kHBXPreviewerToolPan2, builtInRow<KLPanToolCtrlr2>());
  rows.insert(kHBXPreviewerToolPanZoom, builtInRow<KLPanZoomToolCtrlr>());
  rows.insert(kHBXPreviewerToolCentering2, builtInRow<KLCenteringToolCtrlr2>());
  rows.insert(kHBXPreviewerToolEyeDropper2, builtInRow<KLEyeDropperToolCtrlr2>());
  rows.insert(kHBXPreviewerToolPan, builtInRow<KLPanToolCtrlr>());
  rows.insert(kHBXPreviewerToolZoom, builtInRow<KLZoomToolCtrlr>());
  rows.insert(kHBXPreviewerToolMaskBrush, builtInRowWithEmitter<KLMaskBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolMaskBrush2, builtInRowWithEmitter<KLMaskBrushToolCtrlr2>());
  rows.insert(kHBXPreviewerToolMaskBug, builtInRowWithServices<KLMaskBugToolCtrlr>());
  rows.insert(kHBXPreviewerToolMaskBug2, builtInRowWithServices<KLMaskBugToolCtrlr2>());
  rows.insert(kHBXPreviewerToolCentering, builtInRow<KLCenteringToolCtrlr>());
  rows.insert(kHBXPreviewerToolCrop, builtInRowWithServices<KLCropToolCtrlr>());
  rows.insert(kHBXPreviewerToolCrop2, builtInRowWithServices<KLCropToolCtrlr2>());
  rows.insert(kHBXPreviewerToolTransform, builtInRowWithEmitter<KLTransformToolCtrlr>());
  // One class behind the retouch brush, the content-aware eraser and the clone stamp: the id
  // says which it is.
  const KLToolFactory::Maker retouch = [](HBXPreviewerToolName id, const KLToolServices& services) -> HBXToolCtrlrBase* {
    return new KLRetouchBrushToolCtrlr(services, id);
  };
  rows.insert(kHBXPreviewerToolRetouchBrush, retouch);
  rows.insert(kHBXPreviewerToolKestinEraser, retouch);
  rows.insert(kHBXPreviewerToolCloneStamp, retouch);
  // The retouch brushes of the core view, whose strokes become retouch bundles.
  rows.insert(kHBXPreviewerToolBlemishBrush2, builtInRowWithServices<KLRetouchToolCtrlrBlemish2>());
  rows.insert(kHBXPreviewerToolCloneStamp2, builtInRowWithServices<KLRetouchToolCtrlrClone2>());
  rows.insert(kHBXPreviewerToolKestinEraser2, builtInRowWithServices<KLRetouchToolCtrlrErase2>());
  // The core view's refine brush adds a refine step to the target adjustment's mask.
  rows.insert(kHBXPreviewerToolRefineBrush2, builtInRowWithServices<KLRefineBrushToolCtrlr2>());
  rows.insert(kHBXPreviewerToolRedEye, builtInRowWithEmitter<KLRedEyeBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolTrim,
              [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* { return new KLTrimToolCtrlr(true); });
  // The masking tools of the Layers module beside the brush and the bug.
  rows.insert(kHBXPreviewerToolBlurBrush, builtInRowWithServices<KLBlurBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolChiselBrush, builtInRowWithServices<KLChiselBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolPolygonalMask, builtInRowWithServices<KLPolygonalMaskToolCtrlr>());
  rows.insert(kHBXPreviewerToolQuickMask, builtInRowWithServices<KLQuickMaskToolCtrlr>());
  rows.insert(kHBXPreviewerToolRefineBrush, builtInRowWithServices<KLRefineBrushToolCtrlr>());
}
