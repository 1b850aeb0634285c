// The Document Size pane: the result's width and height with their unit, the resolution
// with its unit and a menu of print resolutions, and a reset. It sends dialog messages; the
// scale dialog writes the model's size back into its fields.
//
// It is also the module's link to the shared crop presets: a menu that crops and resizes at
// once (rebuilt whenever the store or the custom sizes change), the key of the current crop
// preset, the store's internal "Custom" size kept up to date from the size typed here, the
// custom sizes dialog, and its fields following the crop tool's bar. Without a crop tool the
// menu stays empty and preset choices and crop bar changes are ignored.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <HBX/HBXCropToolData.h>

#include <ResizeSettings/VTUnits.h>

#include <QPointer>

class HBXCropPresets;
class HBXCropToolCtrlr;
class KRPlugin;
class MavrelButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelLabel;
class MavrelMenu;
class MavrelPopupMenuButton;
class PublishSubscribe;
class QAction;
class QMenu;
class ScaleDialog;

class KRPaneDocumentSize : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneDocumentSize(KRPlugin* plugin, QWidget* parent);

  // Takes the shared crop preset store unless one was set (tests give their own).
  void Init(ScaleDialog* dialog, PublishSubscribe* controller, HBXCropToolCtrlr* cropTool);
  void setCropPresetStore(HBXCropPresets* store);
  HBXCropPresets* cropPresetStore() const { return mStore; }
  // The crop tool's unit codes of the menus' entries: 100 pixels, 200 inches, 300 cm, 350 mm,
  // 400 percent (100 for an index without one); resolution 1 per inch, 2 per cm.
  static HBXCropDimensionUnits indexToDimensionUnits(int index);
  static int dimensionUnitsToIndex(int units);
  static int indexToResolutionUnits(int index);
  static int resolutionUnitsToIndex(int units);
  // The menu entry of one of the model's length units (pixels for others).
  static int modelUnitsToIndex(DimUnits units);
  int getCurrentCropDimensionUnit() const;
  int getCurrentCropResolutionUnit() const;
  // The size typed here as the crop store's internal "Custom" size; it becomes current.
  void updateInternalCropPresetWithCurrentSetting();

  // ---- Crop presets ----
  // Makes the store's preset current: to the crop tool (the controller places it), to the
  // resize (the controller takes its size), or only shown. A key the store does not know
  // changes nothing. For the resize a "Freeform" or "Ratio" preset, which gives no size,
  // goes through the internal "Custom" size.
  void setCropPreset(const QString& category, int index, bool toCropTool, bool toResize);
  void setCropPreset(HBXCropToolData* preset, bool toCropTool, bool toResize);
  void setCropPreset(const QString& category, int index) { setCropPreset(category, index, false, false); }
  void setCropPresetToCropTool(const QString& category, int index) { setCropPreset(category, index, true, false); }
  // Hands the preset to the resize, with the resolution of the fields first when asked and
  // the document unit of the crop unit (none for -1) after.
  void setCropPresetToResize(const QString& category, int index, HBXCropDimensionUnits units, bool withResolution);
  // The current preset's key; for "None" and "Freeform" the internal size filled from the
  // fields (its key in category and index). With `preferInternal`, while no size was typed
  // here, the store's named internal size. Null when the caller is to use the key.
  HBXCropToolData* getCurrentCropPreset(QString& category, int& index, bool preferInternal);
  const QString& currentCategory() const { return mCategory; }
  int currentIndex() const { return mIndex; }
  // Shows the display name of a preset or category key on the preset button.
  void updatePreset(const QString& key);
  MavrelPopupMenuButton* presetButton() const { return mPresetButton; }
  MavrelMenu* presetMenu() const { return mPresetMenu; }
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

 public slots:
  // A crop preset size the module loaded: the internal size gets it and becomes current.
  void onUpdateInternalCropPreset(const QString& name, double width, double height, int unitIndex);
  // The crop tool's bar changed: its preset, size and resolution reach the fields.
  void onToolBarCropChanged();
  // Rebuilds the preset menu from the store.
  void customPresetsChangedSlot();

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
  void onPresetComboBoxTriggered(QAction* action);

 private:
  // The custom sizes dialog of the menu's manage entry.
  void manageCustomSizes();
  void setCurrentKey(const QString& category, int index);
  void retranslateUi();
  void send(int message, long value, double real = 0.0);
  void typed(int message, long value, double real);

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  QPointer<ScaleDialog> mDialog;
  HBXCropToolCtrlr* mCropTool = nullptr;  // the host's, lent
  HBXCropPresets* mStore = nullptr;        // the shared store (or a test's), lent
  QString mCategory;                       // the current crop preset's key
  int mIndex = 0;
  bool mTypedSize = false;
  MavrelLabel* mPresetLabel = nullptr;
  MavrelPopupMenuButton* mPresetButton = nullptr;
  MavrelMenu* mPresetMenu = nullptr;  // the button's child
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
