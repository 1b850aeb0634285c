// KLCloneStampOptionsBar: the options bar of the Layers module's clone stamp ('PTcs'):
// the retouch brush's bar for the clone stamp and its opacity (its brush host's
// slot 2). Reference counted; main thread.
#pragma once

#include "KLRetouchBrushOptionsBar.h"

class KLCloneStampOptionsBar : public KLRetouchBrushOptionsBar {
  Q_OBJECT

 public:
  KLCloneStampOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent = nullptr);
};
