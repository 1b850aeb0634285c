#include "KLAppContext.h"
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
#include "KLTransformToolCtrlr.h"
#include "KLTrimToolCtrlr.h"
#include "KLZoomToolCtrlr.h"

namespace {

// The rows: a tool class made from nothing, or from the context of the manager that makes it.
template <class Tool>
KLToolFactory::Maker builtInRow() {
  return [](HBXPreviewerToolName, const KLAppContext&) -> HBXToolCtrlrBase* { return new Tool(); };
}

template <class Tool>
KLToolFactory::Maker builtInRowWithContext() {
  return [](HBXPreviewerToolName, const KLAppContext& context) -> HBXToolCtrlrBase* { return new Tool(context); };
}

// A tool class that only announces on the documents' message hub: it is handed the hub.
template <class Tool>
KLToolFactory::Maker builtInRowWithEmitter() {
  return [](HBXPreviewerToolName, const KLAppContext& context) -> HBXToolCtrlrBase* { return new Tool(context.emitter()); };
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
  rows.insert(kHBXPreviewerToolMaskBug, builtInRowWithContext<KLMaskBugToolCtrlr>());
  rows.insert(kHBXPreviewerToolMaskBug2, builtInRowWithContext<KLMaskBugToolCtrlr2>());
  rows.insert(kHBXPreviewerToolCentering, builtInRow<KLCenteringToolCtrlr>());
  rows.insert(kHBXPreviewerToolCrop, builtInRowWithContext<KLCropToolCtrlr>());
  rows.insert(kHBXPreviewerToolCrop2, builtInRowWithContext<KLCropToolCtrlr2>());
  rows.insert(kHBXPreviewerToolTransform, builtInRowWithEmitter<KLTransformToolCtrlr>());
  // One class behind the retouch brush, the content-aware eraser and the clone stamp: the id
  // says which it is.
  const KLToolFactory::Maker retouch = [](HBXPreviewerToolName id, const KLAppContext& context) -> HBXToolCtrlrBase* {
    return new KLRetouchBrushToolCtrlr(context, id);
  };
  rows.insert(kHBXPreviewerToolRetouchBrush, retouch);
  rows.insert(kHBXPreviewerToolKestinEraser, retouch);
  rows.insert(kHBXPreviewerToolCloneStamp, retouch);
  // The retouch brushes of the core view, whose strokes become retouch bundles.
  rows.insert(kHBXPreviewerToolBlemishBrush2, builtInRowWithContext<KLRetouchToolCtrlrBlemish2>());
  rows.insert(kHBXPreviewerToolCloneStamp2, builtInRowWithContext<KLRetouchToolCtrlrClone2>());
  rows.insert(kHBXPreviewerToolKestinEraser2, builtInRowWithContext<KLRetouchToolCtrlrErase2>());
  // The core view's refine brush adds a refine step to the target adjustment's mask.
  rows.insert(kHBXPreviewerToolRefineBrush2, builtInRowWithContext<KLRefineBrushToolCtrlr2>());
  rows.insert(kHBXPreviewerToolRedEye, builtInRowWithEmitter<KLRedEyeBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolTrim,
              [](HBXPreviewerToolName, const KLAppContext&) -> HBXToolCtrlrBase* { return new KLTrimToolCtrlr(true); });
  // The masking tools of the Layers module beside the brush and the bug.
  rows.insert(kHBXPreviewerToolBlurBrush, builtInRowWithContext<KLBlurBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolChiselBrush, builtInRowWithContext<KLChiselBrushToolCtrlr>());
  rows.insert(kHBXPreviewerToolPolygonalMask, builtInRowWithContext<KLPolygonalMaskToolCtrlr>());
  rows.insert(kHBXPreviewerToolQuickMask, builtInRowWithContext<KLQuickMaskToolCtrlr>());
  rows.insert(kHBXPreviewerToolRefineBrush, builtInRowWithContext<KLRefineBrushToolCtrlr>());
}
