// ZRCoreStackPanePhotoFilter: the Photo Filter pane of the effects personality: a coloured
// wash over the photo, solid, graduated from one side, in two colours or around a centre.
// The type, amounts, saturation, polarizer, mode and geometry sliders and the style
// buttons are bound through the control map; the pane drives the two colours (picker, hue
// slider, swap, reset: ZRCoreStackPaneToner, one undo entry per choice, drag, swap or
// reset) and the combo of the 24 position presets.
//
// The position combo shows the preset the stored position is, or an appended "Custom"
// entry (also after a position slider was moved by hand); showing never writes the
// position. Moving over the open list previews each preset, closing it without a choice
// puts the stored position back, and a choice is one undo entry from the position before
// the list opened. Which control groups show follows the filter type while the pane is
// on screen, and at its next show otherwise.
//
// A bundle of another class fails the set-up (1005) and leaves every handler without
// effect. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneDragCommand.h"
#include "ZRCoreStackPanePositionData.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelColorPickerButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class QVBoxLayout;
class ZRCoreStackBundlePhotoFilter;
class ZRCoreStackPaneToner;

class Ui_ZRCoreStackPanePhotoFilter {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* photoLayout = nullptr;
  QWidget* widget2 = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelComboBox* filterTypeComboBox = nullptr;
  QWidget* color1Widgets = nullptr;
  QWidget* color1Widget = nullptr;
  MavrelLabel* color1Label = nullptr;
  MavrelColorPickerButton* color1Button = nullptr;
  MavrelButton* swapColorsButton = nullptr;
  MavrelLabel* color1Space = nullptr;
  MavrelLabel* hue1Label = nullptr;
  MavrelGradientHSliderEditWidget* hue1Slider = nullptr;
  MavrelLabel* amount1Label = nullptr;
  MavrelGradientHSliderEditWidget* amount1Slider = nullptr;
  QWidget* color2Widgets = nullptr;
  QWidget* color2Widget = nullptr;
  MavrelLabel* color2Label = nullptr;
  MavrelColorPickerButton* color2Button = nullptr;
  MavrelLabel* mLabel_4 = nullptr;
  MavrelLabel* hue2Label = nullptr;
  MavrelGradientHSliderEditWidget* hue2Slider = nullptr;
  MavrelLabel* amount2Label = nullptr;
  MavrelGradientHSliderEditWidget* amount2Slider = nullptr;
  QWidget* saturationWidgets = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* polarizerLabel = nullptr;
  MavrelHSliderEditWidget* polarizerSlider = nullptr;
  MavrelLabel* modeLabel = nullptr;
  MavrelComboBox* modeComboBox = nullptr;
  QWidget* positionWidget = nullptr;
  MavrelLabel* mLabel_3 = nullptr;
  MavrelComboBox* positionCombo = nullptr;
  MavrelLabel* distanceLabel = nullptr;
  MavrelHSliderEditWidget* distanceSlider = nullptr;
  MavrelLabel* rotationLabel = nullptr;
  MavrelHSliderEditWidget* rotationSlider = nullptr;
  MavrelLabel* transitionLabel = nullptr;
  MavrelHSliderEditWidget* transitionSlider = nullptr;
  QWidget* centerPosWidget = nullptr;
  MavrelLabel* mLabel_2 = nullptr;
  MavrelLabel* centerPosSizeLabel = nullptr;
  MavrelHSliderEditWidget* centerPosSizeSlider = nullptr;
  MavrelLabel* centerPosTransitionLabel = nullptr;
  MavrelHSliderEditWidget* centerPosTransitionSlider = nullptr;
  MavrelComboBox* inOutComboBox = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPanePhotoFilter : public ZRCoreStackPane, public ZRCoreStackPanePositionData {
  Q_OBJECT

 public:
  static const QString kCustom;  // "Custom"

  explicit ZRCoreStackPanePhotoFilter(QWidget* parent = nullptr);
  ~ZRCoreStackPanePhotoFilter() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  void setTabFocusList(QList<QWidget*>& list) override;
  MavrelComboBox* positionComboBox() const override;

  // The control groups of a filter type (0 solid, 1 graduated, 2 two colours, 4 centre);
  // nothing while the pane is not on screen.
  void showHideControls(int filterType);
  // The combo from the stored position: its preset, or "Custom".
  void updatePositionComboBox();
  // Adds or refreshes (true) or removes (false) the "Custom" entry.
  void updatePositionComboBox(bool custom);

  bool isPreviewingPosition() const { return mPosition.isPending(); }
  Ui_ZRCoreStackPanePhotoFilter* ui() const { return mUi; }

 protected:
  void showEvent(QShowEvent* event) override;

 protected slots:
  void onSwapColorsButtonClicked();
  void onColor1Changing(const QColor& color);
  void onColor1Changed(const QColor& color);
  void onColor2Changing(const QColor& color);
  void onColor2Changed(const QColor& color);
  void onHue1SliderChanging(int hue);
  void onHue1SliderChanged(int hue);
  void onHue1LabelDoubleClicked();
  void onHue2SliderChanging(int hue);
  void onHue2SliderChanged(int hue);
  void onHue2LabelDoubleClicked();
  void onPositionComboBoxChanging(int index);
  void onPositionComboBoxChanged(int index);

 private:
  PositionData storedPosition() const;
  bool recordAt(int index, PositionData& record) const;
  void positionListClosed();
  void render();

  Ui_ZRCoreStackPanePhotoFilter* mUi;
  ZRCoreStackBundlePhotoFilter* mPhotoBundle = nullptr;  // the pane's bundle, when of this class
  std::unique_ptr<ZRCoreStackPaneToner> mColours;
  ZRCoreStackPaneDragCommand mPosition{this};  // open from the first preview to the choice
  QList<QMetaObject::Connection> mConnections;
};
