// KLChiselBrushToolCtrlr ('PTch'): the cleanup brush that erodes ('pOUT') or grows ('ptIN')
// the brush mask's edges with KLChiselBrush. Settings ChiselBrushMode ('pOUT'),
// ChiselBrushSize (20), ChiselBrushAmount (10); the amount 1 .. 100 is the engine's
// 0.1 .. 1.0.
#pragma once

#include "KLCleanupBrushToolCtrlr.h"

class KLChiselBrush;

class KLChiselBrushToolCtrlr : public KLCleanupBrushToolCtrlr {
  Q_OBJECT

 public:
  explicit KLChiselBrushToolCtrlr(const KLToolServices& services);

  void ToggleBrushMode() override;
  void SetChiselBrushSize(int32_t size) { SetStoredSize(size); }
  int32_t ChiselBrushSize() const { return StoredSize(); }
  void SetChiselMode(ZRBrushMode mode) { SetStoredMode(mode); }
  ZRBrushMode ChiselMode() const { return StoredMode(); }
  void SetChiselAmount(int32_t amount) { SetStoredAmount(amount); }
  int32_t ChiselAmount() const { return StoredAmount(); }
  KLChiselBrush* Engine() const;

 protected:
  ~KLChiselBrushToolCtrlr() override = default;
  int32_t StoredSize() const override;
  void SetStoredSize(int32_t size) override;
  ZRBrushMode StoredMode() const override;
  void SetStoredMode(ZRBrushMode mode) override;
  int32_t StoredAmount() const override;
  void SetStoredAmount(int32_t amount) override;
  void ApplyInitialValues() override;
  KLCleanupToolsOptionsBar* CreateOptionsBar() override;
};
