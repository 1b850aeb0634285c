// The Document Size pane: the result's width and height with their unit, the resolution
// with its unit and a menu of print resolutions, and a reset. It sends dialog messages; the
// scale dialog writes the model's size back into its fields. A size typed here becomes the
// crop store's internal "Custom" size.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <HBX/HBXCropToolData.h>

#include <QPointer>

class HBXCropToolCtrlr;
class KRPlugin;
class MavrelButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelLabel;
class MavrelPopupMenuButton;
class PublishSubscribe;
class QAction;
class QMenu;
class ScaleDialog;

class KRPaneDocumentSize : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneDocumentSize(KRPlugin* plugin, QWidget* parent);

  void Init(ScaleDialog* dialog, PublishSubscribe* controller, HBXCropToolCtrlr* cropTool);
  // The crop tool's unit codes of the menus' entries: 100 pixels, 200 inches, 300 cm, 350 mm,
  // 400 percent (100 for an index without one); resolution 1 per inch, 2 per cm.
  static HBXCropDimensionUnits indexToDimensionUnits(int index);
  static int dimensionUnitsToIndex(int units);
  static int indexToResolutionUnits(int index);
  static int resolutionUnitsToIndex(int units);
  int getCurrentCropDimensionUnit() const;
  int getCurrentCropResolutionUnit() const;
  // The size typed here as the crop store's internal "Custom" size.
  void updateInternalCropPresetWithCurrentSetting();
  void readSettings();
  void writeSettings();
  void resetSettings() {}

  MavrelDoubleLineEdit* widthEdit() const { return mWidth; }
  MavrelDoubleLineEdit* heightEdit() const { return mHeight; }
  MavrelDoubleLineEdit* resolutionEdit() const { return mResolution; }
  MavrelComboBox* widthComboBox() const { return mWidthUnits; }
  MavrelComboBox* heightComboBox() const { return mHeightUnits; }
  MavrelComboBox* resolutionComboBox() const { return mResolutionUnits; }
  QMenu* resolutionMenu() const { return mResolutionMenu; }
  MavrelButton* resetButton() const { return mReset; }
  HBXCropToolCtrlr* cropTool() const { return mCropTool; }
  bool typedSize() const { return mTypedSize; }

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void onWidthEditValueChanged(double value);
  void onWidthEditValueChanging(double value);
  void onHeightEditValueChanged(double value);
  void onHeightEditValueChanging(double value);
  void onResolutionEditValueChanged(double value);
  void onResolutionEditValueChanging(double value);
  void onWidthComboBoxCurrentIndexChanged(int index);
  void onHeightComboBoxCurrentIndexChanged(int index);
  void onResolutionComboBoxCurrentIndexChanged(int index);
  void onResolutionMenuButtonTriggered(QAction* action);
  void onResetButtonClicked();

 private:
  void retranslateUi();
  void send(int message, long value, double real = 0.0);
  void typed(int message, long value, double real);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  QPointer<ScaleDialog> mDialog;
  HBXCropToolCtrlr* mCropTool = nullptr;  // the host's, lent
  bool mTypedSize = false;
  MavrelLabel* mWidthLabel = nullptr;
  MavrelLabel* mHeightLabel = nullptr;
  MavrelLabel* mResolutionLabel = nullptr;
  MavrelDoubleLineEdit* mWidth = nullptr;
  MavrelDoubleLineEdit* mHeight = nullptr;
  MavrelDoubleLineEdit* mResolution = nullptr;
  MavrelComboBox* mWidthUnits = nullptr;
  MavrelComboBox* mHeightUnits = nullptr;
  MavrelComboBox* mResolutionUnits = nullptr;
  MavrelPopupMenuButton* mResolutionButton = nullptr;
  QMenu* mResolutionMenu = nullptr;  // the button's child
  MavrelButton* mReset = nullptr;
};
