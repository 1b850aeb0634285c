/*
 * Ties a widget to a configuration item in both directions: the widget's change signal writes the
 * item, and reload sets the widget from the item. The base class keeps the item under its base
 * type, and the subclasses cast it back to the type their own setConfigItem accepted.
 */
#include "KLConfigCtrl.h"

#include <ZRQtBase/ZRConfigItem.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>

KLConfigCtrl::~KLConfigCtrl() { setItem(nullptr); }

void KLConfigCtrl::setItem(ZRConfigItem* item) {
  // The new reference comes before the release, so setting the same item again cannot drop its
  // last reference in between.
  if (item != nullptr) item->AddRef();
  if (mItem != nullptr) mItem->Release();
  mItem = item;
}

void KLConfigCtrlCheckbox::setControl(MavrelCheckBox* control) {
  mControl = control;
  if (control != nullptr) connect(control, &QCheckBox::stateChanged, this, &KLConfigCtrlCheckbox::checkbox_StateChanged);
}

void KLConfigCtrlCheckbox::setConfigItem(ZRConfigItemBool* item) { setItem(item); }

void KLConfigCtrlCheckbox::reload() {
  if (mControl == nullptr || mItem == nullptr) return;
  const bool value = static_cast<ZRConfigItemBool*>(mItem)->value();
  mControl->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void KLConfigCtrlCheckbox::checkbox_StateChanged(int state) {
  // A partially checked state is stored as false.
  if (mItem != nullptr) static_cast<ZRConfigItemBool*>(mItem)->setValue(state == Qt::Checked);
}

void KLConfigCtrlComboBox::setControl(MavrelComboBox* control) {
  mControl = control;
  if (control != nullptr)
    connect(control, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KLConfigCtrlComboBox::currentIndexChanged);
}

void KLConfigCtrlComboBox::setConfigItem(ZRConfigItemInt* item) { setItem(item); }

void KLConfigCtrlComboBox::reload() {
  if (mControl == nullptr || mItem == nullptr) return;
  auto* item = static_cast<ZRConfigItemInt*>(mItem);
  // Filling an empty combo box makes its first row current and signals that. With choices 10, 20,
  // 30 and an item at 20, the slot would write 10 into the item before the loop reached 20.
  const bool wasBlocked = mControl->blockSignals(true);
  mControl->clear();
  // A value that matches no choice shows the first row, while the item keeps its value.
  int selected = 0;
  const QVector<ZRConfigChoice>& choices = item->choices();
  for (int i = 0; i < choices.size(); ++i) {
    // Inserting past the end appends.
    mControl->insertItem(5000, QIcon(), choices[i].displayName, choices[i].value);
    if (choices[i].value == item->value()) selected = i;
  }
  mControl->setCurrentIndex(choices.isEmpty() ? -1 : selected);
  mControl->blockSignals(wasBlocked);
}

void KLConfigCtrlComboBox::currentIndexChanged(int index) {
  // Qt reports index -1 when no row is current, and there is no row data to store then.
  if (mItem == nullptr || mControl == nullptr || index < 0) return;
  static_cast<ZRConfigItemInt*>(mItem)->setValue(mControl->itemData(index, Qt::UserRole).toInt());
}
