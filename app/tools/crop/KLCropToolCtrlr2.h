// KLCropToolCtrlr2: the crop tool of the core view (develop and effects). It crops without
// touching pixels: it reads the crop record of the photo's adjustment stack when cropping
// starts, shows the whole photo while it is the current tool, and writes the edited crop
// back on commit as one undo step (however many drags it took); a cancel removes the crop,
// also as one undo step.
//
// The crop rectangle is upright in the straightened view (full-size pixels) while the photo
// under it turns by the crop angle, within 45 degrees either way of the whole turns. Every
// move or resize that would leave the turned photo is refused whole; a turn shrinks the
// crop about its centre instead. The record holds the crop in photo coordinates: its
// centre is the tool's centre turned by the angle about the image's centre.
//
// Presets, typed sizes, units and the resolution work as in the old preview's tool. Main
// thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXCropPresets.h>
#include <HBX/HBXCropToolCtrlr.h>
#include <ZRQtView/ZRCoreViewCropLayer.h>

#include <array>

class KLCropOptionsBar;
class PCStackCtrlr;
class ZRCoreStackCmdBundleChange;
class QKeyEvent;
class QMouseEvent;

class KLCropToolCtrlr2 : public HBXCropToolCtrlr, public ZRCoreCropLayerDelegate {
  Q_OBJECT

 public:
  static constexpr float kFineAngleLimit = 45.0f;

  // The tool's preset is kept in the settings of `services` (copied).
  explicit KLCropToolCtrlr2(const KLToolServices& services, QObject* parent = nullptr);
  ~KLCropToolCtrlr2() override;

  // ---- The tool ----
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLCropToolCtrlr2::CropOverlay"); }
  void OverlayMessage(ZRMessageParams* params) override { (void)params; }
  void ResetState() override;
  void SetUndoStack(HBXUndoStack* stack) override;
  void OrderIn() override;
  void OrderOut() override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  bool ShouldShowOnEnter() const override { return true; }
  bool ShouldHideOnLeave() const override { return false; }
  bool SupportsZoom() const override { return false; }
  bool SupportsPan() const override { return false; }
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override { return false; }
  void UpdateCursor() override;

  // ---- The crop interface ----
  MavrelCropOptionsBar* ToolOptionBar() override;
  void InitializeAttributes(HBXCropType type, ZRPreviewScene scene, ZROrientation orientation) override;
  void SyncDocument() override {}
  bool IsModified() override;
  HBXCropType CropType() override { return mCropType; }
  ZRPreviewScene GetCropScene() override { return ZRPreviewScene{mCropRect, 1, 1}; }
  void SetCropScene(ZRPreviewScene scene) override { (void)scene; }
  void SetCropLock(bool locked) override;
  bool IsCropLocked() override { return mLocked; }
  ZROrientation GetCropOrientation() override;
  void SetCropOrientation(ZROrientation orientation) override { (void)orientation; }
  void SetGripperCursor(ZRCropOverlayGripper gripper) override;
  ZROrientation GetDocumentOrientation() override { return ZROrientation{0, 0, 0, 0, 0, 0, 0}; }
  void SetDocumentOrientation(ZROrientation orientation) override;
  int GetGlobalDocumentAngle() override { return mGlobalAngle; }
  void SetGlobalDocumentAngle(int angle) override;
  ZRPreviewScene GetDocumentScene() override;
  void SetDocumentScene(ZRPreviewScene scene) override { (void)scene; }
  void SetAspectRatio(int width, int height) override;
  void GetAspectRatio(int* width, int* height) override;
  void SetDisplayDetailedGrid(bool on) override;
  bool GetDisplayingDetailedGrid() override;
  void SetDisplayStraightenTool(bool on) override;
  bool GetDisplayStraightenTool() override;
  void FlipWidthHeight() override;
  void ApplyCrop() override;
  void ShowEvent() override { RefreshTOB(); }
  void SetSavedUserPreset() override {}
  void SetPreset(const QString& category, int index) override;
  void GetPreset(QString& category, int& index) override;
  void SetWidth(float width) override;
  float GetWidth() override;
  void SetHeight(float height) override;
  float GetHeight() override;
  void ToggleWidthHeight() override;
  void SetDimensionUnits(int units) override { mDimensionUnits = units; }
  int GetDimensionUnits() override { return mDimensionUnits; }
  void ToggleLockCrop() override { SetCropLock(!IsCropLocked()); }
  void SetResolution(int resolution) override;
  int GetResolution() override { return mResolution; }
  void SetResolutionUnits(int units) override { mResolutionUnits = units; }
  int GetResolutionUnits() override { return mResolutionUnits; }
  void SetLevelState(bool on) override { SetDisplayStraightenTool(on); }
  void AngleChanging(int angle) override;
  void SetAngle(int angle) override;
  int GetAngle() override;
  void RotateDocument(int angle) override;
  void Reset() override { emit resetCropSignal(); }
  void Apply() override { emit applyCropSignal(); }
  int ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override;
  int ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) override;
  int ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override;
  void SaveUserPresets(std::vector<HBXCropToolData*> presets) override { (void)presets; }
  bool IsManageSizePreset(const QString& category, int index) override;
  HBXCropToolData* GetPresetData(const QString& category, int index) override;
  QString GetPresetName(const QString& key) override { return HBXCropPresets::GetPresetName(key); }
  void GetDimensionUnitNames(std::vector<QString>& names) override { HBXCropPresets::GetDimensionUnitNames(names); }
  QString GetDimensionUnitNames(HBXCropDimensionUnits units) override {
    return HBXCropPresets::GetDimensionUnitName(units);
  }
  void GetCurrentCropPreset(float& width, float& height, QString& unitName) override;
  void GetCustomPresetList(std::vector<HBXCropToolData*>& presets) override { presets.clear(); }
  void SetUpdateCustomPreset() override;

  // ---- The tool's own ----
  void setStackCtrlr(PCStackCtrlr* stack) { mStack = stack; }
  PCStackCtrlr* stackCtrlr() const { return mStack; }
  // Binds a crop options bar (retained; null unbinds; a bar of another kind is not bound).
  virtual void SetTOB(MavrelCropOptionsBar* bar);
  virtual void RefreshTOB();
  void CropOverlayGripperChanged(int32_t gripper) override;

  // One undo step of the crop: opened when cropping starts, pushed on commit or cancel.
  // 0, the stack's code, or 1016 when no step is open.
  int32_t BeginUndo();
  int32_t EndUndo();
  bool hasPendingUndo() const { return mPending != nullptr; }

  ZRRectF GetCropRect() const { return mCropRect; }
  float GetCropAngle() const { return mCropAngle; }
  void SetCropRect(ZRRectF rect);
  void SetCropAngle(float angle);

  // ---- Geometry ----
  ZRRectF ApplyAspectRatio(ZRRectF rect) const;
  // The proposed rectangle kept on the photo turned by `angle` about the rectangle's
  // centre: at whole turns the proposal or the fallback; otherwise scaled about its centre
  // until its corners lie on or inside the photo (firstHit: any hit gives the fallback).
  ZRRectF ConstrainCropRect(ZRRectF proposed, ZRRectF reference, ZRRectF fallback, float angle, bool firstHit) const;
  static float ConstrainCropAngle(float angle);

  // ---- Input (view pixels; the crop layer's events reach them) ----
  void handleMouseEvent(QMouseEvent* event);
  void handleKeyEvent(QKeyEvent* event);
  void OnMouseDown(ZRPointF point);
  void OnMouseDrag(ZRPointF point);
  void OnMouseUp(ZRPointF point);
  void OnKeyDown(int key, uint32_t modifiers);
  void OnKeyUp(uint32_t modifiers);
  void NudgeCropOverlay(int direction, float amount);
  void IncrementAngle(float degrees);

  float targetWidth() const { return mTargetSize[0]; }
  float targetHeight() const { return mTargetSize[1]; }
  float ToDimensionUnits(float pixels, int units, float reference) const;
  float FromDimensionUnits(float value, int units, float reference) const;

 signals:
  void applyCropSignal();
  void resetCropSignal();
  void cropControllerChangedSignal();

 public slots:
  void UpdatePresets();

 private:
  const KLToolServices mServices;

  void clear();
  void resetTOB();
  void setTOBAngle(int angle);
  void setNoUpdate(int side, float value);
  ZRPointF toWorld(ZRPointF pix) const;
  void redraw();
  // The crop layer covers the whole core view as it is now: it shades all of the view
  // outside the crop and takes the pointer anywhere on it.
  void fitLayerToView();
  ZRRectF sourceRect() const;
  ZRRectF filteredRect() const;

  ZRCoreViewCropLayer* mLayer = nullptr;  // +1, made by Init
  HBXUndoStack* mUndoStack = nullptr;        // lent
  PCStackCtrlr* mStack = nullptr;            // lent
  ZRCoreStackCmdBundleChange* mPending = nullptr;  // owned until pushed
  ZRCropOverlayGripper mGripper = 0;
  int32_t mGlobalAngle = 0;
  ZRRectF mAnchorRect{0, 0, 0, 0};
  float mAnchorAngle = 0.0f;
  std::array<int32_t, 3> mDensity{300, 300, 1};
  int32_t mResolutionUnits = 1;
  int32_t mDimensionUnits = kHBXCropDimensionUnitsPixels;
  ZRRectF mCropRect{0, 0, 0, 0};
  float mCropAngle = 0.0f;
  int32_t mResolution = 300;
  HBXCropType mCropType = kHBXCropTypeNone;
  int32_t mPresetMode = 0;
  std::array<float, 2> mAspectRatio{0, 0};
  std::array<float, 2> mTargetSize{0, 0};
  std::array<float, 2> mSavedTargetSize{0, 0};
  bool mSavedLock = false;
  bool mLocked = false;
  bool mShiftLock = false;
  bool mOptionGrid = false;
  bool mSliderDrag = false;
  HBXCropPresets* mPresets = nullptr;
  KLCropOptionsBar* mBar = nullptr;  // retained
  QString mPresetCategory;
  int mPresetIndex = 0;
  bool mButtonDown = false;
  ZRPointF mCurrentPoint{0, 0};
  ZRPointF mGesturePoint{0, 0};
};
