// ZRCoreStackPaneColorEnhancer: the Color Enhancer pane of the effects personality. It
// edits the colour enhancer item: white balance (a preset combo, automatic colour, a gray
// dropper, temperature and tint), saturation and vibrance with skin protection, purity of
// highlights and shadows, and per colour range hue, saturation and brightness with the
// range swatches (ZRCoreStackPaneSwatches) and the target tool
// (ZRCoreStackPaneTargetBrightness).
//
// - Auto colour is one undo entry each way; switched on, the pane keeps the white-balance
//   preset with its temperature and tint, and switched off it brings them back.
// - A white-balance preset previews while the list is open and is one undo entry when
//   chosen ("Auto" switches automatic colour on inside that entry); a preset chosen by the
//   keyboard sets its mode too.
// - The gray dropper (tool 19) turns each colour picked on the preview into the
//   temperature and tint that make it neutral, live; a colour with no such answer changes
//   nothing; the pick is one undo entry.
// - After any change of the values (a control, a preset, a pick): values that left the
//   automatic ones switch automatic colour off (and the "Auto" preset becomes "Custom"),
//   values that left the preset's show "Custom". The change's undo entry records that, so
//   a redo never brings automatic colour back with hand-set values. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneSwatches.h"

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRGeometry.h>

#include <memory>

class MavrelButton;
class MavrelCheckBox;
class MavrelColorButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButton;
class MavrelToolButtonGroup;
class QAbstractButton;
class QButtonGroup;
class QFormLayout;
class ZRCoreStackBundleColor;
class ZRCoreStackPaneColorDropper;
class ZRCoreStackPaneTargetBrightness;

class Ui_ZRCoreStackPaneColorEnhancer {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelDropperToolButton* grayDropperButton = nullptr;
  QWidget* widget = nullptr;
  MavrelLabel* mLabel_2 = nullptr;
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
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* colorRangeLabel = nullptr;
  QWidget* widget_3 = nullptr;
  MavrelColorButton* btnRed = nullptr;
  MavrelColorButton* btnOrange = nullptr;
  MavrelColorButton* btnYellow = nullptr;
  MavrelColorButton* btnGreen = nullptr;
  MavrelColorButton* btnAqua = nullptr;
  MavrelColorButton* btnBlue = nullptr;
  MavrelColorButton* btnPurple = nullptr;
  MavrelColorButton* btnMagenta = nullptr;
  QButtonGroup* btnGroupColor = nullptr;
  MavrelLabel* labelColorName = nullptr;
  MavrelLabel* rangeLabel = nullptr;
  MavrelSteppedHSliderEditWidget* rangeSlider = nullptr;
  MavrelLabel* hueLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* hueSlider = nullptr;
  MavrelLabel* satLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* satSlider = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelToolButton* btnDropper = nullptr;
  MavrelComboBox* comboHSB = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;

  // The eight swatches in index order.
  MavrelColorButton* swatches[ZRCoreStackPaneSwatches::kCount] = {};
};

class ZRCoreStackPaneColorEnhancer : public ZRCoreStackPane {
  Q_OBJECT

 public:
  // The white-balance modes, the entries of the preset combo in order.
  enum WhiteBalance : int {
    kWhiteBalanceAsShot = 0,
    kWhiteBalanceAuto = 1,
    kWhiteBalanceDaylight = 2,
    kWhiteBalanceCloudy = 3,
    kWhiteBalanceShade = 4,
    kWhiteBalanceTungsten = 5,
    kWhiteBalanceFluorescent = 6,
    kWhiteBalanceFlash = 7,
    kWhiteBalanceCustom = 8,
  };

  explicit ZRCoreStackPaneColorEnhancer(QWidget* parent = nullptr);
  ~ZRCoreStackPaneColorEnhancer() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value) override;
  using ZRCoreStackPane::comboBoxDidHighlight;
  void comboBoxChanged(ZRCoreStackPaneItemDesc* binding) override;
  using ZRCoreStackPane::comboBoxChanged;

  void doAuto(ZRCoreStackBundleColor* bundle);
  HSBColor* hsbColorForIndex(int index) const { return mSwatches.hsbColorForIndex(index); }

  Ui_ZRCoreStackPaneColorEnhancer* ui() const { return mUi; }
  ZRCoreStackBundleColor* colorBundle() const { return mColorBundle; }
  ZRCoreStackPaneColorDropper* grayDropper() const { return mGrayDropper.get(); }
  ZRCoreStackPaneTargetBrightness* targetBrightness() const { return mTarget.get(); }

 protected slots:
  void onAutoButtonClicked();
  void onGrayDropperClickedSlot();
  void oneShotToolSessionComplete();
  void grayPointChanging(const ZRColor& color);
  void grayPointChanged(const ZRColor& color);
  void colorSelected(QAbstractButton* inButton);
  void targetBrightnessButtonClicked();
  void targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor, ZRPointF colorResponseValue);
  void targetBrightnessChangedSlot(int colorResponseColor);
  void clearTargetBrightnessButton();

 private:
  // The temperature and tint that make the colour neutral: whether there is such an
  // answer (a black, clipped or one-channel colour has none).
  bool grayPointValues(const ZRColor& color, float& temperature, float& tint) const;
  // Automatic colour off when the values left the automatic ones, "Custom" when they left
  // the preset's; no reload, no command. Whether anything changed.
  bool followValues();

  Ui_ZRCoreStackPaneColorEnhancer* mUi;
  ZRCoreStackBundleColor* mColorBundle = nullptr;  // the base's bundle, or null for another class
  ZRCoreStackPaneSwatches mSwatches;
  std::unique_ptr<ZRCoreStackPaneTargetBrightness> mTarget;
  std::unique_ptr<ZRCoreStackPaneColorDropper> mGrayDropper;
  // The white balance as it stood when this pane switched automatic colour on.
  bool mSaved = false;
  int32_t mSavedWhiteBalance = 0;
  float mSavedTemperature = 0.0f;
  float mSavedTint = 0.0f;
};
