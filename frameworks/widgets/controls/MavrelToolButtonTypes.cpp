#include <ZRWidgets/MavrelToolButtonTypes.h>

MavrelMoveToolButton::MavrelMoveToolButton(QWidget* parent) : MavrelToolButton(kMoveTool, parent) {}

MavrelCropToolButton::MavrelCropToolButton(QWidget* parent) : MavrelToolButton(kCropTool, parent) {}

MavrelTrimToolButton::MavrelTrimToolButton(QWidget* parent) : MavrelToolButton(kTrimTool, parent) {}

MavrelPanToolButton::MavrelPanToolButton(QWidget* parent) : MavrelToolButton(kPanTool, parent) {}

MavrelZoomToolButton::MavrelZoomToolButton(QWidget* parent) : MavrelToolButton(kZoomTool, parent) {}

MavrelMaskingBrushToolButton::MavrelMaskingBrushToolButton(QWidget* parent) : MavrelToolButton(kMaskingBrushTool, parent) {}

MavrelMaskingBugToolButton::MavrelMaskingBugToolButton(QWidget* parent) : MavrelToolButton(kMaskingBugTool, parent) {}

MavrelQuickMaskToolButton::MavrelQuickMaskToolButton(QWidget* parent) : MavrelToolButton(kQuickMaskTool, parent) {}

MavrelPolygonalMaskToolButton::MavrelPolygonalMaskToolButton(QWidget* parent) : MavrelToolButton(kPolygonalMaskTool, parent) {}

MavrelRefineBrushToolButton::MavrelRefineBrushToolButton(QWidget* parent) : MavrelToolButton(kRefineBrushTool, parent) {}

MavrelBlurBrushToolButton::MavrelBlurBrushToolButton(QWidget* parent) : MavrelToolButton(kBlurBrushTool, parent) {}

MavrelChiselBrushToolButton::MavrelChiselBrushToolButton(QWidget* parent) : MavrelToolButton(kChiselBrushTool, parent) {}

MavrelRetouchToolButton::MavrelRetouchToolButton(QWidget* parent) : MavrelToolButton(kRetouchTool, parent) {}

MavrelCloneStampToolButton::MavrelCloneStampToolButton(QWidget* parent) : MavrelToolButton(kCloneStampTool, parent) {}

MavrelRedEyeToolButton::MavrelRedEyeToolButton(QWidget* parent) : MavrelToolButton(kRedEyeTool, parent) {}

MavrelKestinEraserToolButton::MavrelKestinEraserToolButton(QWidget* parent) : MavrelToolButton(kKestinEraserTool, parent) {}

MavrelCenteringToolButton::MavrelCenteringToolButton(QWidget* parent) : MavrelToolButton(kCenteringTool, parent) {}

MavrelLightSourceCenteringToolButton::MavrelLightSourceCenteringToolButton(QWidget* parent) : MavrelToolButton(kLightSourceCenteringTool, parent) {}

MavrelCameraCenteringToolButton::MavrelCameraCenteringToolButton(QWidget* parent) : MavrelToolButton(kCameraCenteringTool, parent) {}

MavrelDropperToolButton::MavrelDropperToolButton(QWidget* parent) : MavrelToolButton(kDropperTool, parent) {}

MavrelBlendToolButton::MavrelBlendToolButton(QWidget* parent) : MavrelToolButton(kBlendTool, parent) {}

MavrelMaskToolButton::MavrelMaskToolButton(QWidget* parent) : MavrelToolButton(kMaskTool, parent) {}

void MavrelMaskToolButton::resetIcon() { setIcon(QIcon()); }

MavrelResetToolButton::MavrelResetToolButton(QWidget* parent) : MavrelToolButton(kResetTool, parent) {}

MavrelAddToolButton::MavrelAddToolButton(QWidget* parent) : MavrelToolButton(kAddTool, parent) {}

MavrelOverflowToolButton::MavrelOverflowToolButton(QWidget* parent) : MavrelToolButton(kOverflowTool, parent) {}

MavrelAdjustmentBrushToolButton::MavrelAdjustmentBrushToolButton(QWidget* parent) : MavrelToolButton(kAdjustmentBrushTool, parent) {}

MavrelAdjustableGradientToolButton::MavrelAdjustableGradientToolButton(QWidget* parent) : MavrelToolButton(kAdjustableGradientTool, parent) {}
