// KLCleanupBrushToolCtrlr: what the two cleanup brushes of the Layers module share (the blur
// brush and the chisel brush): strokes on the target layer's brush mask through the brush
// base and the brush's engine, values kept in the settings (the subclass's keys), tablet
// pressure scaling the size and the amount from 1 up to their values before the stroke,
// and brushing the whole mask in one dab. The framework's opacity is the brush's amount.
// Main thread only.
#pragma once

#include "KLToolServices.h"
#include "KLLayerMaskBrushToolCtrlr.h"

class HBXRoundBrushBase;
class KLCleanupToolsOptionsBar;
class ZRMouse;

class KLCleanupBrushToolCtrlr : public KLLayerMaskBrushToolCtrlr {
  Q_OBJECT

 public:
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  void OverlayMessage(ZRMessageParams* params) override;
  bool ForwardSynchronously() const override { return true; }

  // Held to 1 .. 2500; a change shows on the canvas once the tool is set up and current.
  void SetBrushSize(int32_t size) override;
  int32_t BrushSize() const override { return StoredSize(); }
  void SetBrushSizeWithoutLimits(int32_t size) override;
  void SetFeather(int32_t) override {}
  void SetOpacity(int32_t amount) override { SetStoredAmount(amount); }
  int32_t Opacity() const override { return StoredAmount(); }
  void SetMode(ZRBrushMode mode) override { SetStoredMode(mode); }
  ZRBrushMode Mode() const override { return StoredMode(); }
  // One dab over the whole target layer; the size comes back afterwards on every path.
  int32_t brushEntireMask() override;

  // The options bar: made on first use (the tool keeping the only reference); SetTOB keeps
  // a bar of this tool's kind and lets go of the former one.
  MavrelToolOptionsBar* ToolOptionBar() override;
  void SetTOB(MavrelToolOptionsBar* bar) override;
  void RefreshTOB() override;
  void TOBShowEvent() { RefreshTOB(); }

  void TOBModeChanged(ZRBrushMode mode) { SetStoredMode(mode); }
  void TOBSizeChanged(int32_t size) { SetStoredSize(size); }
  void TOBAmountChanged(int32_t amount) { SetStoredAmount(amount); }

 protected:
  // The engine is handed over (the tool keeps the reference); the tool's settings are asked
  // of `services` (copied).
  KLCleanupBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id, HBXRoundBrushBase* engine);
  ~KLCleanupBrushToolCtrlr() override;

  // The subclass's settings: each setter stores the value and hands it to the brush base
  // or the engine.
  virtual int32_t StoredSize() const = 0;
  virtual void SetStoredSize(int32_t size) = 0;
  virtual ZRBrushMode StoredMode() const = 0;
  virtual void SetStoredMode(ZRBrushMode mode) = 0;
  virtual int32_t StoredAmount() const = 0;
  virtual void SetStoredAmount(int32_t amount) = 0;
  // What Init sets after the base's: the base's own values and the engine's amount.
  virtual void ApplyInitialValues() = 0;
  // A new bar of the tool's kind (+1).
  virtual KLCleanupToolsOptionsBar* CreateOptionsBar() = 0;

  const KLToolServices mServices;
  bool mInitialized = false;
  KLCleanupToolsOptionsBar* mBar = nullptr;  // one reference
};
