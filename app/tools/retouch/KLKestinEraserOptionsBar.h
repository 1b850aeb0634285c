// KLKestinEraserOptionsBar: the options bar of the Layers module's content-aware eraser
// ('PTpe'): size and pen pressure only, every size from 1 to 500. Reference counted; main
// thread.
#pragma once

#include "KLRetouchBrushOptionsBar.h"

class KLKestinEraserOptionsBar : public KLRetouchBrushOptionsBar {
  Q_OBJECT

 public:
  KLKestinEraserOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent = nullptr);
};
