/*
 * Passes preset calls on to the pane made last; before the first createWidget they fail just as
 * after its deletion.
 */
#include "KRApplyInterface.h"

#include "KRApplyPane.h"

QWidget* KRApplyInterface::createWidget(QWidget* messageParent) {
  auto* pane = new KRApplyPane(nullptr, messageParent);
  mPane = pane;
  return pane;
}

CFDataRef KRApplyInterface::createDynamicPreset() { return mPane ? mPane->createDynamicPreset() : nullptr; }

int32_t KRApplyInterface::loadDynamicPreset(CFDataRef preset) { return mPane ? mPane->loadDynamicPreset(preset) : -1; }
