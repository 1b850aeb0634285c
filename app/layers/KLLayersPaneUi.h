// The form of the Layers pane: the opacity control and the blend-mode menu, the layer list
// and the row of buttons under it, with the object names, texts and sizes the rest of the
// module (and its tests) find them by. Built in code; the icons of the buttons are drawn
// here too.
#pragma once

class KLLayersTreeView;
class MavrelBlendModeComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelPaneControlsWidget;
class MavrelToolButton;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

struct Ui_KLLayersPane {
  void setupUi(MavrelPaneControlsWidget* pane);
  void retranslateUi(MavrelPaneControlsWidget* pane);

  QVBoxLayout* verticalLayout = nullptr;
  QWidget* widget1 = nullptr;
  QFormLayout* formLayout = nullptr;
  MavrelLabel* mOpacityLabel = nullptr;
  MavrelHSliderEditWidget* mOpacityWidget = nullptr;
  MavrelLabel* mBlendingLabel = nullptr;
  MavrelBlendModeComboBox* mBlendingModePopupMenu = nullptr;
  QFrame* line1 = nullptr;
  QWidget* widget2 = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  KLLayersTreeView* mLayersTreeView = nullptr;
  QFrame* line2 = nullptr;
  QWidget* widget3 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  MavrelToolButton* mCopyButton = nullptr;
  MavrelToolButton* mDeleteButton = nullptr;
  MavrelToolButton* mMergeButton = nullptr;
  MavrelToolButton* mFillButton = nullptr;
  MavrelToolButton* mSmartLayerButton = nullptr;
};
