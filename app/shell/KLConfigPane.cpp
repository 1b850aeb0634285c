/*
 * Builds a form from a configuration bundle: each item becomes a row with a label and a control,
 * and a binding object ties that control to the item. Rows and bindings are made first, then the
 * bindings are reloaded in one pass, and last the title and height are set from the bundle.
 */
#include "KLConfigPane.h"

#include "KLConfigCtrl.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRConfigBundle.h>
#include <ZRQtCore/ZRConfigItem.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>

KLConfigPane::KLConfigPane(QWidget* parent) : MavrelPaneControlsWidget(parent), mLayout(new QFormLayout(this)) {
  mLayout->setObjectName(QStringLiteral("formLayout"));
}

int32_t KLConfigPane::initialize(ZRConfigBundle* bundle) {
  if (bundle == nullptr) return 1005;
  for (int32_t i = 0; i < bundle->itemCount(); ++i) {
    ZRConfigItem* item = bundle->itemAtIndex(i);
    auto* label = new MavrelLabel(item->displayName(), this);
    label->setObjectName(QStringLiteral("label") + item->name());
    // The value type picks the control and also justifies the unchecked static_cast to the item
    // class, so another type needs its own branch here.
    if (item->valueType() == ZRConfigItem::kValueTypeInt) {
      auto* combo = new MavrelComboBox(this);
      combo->setObjectName(QStringLiteral("checkbox") + item->name());
      auto* binding = new KLConfigCtrlComboBox(this);
      binding->setControl(combo);
      binding->setConfigItem(static_cast<ZRConfigItemInt*>(item));
      mBindings.insert(combo, binding);
      mLayout->addRow(label, combo);
    } else if (item->valueType() == ZRConfigItem::kValueTypeBool) {
      auto* check = new MavrelCheckBox(this);
      check->setObjectName(QStringLiteral("checkbox") + item->name());
      auto* binding = new KLConfigCtrlCheckbox(this);
      binding->setControl(check);
      binding->setConfigItem(static_cast<ZRConfigItemBool*>(item));
      mBindings.insert(check, binding);
      mLayout->addRow(label, check);
    } else {
      // The label has no row yet, but it is already a child of the pane and would stay there as a
      // stray widget.
      delete label;
      ZR_LOG_EVENT(1029);
      return 1029;
    }
  }
  for (KLConfigCtrl* binding : mBindings) binding->reload();
  setWindowTitle(bundle->displayName());
  // 20 pixels plus 28 a row: three items give 20 + 84 = 104. Equal minimum and maximum fix the
  // height.
  const int height = 20 + 28 * bundle->itemCount();
  setMinimumHeight(height);
  setMaximumHeight(height);
  return 0;
}
