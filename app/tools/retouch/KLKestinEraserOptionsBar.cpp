#include "KLKestinEraserOptionsBar.h"

KLKestinEraserOptionsBar::KLKestinEraserOptionsBar(KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(host, kHBXPreviewerToolKestinEraser, 0, parent) {
  setMaximumBrushSize(500);
}
