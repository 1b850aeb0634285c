/*
 * Builds the widgets of the preferences dialog in code: the window, its six tabs and the OK and
 * Cancel buttons. setupUi creates the controls, names them and stores those the dialog needs later
 * in member pointers; small local helpers cover the repeated steps. Controls are mostly created
 * without a parent and get one when their layout or tab is attached, so Qt deletes them with the
 * dialog. Stored settings are not read here: the dialog's initialize methods fill in values
 * afterwards, which means setupUi has to run before them.
 */
#include "KLPreferencesDialogUi.h"

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Looks texts up under the dialog's own class name, so these strings share one translation context
// with the tr() calls in the dialog's methods.
QString tr(const char* text) { return QCoreApplication::translate("KLPreferencesDialog", text); }

// Sets the object name and hands the widget back with its own type, so that a control can be
// created, named and assigned in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The minimum width lines up the fields of separate forms: rows in different group boxes start at
// the same place as long as they pass the same width.
QLabel* rowLabel(const QString& text, int minimumWidth) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(minimumWidth);
  return label;
}

// A null parent is allowed; the caller must then add the form to another layout, as the Files tab
// does. Fields stay at their size hint instead of growing, which is why many of the boxes below
// set a minimum width.
QFormLayout* formLayout(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return form;
}

// The default width is Qt's largest widget size, in effect no limit.
QLabel* wrapped(QLabel* label, int maximumWidth = QWIDGETSIZE_MAX) {
  label->setWordWrap(true);
  label->setMaximumWidth(maximumWidth);
  return label;
}

// A page of the first four tabs: a vertical layout (top margin 12) holding one content
// widget, which the dialog takes out while another tab is current.
QWidget* page(QTabWidget* tabs, const char* name, const QString& title, QVBoxLayout*& layout, QWidget*& content,
              const char* contentName) {
  // The tab starts without a parent and is taken over by the tab widget in addTab. Layout and
  // content go back through the reference parameters because the dialog needs both to take the
  // content out and put it back.
  auto* tab = named(new QWidget, name);
  layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 12, 0, 0);
  content = named(new QWidget(tab), contentName);
  layout->addWidget(content);
  tabs->addTab(tab, title);
  return tab;
}

}  // namespace

// Call this once on a fresh dialog. A second call would build a second set of widgets and redirect
// the member pointers to it.
void Ui_KLPreferencesDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("KLPreferencesDialog"));
  dialog->resize(572, 499);
  dialog->setSizeGripEnabled(false);
  // Blocks input to the application's other windows while the dialog is open.
  dialog->setWindowModality(Qt::ApplicationModal);
  auto* outer = new QVBoxLayout(dialog);
  // Without margins the tab widget reaches the window's edges; the pages set their own spacing.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  tabWidget = named(new QTabWidget(dialog), "tabWidget");
  tabWidget->setMinimumWidth(560);
  outer->addWidget(tabWidget);
  mButtonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog),
                     "mButtonBox");
  outer->addWidget(mButtonBox);
  // accept and reject are virtual, so although QDialog's members are named here, the buttons reach
  // the overrides in KLPreferencesDialog.
  QObject::connect(mButtonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(mButtonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

  // ---- General ----
  generalTab = page(tabWidget, "generalTab", tr("General"), generalLayout, generalWidget, "generalWidget");
  generalForm = formLayout(generalWidget);
  mScrollingControlsLabel = rowLabel(tr("Scrolling Controls"), 120);
  // This box gets no entries here, and neither do the language box and the Files tab's boxes.
  mScrollingControlsComboBox = named(new MavrelComboBox, "mScrollingControlsComboBox");
  mScrollingControlsComboBox->setMinimumWidth(200);
  generalForm->addRow(mScrollingControlsLabel, mScrollingControlsComboBox);
  mPreviewBackgroundColorLabel = rowLabel(tr("Preview Background Color"), 120);
  mPreviewBackgroundColorComboBox = named(new MavrelComboBox, "mPreviewBackgroundColorComboBox");
  mPreviewBackgroundColorComboBox->setMinimumWidth(200);
  // The entries take positions 0 to 4, with "Custom..." at 4. The dialog's handler for this box
  // receives a position, so reordering the texts would change what each choice means.
  for (const char* text : {"Black", "Dark Gray", "Light Gray", "White", "Custom..."})
    mPreviewBackgroundColorComboBox->addItem(tr(text));
  generalForm->addRow(mPreviewBackgroundColorLabel, mPreviewBackgroundColorComboBox);
  generalForm->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
  mStartInLabel = rowLabel(tr("Start In"), 120);
  mRadioBrowse = named(new QRadioButton(tr("Browse")), "mRadioBrowse");
  mRadioKestinLayers = named(new QRadioButton(tr("Layers")), "mRadioKestinLayers");
  // The group belongs to the dialog because no layout takes ownership of it. It keeps the two
  // choices exclusive without relying on the buttons sharing a parent widget.
  mButtonGroupDefaultModule = named(new QButtonGroup(dialog), "mButtonGroupDefaultModule");
  mButtonGroupDefaultModule->setExclusive(true);
  mButtonGroupDefaultModule->addButton(mRadioBrowse);
  mButtonGroupDefaultModule->addButton(mRadioKestinLayers);
  generalForm->addRow(mStartInLabel, mRadioBrowse);
  // The empty label keeps the second button in the field column, directly below the first.
  generalForm->addRow(QString(), mRadioKestinLayers);
  // Kept in a member, unlike the other spacers on this tab, so that it can still be reached once
  // the form is built. The form owns it after addItem.
  mStartInSpacer = new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
  generalForm->addItem(mStartInSpacer);
  mCheckForUpdateOnLaunchCheckBox =
      named(new MavrelCheckBox(tr("Check for Update on Launch")), "mCheckForUpdateOnLaunchCheckBox");
  generalForm->addRow(QString(), mCheckForUpdateOnLaunchCheckBox);
  mWarnWhenLeavingFilesInLayers =
      named(new MavrelCheckBox(tr("Warn when leaving files in Layers")), "mWarnWhenLeavingFilesInLayers");
  generalForm->addRow(QString(), mWarnWhenLeavingFilesInLayers);
  mLanguageLabel = rowLabel(tr("Language"), 120);
  mLanguageComboBox = named(new MavrelComboBox, "mLanguageComboBox");
  generalForm->addRow(mLanguageLabel, mLanguageComboBox);
  generalForm->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
  mUnhidePresetCategories =
      named(new QPushButton(tr("Restore Hidden Preset Categories")), "mUnhidePresetCategories");
  generalForm->addRow(QString(), mUnhidePresetCategories);

  // ---- Files ----
  filesTab = page(tabWidget, "filesTab", tr("Files"), filesLayout, filesWidget, "filesWidget");
  auto* filesContent = new QVBoxLayout(filesWidget);
  whatToEditGroupBox = named(new QGroupBox(tr("What to Edit")), "whatToEditGroupBox");
  auto* whatToEdit = new QVBoxLayout(whatToEditGroupBox);
  mFilesInfoTextLabel = wrapped(named(new QLabel(tr("These options determine how photos will be saved when you edit them "
                                                    "in Resize or an external editor.  A copy of the original is always "
                                                    "made in this format.  ")),
                                      "mFilesInfoTextLabel"),
                                500);
  whatToEdit->addWidget(mFilesInfoTextLabel);
  // Created without a parent, since the group box already has a vertical layout; addLayout further
  // down attaches it.
  auto* filesForm = formLayout(nullptr);
  fileFormatFilesComboBox = named(new MavrelComboBox, "fileFormatFilesComboBox");
  fileFormatFilesComboBox->setMinimumWidth(316);
  filesForm->addRow(rowLabel(tr("File Format"), 120), fileFormatFilesComboBox);
  colorSpaceFilesComboBox = named(new MavrelComboBox, "colorSpaceFilesComboBox");
  colorSpaceFilesComboBox->setMinimumWidth(316);
  filesForm->addRow(rowLabel(tr("Color Space"), 120), colorSpaceFilesComboBox);
  // Bit depth, resolution and unit share one form row. The stretch at its end keeps them together
  // on the left.
  auto* depthRow = new QHBoxLayout;
  bitDepthFilesComboBox = named(new MavrelComboBox, "bitDepthFilesComboBox");
  bitDepthFilesComboBox->setFixedWidth(75);
  depthRow->addWidget(bitDepthFilesComboBox);
  depthRow->addWidget(new QLabel(tr("Resolution")));
  resolutionFilesLineEdit = named(new MavrelIntLineEditBase, "resolutionFilesLineEdit");
  resolutionFilesLineEdit->setMaximumWidth(65);
  depthRow->addWidget(resolutionFilesLineEdit);
  resolutionUnitFilesComboBox = named(new MavrelComboBox, "resolutionUnitFilesComboBox");
  resolutionUnitFilesComboBox->setMaximumWidth(90);
  depthRow->addWidget(resolutionUnitFilesComboBox);
  depthRow->addStretch();
  filesForm->addRow(rowLabel(tr("Bit Depth"), 120), depthRow);
  askEachTimeCheckBox = named(new MavrelCheckBox(tr("Show these options every time")), "askEachTimeCheckBox");
  filesForm->addRow(QString(), askEachTimeCheckBox);
  whatToEdit->addLayout(filesForm);
  mNoteTextLabel = wrapped(named(new QLabel(tr("Note: When you send a photo to Layers it always saves the results in the "
                                               "layered Photoshop PSD format with Adobe RGB 1998 color space .  If your "
                                               "original is not a PSD, a copy will be made.")),
                                 "mNoteTextLabel"),
                           500);
  whatToEdit->addWidget(mNoteTextLabel);
  filesContent->addWidget(whatToEditGroupBox);
  sideCardGroupBox = named(new QGroupBox(tr("Sidecar Options")), "sideCardGroupBox");
  auto* sidecar = new QVBoxLayout(sideCardGroupBox);
  saveCorvaneSidecarFiles =
      named(new MavrelCheckBox(tr("Save Corvane sidecar files for non-destructive edits and metadata")),
            "saveCorvaneSidecarFiles");
  sidecar->addWidget(saveCorvaneSidecarFiles);
  filesContent->addWidget(sideCardGroupBox);
  // The plain holder widget caps the height of this area, so spare room on the page goes to the
  // group boxes instead.
  auto* lensHolder = new QWidget;
  lensHolder->setMaximumHeight(105);
  auto* lens = new QVBoxLayout(lensHolder);
  applyLensCorrectionToRaw =
      named(new MavrelCheckBox(tr("Apply Lens Correction Automatically to Raw Photos")), "applyLensCorrectionToRaw");
  lens->addWidget(applyLensCorrectionToRaw);
  filesContent->addWidget(lensHolder);

  // ---- Plug-ins ----
  pluginsTab = page(tabWidget, "pluginsTab", tr("Plug-ins"), pluginsLayout, pluginsWidget, "pluginsWidget");
  auto* pluginsContent = new QVBoxLayout(pluginsWidget);
  pluginsContent->setContentsMargins(12, 12, 12, 12);
  groupBoxSmartPhotos = named(new QGroupBox(tr("Smart Photos")), "groupBoxSmartPhotos");
  auto* smart = formLayout(groupBoxSmartPhotos);
  mComboSavePhotoshopFilesAs = named(new MavrelComboBox, "mComboSavePhotoshopFilesAs");
  mComboSavePhotoshopFilesAs->setMinimumWidth(250);
  // Positions 0 to 2 in this order; a new text belongs at the end if the existing positions are to
  // keep their meaning.
  for (const char* text : {"Ask Each Time", "Smart Photo (Re-editable)", "Normal (Max Compatibility)"})
    mComboSavePhotoshopFilesAs->addItem(tr(text));
  smart->addRow(rowLabel(tr("Save Photoshop Files As:"), 152), mComboSavePhotoshopFilesAs);
  mInformativeText = wrapped(named(
      new QLabel(tr("Controls how Photoshop files opened from Lightroom or Aperture are saved.")), "mInformativeText"));
  // The form with a single argument spans both columns, giving the wrapped text the full width of
  // the group.
  smart->addRow(mInformativeText);
  pluginsContent->addWidget(groupBoxSmartPhotos);
  groupBoxPhotoshop = named(new QGroupBox(tr("Photoshop")), "groupBoxPhotoshop");
  auto* photoshop = formLayout(groupBoxPhotoshop);
  mPhotoshopTargetLayerPopup = named(new MavrelComboBox, "mPhotoshopTargetLayerPopup");
  mPhotoshopTargetLayerPopup->setMinimumWidth(250);
  mPhotoshopTargetLayerPopup->addItem(tr("Current Layer"));
  mPhotoshopTargetLayerPopup->addItem(tr("Copy of the Current Layer"));
  photoshop->addRow(rowLabel(tr("Apply Results to"), 152), mPhotoshopTargetLayerPopup);
  mPhotoshopLastUsedSettingsCheckBox =
      named(new MavrelCheckBox(tr("Start with the Last Used Settings")), "mPhotoshopLastUsedSettingsCheckBox");
  photoshop->addRow(QString(), mPhotoshopLastUsedSettingsCheckBox);
  pluginsContent->addWidget(groupBoxPhotoshop);
  groupBoxLightroom = named(new QGroupBox(tr("Lightroom")), "groupBoxLightroom");
  auto* lightroom = formLayout(groupBoxLightroom);
  mLightroomFileTypePopup = named(new MavrelComboBox, "mLightroomFileTypePopup");
  mLightroomFileTypePopup->setMinimumWidth(250);
  // These positions do not follow the KLPreferenceDlgDocFormat values. "Same as Source" sits at 1,
  // so TIFF is at 2 and JPEG at 3, while the enum has TIFF as 1 and JPEG as 2.
  for (const char* text : {"PSD (Supports Layers, Default)", "Same as Source (PSD for Raw)", "TIFF (No Layers)",
                           "JPEG (No Layers)"})
    mLightroomFileTypePopup->addItem(tr(text));
  lightroom->addRow(rowLabel(tr("File Type"), 152), mLightroomFileTypePopup);
  mLightroomColorSpacePopup = named(new MavrelComboBox, "mLightroomColorSpacePopup");
  mLightroomColorSpacePopup->setMinimumWidth(250);
  for (const char* text : {"sRGB", "Adobe RGB 1998", "ProPhotoRGB"}) mLightroomColorSpacePopup->addItem(tr(text));
  lightroom->addRow(rowLabel(tr("Color Space"), 152), mLightroomColorSpacePopup);
  mLightroomBitDepthPopup = named(new MavrelComboBox, "mLightroomBitDepthPopup");
  mLightroomBitDepthPopup->setMinimumWidth(250);
  mLightroomBitDepthPopup->addItem(tr("8-bit"));
  mLightroomBitDepthPopup->addItem(tr("16-bit"));
  lightroom->addRow(rowLabel(tr("Bit Depth"), 152), mLightroomBitDepthPopup);
  // The number and its unit form one field; the stretch keeps the pair at the left instead of
  // spreading it over the row.
  auto* lrResolution = new QHBoxLayout;
  mLightroomResolutionEditText = named(new MavrelDoubleLineEditBase, "mLightroomResolutionEditText");
  mLightroomResolutionEditText->setMaximumWidth(60);
  lrResolution->addWidget(mLightroomResolutionEditText);
  mLightroomResolutionPopup = named(new MavrelComboBox, "mLightroomResolutionPopup");
  mLightroomResolutionPopup->addItem(tr("pixels/inch"));
  mLightroomResolutionPopup->addItem(tr("pixels/cm"));
  lrResolution->addWidget(mLightroomResolutionPopup);
  lrResolution->addStretch();
  lightroom->addRow(rowLabel(tr("Resolution"), 152), lrResolution);
  mLightroomStackWithOriginalCheckBox =
      named(new MavrelCheckBox(tr("Stack with Original")), "mLightroomStackWithOriginalCheckBox");
  lightroom->addRow(QString(), mLightroomStackWithOriginalCheckBox);
  mLightroomUseOriginalCheckBox =
      named(new MavrelCheckBox(tr("Use Original for Single PSDs")), "mLightroomUseOriginalCheckBox");
  lightroom->addRow(QString(), mLightroomUseOriginalCheckBox);
  pluginsContent->addWidget(groupBoxLightroom);

  // ---- System ----
  systemTab = page(tabWidget, "systemTab", tr("System"), systemLayout, systemWidget, "systemWidget");
  // Held in a member, while the content layouts of the Files and Plug-ins tabs are locals, so the
  // groups of this tab can be reached through it after setup.
  systemWidgetLayout = new QVBoxLayout(systemWidget);
  groupBoxMemoryUsage = named(new QGroupBox(tr("Memory Usage")), "groupBoxMemoryUsage");
  // Three columns: caption, slider and percent sign. The check box goes into the middle column, so
  // it lines up with the sliders.
  auto* memory = new QGridLayout(groupBoxMemoryUsage);
  // Neither this slider nor the VRAM one gets a range here, in contrast to the browse-cache slider
  // below.
  mSliderMemory = named(new MavrelHSliderEditWidgetBase, "mSliderMemory");
  memory->addWidget(rowLabel(tr("System Usage:"), 120), 0, 0);
  memory->addWidget(mSliderMemory, 0, 1);
  memory->addWidget(new QLabel(tr("%")), 0, 2);
  mSliderVRAM = named(new MavrelHSliderEditWidgetBase, "mSliderVRAM");
  memory->addWidget(rowLabel(tr("VRAM Usage:"), 120), 1, 0);
  memory->addWidget(mSliderVRAM, 1, 1);
  memory->addWidget(new QLabel(tr("%")), 1, 2);
  mProcessIn16BitCheckBox =
      named(new MavrelCheckBox(tr("Process 8-bit images in 16-bit")), "mProcessIn16BitCheckBox");
  memory->addWidget(mProcessIn16BitCheckBox, 2, 1);
  systemWidgetLayout->addWidget(groupBoxMemoryUsage);

  groupBoxScratchFolderLoc = named(new QGroupBox(tr("Scratch Folder Location")), "groupBoxScratchFolderLoc");
  auto* scratch = new QVBoxLayout(groupBoxScratchFolderLoc);
  scratch->setContentsMargins(12, 12, 0, 12);
  scratch->setSpacing(5);
  auto* scratchRow = new QHBoxLayout;
  mMemCacheLocLabel = named(new MavrelLabel, "mMemCacheLocLabel");
  mMemCacheLocLabel->setMinimumWidth(240);
  // The path takes the row's spare width through this policy and the stretch factor, while the two
  // buttons keep their natural size.
  mMemCacheLocLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  scratchRow->addWidget(mMemCacheLocLabel, 1);
  mChooseMemCacheLocButton = named(new QPushButton(tr("Move...")), "mChooseMemCacheLocButton");
  mResetMemCacheLocButton = named(new QPushButton(tr("Reset")), "mResetMemCacheLocButton");
  scratchRow->addWidget(mChooseMemCacheLocButton);
  scratchRow->addWidget(mResetMemCacheLocButton);
  scratch->addLayout(scratchRow);
  // Starts empty. The dialog fills it with a note when the stored folder is missing or a newly
  // chosen one waits for a restart.
  mMemCacheLocHelpTextLabel = named(new QLabel, "mMemCacheLocHelpTextLabel");
  scratch->addWidget(mMemCacheLocHelpTextLabel);
  systemWidgetLayout->addWidget(groupBoxScratchFolderLoc);

  mBrowseFastCacheBox = named(new QGroupBox(tr("Browse Cache")), "mBrowseFastCacheBox");
  auto* browseCache = new QVBoxLayout(mBrowseFastCacheBox);
  browseCache->setContentsMargins(12, 12, 0, 12);
  browseCache->setSpacing(5);
  auto* sizeGrid = new QGridLayout;
  sizeGrid->setContentsMargins(50, 0, 50, 0);
  sizeGrid->addWidget(new QLabel(tr("     Cache Size:  ")), 0, 0);
  mBrowseDiskCacheHSliderEditWidget = named(new MavrelHSliderEditWidgetBase, "mBrowseDiskCacheHSliderEditWidget");
  // initializeBrowseCacheControls sets the same limits again, and writeCacheValues has 100 as its
  // floor. A new limit has to be entered in all of these places.
  mBrowseDiskCacheHSliderEditWidget->setRange(100, 10000);
  mBrowseDiskCacheHSliderEditWidget->setMinimumSize(160, 22);
  mBrowseDiskCacheHSliderEditWidget->setMaximumHeight(27);
  // The slider widget may have no edit field, so the pointer is tested before use. The minimum
  // width leaves room for five digits such as 10000.
  if (QLineEdit* edit = mBrowseDiskCacheHSliderEditWidget->lineEdit()) edit->setMinimumWidth(48);
  sizeGrid->addWidget(mBrowseDiskCacheHSliderEditWidget, 0, 1);
  sizeGrid->addWidget(new QLabel(tr(" MB")), 0, 2);
  browseCache->addLayout(sizeGrid);
  auto* cacheRow = new QHBoxLayout;
  mBrowseFastCacheLocLabel = named(new MavrelLabel, "mBrowseFastCacheLocLabel");
  mBrowseFastCacheLocLabel->setMinimumWidth(190);
  cacheRow->addWidget(mBrowseFastCacheLocLabel, 1);
  // The texts are the same as in the scratch-folder group, but the buttons behave differently:
  // these act on the cache at once, whereas the scratch folder's wait for OK.
  mEmptyBrowseFastCacheLocButton = named(new QPushButton(tr("Empty")), "mEmptyBrowseFastCacheLocButton");
  mChooseBrowseFastCacheLocButton = named(new QPushButton(tr("Move...")), "mChooseBrowseFastCacheLocButton");
  mResetBrowseFastCacheLocButton = named(new QPushButton(tr("Reset")), "mResetBrowseFastCacheLocButton");
  cacheRow->addWidget(mEmptyBrowseFastCacheLocButton);
  cacheRow->addWidget(mChooseBrowseFastCacheLocButton);
  cacheRow->addWidget(mResetBrowseFastCacheLocButton);
  browseCache->addLayout(cacheRow);
  systemWidgetLayout->addWidget(mBrowseFastCacheBox);
  // Takes up the remaining height, so the groups stay at the top, also when one of them is hidden.
  systemWidgetLayout->addStretch();

  // ---- Services ----
  servicePrefsTab = named(new QWidget, "servicePrefsTab");
  auto* services = formLayout(servicePrefsTab);
  // The three check boxes go into the form as one field, so the caption stands once beside the
  // whole column.
  auto* boxes = new QVBoxLayout;
  mDropbox = named(new MavrelCheckBox(tr("Dropbox")), "mDropbox");
  mGoogleDrive = named(new MavrelCheckBox(tr("Google Drive")), "mGoogleDrive");
  mOneDrive = named(new MavrelCheckBox(tr("Microsoft OneDrive")), "mOneDrive");
  boxes->addWidget(mDropbox);
  boxes->addWidget(mGoogleDrive);
  boxes->addWidget(mOneDrive);
  services->addRow(rowLabel(tr("Services in Sources:"), 120), boxes);
  label_explain = wrapped(named(
      new QLabel(tr("These internet storage services will be displayed in the Sources in Browse and Layers.")),
      "label_explain"));
  services->addRow(QString(), label_explain);
  tabWidget->addTab(servicePrefsTab, tr("Services"));

  // ---- Companion service ----
  fotrelTab = named(new QWidget, "fotrelTab");
  auto* fotrelOuter = new QVBoxLayout(fotrelTab);
  fotrelWidget = named(new QWidget, "fotrelWidget");
  fotrelOuter->addWidget(fotrelWidget);
  auto* fotrel = new QVBoxLayout(fotrelWidget);
  fotrel->setContentsMargins(0, 12, 0, 0);
  label_11 = named(new QLabel(tr("Online Storage Service")), "label_11");
  fotrel->addWidget(label_11);
  auto* serviceRow = new QFormLayout;
  // Left empty here; initializeControlsFotrel has the account fill it. onSignIn expects the
  // service type as a number in the data of each entry.
  comboService = named(new QComboBox, "comboService");
  comboService->setMinimumWidth(120);
  auto* buttons = new QHBoxLayout;
  // The text is a starting value: setupFotrelControls changes it to "Change Account" when an
  // account is signed in.
  btnSignIn = named(new QPushButton(tr("Sign In")), "btnSignIn");
  btnReset = named(new QPushButton(tr("Reset Fotrel")), "btnReset");
  buttons->addWidget(btnSignIn);
  buttons->addWidget(btnReset);
  buttons->addStretch();
  // The service box takes the place of the row's label, which puts the buttons right beside it.
  serviceRow->addRow(comboService, buttons);
  fotrel->addLayout(serviceRow);
  labelSignInMessage = named(new QLabel, "labelSignInMessage");
  fotrel->addWidget(labelSignInMessage);
  auto* fotrelForm = new QFormLayout;
  label_12 = named(rowLabel(tr("Image Size"), 120), "label_12");
  comboImageSize = named(new QComboBox, "comboImageSize");
  // The order matters: writeFotrelValues stores "2X" for position 1 and "Standard" for anything
  // else.
  comboImageSize->addItem(tr("Standard"));
  comboImageSize->addItem(tr("2X"));
  fotrelForm->addRow(label_12, comboImageSize);
  // Caption and field are both members because setupFotrelControls hides and shows them together.
  labelComputerName = named(rowLabel(tr("Computer Name"), 120), "labelComputerName");
  editComputerName = named(new QLineEdit, "editComputerName");
  fotrelForm->addRow(labelComputerName, editComputerName);
  fotrel->addLayout(fotrelForm);
  whatIsFotrelGroupBox = named(new QGroupBox(tr("What is Fotrel ?")), "whatIsFotrelGroupBox");
  auto* what = new QVBoxLayout(whatIsFotrelGroupBox);
  what->setContentsMargins(16, 16, 16, 16);
  mWhatIsFotrelText = wrapped(named(
      // This suite publishes to a local folder only: the page promises no hosted drive and
      // no phone app it does not offer.
      new QLabel(tr("Fotrel publishes your albums from your computer to a folder you choose, for example one that "
                    "a file sharing service keeps in step with your other devices. Sign In chooses the folder.")),
      "mWhatIsFotrelText"));
  // The text can be neither selected nor clicked.
  mWhatIsFotrelText->setTextInteractionFlags(Qt::NoTextInteraction);
  what->addWidget(mWhatIsFotrelText);
  fotrel->addWidget(whatIsFotrelGroupBox);
  fotrel->addStretch();
  mFotrelDowloadText = wrapped(named(new QLabel, "mFotrelDowloadText"));
  mFotrelDowloadText->setText(tr("Published photos are written to that folder and can be viewed from there."));
  fotrel->addWidget(mFotrelDowloadText);
  // selectFotrelTab looks for this title and compares it with YSCtrlr::kPublishServiceName, so the
  // two have to agree for the tab to be found.
  tabWidget->addTab(fotrelTab, tr("Fotrel"));

  // Sets the window title alone. The other texts were translated when their widgets were created,
  // so calling retranslateUi again would not refresh them.
  retranslateUi(dialog);
  // Position 1 is the Files tab, as General is 0. This comes last because a tab must have been
  // added before it can be made current.
  tabWidget->setCurrentIndex(1);
}

// The dialog's warnings use the window title as their own, so this text appears on those boxes as
// well.
void Ui_KLPreferencesDialog::retranslateUi(QDialog* dialog) { dialog->setWindowTitle(tr("Preferences")); }
