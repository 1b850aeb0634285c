// ZRCoreStackPaneSplitTone: the Split Tone pane: a highlight and a shadow colour (each
// with a colour chooser, a hue slider and an amount slider), the balance between them and
// the blending mode. Colours are picked, turned by hue, swapped and reset through
// ZRCoreStackPaneToner (one undo entry per choice, drag, swap or reset; a cancelled chooser
// leaves the colour and the history as they were). Double-clicking a hue label resets
// that colour. Offered by both personalities. Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <QColor>

#include <memory>

class MavrelButton;
class MavrelColorPickerButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleSplitTone;
class ZRCoreStackPaneToner;

class Ui_ZRCoreStackPaneSplitTone {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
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
  QWidget* widget_2 = nullptr;
  MavrelLabel* mLabel_7 = nullptr;
  MavrelColorPickerButton* shadowColorButton = nullptr;
  MavrelLabel* shadowHueLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowHueSlider = nullptr;
  MavrelLabel* shadowAmountLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowAmountSlider = nullptr;
  MavrelLabel* modeLabel = nullptr;
  MavrelComboBox* modeComboBox = nullptr;
  QWidget* widget_3 = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneSplitTone : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneSplitTone(QWidget* parent = nullptr);
  ~ZRCoreStackPaneSplitTone() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  // The hue sliders' fields join the Tab order at positions 0 and 3.
  void setTabFocusList(QList<QWidget*>& list) override;

  void onColorChanging(int which, const QColor& color);
  void onColorChanged(int which, const QColor& color);
  void onColorReset(int which);
  void updateHiliteColor(const QColor& color);
  void updateShadowColor(const QColor& color);
  void updateHiliteHueAngle(const int& angle);
  void updateShadowHueAngle(const int& angle);

  Ui_ZRCoreStackPaneSplitTone* ui() const { return mUi; }
  ZRCoreStackBundleSplitTone* splitToneBundle() const { return mSplitTone; }
  ZRCoreStackPaneToner* toner() const { return mToner.get(); }

 public slots:
  void onSwapColorsButtonClicked();
  void onHiliteColorChanging(const QColor& inColor);
  void onHiliteColorChanged(const QColor& inColor);
  void onShadowColorChanging(const QColor& inColor);
  void onShadowColorChanged(const QColor& inColor);
  void onHiliteHueSliderChanging(int inValue);
  void onHiliteHueSliderChanged(int inValue);
  void onHiliteHueLabelDoubleClicked();
  void onShadowHueSliderChanging(int inValue);
  void onShadowHueSliderChanged(int inValue);
  void onShadowHueLabelDoubleClicked();

 private:
  Ui_ZRCoreStackPaneSplitTone* mUi;
  ZRCoreStackBundleSplitTone* mSplitTone = nullptr;  // lent: the base's bundle
  std::unique_ptr<ZRCoreStackPaneToner> mToner;
  QList<QMetaObject::Connection> mConnections;
};
