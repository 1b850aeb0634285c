// ZRCoreStackPaneLensFlare: the Lens Flare pane of the effects personality. The user picks
// the kind of flare (a sun spot with rays, or a lens flare with rings; the rows of the
// other kind hide), its amount and size or number of rays, places the light source and,
// for a lens flare, the camera axis on the preview (ZRCoreStackPaneCentering: one undo
// entry per placement; arming one position's button ends the other's session), tints the
// picture with one of the ten curve styles (ZRCoreStackPaneCurveStyles) and its amount,
// and sets vibrance, shadow fade and highlight blooming.
//
// The rays are the flare's amount shown as a whole count of rays: a drag of the Rays
// slider is one undo entry with a command of the pane's own (the base's pending command
// belongs to its style preview), a double click on its label returns the rays to their
// default as one undo entry. A flare whose amount has no range (minimum equal to maximum)
// has no rays to count: the slider shows 0 and edits nothing. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPaneDragCommand.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelCameraCenteringToolButton;
class MavrelCheckBox;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelLightSourceCenteringToolButton;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleLensFlare;
class ZRCoreStackPaneCentering;
class ZRCoreStackPaneCurveStyles;

class Ui_ZRCoreStackPaneLensFlare {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* paneLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* typeLabel = nullptr;
  MavrelComboBox* typeComboBox = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  QWidget* sunSpotWidget = nullptr;
  MavrelLabel* raysLabel = nullptr;
  MavrelHSliderEditWidget* raysSlider = nullptr;
  QWidget* lensFlareWidget = nullptr;
  MavrelLabel* scaleLabel = nullptr;
  MavrelHSliderEditWidget* scaleSlider = nullptr;
  QWidget* widget6 = nullptr;
  MavrelLightSourceCenteringToolButton* lightSrcCenterButton = nullptr;
  MavrelCameraCenteringToolButton* cameraCenterButton = nullptr;
  MavrelCheckBox* cbShowRings = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* colorLabel = nullptr;
  MavrelComboBox* colorComboBox = nullptr;
  MavrelLabel* colorAmountLabel = nullptr;
  MavrelHSliderEditWidget* colorAmountSlider = nullptr;
  MavrelLabel* vibranceLabel = nullptr;
  MavrelGradientHSliderEditWidget* vibranceSlider = nullptr;
  MavrelLabel* fadeLabel = nullptr;
  MavrelGradientHSliderEditWidget* fadeSlider = nullptr;
  MavrelLabel* bloomingLabel = nullptr;
  MavrelGradientHSliderEditWidget* bloomingSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneLensFlare : public ZRCoreStackPane, public ZRCoreStackPaneCurvesData {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneLensFlare(QWidget* parent = nullptr);
  ~ZRCoreStackPaneLensFlare() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  void setTabFocusList(QList<QWidget*>& list) override;
  void updateStyleChanging(ZRCoreStackBundle* bundle) override;

  void updatePane();
  void updateRaysSlider(ZRCoreStackBundle* bundle);
  void updateColorsComboBox(ZRCoreStackBundle* bundle);

  MavrelComboBox* curvesComboBox() const override;

  Ui_ZRCoreStackPaneLensFlare* ui() const { return mUi; }
  bool isDraggingRays() const { return mRays.isPending(); }

 protected slots:
  void onRaysSliderChanging(int inValue);
  void onRaysSliderChanged(int inValue);
  void onRaysLabelDoubleClicked();
  void onLightSrcCenteringButtonClicked(bool inChecked);
  void onLightSrcCenteringPointChanging(float x, float y);
  void onLightSrcCenteringPointChanged(float x, float y);
  void onClearLightSrcOneShotToolSession();
  void onCameraCenteringButtonClicked(bool inChecked);
  void onCameraCenteringPointChanging(float x, float y);
  void onCameraCenteringPointChanged(float x, float y);
  void onClearCameraOneShotToolSession();
  void onColorComboBoxChanging(int inIndex);
  void onColorComboBoxChanged(int inIndex);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ZRCoreStackBundleLensFlare* lensFlare() const;
  // The bundle when its rays can be counted (a ray unit above 0), else null.
  ZRCoreStackBundleLensFlare* countableRays() const;

  Ui_ZRCoreStackPaneLensFlare* mUi;
  std::unique_ptr<ZRCoreStackPaneCurveStyles> mStyles;
  std::unique_ptr<ZRCoreStackPaneCentering> mLightSource;
  std::unique_ptr<ZRCoreStackPaneCentering> mCamera;
  ZRCoreStackPaneDragCommand mRays;
  QList<QMetaObject::Connection> mConnections;
};
