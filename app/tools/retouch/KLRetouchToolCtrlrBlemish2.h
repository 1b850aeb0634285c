// KLRetouchToolCtrlrBlemish2 ('P2bl'): the blemish brush of the core view. Each stroke
// heals the painted area from its surroundings as one blemish bundle of the retouch
// group, with the brush size as the texture size and the opacity as the strength; it is
// computed on the configuration thread behind the progress window.
#pragma once

#include "KLRetouchToolCtrlrBase2.h"

class KLRetouchToolCtrlrBlemish2 : public KLRetouchToolCtrlrBase2 {
  Q_OBJECT

 public:
  explicit KLRetouchToolCtrlrBlemish2(const KLToolServices& services, QObject* parent = nullptr);

  int32_t doApply() override;
};
