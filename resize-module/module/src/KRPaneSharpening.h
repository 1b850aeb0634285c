// The Sharpening pane: the switch in its header, the sharpening type, halo (radius) and
// amount, and how much highlights and shadows are spared. It sends dialog messages and shows
// the model's sharpening values when the dialog refreshes it. The Halo row belongs to the
// Unsharp Mask type only: it is taken out of the pane otherwise.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class KRPlugin;
class MavrelButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelGroupLabel;
class MavrelHSliderEditWidget;
class MavrelLabel;
class PublishSubscribe;
class QVBoxLayout;
class ScaleDialog;
class ScaleDialogModel;

class KRPaneSharpening : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneSharpening(KRPlugin* plugin, QWidget* parent);
  ~KRPaneSharpening() override;

  void init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model);
  void updatePanelToMatchModel();
  void updateControlEnablement();
  // The type combo box lists Progressive (2), Unsharp Mask (0), High-Pass (1).
  static int givenSharpenTypeValueReturnPopupIndex(int value);
  static int givenPopupIndexReturnSharpenTypeValue(int index);
  void readSettings();
  void writeSettings();

  MavrelComboBox* typeComboBox() const { return mType; }
  MavrelHSliderEditWidget* haloSlider() const { return mHalo; }
  MavrelHSliderEditWidget* amountSlider() const { return mAmount; }
  MavrelGradientHSliderEditWidget* highlightsSlider() const { return mHighlights; }
  MavrelGradientHSliderEditWidget* shadowsSlider() const { return mShadows; }
  MavrelButton* resetButton() const { return mReset; }
  QWidget* haloRow() const { return mHaloRow; }
  QVBoxLayout* rowsLayout() const { return mRows; }

 protected:
  void changeEvent(QEvent* event) override;
  void onOnOffChanged(bool on) override;

 private slots:
  void on_sharpenTypeComboBox_activated(int index);
  void on_sharpenHaloSlider_valueChanged(int value);
  void on_sharpenAmountSlider_valueChanged(int value);
  void on_sharpenHighlightsSlider_valueChanged(int value);
  void on_sharpenShadowsSlider_valueChanged(int value);
  void on_sharpenResetButton_clicked();

 private:
  void retranslateUi();
  void send(int message, long value);
  void sendSlider(int message, int value);
  // A row of its own: the label and the field in a small form.
  QWidget* makeRow(MavrelLabel* label, QWidget* field);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  ScaleDialogModel* mModel = nullptr;  // the visit's, lent
  QVBoxLayout* mRows = nullptr;
  QWidget* mTypeRow = nullptr;
  QWidget* mHaloRow = nullptr;
  MavrelLabel* mTypeLabel = nullptr;
  MavrelLabel* mHaloLabel = nullptr;
  MavrelLabel* mAmountLabel = nullptr;
  MavrelLabel* mHighlightsLabel = nullptr;
  MavrelLabel* mShadowsLabel = nullptr;
  MavrelGroupLabel* mProtect = nullptr;
  MavrelComboBox* mType = nullptr;
  MavrelHSliderEditWidget* mHalo = nullptr;
  MavrelHSliderEditWidget* mAmount = nullptr;
  MavrelGradientHSliderEditWidget* mHighlights = nullptr;
  MavrelGradientHSliderEditWidget* mShadows = nullptr;
  MavrelButton* mReset = nullptr;
};
