// The Film Grain pane: the grain switch in its header, the grain amount and a reset. It only
// sends dialog messages; the scale dialog writes the model's grain values back into it.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class KRPlugin;
class MavrelButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class PublishSubscribe;
class ScaleDialog;

class KRPaneFilmGrain : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneFilmGrain(KRPlugin* plugin, QWidget* parent);
  ~KRPaneFilmGrain() override;

  // Binds the visit's dialog and controller (lent) and hands the dialog the pane and its
  // slider; the controls follow the grain switch of the dialog's model.
  void Init(ScaleDialog* dialog, PublishSubscribe* controller);
  // Grain on: the amount, its label and the reset button can be used.
  void setControlState(bool on);
  void readSettings();
  void writeSettings();
  void resetSettings() {}

  MavrelHSliderEditWidget* strengthSlider() const { return mStrength; }
  MavrelButton* resetButton() const { return mReset; }

 protected:
  void changeEvent(QEvent* event) override;
  void onOnOffChanged(bool on) override;

 private slots:
  void on_strengthSlider_valueChanged(int value);
  void on_resetButton_clicked();

 private:
  void retranslateUi();
  void send(int message, long value);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  MavrelLabel* mStrengthLabel = nullptr;
  MavrelHSliderEditWidget* mStrength = nullptr;
  MavrelButton* mReset = nullptr;
};
