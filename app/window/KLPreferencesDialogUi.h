// The form of the preferences dialog: its six tabs and every control, with the object
// names, texts and sizes the rest of the product (and its tests) find them by. Built in
// code; the dialog fills and reads the controls (KLPreferencesDialog).
#pragma once

// Forward declarations are enough here because the struct holds nothing but pointers; a file that
// calls a member of a control must include that control's own header.
class MavrelCheckBox;
class MavrelComboBox;
class MavrelDoubleLineEditBase;
class MavrelHSliderEditWidgetBase;
class MavrelIntLineEditBase;
class MavrelLabel;
class QButtonGroup;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class QFormLayout;

// Each pointer starts null, so a control may be used only once it has been assigned. The struct
// has no destructor: destroying it frees no widget, and a copy points at the same widgets as the
// original.
struct Ui_KLPreferencesDialog {
  void setupUi(QDialog* dialog);
  // By the Qt form convention this sets texts on controls that already exist, so it runs after
  // setupUi and can run again when the language changes, without rebuilding anything.
  void retranslateUi(QDialog* dialog);

  // The struct does not record the order of the tabs; QTabWidget::indexOf with a page pointer
  // gives its position.
  QTabWidget* tabWidget = nullptr;
  // A QDialogButtonBox closes nothing by itself: its accepted and rejected signals have to be
  // connected to take effect.
  QDialogButtonBox* mButtonBox = nullptr;

  // General.
  QWidget* generalTab = nullptr;
  QVBoxLayout* generalLayout = nullptr;
  QWidget* generalWidget = nullptr;
  QFormLayout* generalForm = nullptr;
  QLabel* mScrollingControlsLabel = nullptr;
  MavrelComboBox* mScrollingControlsComboBox = nullptr;
  QLabel* mPreviewBackgroundColorLabel = nullptr;
  MavrelComboBox* mPreviewBackgroundColorComboBox = nullptr;
  QLabel* mStartInLabel = nullptr;
  QRadioButton* mRadioBrowse = nullptr;
  QRadioButton* mRadioKestinLayers = nullptr;
  // Not a widget: it takes no place in a layout and does not own its buttons. A QButtonGroup is
  // exclusive by default, so checking one of its buttons unchecks the others.
  QButtonGroup* mButtonGroupDefaultModule = nullptr;
  // A QSpacerItem is neither a QObject nor a QWidget, so findChild cannot reach it. A layout it
  // has been added to deletes it.
  QSpacerItem* mStartInSpacer = nullptr;
  MavrelCheckBox* mCheckForUpdateOnLaunchCheckBox = nullptr;
  MavrelCheckBox* mWarnWhenLeavingFilesInLayers = nullptr;
  QLabel* mLanguageLabel = nullptr;
  MavrelComboBox* mLanguageComboBox = nullptr;
  QPushButton* mUnhidePresetCategories = nullptr;

  // Files.
  QWidget* filesTab = nullptr;
  QVBoxLayout* filesLayout = nullptr;
  QWidget* filesWidget = nullptr;
  QGroupBox* whatToEditGroupBox = nullptr;
  QLabel* mFilesInfoTextLabel = nullptr;
  MavrelComboBox* fileFormatFilesComboBox = nullptr;
  MavrelComboBox* colorSpaceFilesComboBox = nullptr;
  MavrelComboBox* bitDepthFilesComboBox = nullptr;
  // Uses the Int edit class, while mLightroomResolutionEditText uses the Double one: code shared
  // by the two resolution fields has to handle both types.
  MavrelIntLineEditBase* resolutionFilesLineEdit = nullptr;
  MavrelComboBox* resolutionUnitFilesComboBox = nullptr;
  MavrelCheckBox* askEachTimeCheckBox = nullptr;
  QLabel* mNoteTextLabel = nullptr;
  QGroupBox* sideCardGroupBox = nullptr;
  MavrelCheckBox* saveCorvaneSidecarFiles = nullptr;
  MavrelCheckBox* applyLensCorrectionToRaw = nullptr;

  // Plug-ins.
  QWidget* pluginsTab = nullptr;
  QVBoxLayout* pluginsLayout = nullptr;
  QWidget* pluginsWidget = nullptr;
  QGroupBox* groupBoxSmartPhotos = nullptr;
  MavrelComboBox* mComboSavePhotoshopFilesAs = nullptr;
  QLabel* mInformativeText = nullptr;
  QGroupBox* groupBoxPhotoshop = nullptr;
  MavrelComboBox* mPhotoshopTargetLayerPopup = nullptr;
  MavrelCheckBox* mPhotoshopLastUsedSettingsCheckBox = nullptr;
  QGroupBox* groupBoxLightroom = nullptr;
  MavrelComboBox* mLightroomFileTypePopup = nullptr;
  MavrelComboBox* mLightroomColorSpacePopup = nullptr;
  MavrelComboBox* mLightroomBitDepthPopup = nullptr;
  MavrelDoubleLineEditBase* mLightroomResolutionEditText = nullptr;
  MavrelComboBox* mLightroomResolutionPopup = nullptr;
  MavrelCheckBox* mLightroomStackWithOriginalCheckBox = nullptr;
  MavrelCheckBox* mLightroomUseOriginalCheckBox = nullptr;

  // System.
  QWidget* systemTab = nullptr;
  QVBoxLayout* systemLayout = nullptr;
  QWidget* systemWidget = nullptr;
  QVBoxLayout* systemWidgetLayout = nullptr;
  QGroupBox* groupBoxMemoryUsage = nullptr;
  MavrelHSliderEditWidgetBase* mSliderMemory = nullptr;
  MavrelHSliderEditWidgetBase* mSliderVRAM = nullptr;
  MavrelCheckBox* mProcessIn16BitCheckBox = nullptr;
  QGroupBox* groupBoxScratchFolderLoc = nullptr;
  // Passing this pointer where a QLabel is expected needs the MavrelLabel header, since the
  // forward declaration tells the compiler nothing about its base class.
  MavrelLabel* mMemCacheLocLabel = nullptr;
  QPushButton* mChooseMemCacheLocButton = nullptr;
  QPushButton* mResetMemCacheLocButton = nullptr;
  QLabel* mMemCacheLocHelpTextLabel = nullptr;
  QGroupBox* mBrowseFastCacheBox = nullptr;
  MavrelHSliderEditWidgetBase* mBrowseDiskCacheHSliderEditWidget = nullptr;
  MavrelLabel* mBrowseFastCacheLocLabel = nullptr;
  QPushButton* mEmptyBrowseFastCacheLocButton = nullptr;
  QPushButton* mChooseBrowseFastCacheLocButton = nullptr;
  QPushButton* mResetBrowseFastCacheLocButton = nullptr;

  // Services.
  QWidget* servicePrefsTab = nullptr;
  MavrelCheckBox* mDropbox = nullptr;
  MavrelCheckBox* mGoogleDrive = nullptr;
  MavrelCheckBox* mOneDrive = nullptr;
  QLabel* label_explain = nullptr;

  // Companion service.
  QWidget* fotrelTab = nullptr;
  QWidget* fotrelWidget = nullptr;
  QLabel* label_11 = nullptr;
  // This and comboImageSize are declared as plain QComboBox, unlike the combo boxes of the other
  // tabs, so code taking a MavrelComboBox pointer does not accept them without a cast.
  QComboBox* comboService = nullptr;
  QPushButton* btnSignIn = nullptr;
  QPushButton* btnReset = nullptr;
  QLabel* labelSignInMessage = nullptr;
  QLabel* label_12 = nullptr;
  QComboBox* comboImageSize = nullptr;
  QLabel* labelComputerName = nullptr;
  QLineEdit* editComputerName = nullptr;
  QGroupBox* whatIsFotrelGroupBox = nullptr;
  QLabel* mWhatIsFotrelText = nullptr;
  QLabel* mFotrelDowloadText = nullptr;
};
