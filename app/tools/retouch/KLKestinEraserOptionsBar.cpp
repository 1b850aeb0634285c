#include "KLKestinEraserOptionsBar.h"

KLKestinEraserOptionsBar::KLKestinEraserOptionsBar(const KLAppContext& context, KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(context, host, kHBXPreviewerToolKestinEraser, 0, parent) {
  setMaximumBrushSize(500);
}
