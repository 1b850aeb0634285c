/*
 * Turns one choice of output target into a full set of sharpening settings. The combo box's index
 * selects a row of a constant table, the row is copied into mParameters, and getPreset writes both
 * the index and the row to the preset. Loading a preset reads back its target alone and looks the
 * row up again. Code that moves the combo box itself blocks its signals, so it has to call the
 * change slot afterwards to keep mParameters in step.
 */
#include "KLExportSharpeningPane.h"

#include "KLResizePreset.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Each row reads method, amount, radius, highlight threshold, shadow threshold. Rows stand in the
// order of the combo box's items: index 4, Matte Paper Medium, is an unsharp mask of amount 50,
// radius 2 and thresholds of 20.
const KLExportSharpeningPane::Parameters kTable[9] = {
    {ST_PROGRESSIVE, 15, 0, 0, 0},     {ST_PROGRESSIVE, 25, 0, 0, 0},     {ST_PROGRESSIVE, 40, 0, 0, 0},
    {ST_UNSHARP_MASK, 25, 2, 20, 20},  {ST_UNSHARP_MASK, 50, 2, 20, 20},  {ST_UNSHARP_MASK, 100, 2, 20, 20},
    {ST_PROGRESSIVE, 20, 0, 20, 20},   {ST_PROGRESSIVE, 30, 0, 20, 20},   {ST_PROGRESSIVE, 50, 0, 20, 20},
};

}  // namespace

// On false the caller's parameters stay untouched, so a combo box index of -1 leaves the last
// valid row in mParameters.
bool KLExportSharpeningPane::parametersFor(int target, Parameters& parameters) {
  if (target < 0 || target > 8) return false;
  parameters = kTable[target];
  return true;
}

KLExportSharpeningPane::KLExportSharpeningPane(KLExportResize* step, QWidget* parent, QWidget* dialog)
    : KLExportPane(parent, dialog), mResize(step) {
  setObjectName(QStringLiteral("KLExportSharpeningPane"));
  setWindowTitle(tr("Sharpening"));
  resize(264, 56);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 4, 5, 4);
  auto* row = new QWidget(this);
  auto* form = makeRowForm(row);
  form->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  form->setContentsMargins(0, 0, 6, 0);
  auto* label = new MavrelLabel(row);
  label->setObjectName(QStringLiteral("mSharpeningLabel"));
  label->setText(tr("Sharpen for "));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumSize(78, 22);
  auto* typeWidget = new QWidget(row);
  typeWidget->setObjectName(QStringLiteral("sharpeningTypeWidget"));
  typeWidget->setMinimumSize(160, 22);
  auto* typeRow = new QHBoxLayout(typeWidget);
  typeRow->setContentsMargins(0, 0, 0, 0);
  mTypeComboBox = new MavrelComboBox(typeWidget);
  mTypeComboBox->setObjectName(QStringLiteral("mSharpeningTypeComboBox"));
  // The position of a text here is its row in kTable and the number stored in presets, so
  // reordering the items would change what saved presets mean.
  for (const char* text : {"Screen Low", "Screen Medium", "Screen High", "Matte Paper Low", "Matte Paper Medium",
                           "Matte Paper High", "Glossy Paper Low", "Glossy Paper Medium", "Glossy Paper High"})
    mTypeComboBox->addItem(tr(text));
  typeRow->addWidget(mTypeComboBox);
  typeRow->addStretch(1);
  form->addRow(label, typeWidget);
  layout->addWidget(row);
  mResetButton = addResetRow(layout);
  setTabFocusChildrenOnly(true);
  // Connected after the items are added, because the first item added makes itself current and
  // would signal; onReset below loads row 0 instead.
  connect(mTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportSharpeningPane::onSharpeningAlgoTypeChanged);
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportSharpeningPane::onReset);
  onReset();
}

void KLExportSharpeningPane::onSharpeningAlgoTypeChanged(int value) { parametersFor(value, mParameters); }

void KLExportSharpeningPane::onReset() {
  mTypeComboBox->setCurrentIndexAndBlockSignals(0);
  onSharpeningAlgoTypeChanged(0);
}

void KLExportSharpeningPane::initializeWithPreset(KLResizePreset* preset) {
  if (!preset) return;
  const int target = preset->getSharpeningAlgoType();
  mTypeComboBox->setCurrentIndexAndBlockSignals(target);
  onSharpeningAlgoTypeChanged(target);
}

bool KLExportSharpeningPane::getPreset(KLResizePreset* preset) {
  if (!preset) return false;
  // Only a dynamic value of 0 is raised to 1; another value already in the preset is kept.
  if (preset->getDynamic() == 0) preset->setDynamic(1);
  preset->setSharpeningEnabled(true);
  preset->setSharpeningAlgoType(mTypeComboBox->currentIndex());
  preset->setSharpeningMethod(mParameters.method);
  preset->setSharpeningAmount(mParameters.amount);
  preset->setSharpeningHiliteThreshold(mParameters.hiliteThreshold);
  preset->setSharpeningRadius(mParameters.radius);
  preset->setSharpeningShadowThreshold(mParameters.shadowThreshold);
  return true;
}
