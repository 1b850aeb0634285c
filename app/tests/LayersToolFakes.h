// Tool classes for the layers module's tests: a trim, crop and transform tool that hold
// only what the module reads of them (the pending trim scene, whether a crop is modified
// and of which type, how often it was applied).
#pragma once

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXTransformToolCtrlr.h>
#include <HBX/HBXTrimToolCtrlr.h>

namespace layerstest {

// Keeps one scene by value: what a test or the module sets is what GetTrimScene hands back. The
// other setters discard their arguments, and the remaining getter and the connect calls answer
// with a value-initialised result.
class FakeTrim : public HBXTrimToolCtrlr {
 public:
  ZRPreviewScene GetTrimScene() override { return scene; }
  void SetTrimScene(ZRPreviewScene value) override { scene = value; }
  void SetTrimLock(bool locked) override {}
  void SetTrimLockFirstDrag(bool locked, ZRPoint* point) override {}
  // Leaves the scene as it is, so GetTrimScene still returns the pending trim after a clear. A
  // test that needs it gone assigns the field itself.
  void ClearTrimScene() override {}
  void AllowRotatedTrim(bool allow) override {}
  void SetGripperCursor(ZRCropOverlayGripper gripper) override {}
  ZROrientation GetTrimOrientation() override { return {}; }
  void SetTrimOrientation(ZROrientation orientation) override {}
  // Nothing is connected here or in the five methods below. They answer false, and a receiver
  // hears nothing from this fake when the scene changes.
  bool ConnectTrimSceneChangedSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  bool ConnectUpdateTrimSceneSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  bool ConnectFinalTrimSceneSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  bool DisconnectTrimSceneChangedSignalFromReceiver(QObject* receiver, const char* member) override { return {}; }
  bool DisconnectUpdateTrimSceneSignalFromReceiver(QObject* receiver, const char* member) override { return {}; }
  bool DisconnectFinalTrimSceneSignalFromReceiver(QObject* receiver, const char* member) override { return {}; }
  // Public so that a test can put a scene in directly, for example the one from pendingTrim(). The
  // braces give a defined starting value until then.
  ZRPreviewScene scene{};
};

// The three public fields are the whole state: a test sets modified and type, runs the code under
// test, then reads applied. The setters store nothing, so a value passed to one does not come back
// from its getter; SetWidth(5) followed by GetWidth() gives 0.
class FakeCrop : public HBXCropToolCtrlr {
 public:
  bool IsModified() override { return modified; }
  HBXCropType CropType() override { return type; }
  // Counts the call and leaves modified unchanged, so two calls in a row give applied == 2 and
  // IsModified() still answers as before. Apply() further down is a separate method and does not
  // count.
  void ApplyCrop() override { ++applied; }
  void SetSavedUserPreset() override {}
  // Null, as is GetPresetData() below; a caller must check before using the pointer.
  MavrelCropOptionsBar* ToolOptionBar() override { return {}; }
  // The type passed in is dropped, so CropType() goes on answering the field.
  void InitializeAttributes(HBXCropType type, ZRPreviewScene scene, ZROrientation orientation) override {}
  void SyncDocument() override {}
  ZRPreviewScene GetCropScene() override { return {}; }
  void SetCropScene(ZRPreviewScene scene) override {}
  void SetCropLock(bool locked) override {}
  bool IsCropLocked() override { return {}; }
  ZROrientation GetCropOrientation() override { return {}; }
  void SetCropOrientation(ZROrientation orientation) override {}
  void SetGripperCursor(ZRCropOverlayGripper gripper) override {}
  ZROrientation GetDocumentOrientation() override { return {}; }
  void SetDocumentOrientation(ZROrientation orientation) override {}
  int GetGlobalDocumentAngle() override { return {}; }
  void SetGlobalDocumentAngle(int angle) override {}
  ZRPreviewScene GetDocumentScene() override { return {}; }
  void SetDocumentScene(ZRPreviewScene scene) override {}
  void SetAspectRatio(int width, int height) override {}
  // Writes neither output, so the caller's variables keep what they held and must be initialised
  // beforehand. The same goes for GetPreset, GetCurrentCropPreset and the two methods that fill a
  // vector.
  void GetAspectRatio(int* width, int* height) override {}
  void SetDisplayDetailedGrid(bool on) override {}
  bool GetDisplayingDetailedGrid() override { return {}; }
  void SetDisplayStraightenTool(bool on) override {}
  bool GetDisplayStraightenTool() override { return {}; }
  void FlipWidthHeight() override {}
  void ShowEvent() override {}
  void SetPreset(const QString& category, int index) override {}
  void GetPreset(QString& category, int& index) override {}
  void SetWidth(float width) override {}
  float GetWidth() override { return {}; }
  void SetHeight(float height) override {}
  float GetHeight() override { return {}; }
  void ToggleWidthHeight() override {}
  void SetDimensionUnits(int units) override {}
  int GetDimensionUnits() override { return {}; }
  void ToggleLockCrop() override {}
  void SetResolution(int resolution) override {}
  int GetResolution() override { return {}; }
  void SetResolutionUnits(int units) override {}
  int GetResolutionUnits() override { return {}; }
  void SetLevelState(bool on) override {}
  void AngleChanging(int angle) override {}
  void SetAngle(int angle) override {}
  int GetAngle() override { return {}; }
  void RotateDocument(int angle) override {}
  // Does not touch modified or applied; one fake used for several cases needs its fields set back
  // by hand.
  void Reset() override {}
  void Apply() override {}
  // The int results of these six methods are 0, and no connection is made or removed.
  int ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  int ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  int ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  int DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  int DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  int DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override { return {}; }
  // The pointers are neither kept nor deleted, so ownership stays with the caller.
  void SaveUserPresets(std::vector<HBXCropToolData*> presets) override {}
  bool IsManageSizePreset(const QString& category, int index) override { return {}; }
  HBXCropToolData* GetPresetData(const QString& category, int index) override { return {}; }
  QString GetPresetName(const QString& key) override { return {}; }
  void GetDimensionUnitNames(std::vector<QString>& names) override {}
  QString GetDimensionUnitNames(HBXCropDimensionUnits units) override { return {}; }
  void GetCurrentCropPreset(float& width, float& height, QString& name) override {}
  void GetCustomPresetList(std::vector<HBXCropToolData*>& presets) override {}
  void SetUpdateCustomPreset() override {}
  bool modified = false;
  HBXCropType type = 1;
  int applied = 0;
};

// Holds no state: each getter returns a fresh value-initialised result, whatever was set before.
class FakeTransform : public HBXTransformToolCtrlr {
 public:
  ZRPreviewScene GetTransformScene() override { return {}; }
  void SetTransformScene(ZRPreviewScene) override {}
  ZRSizeF GetTransformSize() override { return {}; }
  void SetTransformSize(ZRSizeF) override {}
  ZROrientation GetTransformOrientation() override { return {}; }
  void SetTransformOrientation(ZROrientation) override {}
  void SetGripperCursor(ZRCropOverlayGripper) override {}
};

// A trim scene to assign to FakeTrim::scene. Its four rectangle numbers, 2, 2, 8 and 8, lie within
// the 16 × 16 size that Docs::make uses by default.
inline ZRPreviewScene pendingTrim() {
  ZRPreviewScene scene{};
  scene.rect = ZRRectF{2, 2, 8, 8};
  // Both factors are set to 1, since the braces above would otherwise leave them at their initial
  // value.
  scene.magX = scene.magY = 1.0f;
  return scene;
}

}  // namespace layerstest
