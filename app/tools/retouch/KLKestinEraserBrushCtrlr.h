// KLKestinEraserBrushCtrlr: the content-aware eraser of the Layers module: a blemish-brush
// stroke whose covered part is filled from its surroundings (inpainting) on a worker thread
// behind the progress window ("Erasing Object..."). No feather; sizes 1 .. 500. Its steps
// are "Blemish Brush" steps like the blemish brush's. Main thread only.
#pragma once

#include "KLBlemishBrushToolCtrlr.h"

class KLKestinEraserBrushCtrlr : public KLBlemishBrushToolCtrlr {
  Q_OBJECT

 public:
  explicit KLKestinEraserBrushCtrlr(const KLToolServices& services, QObject* parent = nullptr);
  ~KLKestinEraserBrushCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void SetBrushSize(int32_t size) override;
  // The eraser has no feather.
  void SetFeather(int32_t feather) override { (void)feather; }
  int32_t ApplyBlemishBrush(__ZRImage*& before, __ZRImage*& after) override;

  bool mouseDown() const { return mMouseDown; }
  void setMouseDown(bool down) { mMouseDown = down; }

 private:
  bool mMouseDown = false;
};
