/*
 * Fills the preferences dialog's controls from the settings, keeps the user's edits in the
 * controls while the dialog is open, and writes them back on OK. construct() sets ranges and the
 * format map, then initializeControls() takes away what the product does not offer and loads the
 * values. That step also sets mStartInOffered, mUpdateCheckOffered and mFotrelOffered, which
 * accept() consults before writing. accept() checks the machine name first, stores the values,
 * tells the emitter about certain changes and ends with one save. Restoring hidden preset
 * categories does not wait for OK.
 */
#include "KLPreferencesDialog.h"

#include "KLAppWindow.h"
#include "KLConstants.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"

#include <HBX/HBXHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDUndoCmdHideUnhidePresetCategory.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>

#include <QColorDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A null constant becomes an empty string, so callers can compare or pass on the result without a
// check of their own.
QString q(CFStringRef s) { return s != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(s) : QString(); }

// Hides the widget and takes it out of its layout, so it leaves no gap.
void removeWidget(QWidget* widget) {
  if (widget == nullptr) return;
  widget->hide();
  if (QWidget* parent = widget->parentWidget())
    if (QLayout* layout = parent->layout()) layout->removeWidget(widget);
}

// Takes the field's whole row, label included, out of the form. The widgets are hidden but not
// deleted, because accept() still reads some of them, such as mWarnWhenLeavingFilesInLayers. A
// field that is not in the form is left untouched.
void removeFormRow(QFormLayout* form, QWidget* field) {
  int row = -1;
  QFormLayout::ItemRole role;
  form->getWidgetPosition(field, &row, &role);
  if (row < 0) return;
  if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole))
    if (label->widget() != nullptr) label->widget()->hide();
  field->hide();
  // The layout hands back its items; the widgets stay children of the page.
  const QFormLayout::TakeRowResult taken = form->takeRow(row);
  delete taken.labelItem;
  delete taken.fieldItem;
}

// QTabWidget::removeTab() does not delete the page, so the controls on it stay valid.
// onCurrentTabChanged() and accept() rely on that when they touch the plug-ins page of a product
// that does not show it.
void removeTab(QTabWidget* tabs, QWidget* page) {
  const int index = tabs->indexOf(page);
  if (index >= 0) tabs->removeTab(index);
  page->hide();
}

// The installed RGB profiles by display name; the current one by name, ignoring case.
void fillColorProfilePopup(QComboBox* box, const QString& current) {
  box->clear();
  CFArrayRef profiles = nullptr;
  if (ZRColorProfileGetICCProfilesCopy(&profiles) == 0 && profiles != nullptr) {
    for (CFIndex i = 0; i < CFArrayGetCount(profiles); ++i) {
      auto* desc = static_cast<__ZRColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(profiles, i)));
      const QString name = desc != nullptr ? q(ZRColorProfileDescGetDisplayName(desc)) : QString();
      // findText() drops a second profile with the same display name. Its default match respects
      // case, so two names that differ in case are both listed.
      if (name.isEmpty() || name == QLatin1String("ProPhoto(2.2) RGB") || box->findText(name) >= 0) continue;
      box->addItem(name);
    }
  }
  // The array is a copy that belongs to this function. It is released here, outside the block
  // above, so it is also freed when the call returned an error along with an array; CFRelease()
  // must not be given null.
  if (profiles != nullptr) CFRelease(profiles);
  // A stored "srgb" selects an entry named "sRGB". When no entry matches, the box keeps the
  // selection it has, and accept() will store that entry's name.
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemText(i).compare(current, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      return;
    }
  }
}

}  // namespace

KLPreferencesDialog::KLPreferencesDialog(QWidget* parent, const KLAppContext& context)
    : KLPreferencesDialog(parent, context, KLPreferencesEnvironment::standard(context)) {}

// Takes the settings, configuration and account to work with from the environment, which is
// copied, so filling in the account below does not change the caller's. An account made here is
// owned by mOwnFotrel, and mEnv.fotrel merely points to it.
KLPreferencesDialog::KLPreferencesDialog(QWidget* parent, const KLAppContext& context,
                                         const KLPreferencesEnvironment& environment)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mUi(new Ui_KLPreferencesDialog),
      mContext(context),
      mEnv(environment) {
  if (mEnv.fotrel == nullptr) {
    mOwnFotrel = KLFotrelAccount::standard(mContext);
    mEnv.fotrel = mOwnFotrel.get();
  }
  construct();
}

// The generated struct holds plain pointers; the widgets themselves are children of the dialog and
// go with it.
KLPreferencesDialog::~KLPreferencesDialog() { delete mUi; }

void KLPreferencesDialog::construct() {
  mUi->setupUi(this);
  // The order must follow the entries of the background colour list, since initializeControls()
  // pairs them by position. The custom colour has to stay last: indexForColor() returns the last
  // position for a colour it does not find.
  mColors = {QColor(Qt::black), KLConstants::kMavrelDarkGray, KLConstants::kMavrelLightGray, QColor(Qt::white),
             mCustomColor};
  mUi->mLightroomResolutionEditText->setRange(1.0, 30000.0);
  mUi->mLightroomResolutionEditText->setDecimals(2);
  // The wheel neither switches tabs nor changes these lists.
  for (QObject* watched : std::initializer_list<QObject*>{
           mUi->tabWidget->tabBar(), mUi->mPreviewBackgroundColorComboBox, mUi->mScrollingControlsComboBox,
           mUi->mLightroomBitDepthPopup, mUi->mLightroomColorSpacePopup, mUi->mLightroomFileTypePopup})
    watched->installEventFilter(this);
  mUi->mSliderMemory->setRange(20, 80);
  mUi->mSliderVRAM->setRange(10, 80);
  // Connected before the controls are initialized, so removing a tab there already runs the
  // handler if it changes the current page.
  connect(mUi->tabWidget, &QTabWidget::currentChanged, this, &KLPreferencesDialog::onCurrentTabChanged);
  // activated is sent for a choice by the user and not for setCurrentIndex(), so loading the
  // stored colour opens no colour chooser. It is also sent when the custom entry is picked again,
  // which lets the user change that colour.
  connect(mUi->mPreviewBackgroundColorComboBox, QOverload<int>::of(&QComboBox::activated), this,
          &KLPreferencesDialog::onPreviewBackgroundColorActivated);
  initFileFormatMap();
  initializeControls();
  mUi->tabWidget->setCurrentIndex(0);
  QFont small = font();
  // A 13 point font becomes 11 on the Mac and 12 elsewhere. The floor of 1.0 keeps the size
  // positive, as setPointSizeF() requires.
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - (ZRQtSysInfo::isMacPlatform() ? 2.0 : 1.0)));
  for (QWidget* text : std::initializer_list<QWidget*>{mUi->mFilesInfoTextLabel, mUi->mNoteTextLabel,
                                                       mUi->mInformativeText, mUi->mMemCacheLocHelpTextLabel,
                                                       mUi->mWhatIsFotrelText, mUi->mFotrelDowloadText})
    text->setFont(small);
}

// Must run before initializeControls(), which looks up the stored file format in this map through
// formatToIndex(). accept() uses the same map in the other direction.
void KLPreferencesDialog::initFileFormatMap() {
  mFormatMap.insert(kKLPreferenceDlgDocFormatPSD, kZRImageFormatPSD);
  mFormatMap.insert(kKLPreferenceDlgDocFormatTIFF, kZRImageFormatTIFF);
  mFormatMap.insert(kKLPreferenceDlgDocFormatJPEG, kZRImageFormatJPEG);
}

// Decides on the Fotrel tab and the browse cache box together; removeProductDependentControls()
// keeps the answer in mFotrelOffered.
bool KLPreferencesDialog::offersBrowseCache() const {
  return mEnv.config->isProduct(q(kZRProductBrowse)) || mEnv.config->isProduct(q(kZRProductKestinPhotoTessary));
}

// Fits the dialog to the product before any value is loaded. The flags set here keep accept() from
// storing a start module, an update check or Fotrel values that the user was never shown.
void KLPreferencesDialog::removeProductDependentControls() {
  Ui_KLPreferencesDialog& ui = *mUi;
  mStartInOffered = mEnv.config->isProduct(q(kZRProductKestinPhotoTessary));
  if (!mStartInOffered) {
    removeFormRow(ui.generalForm, ui.mRadioKestinLayers);
    removeFormRow(ui.generalForm, ui.mRadioBrowse);
    ui.mStartInLabel->hide();
    ui.generalForm->removeItem(ui.mStartInSpacer);
    // removeItem() takes the spacer out of the form without deleting it, so it is deleted here.
    // The pointer is cleared because the struct outlives the spacer.
    delete ui.mStartInSpacer;
    ui.mStartInSpacer = nullptr;
    removeFormRow(ui.generalForm, ui.mWarnWhenLeavingFilesInLayers);
  }
  // The dialog never edits the language.
  removeFormRow(ui.generalForm, ui.mLanguageComboBox);
  // Without an update check (the system's packages bring updates) the box would do nothing.
  mUpdateCheckOffered = mEnv.config->updateCheckEnabled();
  if (!mUpdateCheckOffered) removeFormRow(ui.generalForm, ui.mCheckForUpdateOnLaunchCheckBox);
  if (mEnv.config->isProduct(q(kZRProductKestinResize))) removeFormRow(ui.generalForm, ui.mUnhidePresetCategories);
  mFotrelOffered = offersBrowseCache();
  if (!mFotrelOffered) {
    removeTab(ui.tabWidget, ui.fotrelTab);
    removeWidget(ui.mBrowseFastCacheBox);
  }
  // The box is taken away in every product, and accept() stores 16-bit processing as on without
  // reading it.
  ui.mProcessIn16BitCheckBox->setChecked(true);
  removeWidget(ui.mProcessIn16BitCheckBox);
  if (!mEnv.config->offersSmartPhotos) removeWidget(ui.groupBoxSmartPhotos);
  if (!mEnv.config->offersHostPlugins) removeTab(ui.tabWidget, ui.pluginsTab);
  if (!mEnv.config->offersCloudServices) removeTab(ui.tabWidget, ui.servicePrefsTab);
}

void KLPreferencesDialog::initializeControls() {
  Ui_KLPreferencesDialog& ui = *mUi;
  KLSettings* settings = mEnv.settings;
  // Has to come first: the steps below depend on the flags it sets and on which controls it has
  // hidden.
  removeProductDependentControls();

  // The entries carry their option number as item data, so the stored value does not depend on the
  // position in the list. A position that gives -1 is skipped, as position 3 is in the browse
  // product.
  for (int position = 0; position < 4; ++position) {
    const int option = indexToScrollingOptions(position);
    const QString text = scrollingOptionsToString(option);
    if (option != -1 && !text.isEmpty()) ui.mScrollingControlsComboBox->addItem(text, option);
  }
  // Kept so that accept() can tell whether the option changed and notify the emitter just in that
  // case.
  mHeldScrollingOption = settings->scrollingControlsOption();
  setPopupCurrentIndexFromItemValue(ui.mScrollingControlsComboBox, mHeldScrollingOption);

  for (int i = 0; i < mColors.size() && i < ui.mPreviewBackgroundColorComboBox->count(); ++i)
    ui.mPreviewBackgroundColorComboBox->setItemData(i, mColors[i]);
  // Holds the stored colour from the start. If the custom entry is selected and the user never
  // opens the chooser, accept() writes this same colour back.
  mPreviewColor = settings->previewBackgroundColor();
  ui.mPreviewBackgroundColorComboBox->setCurrentIndex(indexForColor(mPreviewColor));

  ui.mCheckForUpdateOnLaunchCheckBox->setChecked(settings->checkForUpdatesOnLaunch());
  if (settings->hostPluginID() == q(kZRHBXPluginIDKestinLayers))
    ui.mRadioKestinLayers->setChecked(true);
  else
    ui.mRadioBrowse->setChecked(true);

  // Files tab, from the settings' edit options.
  const KLDocEditOptions& options = settings->mDocEditOptions;
  ui.bitDepthFilesComboBox->addItem(tr("8-bit"), 8);
  ui.bitDepthFilesComboBox->addItem(tr("16-bit"), 16);
  setPopupCurrentIndexFromItemValue(ui.bitDepthFilesComboBox, options.mBitDepth);
  ui.resolutionUnitFilesComboBox->addItem(tr("PPI"), 1);
  ui.resolutionUnitFilesComboBox->addItem(tr("PPC"), 2);
  setPopupCurrentIndexFromItemValue(ui.resolutionUnitFilesComboBox, options.mResolutionUnit);
  // The fallback for accept() when the field's text is not a usable number.
  mHeldResolution = options.mResolution;
  // The range comes before the value: a range set later would clamp the field's own value
  // (not the text shown) and show that instead.
  ui.resolutionFilesLineEdit->setRange(1, 10000);
  ui.resolutionFilesLineEdit->setValueAndBlockSignals(options.mResolution);
  fillColorProfilePopup(ui.colorSpaceFilesComboBox,
                        options.mColorProfile.isEmpty() ? settings->workingColorSpace() : options.mColorProfile);
  ui.fileFormatFilesComboBox->addItem(tr("PSD (Supports Layers)"), kKLPreferenceDlgDocFormatPSD);
  ui.fileFormatFilesComboBox->addItem(tr("TIFF (No Layers)"), kKLPreferenceDlgDocFormatTIFF);
  ui.fileFormatFilesComboBox->addItem(tr("JPEG (No Layers)"), kKLPreferenceDlgDocFormatJPEG);
  setPopupCurrentIndexFromItemValue(ui.fileFormatFilesComboBox, formatToIndex(options.mFileFormat));
  ui.askEachTimeCheckBox->setCheckState(settings->showDocEditOptions() ? Qt::Checked : Qt::Unchecked);

  initializeControlsPlugins();

  // The cast drops any fraction: 45.7 is shown as 45, and OK then stores 45.
  ui.mSliderMemory->setValue(static_cast<int>(static_cast<double>(settings->mZRImageCacheMemoryPercent)));
  ui.mSliderVRAM->setValue(settings->mMaxVRAMUsageHintPercent);

  initializeMemoryCacheControls(settings);
  if (mFotrelOffered) {
    initializeBrowseCacheControls(settings);
    initializeControlsFotrel();
  }
  // isHidden() tells whether the button was hidden explicitly, as it is for the resize product.
  // isVisible() would not do, since it is false for every control until the dialog is shown.
  if (!ui.mUnhidePresetCategories->isHidden())
    connect(ui.mUnhidePresetCategories, &QPushButton::clicked, this,
            &KLPreferencesDialog::onRestoreHiddenPresetCategories);
  ui.mWarnWhenLeavingFilesInLayers->setChecked(settings->mWarnOpenFilesInLayers != 0);

  if (mEnv.config->offersCloudServices) {
    // The setting lists the services to hide, so each box is the reverse of it: a label found in
    // the list leaves its box unchecked.
    const QStringList hidden = settings->getSourcesToHide();
    ui.mDropbox->setChecked(!hidden.contains(KLSourcesModel::kDropboxLabel, Qt::CaseSensitive));
    ui.mGoogleDrive->setChecked(!hidden.contains(KLSourcesModel::kGoogleDriveLabel, Qt::CaseSensitive));
    ui.mOneDrive->setChecked(!hidden.contains(KLSourcesModel::kOneDriveLabel, Qt::CaseSensitive));
  }
  // Called directly because making tab 0 current sends no signal when it is current already, and
  // the page contents would then not be sorted out.
  onCurrentTabChanged(0);
}

// Runs even when the plug-ins tab was removed. accept() reads these controls back in any case, so
// leaving them unfilled would overwrite the stored values with the form's initial state.
void KLPreferencesDialog::initializeControlsPlugins() {
  Ui_KLPreferencesDialog& ui = *mUi;
  KLSettings* settings = mEnv.settings;
  // A stored value that no entry offers shows the setting's default; OK then stores that
  // valid value rather than the stray one (a ConduitPSD of 0 cancels every conduit open).
  const int conduit = settings->conduitPSD();
  // The setting counts from 1 and the list from 0: a stored 3 selects entry 2, and accept() adds
  // the 1 again. A stored 0 selects entry 0 and comes back as 1.
  ui.mComboSavePhotoshopFilesAs->setCurrentIndex(conduit >= 1 && conduit <= 3 ? conduit - 1 : 0);
  ui.mPhotoshopTargetLayerPopup->setCurrentIndex(settings->photoshopTargetLayerDuplicated() ? 1 : 0);
  ui.mPhotoshopLastUsedSettingsCheckBox->setChecked(settings->photoshopStartWithLastUsedSettings());
  const int space = settings->lightroomColorSpace();
  ui.mLightroomColorSpacePopup->setCurrentIndex(space >= 0 && space <= 2 ? space : 1);
  const int type = settings->lightroomFileType();
  ui.mLightroomFileTypePopup->setCurrentIndex(type >= 0 && type <= 3 ? type : 0);
  ui.mLightroomResolutionEditText->setValue(settings->lightroomResolution());
  // Units and bit depth have two entries each, so any value other than 1, or other than 8, selects
  // the second one. accept() then stores 2 or 16.
  ui.mLightroomResolutionPopup->setCurrentIndex(settings->lightroomResolutionUnits() == 1 ? 0 : 1);
  ui.mLightroomBitDepthPopup->setCurrentIndex(settings->lightroomBitDepth() == 8 ? 0 : 1);
  ui.mLightroomStackWithOriginalCheckBox->setChecked(settings->lightroomStackWithOriginal());
  ui.mLightroomUseOriginalCheckBox->setChecked(settings->lightroomUseOriginalSinglePSD());
  ui.saveCorvaneSidecarFiles->setChecked(settings->mWriteNonDestructiveSidecars);
  ui.applyLensCorrectionToRaw->setChecked(settings->mApplyLensCorrectionToRaw);
}

void KLPreferencesDialog::onCurrentTabChanged(int index) {
  // Only the current page's content takes part in layout, so the dialog's size follows it.
  Ui_KLPreferencesDialog& ui = *mUi;
  const struct {
    QWidget* tab;
    QVBoxLayout* layout;
    QWidget* content;
  } pages[] = {{ui.generalTab, ui.generalLayout, ui.generalWidget},
               {ui.filesTab, ui.filesLayout, ui.filesWidget},
               {ui.pluginsTab, ui.pluginsLayout, ui.pluginsWidget},
               {ui.systemTab, ui.systemLayout, ui.systemWidget}};
  // The contents are all taken out first, which does nothing for one that is not in its layout.
  // They remain children of their pages, so the current one can be put back below.
  for (const auto& page : pages) page.layout->removeWidget(page.content);
  // Compares pages rather than indexes, because removed tabs shift the positions of those after
  // them. An index of -1 gives a null page, which matches none.
  QWidget* current = ui.tabWidget->widget(index);
  for (const auto& page : pages)
    if (page.tab == current) page.layout->addWidget(page.content);
}

// Only the custom entry opens the chooser. If it is cancelled, the list stays on that entry and
// mPreviewColor keeps its earlier colour, which is what accept() will store.
void KLPreferencesDialog::onPreviewBackgroundColorActivated(int position) {
  const QColor color = mUi->mPreviewBackgroundColorComboBox->itemData(position).value<QColor>();
  if (color != mCustomColor) return;
  QColorDialog chooser(mPreviewColor, this);
  if (chooser.exec() == QDialog::Accepted) mPreviewColor = chooser.selectedColor();
}

void KLPreferencesDialog::onRestoreHiddenPresetCategories() {
  // Acts at once and outside any undo stack; an empty list means every hidden category.
  ZRNDUndoCmdHideUnhidePresetCategory command(QList<QString>(), false);
  command.redo();
}

bool KLPreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) return true;
  return QDialog::eventFilter(watched, event);
}

// Nothing is written until the machine name has passed; if it fails, the dialog stays open with
// the settings untouched. Old values are compared with new ones so that listeners hear of real
// changes, and each old value must be read before it is overwritten.
void KLPreferencesDialog::accept() {
  if (!validateFotrelMachineName()) return;
  Ui_KLPreferencesDialog& ui = *mUi;
  KLSettings* settings = mEnv.settings;
  KLEmitter* emitter = &mContext.emitter();

  const int scrolling = popupCurrentItemIntValue(ui.mScrollingControlsComboBox);
  settings->setScrollingControlsOption(scrolling);
  if (scrolling != mHeldScrollingOption)
    emitter->emitScrollingControlsOptionChanged(static_cast<KLScrollingControlsOption>(scrolling));

  const QColor before = settings->previewBackgroundColor();
  QColor color = ui.mPreviewBackgroundColorComboBox->currentData().value<QColor>();
  // The custom entry's item data is just a marker, so the colour actually chosen is taken from
  // mPreviewColor.
  if (color == mCustomColor) color = mPreviewColor;
  settings->setPreviewBackgroundColor(color);
  if (color != before) emitter->emitPreviewBackgroundColorChanged(color);

  if (mUpdateCheckOffered) settings->setCheckForUpdatesOnLaunch(ui.mCheckForUpdateOnLaunchCheckBox->isChecked());
  if (mStartInOffered) {
    const QString module = q(ui.mRadioKestinLayers->isChecked() ? kZRHBXPluginIDKestinLayers : kZRHBXPluginIDBrowse);
    // The choice goes to the settings and to the plug-in manager, so that both name the same
    // module.
    settings->setHostPluginID(module);
    mContext.pluginMgr().setHostPlugin(module);
  }

  KLDocEditOptions& options = settings->mDocEditOptions;
  options.mFileFormat = indexToFormat(popupCurrentItemIntValue(ui.fileFormatFilesComboBox));
  options.mBitDepth = popupCurrentItemIntValue(ui.bitDepthFilesComboBox);
  options.mResolutionUnit = popupCurrentItemIntValue(ui.resolutionUnitFilesComboBox);
  // Text that is no number keeps the resolution held before (0 would be stored otherwise).
  bool numeric = false;
  // " 300 " gives 300, while "300.5" does not parse and "0" parses but fails the test for a
  // positive number; the last two keep the held resolution.
  const int resolution = ui.resolutionFilesLineEdit->text().trimmed().toInt(&numeric, 10);
  options.mResolution = numeric && resolution > 0 ? resolution : mHeldResolution;
  options.mColorProfile = ui.colorSpaceFilesComboBox->currentText();

  settings->setShowDocEditOptions(ui.askEachTimeCheckBox->checkState() == Qt::Checked);
  settings->setConduitPSD(ui.mComboSavePhotoshopFilesAs->currentIndex() + 1);
  settings->setPhotoshopTargetLayerDuplicated(ui.mPhotoshopTargetLayerPopup->currentIndex() != 0);
  settings->setPhotoshopStartWithLastUsedSettings(ui.mPhotoshopLastUsedSettingsCheckBox->isChecked());
  settings->setLightroomColorSpace(ui.mLightroomColorSpacePopup->currentIndex());
  settings->setLightroomFileType(ui.mLightroomFileTypePopup->currentIndex());
  // The field allows two decimals but the setting is a whole number: 240.75 is stored as 240.
  settings->setLightroomResolution(static_cast<int>(std::trunc(ui.mLightroomResolutionEditText->value())));
  settings->setLightroomResolutionUnits(ui.mLightroomResolutionPopup->currentIndex() == 0 ? 1 : 2);
  settings->setLightroomBitDepth(ui.mLightroomBitDepthPopup->currentIndex() == 0 ? 8 : 16);
  settings->setLightroomStackWithOriginal(ui.mLightroomStackWithOriginalCheckBox->isChecked());
  settings->setLightroomUseOriginalSinglePSD(ui.mLightroomUseOriginalCheckBox->isChecked());

  settings->mZRImageCacheMemoryPercent = static_cast<double>(ui.mSliderMemory->value());
  // The image library gets the percentage as well as the settings; the VRAM hint below goes to the
  // settings alone.
  ZRImageSetCacheMemPercent(static_cast<double>(ui.mSliderMemory->value()));
  settings->mMaxVRAMUsageHintPercent = ui.mSliderVRAM->value();
  settings->mProcessIn16Bit = true;

  settings->mWarnOpenFilesInLayers = ui.mWarnWhenLeavingFilesInLayers->checkState() == Qt::Checked ? 1 : 0;
  writeCacheValues(settings);

  if (mEnv.config->offersCloudServices) {
    QStringList hidden;
    if (!ui.mDropbox->isChecked()) hidden.append(KLSourcesModel::kDropboxLabel);
    if (!ui.mGoogleDrive->isChecked()) hidden.append(KLSourcesModel::kGoogleDriveLabel);
    if (!ui.mOneDrive->isChecked()) hidden.append(KLSourcesModel::kOneDriveLabel);
    // Read before the new list is stored. The comparison respects order, so a stored list with the
    // same services in another order counts as a change and is announced.
    const QStringList heldBefore = settings->getSourcesToHide();
    settings->setSourcesToHide(hidden);
    if (hidden != heldBefore) emitter->emitfoldersPreferencesChanged();
  }

  const bool lens = ui.applyLensCorrectionToRaw->isChecked();
  // Needs the old setting, so the assignment below must stay after this block. Without a toggle
  // function the code is kZRNotSupportedErr, which is logged; a cancel by the user is not.
  if (lens != static_cast<bool>(settings->mApplyLensCorrectionToRaw)) {
    const int32_t code = mEnv.toggleLensCorrection ? mEnv.toggleLensCorrection(lens) : kZRNotSupportedErr;
    if (code != 0 && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  }
  settings->mApplyLensCorrectionToRaw = lens;

  const bool sidecars = ui.saveCorvaneSidecarFiles->isChecked();
  settings->mWriteNonDestructiveSidecars = sidecars;
  // The call hands over a reference that must be given back with Release(). It may return null,
  // and then just the setting is changed.
  if (ZRNDService* service = mContext.photoSettingsAddRef()) {
    service->setWriteSidecars(sidecars);
    service->Release();
  }
  HBXHost* host = mContext.windowHost();
  if (sidecars && host != nullptr) host->trackFeatureOncePerRun(kZRAnalyticsUsingCorvaneSidecars);

  // Must stay ahead of saveToDisk(), or the Fotrel values would miss this save.
  if (mFotrelOffered) writeFotrelValues(settings);
  // One save once every value is in place: a process that ends right after OK finds all of
  // them in the store.
  settings->saveToDisk();
  QDialog::accept();
}

// Cancelling is held to the same name check as OK, so an invalid machine name keeps the dialog
// open. QDialog also routes Escape and the window's close button through here. Edits in the
// controls are dropped without being stored.
void KLPreferencesDialog::reject() {
  if (!validateFotrelMachineName()) return;
  QDialog::reject();
}

// Positions and option numbers are equal where an option is offered. The browse product has no
// brush size entry, so position 3 gives -1 there and 3 elsewhere.
int KLPreferencesDialog::indexToScrollingOptions(int position) const {
  if (position >= 0 && position <= 2) return position;
  if (position == 3) return mEnv.config->isProduct(q(kZRProductBrowse)) ? -1 : 3;
  return -1;
}

// Searches through indexToScrollingOptions() so that the two directions cannot disagree: option 3
// gives position 3, but -1 in the browse product.
int KLPreferencesDialog::scrollingOptionsToIndex(int option) const {
  for (int position = 0; position < 4; ++position)
    if (indexToScrollingOptions(position) == option) return position;
  return -1;
}

// An unknown option gives an empty string, which initializeControls() takes as a reason to add no
// entry.
QString KLPreferencesDialog::scrollingOptionsToString(int option) {
  switch (option) {
    case 0: return tr("None");
    case 1: return tr("Preview Zoom");
    case 2: return tr("Preview Pan");
    case 3: return tr("Brush Size");
    default: return QString();
  }
}

// A colour that is not in the list, say one the user mixed earlier, gives position 4, the custom
// entry. accept() then finds the marker colour and writes mPreviewColor, so the mixed colour
// survives an OK.
int KLPreferencesDialog::indexForColor(const QColor& color) const {
  for (int i = 0; i < mColors.size(); ++i)
    if (mColors[i] == color) return i;
  return mColors.size() - 1;
}

// Selects the first entry whose item data equals the value, and leaves the selection alone when
// there is none. The check of ok matters for a value of 0: an entry without numeric data also
// converts to 0 and would match by mistake.
void KLPreferencesDialog::setPopupCurrentIndexFromItemValue(QComboBox* box, int value) {
  for (int i = 0; i < box->count(); ++i) {
    bool ok = false;
    if (box->itemData(i, Qt::UserRole).toInt(&ok) == value && ok) {
      box->setCurrentIndex(i);
      return;
    }
  }
}

// Gives 0 when nothing is selected or the entry has no numeric data, so callers cannot tell that
// case from a stored 0.
int KLPreferencesDialog::popupCurrentItemIntValue(QComboBox* box) { return box->currentData(Qt::UserRole).toInt(); }

// Searches the map by value. A stored format other than the three offered is shown as PSD, and OK
// then stores PSD in its place.
KLPreferenceDlgDocFormat KLPreferencesDialog::formatToIndex(ZRImageFormatType format) const {
  for (auto it = mFormatMap.constBegin(); it != mFormatMap.constEnd(); ++it)
    if (it.value() == format) return it.key();
  return kKLPreferenceDlgDocFormatPSD;
}

ZRImageFormatType KLPreferencesDialog::indexToFormat(KLPreferenceDlgDocFormat index) const {
  return mFormatMap.value(index, kZRImageFormatPSD);
}

QString KLPreferencesDialog::getDefaultMemoryCacheLocation() { return tr("(Default Location)"); }
