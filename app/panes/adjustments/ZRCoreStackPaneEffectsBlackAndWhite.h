// ZRCoreStackPaneEffectsBlackAndWhite: the Black & White pane of the effects personality.
// The conversion is either the colour response (six colour sliders, Auto, and the target
// tool that lightens or darkens the range under the pointer) or the channel mixer (one
// colour prefilter), chosen in the "Conversion" combo (ZRCoreStackPaneTypeSelector: one
// undo entry, only the chosen kind's rows shown); then the tone (with Auto tone), a
// toner of a highlight and a shadow colour (ZRCoreStackPaneToner) with the 30 built-in
// toner presets (ZRCoreStackPaneColorData), and film grain. Tone, toner and film grain
// are sections that start collapsed.
//
// - Auto colour response and Auto tone are one undo entry each way; switched off again,
//   the values that stood before come back when this pane saved them. A hand-set value
//   that leaves the automatic ones switches that Auto off, and the control's undo entry
//   records it, so a redo never brings Auto back with hand-set values.
// - The preset list previews each preset the pointer passes over; a choice is one undo
//   entry from the toner before the list opened; a list closed without a choice puts
//   that toner back and leaves no entry; a preset chosen with the keyboard (no preview)
//   is one entry too. Toner values that match no preset show "Custom", an entry without
//   values that previews and chooses nothing.
// - Film "None" disables the grain's amount and size. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneColorData.h"
#include "ZRCoreStackPaneDragCommand.h"

#include <ZRCore/ZRGeometry.h>

#include <QList>
#include <QMap>
#include <QMetaObject>

#include <memory>

class MavrelAdvancedWidget;
class MavrelButton;
class MavrelCheckBox;
class MavrelColorPickerButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButton;
class MavrelToolButtonGroup;
class QFormLayout;
class QFrame;
class QLabel;
class QVBoxLayout;
class ZRCoreStackBundleEffectsBlackAndWhite;
class ZRCoreStackPaneTargetBrightness;
class ZRCoreStackPaneToner;
class ZRCoreStackPaneTypeSelector;

class Ui_ZRCoreStackPaneEffectsBlackAndWhite {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* effectsBWLayout = nullptr;
  QWidget* widget_6 = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QLabel* label = nullptr;
  MavrelLabel* mLabel_6 = nullptr;
  MavrelComboBox* colorResponseComboBox = nullptr;
  QWidget* colorResponseWidget = nullptr;
  MavrelToolButton* dropButton = nullptr;
  QWidget* widget_3 = nullptr;
  MavrelButton* autoColorResponseButton = nullptr;
  MavrelLabel* redLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* redSlider = nullptr;
  MavrelLabel* yellowLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* yellowSlider = nullptr;
  MavrelLabel* greenLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* greenSlider = nullptr;
  MavrelLabel* aquaLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* aquaSlider = nullptr;
  MavrelLabel* blueLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* blueSlider = nullptr;
  MavrelLabel* magentaLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* magentaSlider = nullptr;
  QWidget* channelMixerWidget = nullptr;
  MavrelLabel* filterLabel = nullptr;
  MavrelGradientHSliderEditWidget* filterSlider = nullptr;
  QWidget* widget_4 = nullptr;
  MavrelAdvancedWidget* toneAdv = nullptr;
  MavrelButton* autoToneButton = nullptr;
  QWidget* toneWidget = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  // A flat grey band: the control map gives it gradient colours.
  MavrelGradientSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* whitesLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* whitesSlider = nullptr;
  MavrelLabel* blacksLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* blacksSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelHSliderEditWidget* detailSlider = nullptr;
  QWidget* tonerAdvwidget = nullptr;
  MavrelAdvancedWidget* tonerAdv = nullptr;
  QWidget* tonerWidget = nullptr;
  MavrelLabel* tonerTypeLabel = nullptr;
  MavrelComboBox* tonerTypeComboBox = nullptr;
  QWidget* widget = nullptr;
  MavrelLabel* hiliteLabel = nullptr;
  MavrelColorPickerButton* hiliteColorButton = nullptr;
  MavrelButton* swapColorsButton = nullptr;
  MavrelLabel* hiliteHueLabel = nullptr;
  MavrelGradientHSliderEditWidget* hiliteHueSlider = nullptr;
  MavrelLabel* hiliteAmountLabel = nullptr;
  MavrelGradientHSliderEditWidget* hiliteAmountSlider = nullptr;
  MavrelLabel* balanceLabel = nullptr;
  MavrelHSliderEditWidget* balanceSlider = nullptr;
  QWidget* widget_5 = nullptr;
  MavrelLabel* mLabel_7 = nullptr;
  MavrelColorPickerButton* shadowColorButton = nullptr;
  MavrelLabel* shadowHueLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowHueSlider = nullptr;
  MavrelLabel* shadowAmountLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowAmountSlider = nullptr;
  MavrelCheckBox* cbPreserveWB = nullptr;
  QWidget* filmGrainAdvWidget = nullptr;
  MavrelAdvancedWidget* filmGrainAdv = nullptr;
  QWidget* filmGrainWidget = nullptr;
  MavrelLabel* filmLabel = nullptr;
  MavrelComboBox* filmGrainComboBox = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* sizeLabel = nullptr;
  MavrelHSliderEditWidget* sizeSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneEffectsBlackAndWhite : public ZRCoreStackPane, public ZRCoreStackPaneColorData {
  Q_OBJECT

 public:
  enum BWSection : int { kToneSection = 0, kTonerSection = 1, kFilmGrainSection = 2 };
  enum BWTypeIndex : int { kColorResponse = 0, kChannelMixer = 1 };

  explicit ZRCoreStackPaneEffectsBlackAndWhite(QWidget* parent = nullptr);
  ~ZRCoreStackPaneEffectsBlackAndWhite() override;

  MavrelComboBox* colorComboBox() const override;
  QString resourceUrlPrefix() const override;
  KeyToDisplayNameMap colorKeyToDisplayNameMap() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void setTabFocusList(QList<QWidget*>& list) override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;

  void showHideSection(BWSection section, bool expanded);
  BWTypeIndex getBWTypeIndex(ZRCoreStackBundle* bundle) const;
  void updateTypeComboBox(BWTypeIndex index);
  void showHideControls(BWTypeIndex index);
  void updatePane();
  void updateTonerTypeComboBox();
  void updateTonerComboBox(bool custom);
  void updateTonerType(const ColorData& record);
  void updateFilmGrain();
  void initColorResponseIndexMap();
  void populateFilmGrainCombo();
  // The colour-response key of a target-tool range, empty for a range outside the six.
  QString colorResponseKey(int range) const { return mColorResponseKeys.value(range); }

  Ui_ZRCoreStackPaneEffectsBlackAndWhite* ui() const { return mUi; }
  ZRCoreStackPaneTargetBrightness* targetBrightness() const { return mTarget.get(); }
  bool isPreviewingPreset() const { return mPreset.isPending(); }

 protected slots:
  void onToneWidgetExpanded(bool expanded);
  void onTonerWidgetExpanded(bool expanded);
  void onFilmGrainWidgetExpanded(bool expanded);
  void onAutoColorResponseButtonClicked();
  void onTargetBrightnessButtonClicked();
  void targetBrightnessChangedSlot(int colorResponseColor);
  void targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor, ZRPointF colorResponseValue);
  void clearTargetBrightnessButton();
  void onAutoToneButtonClicked();
  void onTonerTypeComboBoxChanging(int index);
  void onTonerTypeComboBoxChanged(int index);
  void onTypeComboBoxCurrentIndexChanged(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ZRCoreStackBundleEffectsBlackAndWhite* blackAndWhite() const;
  // The record of a preset entry; false for an entry without one ("Custom").
  bool recordAt(int index, ColorData& record) const;
  // The list closed: a previewed preset that was not chosen goes back.
  void presetListClosed();

  Ui_ZRCoreStackPaneEffectsBlackAndWhite* mUi;
  std::unique_ptr<ZRCoreStackPaneTypeSelector> mTypes;
  std::unique_ptr<ZRCoreStackPaneTargetBrightness> mTarget;
  std::unique_ptr<ZRCoreStackPaneToner> mToner;
  // The toner preset previewed while the list is open, from the toner before it opened.
  ZRCoreStackPaneDragCommand mPreset;
  QMap<int, QString> mColorResponseKeys;
  QList<QMetaObject::Connection> mConnections;
  // The values that stood when this pane switched an Auto on.
  bool mSavedColorResponse = false;
  float mColorResponse[6] = {0, 0, 0, 0, 0, 0};
  bool mSavedTone = false;
  float mTone[7] = {0, 0, 0, 0, 0, 0, 0};
};
