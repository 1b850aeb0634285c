// KLCropOptionsBar: the options bar of the crop tools. It turns each control of the bar into
// a call of the crop interface of the tool it is bound to, and shows what the tool reports
// back (without the controls' signals). Its preset menu is built from the preset store's
// categories: free form and ratios flat, the size categories and the user's custom sizes as
// submenus. Every slot does nothing while no tool is bound. Main thread.
#pragma once

#include <HBX/HBXCropPresets.h>
#include <ZRWidgets/MavrelCropOptionsBar.h>

#include <map>

class HBXCropToolCtrlr;
class HBXCropToolData;

class KLCropOptionsBar : public MavrelCropOptionsBar {
  Q_OBJECT

 public:
  KLCropOptionsBar(QWidget* parent, HBXCropToolCtrlr* tool);
  ~KLCropOptionsBar() override;

  void setCropToolCtrlr(HBXCropToolCtrlr* tool) { mTool = tool; }
  HBXCropToolCtrlr* cropToolCtrlr() const { return mTool; }

  // The tool's values shown.
  void updateWidth(float width) { setWidthAndBlockSignals(width); }
  void updateHeight(float height) { setHeightAndBlockSignals(height); }
  void updateDimensionUnits(int units) { setUnitsAndBlockSignals(dimensionUnitsToIndex(units)); }
  void updateResolution(int resolution) { setResolutionAndBlockSignals(resolution); }
  void updateResolutionUnits(int units) { setResolutionUnitsAndBlockSignals(resolutionUnitsToIndex(units)); }
  void updateAngle(int angle) { setAngleAndBlockSignals(angle); }
  void updateLevel(bool on) { setLevelAndBlockSignals(on); }
  void updatePreset(const QString& name);
  void setCropPreset(HBXCropToolData* entry);
  // Rebuilds the preset menu from the categories; `flat` keeps only free form and ratios.
  void loadPresetCombo(const HBXCropPresets::CategoryMap& categories, bool flat);

  int dimensionUnitsToIndex(int units) const;
  int resolutionUnitsToIndex(int units) const;
  int indexToDimensionUnits(int index) const;
  int indexToResolutionUnits(int index) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void onPresetChangedSlot(QAction* action);
  void onWidthChangedSlot(double width);
  void onHeightChangedSlot(double height);
  void onFlipWidthHeightClickedSlot();
  void onDimensionUnitsChangedSlot(int index);
  void onCropLockClickedSlot();
  void onResolutionChangedSlot(int resolution);
  void onResolutionUnitsChangedSlot(int index);
  void onLevelClickedSlot();
  void onAngleChangingSlot(int angle);
  void onAngleChangedSlot(int angle);
  void onRotateDocumentCWClickedSlot();
  void onRotateDocumentCCWClickedSlot();
  void onApplyClickedSlot();
  void onCancelClickedSlot();

 private:
  // The manage entry: the user's custom sizes edited in their dialog and stored when it is
  // accepted.
  void manageCustomSizes();

  HBXCropToolCtrlr* mTool;  // not owned; null when unbound
  std::map<int, int> mDimensionUnits;
  std::map<int, int> mResolutionUnits;
};
