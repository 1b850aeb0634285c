/*
 * Passes the tool's ordering in and out on to its lent options bar, if one is set.
 */
#include "KLToolCtrlr2.h"

#include <ZRWidgets/MavrelToolOptionsBar.h>

KLToolCtrlr2::KLToolCtrlr2(QObject* parent) : KLToolLayerHost<HBXToolCtrlrBase>(parent) {}

KLToolCtrlr2::~KLToolCtrlr2() = default;

void KLToolCtrlr2::OrderIn() {
  if (mOptionBar) mOptionBar->orderIn();
}

void KLToolCtrlr2::OrderOut() {
  if (mOptionBar) mOptionBar->orderOut();
}
