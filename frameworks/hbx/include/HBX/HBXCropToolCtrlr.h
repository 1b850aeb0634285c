// HBXCropToolCtrlr: the interface of the crop tools (of the old preview and of the core
// view), through which the host's modules and panes place a crop, read it back and follow
// its changes without knowing the tool's class. Scenes are rectangles with a magnification
// (canvas pixels at the scene's magnification); orientations are the affine placement of
// the document under the crop. Sizes are in the tool's dimension unit, resolutions in its
// resolution unit (1 pixels per inch, 2 pixels per centimetre). The connect operations take
// a receiver and a slot made with SLOT() and answer 0 when the connection holds, else 1003;
// the disconnects answer 0 when one was removed, else 1003. Presets come from the framework's crop
// preset store (HBXCropPresets). Every operation is the implementing tool's. Main thread
// only.
#pragma once

#include <HBX/HBXCropToolData.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <vector>

class MavrelCropOptionsBar;

class HBX_EXPORT HBXCropToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXCropToolCtrlr(QObject* parent = nullptr);
  ~HBXCropToolCtrlr() override;

  // The crop options bar (lent), or null.
  virtual MavrelCropOptionsBar* ToolOptionBar() = 0;
  // Starts a crop of the kind over the scene of the whole canvas and the document's
  // orientation.
  virtual void InitializeAttributes(HBXCropType type, ZRPreviewScene scene, ZROrientation orientation) = 0;
  // Shows the tool's crop on the document.
  virtual void SyncDocument() = 0;
  // Whether the crop differs from the one last placed or applied.
  virtual bool IsModified() = 0;
  virtual HBXCropType CropType() = 0;
  virtual ZRPreviewScene GetCropScene() = 0;
  virtual void SetCropScene(ZRPreviewScene scene) = 0;
  virtual void SetCropLock(bool locked) = 0;
  virtual bool IsCropLocked() = 0;
  virtual ZROrientation GetCropOrientation() = 0;
  virtual void SetCropOrientation(ZROrientation orientation) = 0;
  virtual void SetGripperCursor(ZRCropOverlayGripper gripper) = 0;
  virtual ZROrientation GetDocumentOrientation() = 0;
  virtual void SetDocumentOrientation(ZROrientation orientation) = 0;
  // The whole turns of the document in degrees (a multiple of 90).
  virtual int GetGlobalDocumentAngle() = 0;
  virtual void SetGlobalDocumentAngle(int angle) = 0;
  virtual ZRPreviewScene GetDocumentScene() = 0;
  virtual void SetDocumentScene(ZRPreviewScene scene) = 0;
  virtual void SetAspectRatio(int width, int height) = 0;
  virtual void GetAspectRatio(int* width, int* height) = 0;
  virtual void SetDisplayDetailedGrid(bool on) = 0;
  virtual bool GetDisplayingDetailedGrid() = 0;
  virtual void SetDisplayStraightenTool(bool on) = 0;
  virtual bool GetDisplayStraightenTool() = 0;
  virtual void FlipWidthHeight() = 0;
  virtual void ApplyCrop() = 0;
  virtual void ShowEvent() = 0;
  virtual void SetSavedUserPreset() = 0;
  // The preset by its category name and index in the category.
  virtual void SetPreset(const QString& category, int index) = 0;
  virtual void GetPreset(QString& category, int& index) = 0;
  virtual void SetWidth(float width) = 0;
  virtual float GetWidth() = 0;
  virtual void SetHeight(float height) = 0;
  virtual float GetHeight() = 0;
  virtual void ToggleWidthHeight() = 0;
  virtual void SetDimensionUnits(int units) = 0;
  virtual int GetDimensionUnits() = 0;
  virtual void ToggleLockCrop() = 0;
  virtual void SetResolution(int resolution) = 0;
  virtual int GetResolution() = 0;
  virtual void SetResolutionUnits(int units) = 0;
  virtual int GetResolutionUnits() = 0;
  virtual void SetLevelState(bool on) = 0;
  // The straighten angle in degrees: while the angle control moves, and when it is set.
  virtual void AngleChanging(int angle) = 0;
  virtual void SetAngle(int angle) = 0;
  virtual int GetAngle() = 0;
  // Turns the document by a multiple of 90 degrees.
  virtual void RotateDocument(int angle) = 0;
  virtual void Reset() = 0;
  virtual void Apply() = 0;
  virtual int ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual int ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual int ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual int DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual int DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual int DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) = 0;
  // The user's custom sizes (lent records).
  virtual void SaveUserPresets(std::vector<HBXCropToolData*> presets) = 0;
  virtual bool IsManageSizePreset(const QString& category, int index) = 0;
  // The preset's record (lent), or null.
  virtual HBXCropToolData* GetPresetData(const QString& category, int index) = 0;
  virtual QString GetPresetName(const QString& key) = 0;
  virtual void GetDimensionUnitNames(std::vector<QString>& names) = 0;
  virtual QString GetDimensionUnitNames(HBXCropDimensionUnits units) = 0;
  virtual void GetCurrentCropPreset(float& width, float& height, QString& name) = 0;
  virtual void GetCustomPresetList(std::vector<HBXCropToolData*>& presets) = 0;
  virtual void SetUpdateCustomPreset() = 0;
};
