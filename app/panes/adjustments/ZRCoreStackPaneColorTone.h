// ZRCoreStackPaneColorTone: the Tone & Color pane, the first pane of raw development. It
// edits the Tone & Color bundle: exposure, contrast, highlights, shadows, whites, blacks,
// structure, haze, temperature, tint and saturation of the raw develop stage, and
// vibrance, purity and skin protection of the colour enhancer. Beyond its control map it
// switches auto tone and auto colour (each one undo entry, restoring the hand-set values
// it saved when switched off again), picks a white-balance preset from its combo (hovering
// previews it; "Custom" previews what was current when the list opened), switches
// temperature and tint between kelvin and relative units for raw photos (the kelvin button
// is hidden for other photos), and picks a gray point on the preview as a one-shot tool.
//
// After any bound control changed: moving a tone control switches auto tone off, moving
// temperature or tint switches auto colour off and the white balance to "Custom". Main
// thread.
#pragma once

#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelGradientSteppedHSliderDoubleEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class QFormLayout;
class ZRCoreStackBundleColorTone;
class ZRCoreStackCmdBundleChange;

class Ui_ZRCoreStackPaneColorTone {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  QWidget* autoToneWidget = nullptr;
  MavrelLabel* groupLabelAutoTone = nullptr;
  MavrelButton* btnAutoTone = nullptr;
  MavrelLabel* exposureLabel = nullptr;
  MavrelGradientSteppedHSliderDoubleEditWidget* exposureSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* whitesLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* whitesSlider = nullptr;
  MavrelLabel* blacksLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* blacksSlider = nullptr;
  MavrelLabel* labelClarity = nullptr;
  MavrelGradientSteppedHSliderEditWidget* sliderClarity = nullptr;
  MavrelLabel* labelHaze = nullptr;
  MavrelGradientSteppedHSliderEditWidget* sliderHaze = nullptr;
  MavrelDropperToolButton* grayDropperButton = nullptr;
  QWidget* autoColorWidget = nullptr;
  MavrelLabel* labelAutoColor = nullptr;
  MavrelButton* btnKelvin = nullptr;
  MavrelButton* btnAutoColor = nullptr;
  MavrelComboBox* whiteBalanceComboBox = nullptr;
  MavrelLabel* temperatureLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* temperatureSlider = nullptr;
  MavrelLabel* tintLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* tintSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* vibranceLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* vibranceSlider = nullptr;
  MavrelCheckBox* cbReduceVibranceOnSkin = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* purityHighlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* purityHighlightsSlider = nullptr;
  MavrelLabel* purityShadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* purityShadowsSlider = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneColorTone : public ZRCoreStackPane {
  Q_OBJECT

 public:
  // The white-balance combo's items; the index is the bundle's white-balance mode.
  enum : int { kWhiteBalanceAuto = 1, kWhiteBalanceCustom = 8 };

  explicit ZRCoreStackPaneColorTone(QWidget* parent = nullptr);
  ~ZRCoreStackPaneColorTone() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  // No header widget on the right.
  QWidget* rightWidget() override { return nullptr; }
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  using ZRCoreStackPane::comboBoxDidHighlight;
  void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value) override;
  using ZRCoreStackPane::comboBoxChanged;
  void comboBoxChanged(ZRCoreStackPaneItemDesc* binding) override;

  void doAutoColor(ZRCoreStackBundleColorTone* bundle);
  int32_t setupExposureDefaults();
  int32_t setupTemperatureDefaults();
  int32_t setupTintDefaults();

  Ui_ZRCoreStackPaneColorTone* ui() const { return mUi; }
  ZRCoreStackBundleColorTone* colorToneBundle() const { return mColorTone; }

 public slots:
  void onAutoToneButtonClicked();
  void onAutoColorButtonClicked();
  void onKelvinButtonClicked();
  void onGrayDropperClickedSlot();
  void aboutToShowWBPopup();
  void centerPointChanging(float x, float y);
  void centerPointChanged(float x, float y);
  void oneShotToolSessionComplete();

 private:
  // A snapshot-form command around `change`: one undo entry; not applied before the push.
  template <class Change>
  void pushSnapshotCommand(Change change);
  bool isRawDocument() const;

  Ui_ZRCoreStackPaneColorTone* mUi;
  ZRCoreStackBundleColorTone* mColorTone = nullptr;  // lent: the base's bundle
  // Hand-set tone saved when auto tone went on: blacks, whites, exposure, contrast,
  // shadows, highlights.
  bool mSavedTone = false;
  float mTone[6] = {0, 0, 0, 0, 0, 0};
  // White balance saved when auto colour went on (units current then).
  bool mSavedColor = false;
  int32_t mSavedWhiteBalance = 0;
  float mSavedTemperature = 0.0f;
  float mSavedTint = 0.0f;
  ZRCoreStackCmdBundleChange* mGrayPointCommand = nullptr;  // owned until pushed
  // What was current when the white-balance list opened.
  bool mPopupCustomWB = false;
  float mPopupTemperature = 0.0f;
  float mPopupTint = 0.0f;
  QList<QMetaObject::Connection> mSessionConnections;
};
