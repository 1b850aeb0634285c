// KLRefineBrushToolCtrlr ('PTfi'): the refine brush of the Layers module. The user paints
// over a difficult edge of the target layer's brush mask; when the stroke ends the painted
// area is refined into a soft matte from the layer's pixels (the document's
// refineMaskWithBrushStroke), optionally cleaning the layer's colours along the edge, and
// one RefineBrushCommand is pushed. A refinement that fails leaves the mask and the layer
// as they were and pushes nothing. Values live in the settings (RefineBrushSize,
// RefineBrushMode, PressureControlsRefineBrushSize, RefineBrushUsesColorDecontamination);
// the mode is 'pOUT' after Init. Main thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXBrushOverlayToolCtrlr.h>

class KLRefineBrushOptionsBar;

class KLRefineBrushToolCtrlr : public HBXBrushOverlayToolCtrlr {
  Q_OBJECT

 public:
  // The tool's settings are asked of the tools' `services` (copied).
  explicit KLRefineBrushToolCtrlr(const KLToolServices& services);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void ResetState() override { SetTargetImageLayerID(-1); }
  void OrderIn() override;
  void SetBrushSize(int32_t size) override;
  int32_t BrushSize() const override;
  void SetFeather(int32_t) override {}
  void ToggleBrushMode() override;
  void SetBrushMode(ZRBrushMode mode) override;
  QUndoCommand* HandleUndoRedo() override;
  int32_t StartBrushOverlayStroke(ZRPoint point, int flags) override;
  int32_t EndBrushOverlayStroke() override;
  void UpdateUndoRedo() override;

  void SetBrushSizeWacomState(bool on);
  bool BrushSizeWacomState() const;
  void SetUseColorDecontaminationState(bool on);
  bool UseColorDecontaminationState() const;
  // The options bar: made on first use (the tool keeping the only reference); SetTOB keeps a
  // refine bar and lets go of the former one.
  MavrelToolOptionsBar* ToolOptionBar() override;
  void SetTOB(MavrelToolOptionsBar* bar) override;
  void RefreshTOB() override;
  void TOBShowEvent() { RefreshTOB(); }
  void TOBModeChanged(ZRBrushMode mode) { SetBrushMode(mode); }
  void TOBSizeChanged(int32_t size) { SetBrushSize(size); }
  void TOBBrushSizeWacomStateChanged(bool on) { SetBrushSizeWacomState(on); }
  // Cleaning colours of a smart layer needs it simplified first: the user is asked, and a
  // refusal leaves the switch off.
  void TOBUseColorDecontaminationStateChanged(bool on);

  // The engine's mode flag of a brush mode: 1 add, 2 remove, 0 otherwise.
  static uint32_t ModeFlag(ZRBrushMode mode);

 protected:
  ~KLRefineBrushToolCtrlr() override;

 private:
  int32_t TargetLayer() const;

  const KLToolServices mServices;
  KLRefineBrushOptionsBar* mBar = nullptr;  // one reference
};
