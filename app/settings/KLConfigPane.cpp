/*
 * Turns the items of a bundle into form rows, each with a label, a control and a binding between
 * control and item. The bindings are reloaded together once all rows stand, and that is when the
 * controls first show the items' values. The labels are also kept in a list, so that the dialog
 * can measure them across panes and then set one common width.
 */
#include "KLConfigPane.h"

#include "KLConfigCtrl.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRConfigBundle.h>
#include <ZRQtBase/ZRConfigItem.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>

#include <algorithm>

namespace {

// Every row is one height, label and control alike, so that a label's text and its control
// share a centre line; with the spacing and margins a pane of n rows is 20 + 28 n high.
constexpr int kRowHeight = 24;
constexpr int kRowSpacing = 4;
constexpr int kMargin = 12;

}  // namespace

KLConfigPane::KLConfigPane(QWidget* parent) : MavrelPaneControlsWidget(parent), mLayout(new QFormLayout(this)) {
  mLayout->setObjectName(QStringLiteral("formLayout"));
  mLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  mLayout->setVerticalSpacing(kRowSpacing);
  mLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

int KLConfigPane::labelColumnWidth() const {
  int width = 0;
  // The size hint is what the label's text needs, so the answer is usable before the pane is laid
  // out or shown. A pane without rows answers 0.
  for (const QWidget* label : mLabels) width = std::max(width, label->sizeHint().width());
  return width;
}

void KLConfigPane::setLabelColumnWidth(int width) {
  for (QWidget* label : mLabels) label->setMinimumWidth(width);
}

int32_t KLConfigPane::initialize(ZRConfigBundle* bundle) {
  // A null bundle gives 1005 and leaves the pane as it was constructed.
  if (bundle == nullptr) return 1005;
  for (int32_t i = 0; i < bundle->itemCount(); ++i) {
    ZRConfigItem* item = bundle->itemAtIndex(i);
    auto* label = new MavrelLabel(item->displayName(), this);
    label->setObjectName(QStringLiteral("label") + item->name());
    label->setFixedHeight(kRowHeight);
    if (item->valueType() == ZRConfigItem::kValueTypeInt) {
      auto* combo = new MavrelComboBox(this);
      combo->setObjectName(QStringLiteral("checkbox") + item->name());
      combo->setFixedHeight(kRowHeight);
      auto* binding = new KLConfigCtrlComboBox(this);
      binding->setControl(combo);
      // The cast is unchecked and relies on the value type tested above.
      binding->setConfigItem(static_cast<ZRConfigItemInt*>(item));
      mBindings.insert(combo, binding);
      mLayout->addRow(label, combo);
      mLabels.append(label);
    } else if (item->valueType() == ZRConfigItem::kValueTypeBool) {
      auto* check = new MavrelCheckBox(this);
      check->setObjectName(QStringLiteral("checkbox") + item->name());
      check->setFixedHeight(kRowHeight);
      auto* binding = new KLConfigCtrlCheckbox(this);
      binding->setControl(check);
      binding->setConfigItem(static_cast<ZRConfigItemBool*>(item));
      mBindings.insert(check, binding);
      mLayout->addRow(label, check);
      mLabels.append(label);
    } else {
      // The label is already a child of the pane but stands in no row; left alive, it would show
      // outside the layout.
      delete label;
      ZR_LOG_EVENT(1029);
      return 1029;
    }
  }
  for (KLConfigCtrl* binding : mBindings) binding->reload();
  setWindowTitle(bundle->displayName());
  // This repeats the row constants as numbers and must change with them. Three rows take 3 * 24
  // for the rows, 2 * 4 between them and 2 * 12 for the margins, which is 104, or 20 + 28 * 3.
  const int height = 20 + 28 * bundle->itemCount();
  setMinimumHeight(height);
  setMaximumHeight(height);
  return 0;
}
