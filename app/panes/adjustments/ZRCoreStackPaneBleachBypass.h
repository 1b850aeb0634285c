// ZRCoreStackPaneBleachBypass: the Bleach Bypass pane of the effects personality: the
// strength of the effect, its brightness, contrast, detail and saturation, and a tint:
// one colour ("BleachBypassTintColor" of stack item 0), picked with the colour chooser or
// turned with the hue slider, with its own amount.
//
// The tint goes through ZRCoreStackPaneToner with one colour: every colour tried in the
// chooser, or every step of a hue drag, is written live; the choice or the release pushes
// one undo entry from the colour before; a choice with no live step before it is one undo
// entry of its own; a cancelled chooser puts the colour and the bundle back as they were
// before the chooser opened and leaves no undo entry. Colours pass in 8-bit components.
// Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <ZRCore/ZRColor.h>

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelColorPickerButton;
class MavrelGradientHSliderEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackPaneToner;

class Ui_ZRCoreStackPaneBleachBypass {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  MavrelSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelSteppedHSliderEditWidget* detailSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  QWidget* tintColorWidget = nullptr;
  MavrelLabel* tintLabel = nullptr;
  MavrelColorPickerButton* colorButton = nullptr;
  MavrelLabel* hueLabel = nullptr;
  MavrelGradientHSliderEditWidget* hueSlider = nullptr;
  MavrelLabel* tintAmountLabel = nullptr;
  MavrelGradientHSliderEditWidget* tintAmountSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneBleachBypass : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneBleachBypass(QWidget* parent = nullptr);
  ~ZRCoreStackPaneBleachBypass() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void setTabFocusList(QList<QWidget*>& list) override;

  ZRColor bleachBypassTintColor(ZRCoreStackBundle* bundle) const;
  void setBleachBypassTintColor(ZRCoreStackBundle* bundle, const ZRColor& colour);

  Ui_ZRCoreStackPaneBleachBypass* ui() const { return mUi; }
  ZRCoreStackPaneToner* tint() const { return mTint.get(); }

 protected slots:
  void onHueSliderChanging(int inHsvHue);
  void onHueSliderChanged(int inHsvHue);
  void onColorPickerChanging(const QColor& inColor);
  void onColorPickerChanged(const QColor& inColor);
  void onColorPickerCanceled();

 private:
  Ui_ZRCoreStackPaneBleachBypass* mUi;
  std::unique_ptr<ZRCoreStackPaneToner> mTint;
  QList<QMetaObject::Connection> mConnections;
};
