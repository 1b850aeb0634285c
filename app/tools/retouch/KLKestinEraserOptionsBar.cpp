/*
 * Sets up the shared retouch bar for the eraser, with the tool's 500 limit.
 */
#include "KLKestinEraserOptionsBar.h"

KLKestinEraserOptionsBar::KLKestinEraserOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(services, host, kHBXPreviewerToolKestinEraser, 0, parent) {
  setMaximumBrushSize(500);
}
