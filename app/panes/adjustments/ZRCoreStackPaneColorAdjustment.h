// ZRCoreStackPaneColorAdjustment: the Color Adjustment pane of raw development. It edits
// one hue, saturation and brightness per colour range (red, orange, yellow, green, aqua,
// blue, purple, magenta) of the bundle's colour enhancer, and the range width. A swatch
// selects the range the Hue, Saturation and Brightness sliders act on (no undo entry, no
// render). With "Adjust Hue", "Adjust Saturation" or "Adjust Brightness" chosen beside
// it, the target tool selects the range under the pointer and moves the chosen value with
// a sideways drag (ZRCoreStackPaneTargetBrightness), one undo entry per drag. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneSwatches.h"

#include <ZRCore/ZRGeometry.h>

#include <memory>

class MavrelButton;
class MavrelColorButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QAbstractButton;
class QButtonGroup;
class QFormLayout;
class ZRCoreStackPaneTargetBrightness;

class Ui_ZRCoreStackPaneColorAdjustment {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout_2 = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QWidget* widget_4 = nullptr;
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
  MavrelDropperToolButton* btnDropper = nullptr;
  MavrelComboBox* comboHSB = nullptr;
  QWidget* widget = nullptr;
  MavrelButton* resetButton = nullptr;

  // The eight swatches in index order.
  MavrelColorButton* swatches[ZRCoreStackPaneSwatches::kCount] = {};
};

class ZRCoreStackPaneColorAdjustment : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneColorAdjustment(QWidget* parent = nullptr);
  ~ZRCoreStackPaneColorAdjustment() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  HSBColor* hsbColorForIndex(int index) const { return mSwatches.hsbColorForIndex(index); }
  Ui_ZRCoreStackPaneColorAdjustment* ui() const { return mUi; }
  ZRCoreStackPaneTargetBrightness* targetBrightness() const { return mTarget.get(); }

 protected slots:
  void colorSelected(QAbstractButton* inButton);
  void targetBrightnessButtonClicked();
  void targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor, ZRPointF colorResponseValue);
  void targetBrightnessChangedSlot(int colorResponseColor);
  void clearTargetBrightnessButton();

 private:
  Ui_ZRCoreStackPaneColorAdjustment* mUi;
  ZRCoreStackPaneSwatches mSwatches;
  std::unique_ptr<ZRCoreStackPaneTargetBrightness> mTarget;
};
