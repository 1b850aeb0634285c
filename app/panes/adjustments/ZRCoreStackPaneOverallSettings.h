// ZRCoreStackPaneOverallSettings: the pane at the head of a module view's pane list, in
// three variants (Develop, Effects bound to the stack's overall-settings bundle, and the
// local adjustments). A row of header toggles, of which at most one is on: the large add
// button (the add-filter list, or in the local variant the Adjustment at once), Masking
// Options and Blending Options; beside them Save Preset and Reset All. The bound variant
// also shows an opacity row for the whole effects stack and drives the overall-settings
// bundle's blending (with one undo command per change, a range-dropper drag included).
// Filters are added through the view's pane registry. Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <QIcon>

class HBXUndoStack;
class MavrelBlendModeComboBox;
class MavrelBlendToolButton;
class MavrelButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelMaskToolButton;
class MavrelResetToolButton;
class MavrelToolButton;
class QFormLayout;
class QLabel;
class QVBoxLayout;
class ZRCoreStackFiltersTableView;
class ZRCoreStackPaneCtrlr;

struct ZRCoreStackPaneOverallSettingsParams {
  bool modulePane = false;   // the add button opens the list; Reset All resets the personality
  bool savePreset = false;   // Save Preset shows
  bool masking = false;      // Masking Options shows
  bool bound = false;        // bound to the overall-settings bundle: opacity row, Blending Options
  bool checkMarks = false;   // the list marks the bundles that are present
  bool effects = false;      // effects icon; opening the list first inserts an empty slot
  HBXUndoStack* undoStack = nullptr;
  IPaneController* controller = nullptr;
  ZRCoreStackPaneCtrlr* registry = nullptr;
  ZRCoreStackBundle* bundle = nullptr;
  ZRCoreStackCtrlr* stackCtrlr = nullptr;
};

class Ui_ZRCoreStackPaneOverallSettings {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* paneLayout = nullptr;
  QWidget* boOpacityWidget = nullptr;
  MavrelLabel* blendingOptionsOpacityLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsOpacitySlider = nullptr;
  QWidget* addWidget = nullptr;
  MavrelToolButton* savePresetButton = nullptr;
  MavrelMaskToolButton* maskingOptionsButton = nullptr;
  MavrelToolButton* addButton = nullptr;
  MavrelBlendToolButton* blendingOptionsButton = nullptr;
  MavrelResetToolButton* resetButton = nullptr;
  ZRCoreStackFiltersTableView* filtersTableView = nullptr;
  QWidget* boWidget = nullptr;
  MavrelLabel* blendingOptionsBlendingTypeLabel = nullptr;
  MavrelBlendModeComboBox* blendingOptionsBlendingComboBox = nullptr;
  MavrelDropperToolButton* blendingOptionsRangeDropperButton = nullptr;
  MavrelLabel* blendingOptionsApplyToLabel = nullptr;
  MavrelComboBox* blendingOptionsApplyToComboBox = nullptr;
  MavrelLabel* blendingOptionsRangeLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsRangeSlider = nullptr;
  MavrelLabel* blendingOptionsHighlightsLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsHighlightsSlider = nullptr;
  MavrelLabel* blendingOptionsShadowsLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsShadowsSlider = nullptr;
  MavrelLabel* blendingOptionsSkinLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsSkinSlider = nullptr;
  MavrelButton* blendingOptionsResetButton = nullptr;
  QWidget* moWidget = nullptr;
  QLabel* maskingOptionsThumbnail = nullptr;
  MavrelButton* maskingOptionsResetButton = nullptr;
  MavrelButton* maskingOptionsCopyButton = nullptr;
  MavrelButton* maskingOptionsInvertButton = nullptr;
  MavrelButton* maskingOptionsPasteButton = nullptr;
};

class ZRCoreStackPaneOverallSettings : public ZRCoreStackPane {
  Q_OBJECT

 public:
  static const char kCtrlsR[];

  explicit ZRCoreStackPaneOverallSettings(QWidget* parent = nullptr);
  ~ZRCoreStackPaneOverallSettings() override;

  int32_t initialize(const ZRCoreStackPaneOverallSettingsParams& params);
  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  // Reset All, Save Preset, the two option toggles and sections, and the opacity row work
  // only while the registry holds a filter pane.
  void enableDisableControls();
  void setBundleCheckState(const QString& classID, bool checked);
  void addAdjutmentLayer();
  void setFiltersWidgetVisible(bool visible);
  void setBlendingOptionsVisible(bool visible);
  void setMaskingOptionsVisible(bool visible);

  Ui_ZRCoreStackPaneOverallSettings* ui() const { return mUi; }
  ZRCoreStackPaneCtrlr* registry() const { return mRegistry; }

  void onBlendingOptionsResetButtonClicked() override;
  void onBlendingOptionsRangeDropperClicked(bool checked) override;
  void onBlendingOptionsRangeDropperChanging(const ZRColor& color) override;
  void onBlendingOptionsRangeDropperChanged(const ZRColor& color) override;
  void onBlendingOptionsRangeDropperClear() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  void enableDisablePasteButton() override;
  void setMaskingOptionsThumbnails(const QPixmap& thumbnail, const QPixmap& icon) override;
  QSize maskingOptionsThumbnailSize() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QAbstractButton* rangeDropperButton() const override;

 private slots:
  void onAddFilter(QString classID);
  void onAddSingleFilter();
  void onAddOrMaskingOrBlendingButtonClicked();
  void onSavePresetButtonClicked();
  void onResetButtonClicked();
  void onMaskingThumbnailContextMenu(const QPoint& pos);

 private:
  void updateApplyToComboBoxState();
  // Appends the section's widget at the end of the pane's layout and shows it, or hides
  // it and takes it out; nothing when it already has that state.
  void setSectionVisible(QWidget* section, bool visible);
  // Gives the pane the height of the rows and sections it shows.
  void fitHeightToSections();

  Ui_ZRCoreStackPaneOverallSettings* mUi;
  bool mOverallFirstShow = true;
  int mListHeight = 0;
  bool mModulePane = false;
  bool mSavePreset = false;
  bool mMasking = false;
  bool mBound = false;
  bool mCheckMarks = false;
  bool mEffects = false;
  ZRCoreStackPaneCtrlr* mRegistry = nullptr;
  QIcon mDevelopIcon;
  QIcon mEffectsIcon;
  QIcon mLocalIcon;
};
