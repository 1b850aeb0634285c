#include "ZRCoreStackPaneTypeSelector.h"

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <QComboBox>
#include <QSignalBlocker>

ZRCoreStackPaneTypeSelector::ZRCoreStackPaneTypeSelector(ZRCoreStackPane* pane, QComboBox* combo, QVector<Type> types)
    : mPane(pane), mCombo(combo), mTypes(std::move(types)) {}

int ZRCoreStackPaneTypeSelector::typeFromBundle(ZRCoreStackBundle* bundle) const {
  if (!bundle) bundle = mPane->bundle();
  if (!bundle) return 0;
  for (int i = 0; i < mTypes.size(); ++i)
    if (mTypes[i].isEnabled && mTypes[i].isEnabled(bundle)) return i;
  return 0;
}

void ZRCoreStackPaneTypeSelector::showType(int index) {
  if (mCombo) {
    const QSignalBlocker blocker(mCombo);
    mCombo->setCurrentIndex(index);
  }
  if (index < 0 || index >= mTypes.size()) return;
  for (int i = 0; i < mTypes.size(); ++i) {
    QWidget* group = mTypes[i].group;
    // Whether a group is shown is its own flag: the pane itself may not be on screen yet.
    if (i != index && group && !group->isHidden()) group->hide();
  }
  if (QWidget* chosen = mTypes[index].group) {
    if (chosen->isHidden()) chosen->show();
  }
}

void ZRCoreStackPaneTypeSelector::update() { showType(typeFromBundle()); }

void ZRCoreStackPaneTypeSelector::typeChosen(int index) {
  ZRCoreStackBundle* bundle = mPane->bundle();
  const bool made = paneedits::PushLoadFormEdit(mPane, [&] {
    for (int i = 0; i < mTypes.size(); ++i)
      if (mTypes[i].setEnabled) mTypes[i].setEnabled(bundle, i == index);
  });
  if (!made) return;
  mPane->reload();
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}
