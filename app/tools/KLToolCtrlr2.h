// KLToolCtrlr2: the base of the tools of the core view. A tool works through one layer of
// the core view (its tool layer: it draws the tool and receives its input), which the
// subclass makes and Init hands to the document's view controller; the layer's flags are
// the tool's enabled and visible state (KLToolLayerHost). The editing module sets the
// tool's options bar, which the tool orders in and out with itself.
#pragma once

#include "KLToolLayerHost.h"

#include <HBX/HBXToolCtrlrBase.h>

class KLToolCtrlr2 : public KLToolLayerHost<HBXToolCtrlrBase> {
  Q_OBJECT

 public:
  explicit KLToolCtrlr2(QObject* parent = nullptr);
  ~KLToolCtrlr2() override;

  void OrderIn() override;
  void OrderOut() override;

  MavrelToolOptionsBar* optionBar() const { return mOptionBar; }
  // Lent: the editing module keeps the bar and sets null before it goes.
  void setOptionBar(MavrelToolOptionsBar* bar) { mOptionBar = bar; }

 private:
  MavrelToolOptionsBar* mOptionBar = nullptr;  // lent
};
