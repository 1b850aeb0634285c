// The Settings pane: the photo type (a set of texture values), the enlargement method and,
// for the first method only, the three texture sliders. A photo type sends its values; a
// value changed by hand makes the type "Custom". The pane shows the model's values when the
// dialog refreshes it.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class KRPlugin;
class MavrelButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class PublishSubscribe;
class QVBoxLayout;
class ScaleDialog;
class ScaleDialogModel;

class KRPaneAlgorithm : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneAlgorithm(KRPlugin* plugin, QWidget* parent);
  ~KRPaneAlgorithm() override;

  // For the photo types 0 to 4 their method and texture values and true; any other type (5
  // is Custom) false, the outputs left alone.
  static bool defaultsForImageType(int imageType, int& algorithm, int& amount, int& threshold, int& smoothness);

  void init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model);
  void updatePanelToMatchModel();
  // The texture sliders show for the first method only, just below the method row.
  void showHideAlgorithmSpecificControls();
  void readSettings();
  void writeSettings();

  MavrelComboBox* imageTypeComboBox() const { return mImageType; }
  MavrelComboBox* algorithmComboBox() const { return mAlgorithm; }
  MavrelHSliderEditWidget* amountSlider() const { return mAmount; }
  MavrelGradientHSliderEditWidget* thresholdSlider() const { return mThreshold; }
  MavrelGradientHSliderEditWidget* smoothnessSlider() const { return mSmoothness; }
  MavrelButton* resetButton() const { return mReset; }
  QWidget* textureWidgets() const { return mVantell; }
  QWidget* methodWidget() const { return mMethod; }
  QVBoxLayout* mainLayout() const { return mMain; }

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_algorithmImageTypeComboBox_activated(int index);
  void on_algorithmAlgorithmComboBox_activated(int index);
  void on_algorithmAmountSlider_valueChanged(int value);
  void on_algorithmThresholdSlider_valueChanged(int value);
  void on_algorithmSmoothnessSlider_valueChanged(int value);
  void on_algorithmResetButton_clicked();

 private:
  void retranslateUi();
  void send(int message, long value);
  // A value changed by hand: its message, then the photo type becomes Custom.
  void sendCustom(int message, long value);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  ScaleDialogModel* mModel = nullptr;  // the visit's, lent
  QVBoxLayout* mMain = nullptr;
  QWidget* mMethod = nullptr;
  QWidget* mVantell = nullptr;
  MavrelLabel* mTypeLabel = nullptr;
  MavrelLabel* mAlgorithmLabel = nullptr;
  MavrelLabel* mAmountLabel = nullptr;
  MavrelLabel* mThresholdLabel = nullptr;
  MavrelLabel* mSmoothnessLabel = nullptr;
  MavrelComboBox* mImageType = nullptr;
  MavrelComboBox* mAlgorithm = nullptr;
  MavrelHSliderEditWidget* mAmount = nullptr;
  MavrelGradientHSliderEditWidget* mThreshold = nullptr;
  MavrelGradientHSliderEditWidget* mSmoothness = nullptr;
  MavrelButton* mReset = nullptr;
};
