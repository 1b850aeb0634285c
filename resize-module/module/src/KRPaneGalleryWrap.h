// The Gallery Wrap pane: the switch in its header, the wing method and thickness, the wing
// overlay colour and opacity, whether the wings go on a layer of their own, and a reset. It
// sends dialog messages; the scale dialog writes the model's values back into it.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class KRPlugin;
class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelGroupLabel;
class MavrelHSliderEditWidget;
class MavrelLabel;
class PublishSubscribe;
class ScaleDialog;

class KRPaneGalleryWrap : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneGalleryWrap(KRPlugin* plugin, QWidget* parent);
  ~KRPaneGalleryWrap() override;

  // Binds the visit's dialog and controller (lent), hands the dialog the pane, and paints
  // the swatch; the controls follow the gallery-wrap switch of the dialog's model.
  void Init(ScaleDialog* dialog, PublishSubscribe* controller);
  void setControlState(bool on);
  // The colour button shows the overlay colour, opaque whatever the opacity.
  void setWingColor();
  void Reset() { setWingColor(); }
  void readSettings();
  void writeSettings();
  void resetSettings() {}

  MavrelComboBox* typeComboBox() const { return mType; }
  MavrelDoubleLineEdit* thicknessEdit() const { return mThickness; }
  MavrelComboBox* thicknessComboBox() const { return mThicknessUnits; }
  MavrelButton* colorButton() const { return mColor; }
  MavrelHSliderEditWidget* opacitySlider() const { return mOpacity; }
  MavrelCheckBox* addToNewLayerCheckBox() const { return mNewLayer; }
  MavrelButton* resetButton() const { return mReset; }

 protected:
  void changeEvent(QEvent* event) override;
  void onOnOffChanged(bool on) override;

 private slots:
  void on_typeComboBox_currentIndexChanged(int index);
  void on_thicknessEdit_valueChanged(double value);
  void on_thicknessComboBox_currentIndexChanged(int index);
  void on_opacitySlider_valueChanged(int value);
  void on_colorButton_clicked();
  void on_addToNewLayerCheckBox_stateChanged(int state);
  void on_resetButton_clicked();

 private:
  void retranslateUi();
  void send(int message, long value, double real = 0.0);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  QPointer<ScaleDialog> mDialog;
  MavrelLabel* mTypeLabel = nullptr;
  MavrelLabel* mThicknessLabel = nullptr;
  MavrelGroupLabel* mOverlayHeading = nullptr;
  MavrelLabel* mColorLabel = nullptr;
  MavrelLabel* mOpacityLabel = nullptr;
  MavrelComboBox* mType = nullptr;
  MavrelDoubleLineEdit* mThickness = nullptr;
  MavrelComboBox* mThicknessUnits = nullptr;
  MavrelButton* mColor = nullptr;
  MavrelHSliderEditWidget* mOpacity = nullptr;
  MavrelCheckBox* mNewLayer = nullptr;
  MavrelButton* mReset = nullptr;
};
