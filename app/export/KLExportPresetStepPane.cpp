/*
 * Fills two dependent combo boxes, category and preset, and turns the chosen pair into the preset
 * of a batch step. initialize() takes the wanted names from the step and loads the categories
 * first, because loadPresets() reads the category from its box. A change of category refills the
 * presets through onCategoryIndexChanged(), and a load ends by copying the chosen preset name to
 * the summary label. Both loaders ask the settings service when there is one, else the module's
 * preset store. On a save, save() notes whether presetCopy() may warn about an empty choice.
 */
#include "KLExportPresetStepPane.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLExportDlg.h"
#include "KLHostConfig.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRWidgetsSort.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QStringList sortedNames(const ZRStringList& names) {
  QStringList list = ZRQtStringUtils::createQStringListFromZRStringList(names);
  NaturalStringSort(list);
  return list;
}

// The index of the last entry equal to `wanted` ignoring case, else 0.
int indexIgnoringCase(const QStringList& list, const QString& wanted) {
  // 0 means a match on the first entry, no match or an empty list, so both callers test for an
  // empty list themselves and use -1 there. With the entries Red, red, Blue and the wanted name
  // RED the loop runs on past entry 0 and gives 1.
  int found = 0;
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].compare(wanted, Qt::CaseInsensitive) == 0) found = i;
  }
  return found;
}

// The settings-service preset types of the editing module's steps (develop and effects are
// one module): its own categories, then the user's. The module looks a step's preset up
// in these when the batch runs (PCPlugin::apply), so the pane offers exactly those.
QStringList serviceTypes() {
  return {ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess), QStringLiteral("User")};
}

}  // namespace

KLExportPresetStepPane::KLExportPresetStepPane(const KLExportServices& services, QWidget* frame, QWidget* dialog,
                                               const QString& formName, const QString& title)
    : KLExportPane(frame, dialog), KLExportPaneStepBase(services) {
  setObjectName(formName);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 4, 5, 4);
  auto* widget = new QWidget(this);
  widget->setObjectName(QStringLiteral("widget"));
  mForm = new QFormLayout(widget);
  mForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  mForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mForm->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  mForm->setHorizontalSpacing(10);
  mForm->setVerticalSpacing(2);
  mForm->setContentsMargins(0, 0, 6, 0);
  mCategoryComboBox = new MavrelComboBox(widget);
  mCategoryComboBox->setObjectName(QStringLiteral("mCategoryComboBox"));
  mCategoryComboBox->setMinimumSize(160, 22);
  mCategoryComboBox->addItem(tr("Category"));
  mPresetComboBox = new MavrelComboBox(widget);
  mPresetComboBox->setObjectName(QStringLiteral("mPresetComboBox"));
  mPresetComboBox->setMinimumSize(160, 22);
  mPresetComboBox->addItem(tr("Preset"));
  mParseOnFirstCheckBox = new MavrelCheckBox(widget);
  mParseOnFirstCheckBox->setObjectName(QStringLiteral("mParseOnFirstCheckBox"));
  mParseOnFirstCheckBox->setText(tr("Pause on First Image"));
  mParseOnFirstCheckBox->setMinimumHeight(22);
  auto* label = new QLabel(widget);
  label->setObjectName(QStringLiteral("label"));
  label->setMinimumSize(78, 22);
  mForm->addRow(label, mCategoryComboBox);
  mForm->addRow(QString(), mPresetComboBox);
  mForm->addRow(QString(), mParseOnFirstCheckBox);
  layout->addWidget(widget);
  auto* resetWidget = new QWidget(this);
  resetWidget->setObjectName(QStringLiteral("resetWidget"));
  auto* resetRow = new QHBoxLayout(resetWidget);
  resetRow->setContentsMargins(0, 0, 0, 0);
  resetRow->addStretch(1);
  mResetButton = new MavrelButton(resetWidget);
  mResetButton->setObjectName(QStringLiteral("mResetButton"));
  mResetButton->setText(tr("Reset"));
  mResetButton->setMinimumHeight(20);
  resetRow->addWidget(mResetButton);
  layout->addWidget(resetWidget);

  setTabFocusChildrenOnly(true);
  // Made before the signals are connected, since both index handlers end in updateSummaryLabel(),
  // which uses the label unchecked.
  mSummaryLabel = createHeaderLabel(frame, QString());
  connect(mCategoryComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportPresetStepPane::onCategoryIndexChanged);
  connect(mPresetComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLExportPresetStepPane::onPresetIndexChanged);
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportPresetStepPane::onReset);
  onReset();
}

int32_t KLExportPresetStepPane::initialize(KLBatchStep* step, HBXApplyInterface* apply) {
  const int32_t result = KLExportPaneStepBase::initialize(step, apply);
  if (result != 0) return result;
  QString category, name;
  if (HBXPreset* preset = step ? step->preset() : nullptr) {
    category = ZRQtStringUtils::createQStringFromZRString(preset->category());
    name = ZRQtStringUtils::createQStringFromZRString(preset->name());
  }
  // Kept besides the check box because showEvent() sets the box from it when the pane appears.
  // Without a step it is false.
  mPauseOnFirst = step && step->editStep() == 1;
  // The order matters: loadCategories() also loads the presets of the category it selects, with no
  // name wanted, and loadPresets() then fills the box again to select the step's preset. A name
  // that is not in its list selects the first entry.
  loadCategories(category);
  loadPresets(name);
  mParseOnFirstCheckBox->setChecked(mPauseOnFirst);
  return 0;
}

void KLExportPresetStepPane::loadCategories(const QString& wanted) {
  QStringList categories;
  if (ZRNDService* service = services().photoSettingsAddRef()) {
    categories = service->categoryNamesOfTypes(serviceTypes());
    NaturalStringSort(categories);
    service->Release();
  } else {
    // Without the service (a host that runs no settings service) the module's preset store.
    categories = sortedNames(presetManager(0).getCategories());
  }
  int index = indexIgnoringCase(categories, wanted);
  {
    const QSignalBlocker blocker(mCategoryComboBox);
    mCategoryComboBox->clear();
    mCategoryComboBox->addItems(categories);
  }
  // A refill leaves the box on its first entry without a signal: the presets follow here.
  if (categories.isEmpty()) index = -1;
  // Either branch leads to onCategoryIndexChanged() once. After the refill the box is at 0, or at
  // -1 when empty. A wanted index of 0 would change nothing and emit nothing, so the handler is
  // called directly; a wanted index of 2 makes setCurrentIndex() emit the signal that calls it.
  if (mCategoryComboBox->currentIndex() == index) {
    onCategoryIndexChanged(index);
  } else {
    mCategoryComboBox->setCurrentIndex(index);
  }
}

void KLExportPresetStepPane::loadPresets(const QString& wanted) {
  {
    const QSignalBlocker blocker(mPresetComboBox);
    mPresetComboBox->clear();
  }
  const QString category = mCategoryComboBox->currentText();
  if (!category.isEmpty()) {
    QStringList presets;
    if (ZRNDService* service = services().photoSettingsAddRef()) {
      presets = service->presetNamesInCategory(serviceTypes(), category);
      NaturalStringSort(presets);
      service->Release();
    } else {
      presets = sortedNames(presetManager(0).getPresets(ZRQtStringUtils::createZRStringFromQString(category)));
    }
    // Signals are held back here too, so onPresetIndexChanged() does not run and the label is
    // updated at the end instead, also when the box stays empty.
    const QSignalBlocker blocker(mPresetComboBox);
    mPresetComboBox->addItems(presets);
    mPresetComboBox->setCurrentIndex(presets.isEmpty() ? -1 : indexIgnoringCase(presets, wanted));
  }
  updateSummaryLabel();
}

void KLExportPresetStepPane::onCategoryIndexChanged(int /*index*/) {
  loadPresets(QString());
  updateSummaryLabel();
}

void KLExportPresetStepPane::onPresetIndexChanged(int /*index*/) { updateSummaryLabel(); }

void KLExportPresetStepPane::updateSummaryLabel() { mSummaryLabel->setText(mPresetComboBox->currentText()); }

QString KLExportPresetStepPane::currentCategory() const { return mCategoryComboBox->currentText(); }

QString KLExportPresetStepPane::currentPreset() const { return mPresetComboBox->currentText(); }

// The new preset carries the two names and the type but none of the settings, and belongs to the
// caller. The result is null when either name is empty; with both empty the message names the
// category.
HBXPreset* KLExportPresetStepPane::presetCopy() {
  const QString category = currentCategory(), name = currentPreset();
  if (!category.isEmpty() && !name.isEmpty()) {
    auto* preset = new HBXPreset();
    preset->setCategory(ZRQtStringUtils::createZRStringFromQString(category));
    preset->setName(ZRQtStringUtils::createZRStringFromQString(name));
    preset->setType(0);
    return preset;
  }
  if (mWarnUser) {
    const QString missing = category.isEmpty() ? tr("category") : tr("preset");
    QWidget* parent = dialog() ? dialog()->parentWidget() : nullptr;
    MavrelMessageBox::warning(parent, services().hostConfig().productName(),
                              tr("A %1 needs to be chosen for the %2 module.").arg(missing, productName()));
  }
  return nullptr;
}

bool KLExportPresetStepPane::save(KLBatchJob* job) {
  // Set before the base class saves, so that a presetCopy() call made during the save finds it.
  // Without a job, or with one that does not run the export, an empty choice gives null and no
  // message.
  mWarnUser = job && job->runExport;
  return KLExportPaneStepBase::save(job);
}

void KLExportPresetStepPane::reset() { onReset(); }

void KLExportPresetStepPane::onReset() {
  // Moving the category to 0 from another entry emits the signal that reloads the presets. At 0
  // already, nothing is emitted, so the preset index is set as well: from category 0 and preset 3,
  // the second line alone brings the preset back to 0.
  mCategoryComboBox->setCurrentIndex(mCategoryComboBox->count() > 0 ? 0 : -1);
  mPresetComboBox->setCurrentIndex(mPresetComboBox->count() > 0 ? 0 : -1);
  mParseOnFirstCheckBox->setChecked(false);
}

// A tick left in a hidden box does not count. isHidden() is asked rather than isVisible(), which
// is also false for a box that merely sits in a closed pane and would lose its tick.
bool KLExportPresetStepPane::editStep() { return !mParseOnFirstCheckBox->isHidden() && mParseOnFirstCheckBox->isChecked(); }

void KLExportPresetStepPane::showEvent(QShowEvent* event) {
  KLExportPane::showEvent(event);
  auto* exportDialog = qobject_cast<KLExportDlg*>(dialog());
  showHideParseOnFirstCheckBox(exportDialog ? exportDialog->showParseOnFirst() : true, mPauseOnFirst);
}

void KLExportPresetStepPane::showHideParseOnFirstCheckBox(bool show, bool checked) {
  // The form's spacings differ across and down, so its spacing() is -1: the pane grows by
  // the box's height less one pixel.
  const int delta = mParseOnFirstCheckBox->height() + mForm->spacing();
  // The height changes only together with the hidden state, so a repeated call with the same
  // `show` does not resize the pane again. A box 22 pixels high adds 21 when it appears and takes
  // 21 away when it goes.
  if (show) {
    if (mParseOnFirstCheckBox->isHidden()) {
      autoResizeHeightIncrement(delta);
      mParseOnFirstCheckBox->show();
      mParseOnFirstCheckBox->setEnabled(true);
    }
    mParseOnFirstCheckBox->setChecked(checked);
  } else if (!mParseOnFirstCheckBox->isHidden()) {
    mParseOnFirstCheckBox->setEnabled(false);
    mParseOnFirstCheckBox->hide();
    autoResizeHeightIncrement(-delta);
  }
}

KLExportEnhancePane::KLExportEnhancePane(const KLExportServices& services, QWidget* frame, QWidget* dialog)
    : KLExportPresetStepPane(services, frame, dialog, QStringLiteral("KLExportEnhancePane"), tr("Enhance")) {}

KLExportEffectsPane::KLExportEffectsPane(const KLExportServices& services, QWidget* frame, QWidget* dialog)
    : KLExportPresetStepPane(services, frame, dialog, QStringLiteral("KLExportEffectsPane"), tr("Effects Preset")) {}
