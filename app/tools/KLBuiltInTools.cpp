/*
 * Fills the tool factory's table, in which a previewer tool name leads to a function that makes
 * the matching controller. No controller is built while the table is filled: the lambdas capture
 * nothing and do their work when a row is called. A call returns a newly allocated controller as a
 * raw pointer, with no parent passed, so its lifetime is up to the caller.
 */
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

// Adds to the table it is given without clearing it. QHash::insert replaces the value of a key
// already present, so an earlier row under one of these names is lost, and calling this twice
// leaves the same set of keys. The written return type gives the makers of different classes one
// signature.
void KLAddBuiltInTools(QHash<HBXPreviewerToolName, KLToolFactory::Maker>& rows) {
  rows.insert(kHBXPreviewerToolPan2, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPanToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolPanZoom,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPanZoomToolCtrlr(); });
  rows.insert(kHBXPreviewerToolCentering2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLCenteringToolCtrlr2(); });
  // KLEyeDropperToolCtrlr2, like KLPanToolCtrlr2 and KLCenteringToolCtrlr2, has no include under
  // its own name above. Check where such a class is declared before dropping an include that looks
  // unused.
  rows.insert(kHBXPreviewerToolEyeDropper2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLEyeDropperToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolPan, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPanToolCtrlr(); });
  rows.insert(kHBXPreviewerToolZoom, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLZoomToolCtrlr(); });
  rows.insert(kHBXPreviewerToolMaskBrush,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLMaskBrushToolCtrlr(); });
  rows.insert(kHBXPreviewerToolMaskBrush2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLMaskBrushToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolMaskBug,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLMaskBugToolCtrlr(); });
  rows.insert(kHBXPreviewerToolMaskBug2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLMaskBugToolCtrlr2(); });
  // The plain name and the one ending in 2 are separate keys with unrelated rows: this one makes
  // the centering tool of the old preview, kHBXPreviewerToolCentering2 makes
  // KLCenteringToolCtrlr2.
  rows.insert(kHBXPreviewerToolCentering,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLCenteringToolCtrlr(); });
  rows.insert(kHBXPreviewerToolCrop, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLCropToolCtrlr(); });
  rows.insert(kHBXPreviewerToolCrop2, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLCropToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolTransform,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLTransformToolCtrlr(); });
  // This row and the next two share one class, so the id has to be passed on: it is what tells the
  // retouch brush, the eraser and the clone stamp apart. The other makers ignore their argument
  // because the key alone settles the class.
  rows.insert(kHBXPreviewerToolRetouchBrush,
              [](HBXPreviewerToolName id) -> HBXToolCtrlrBase* { return new KLRetouchBrushToolCtrlr(id); });
  rows.insert(kHBXPreviewerToolKestinEraser,
              [](HBXPreviewerToolName id) -> HBXToolCtrlrBase* { return new KLRetouchBrushToolCtrlr(id); });
  rows.insert(kHBXPreviewerToolCloneStamp,
              [](HBXPreviewerToolName id) -> HBXToolCtrlrBase* { return new KLRetouchBrushToolCtrlr(id); });
  // The retouch brushes of the core view, whose strokes become retouch bundles.
  rows.insert(kHBXPreviewerToolBlemishBrush2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRetouchToolCtrlrBlemish2(); });
  // On the core view the clone stamp has a class of its own, so no id is passed, unlike in the row
  // for kHBXPreviewerToolCloneStamp.
  rows.insert(kHBXPreviewerToolCloneStamp2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRetouchToolCtrlrClone2(); });
  rows.insert(kHBXPreviewerToolKestinEraser2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRetouchToolCtrlrErase2(); });
  // The core view's refine brush adds a refine step to the target adjustment's mask.
  rows.insert(kHBXPreviewerToolRefineBrush2,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRefineBrushToolCtrlr2(); });
  rows.insert(kHBXPreviewerToolRedEye,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRedEyeBrushToolCtrlr(); });
  // The flag is fixed here, so a trim tool made through this row gets true.
  rows.insert(kHBXPreviewerToolTrim, [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLTrimToolCtrlr(true); });
  // The masking tools of the Layers module beside the brush and the bug.
  rows.insert(kHBXPreviewerToolBlurBrush,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLBlurBrushToolCtrlr(); });
  rows.insert(kHBXPreviewerToolChiselBrush,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLChiselBrushToolCtrlr(); });
  rows.insert(kHBXPreviewerToolPolygonalMask,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLPolygonalMaskToolCtrlr(); });
  rows.insert(kHBXPreviewerToolQuickMask,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLQuickMaskToolCtrlr(); });
  // Not to be confused with kHBXPreviewerToolRefineBrush2 above, which makes
  // KLRefineBrushToolCtrlr2. Swapping the two keys would still compile, since both makers return
  // the base type.
  rows.insert(kHBXPreviewerToolRefineBrush,
              [](HBXPreviewerToolName) -> HBXToolCtrlrBase* { return new KLRefineBrushToolCtrlr(); });
}
