// ZRCoreStackPaneBlackAndWhite: the Black & White pane of raw development. It sets how
// light or dark each of six colour ranges turns in grey (the colour response), lets the
// bundle compute the colour response from the photo (Auto: one undo entry each way; off
// again, the values that stood before come back when this pane saved them), lightens or
// darkens the range under the pointer with the target tool
// (ZRCoreStackPaneTargetBrightness: one undo entry per drag), and adds film grain.
//
// Moving a colour-response slider while Auto is on switches Auto off and keeps the moved
// value; the slider's undo entry then records Auto off, so a redo shows the hand-set
// values without Auto. Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <ZRCore/ZRGeometry.h>

#include <QMap>

#include <memory>

class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButton;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleBlackAndWhite;
class ZRCoreStackPaneTargetBrightness;

class Ui_ZRCoreStackPaneBlackAndWhite {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelToolButton* dropButton = nullptr;
  QWidget* widget_3 = nullptr;
  MavrelLabel* mLabel_6 = nullptr;
  MavrelButton* autoButton = nullptr;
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
  MavrelLabel* filmGrainLabel = nullptr;
  MavrelLabel* filmLabel = nullptr;
  MavrelComboBox* filmGrainComboBox = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* sizeLabel = nullptr;
  MavrelHSliderEditWidget* sizeSlider = nullptr;
  QWidget* widget_2 = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneBlackAndWhite : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneBlackAndWhite(QWidget* parent = nullptr);
  ~ZRCoreStackPaneBlackAndWhite() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;

  void initColorResponseIndexMap();
  void populateFilmGrainCombo();
  // The colour-response key of a target-tool range, empty for a range outside the six.
  QString colorResponseKey(int range) const { return mColorResponseKeys.value(range); }

  Ui_ZRCoreStackPaneBlackAndWhite* ui() const { return mUi; }
  ZRCoreStackPaneTargetBrightness* targetBrightness() const { return mTarget.get(); }

 public slots:
  void onAutoButtonClicked();
  void onTargetBrightnessButtonClicked();
  void targetBrightnessChangedSlot(int colorResponseColor);
  void targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor, ZRPointF colorResponseValue);
  void clearTargetBrightnessButton();

 private:
  ZRCoreStackBundleBlackAndWhite* blackAndWhite() const;

  Ui_ZRCoreStackPaneBlackAndWhite* mUi;
  std::unique_ptr<ZRCoreStackPaneTargetBrightness> mTarget;
  QMap<int, QString> mColorResponseKeys;
  // The colour response as it stood when this pane switched Auto on: red, yellow, green,
  // aqua, blue, magenta.
  bool mSavedManual = false;
  float mManual[6] = {0, 0, 0, 0, 0, 0};
};
