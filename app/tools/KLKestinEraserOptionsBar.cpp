/*
 * Sets up the retouch brush bar with sizes up to 500.
 */
#include "KLKestinEraserOptionsBar.h"

KLKestinEraserOptionsBar::KLKestinEraserOptionsBar(QWidget* parent)
    : KLRetouchBrushOptionsBar(kHBXPreviewerToolKestinEraser, 0, parent) {
  setMaximumBrushSize(500);
}
