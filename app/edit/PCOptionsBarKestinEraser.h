// PCOptionsBarKestinEraser: the options bar of the editing module's content-aware eraser
// (tool 16): the retouch brush's bar over row 16 with its size and pen pressure for size
// only (feather and opacity are hidden). The emitter's size announcements move its slider
// only while the eraser is the current tool. Main thread.
#pragma once

#include "PCOptionsBarRetouch.h"

class PCOptionsBarKestinEraser : public PCOptionsBarRetouch {
  Q_OBJECT

 public:
  explicit PCOptionsBarKestinEraser(PCController* controller, QWidget* parent = nullptr);

  void updateToolSizeSlider(int size);

 protected:
  ~PCOptionsBarKestinEraser() override;
};
