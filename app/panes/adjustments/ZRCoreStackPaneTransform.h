// ZRCoreStackPaneTransform: the Transform pane: vertical and horizontal perspective and a
// levelling rotation (bound by the control map), and a scale that enlarges the photo so
// the crop stays filled. The scale slider (steps 0 to 100) is driven by the pane through
// the bundle's scale steps: one undo entry per drag or entry, a double click on its label
// resets it as one undo entry. A drag still open when the pane goes is dropped, never
// pushed later. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneDragCommand.h"

class MavrelButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderDoubleEditWidget;
class QFormLayout;
class ZRCoreStackBundleTransform;

class Ui_ZRCoreStackPaneTransform {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelLabel* verticalLabel = nullptr;
  MavrelHSliderEditWidget* verticalSlider = nullptr;
  MavrelLabel* horizontalLabel = nullptr;
  MavrelHSliderEditWidget* horizontalSlider = nullptr;
  MavrelLabel* rotationLabel = nullptr;
  MavrelSteppedHSliderDoubleEditWidget* rotationSlider = nullptr;
  MavrelLabel* scaleLabel = nullptr;
  MavrelHSliderEditWidget* scaleSlider = nullptr;
  QWidget* widget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneTransform : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneTransform(QWidget* parent = nullptr);
  ~ZRCoreStackPaneTransform() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  // The scale slider's field follows the rotation slider's in the Tab order.
  void setTabFocusList(QList<QWidget*>& list) override;

  Ui_ZRCoreStackPaneTransform* ui() const { return mUi; }
  ZRCoreStackBundleTransform* transformBundle() const { return mTransform; }
  bool isScaling() const { return mScaleCommand.isPending(); }

 public slots:
  void onScaleSliderChanging(int inScale);
  void onScaleSliderChanged(int inScale);
  void onScaleLabelDoubleClicked();

 private:
  void reloadKeepingScale();
  void render();

  Ui_ZRCoreStackPaneTransform* mUi;
  ZRCoreStackBundleTransform* mTransform = nullptr;  // lent: the base's bundle
  ZRCoreStackPaneDragCommand mScaleCommand;
  bool mScaleSync = true;
};
