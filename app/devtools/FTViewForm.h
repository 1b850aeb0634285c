// Ui_FTView: the form of the filter tester's window (FTView): the preview on the left and,
// on the right, the control column: view mode, load buttons, brush and render switches,
// the scrolling pane list and the chain buttons. Texts are translated in the context
// "FTView".
#pragma once

class FTView;
class MavrelAddToolButton;
class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelPanes;
class MavrelScrollArea;
class QFrame;
class QWidget;
class ZRCoreView;

class Ui_FTView {
 public:
  void setupUi(QWidget* form);

  ZRCoreView* openGLView = nullptr;
  QWidget* widget_2 = nullptr;
  QFrame* frameTitle = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelComboBox* comboViewMode = nullptr;
  MavrelButton* btnQuit = nullptr;
  MavrelButton* btnOpen = nullptr;
  MavrelButton* btnOpenSmall = nullptr;
  MavrelButton* btnOpenBig = nullptr;
  MavrelHSliderEditWidget* sliderBrushSize = nullptr;
  MavrelHSliderEditWidget* sliderBrushFeather = nullptr;
  MavrelHSliderEditWidget* sliderBrushOpacity = nullptr;
  MavrelComboBox* comboPaintMode = nullptr;
  MavrelButton* btnInvertMask = nullptr;
  MavrelLabel* labelMipLevel = nullptr;
  MavrelLabel* labelFrameRate = nullptr;
  MavrelButton* btnDumpRender = nullptr;
  MavrelCheckBox* useCPUCheckBox = nullptr;
  MavrelCheckBox* cbHighPrecision = nullptr;
  MavrelCheckBox* cbGraphVizTracing = nullptr;
  MavrelCheckBox* cbAllowDownSample = nullptr;
  MavrelScrollArea* scrollAreaStack = nullptr;
  MavrelPanes* panesStack = nullptr;
  MavrelButton* btnSaveChain = nullptr;
  MavrelButton* btnLoadChain = nullptr;
  MavrelButton* btnResetChain = nullptr;
  MavrelAddToolButton* btnAddFilter = nullptr;
};
