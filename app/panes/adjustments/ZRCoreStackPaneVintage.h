// ZRCoreStackPaneVintage: the Vintage pane of the effects personality. The look is four
// tone curves picked as a set from the ten curve styles of the "Color" combo
// (ZRCoreStackPaneCurveStyles: hovering previews, a choice is one undo entry, the combo
// follows the stored curves and shows no entry for curves of no style, which stay as they
// are), with Amount, Saturation, film grain and the style buttons bound through the
// control map. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneCurvesData.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleVintage;
class ZRCoreStackPaneCurveStyles;

class Ui_ZRCoreStackPaneVintage {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* colorLabel = nullptr;
  MavrelComboBox* colorComboBox = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* grainAmountLabel = nullptr;
  MavrelHSliderEditWidget* grainAmountSlider = nullptr;
  MavrelLabel* grainSizeLabel = nullptr;
  MavrelHSliderEditWidget* grainSizeSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneVintage : public ZRCoreStackPane, public ZRCoreStackPaneCurvesData {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneVintage(QWidget* parent = nullptr);
  ~ZRCoreStackPaneVintage() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void updateStyleChanging(ZRCoreStackBundle* bundle) override;
  void updateColorsComboBox(ZRCoreStackBundle* bundle);

  MavrelComboBox* curvesComboBox() const override;
  QString resourceUrlPrefix() const override;
  KeyToDisplayNameMap curvesKeyToDisplayNameMap() override;

  Ui_ZRCoreStackPaneVintage* ui() const { return mUi; }

 protected slots:
  void onColorComboBoxChanging(int inIndex);
  void onColorComboBoxChanged(int inIndex);

 private:
  ZRCoreStackBundleVintage* vintage() const;

  Ui_ZRCoreStackPaneVintage* mUi;
  std::unique_ptr<ZRCoreStackPaneCurveStyles> mStyles;
  QList<QMetaObject::Connection> mConnections;
};
