// KLRetouchToolCtrlrErase2 ('P2pe'): the content-aware eraser of the core view. Each
// stroke fills the painted area from the rest of the photo as one erase bundle of the
// retouch group, computed on the configuration thread behind the progress window.
#pragma once

#include "KLRetouchToolCtrlrBase2.h"

class KLRetouchToolCtrlrErase2 : public KLRetouchToolCtrlrBase2 {
  Q_OBJECT

 public:
  explicit KLRetouchToolCtrlrErase2(const KLToolServices& services, QObject* parent = nullptr);

  int32_t doApply() override;
};
