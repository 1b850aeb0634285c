// ZRCoreStackPaneBlur: the Blur pane of the effects personality. The bundle holds five
// alternative blurs (Gaussian, motion, radial, surface, box); the type combo switches on
// exactly the chosen one as one undo entry and shows only its sliders
// (ZRCoreStackPaneTypeSelector: the first enabled blur in that order is the type shown,
// Gaussian when none is). For the radial blur the centring button places the blur's
// centre on the preview (ZRCoreStackPaneCentering: one undo entry per placement; a
// placement cut short by the end of its session is pushed as far as it went, and one
// still open when the pane goes is dropped, never pushed later). Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelCenteringToolButton;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QVBoxLayout;
class ZRCoreStackPaneCentering;
class ZRCoreStackPaneTypeSelector;

class Ui_ZRCoreStackPaneBlur {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* verticalLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QWidget* typeWidget = nullptr;
  MavrelLabel* typeLabel = nullptr;
  MavrelComboBox* typeComboBox = nullptr;
  QWidget* gbWidget = nullptr;
  MavrelLabel* gbAmountLabel = nullptr;
  MavrelHSliderEditWidget* gbAmountSlider = nullptr;
  QWidget* mbWidget = nullptr;
  MavrelLabel* mbDistanceLabel = nullptr;
  MavrelHSliderEditWidget* mbDistanceSlider = nullptr;
  MavrelLabel* mbAngleLabel = nullptr;
  MavrelHSliderEditWidget* mbAngleSlider = nullptr;
  MavrelLabel* mbSmoothingLabel = nullptr;
  MavrelHSliderEditWidget* mbSmoothingSlider = nullptr;
  QWidget* rbWidget = nullptr;
  MavrelLabel* rbAmountLabel = nullptr;
  MavrelHSliderEditWidget* rbAmountSlider = nullptr;
  MavrelLabel* rbQualityLabel = nullptr;
  MavrelHSliderEditWidget* rbQualitySlider = nullptr;
  MavrelLabel* rbSmoothingLabel = nullptr;
  MavrelHSliderEditWidget* rbSmoothingSlider = nullptr;
  QWidget* sbWidget = nullptr;
  MavrelLabel* sbAmountLabel = nullptr;
  MavrelHSliderEditWidget* sbAmountSlider = nullptr;
  MavrelLabel* sbThresholdLabel = nullptr;
  MavrelHSliderEditWidget* sbThresholdSlider = nullptr;
  QWidget* bbWidget = nullptr;
  MavrelLabel* bbAmountLabel = nullptr;
  MavrelHSliderEditWidget* bbAmountSlider = nullptr;
  QWidget* bottomWidget = nullptr;
  QWidget* rbCenteringWidget = nullptr;
  MavrelCenteringToolButton* rbCenterButton = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneBlur : public ZRCoreStackPane {
  Q_OBJECT

 public:
  enum BlurTypeIndex : int {
    kBlurTypeGaussian = 0,
    kBlurTypeMotion = 1,
    kBlurTypeRadial = 2,
    kBlurTypeSurface = 3,
    kBlurTypeBox = 4,
  };

  explicit ZRCoreStackPaneBlur(QWidget* parent = nullptr);
  ~ZRCoreStackPaneBlur() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  void updatePane();
  BlurTypeIndex getBlurTypeIndex(ZRCoreStackBundle* bundle) const;
  void updateTypeComboBox(BlurTypeIndex index);
  void showHideControls(BlurTypeIndex index);

  Ui_ZRCoreStackPaneBlur* ui() const { return mUi; }
  ZRCoreStackPaneCentering* centering() const { return mCentering.get(); }

 protected slots:
  void onTypeComboBoxCurrentIndexChanged(int currentIndex);
  void onCenteringButtonClicked(bool inChecked);
  void onCenteringPointChanging(float x, float y);
  void onCenteringPointChanged(float x, float y);
  void onClearOneShotToolSession();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Ui_ZRCoreStackPaneBlur* mUi;
  std::unique_ptr<ZRCoreStackPaneTypeSelector> mTypes;
  std::unique_ptr<ZRCoreStackPaneCentering> mCentering;
  QMetaObject::Connection mTypeConnection;
  QMetaObject::Connection mCenterConnection;
};
