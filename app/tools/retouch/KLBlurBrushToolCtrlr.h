// KLBlurBrushToolCtrlr ('PTbl'): the cleanup brush that softens the brush mask's edges with
// KLBlurBrush. Settings BlurBrushMode ('eras'), BlurBrushSize (50), BlurBrushAmount (30);
// the amount 1 .. 100 is the engine's 0.01 .. 1.0.
#pragma once

#include "KLCleanupBrushToolCtrlr.h"

class KLBlurBrush;

class KLBlurBrushToolCtrlr : public KLCleanupBrushToolCtrlr {
  Q_OBJECT

 public:
  explicit KLBlurBrushToolCtrlr(const KLToolServices& services);

  void SetBlurBrushSize(int32_t size) { SetStoredSize(size); }
  int32_t BlurBrushSize() const { return StoredSize(); }
  void SetBlurBrushMode(ZRBrushMode mode) { SetStoredMode(mode); }
  ZRBrushMode BlurBrushMode() const { return StoredMode(); }
  void SetBlurAmount(int32_t amount) { SetStoredAmount(amount); }
  int32_t BlurAmount() const { return StoredAmount(); }
  KLBlurBrush* Engine() const;

 protected:
  ~KLBlurBrushToolCtrlr() override = default;
  int32_t StoredSize() const override;
  void SetStoredSize(int32_t size) override;
  ZRBrushMode StoredMode() const override;
  void SetStoredMode(ZRBrushMode mode) override;
  int32_t StoredAmount() const override;
  void SetStoredAmount(int32_t amount) override;
  void ApplyInitialValues() override;
  KLCleanupToolsOptionsBar* CreateOptionsBar() override;
};
