// KLCropToolCtrlr: the crop tool of the old preview (the Layers module's). The crop
// rectangle lives in the preview's crop overlay ('oCro'), which draws it and reports the
// handle under the pointer, the mouse and the keys; the tool answers with geometry. The
// rectangle stays upright on screen and keeps its centre while it is resized; moving and
// turning the photo under it are an orientation of the whole document, which the document
// shows on its layers (KLDoc::TransformDocument). An edit step that would leave the canvas,
// cross the turned photo's edge or make a side shorter than 64 is refused whole.
//
// Sizes come from crop presets (the shared HBXCropPresets store), typed sizes in pixels,
// inches, centimetres, millimetres or percent of the uncropped size, and a resolution
// (held in pixels per inch). Apply records the choice and signals the commit; the Layers
// module then calls ApplyCrop, which hands the crop to the document as one undoable
// destructive crop (KLDoc::cropDocument).
//
// Three spaces meet here: overlay ("mip") points, full-size document points and scenes
// (rectangles at a magnification). A full-size point times the preview's screen
// magnification and the crop scene's magnification is a mip point.
//
// Main thread only.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXCropPresets.h>
#include <HBX/HBXCropToolCtrlr.h>

#include <ZRCore/ZRAffineTransform.h>

#include <array>

class KLCropOptionsBar;
class KLDoc;

class KLCropToolCtrlr : public HBXCropToolCtrlr {
  Q_OBJECT

 public:
  // The shortest side a crop may have, in full-size pixels.
  static constexpr float kMinimumSide = 64.0f;
  // How far the fine angle may turn either way of the whole turns.
  static constexpr float kFineAngleLimit = 45.0f;

  // Corners and sides, in this order everywhere.
  enum Corner { kLeftTop = 0, kRightTop, kRightBottom, kLeftBottom, kCentre };
  enum Side { kLeftSide = 0, kTopSide, kRightSide, kBottomSide };
  using ScenePoints = std::array<ZRPointF, 5>;
  using Corners = std::array<ZRPointF, 4>;

  // The tool's presets and units are kept in the settings of `services` (copied).
  explicit KLCropToolCtrlr(const KLToolServices& services, QObject* parent = nullptr);
  ~KLCropToolCtrlr() override;

  // ---- The tool ----
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override;
  void OverlayMessage(ZRMessageParams* params) override;
  void ResetState() override;
  void SetUndoStack(HBXUndoStack* stack) override;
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
  void SyncDocument() override;
  bool IsModified() override;
  HBXCropType CropType() override { return mCropType; }
  ZRPreviewScene GetCropScene() override;
  void SetCropScene(ZRPreviewScene scene) override;
  void SetCropLock(bool locked) override;
  bool IsCropLocked() override { return mLocked; }
  ZROrientation GetCropOrientation() override;
  void SetCropOrientation(ZROrientation orientation) override { (void)orientation; }
  void SetGripperCursor(ZRCropOverlayGripper gripper) override;
  ZROrientation GetDocumentOrientation() override { return mDocumentOrientation; }
  void SetDocumentOrientation(ZROrientation orientation) override { mDocumentOrientation = orientation; }
  int GetGlobalDocumentAngle() override { return mGlobalAngle; }
  void SetGlobalDocumentAngle(int angle) override;
  ZRPreviewScene GetDocumentScene() override { return mDocumentScene; }
  void SetDocumentScene(ZRPreviewScene scene) override { mDocumentScene = scene; }
  void SetAspectRatio(int width, int height) override;
  void GetAspectRatio(int* width, int* height) override;
  void SetDisplayDetailedGrid(bool on) override;
  bool GetDisplayingDetailedGrid() override;
  void SetDisplayStraightenTool(bool on) override;
  bool GetDisplayStraightenTool() override;
  void FlipWidthHeight() override;
  void ApplyCrop() override;
  void ShowEvent() override { RefreshTOB(); }
  void SetSavedUserPreset() override;
  void SetPreset(const QString& category, int index) override;
  void GetPreset(QString& category, int& index) override;
  void SetWidth(float width) override;
  float GetWidth() override;
  void SetHeight(float height) override;
  float GetHeight() override;
  void ToggleWidthHeight() override;
  void SetDimensionUnits(int units) override;
  int GetDimensionUnits() override;
  void ToggleLockCrop() override { SetCropLock(!IsCropLocked()); }
  void SetResolution(int resolution) override;
  int GetResolution() override { return mResolution; }
  void SetResolutionUnits(int units) override;
  int GetResolutionUnits() override;
  void SetLevelState(bool on) override { SetDisplayStraightenTool(on); }
  void AngleChanging(int angle) override;
  void SetAngle(int angle) override;
  int GetAngle() override;
  void RotateDocument(int angle) override;
  void Reset() override { emit resetCropSignal(); }
  void Apply() override;
  int ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override;
  int ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) override;
  int ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) override;
  int DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) override;
  void SaveUserPresets(std::vector<HBXCropToolData*> presets) override;
  bool IsManageSizePreset(const QString& category, int index) override;
  HBXCropToolData* GetPresetData(const QString& category, int index) override;
  QString GetPresetName(const QString& key) override { return HBXCropPresets::GetPresetName(key); }
  void GetDimensionUnitNames(std::vector<QString>& names) override { HBXCropPresets::GetDimensionUnitNames(names); }
  QString GetDimensionUnitNames(HBXCropDimensionUnits units) override {
    return HBXCropPresets::GetDimensionUnitName(units);
  }
  void GetCurrentCropPreset(float& width, float& height, QString& unitName) override;
  void GetCustomPresetList(std::vector<HBXCropToolData*>& presets) override;
  void SetUpdateCustomPreset() override;

  // Binds a crop options bar (retained; the previous one is let go; null unbinds; a bar of
  // another kind is not bound).
  virtual void SetTOB(MavrelCropOptionsBar* bar);
  // Shows the tool's state on its options bar and announces the change.
  virtual void RefreshTOB();

  // ---- Geometry ----
  ZRPointF Point100ToMip(const ZRPointF& point);
  ZRPointF PointMipTo100(const ZRPointF& point);
  // A full-size point clamped into the canvas.
  ZRPointF LimitPoint(const ZRPointF& point);
  static ScenePoints CreateScenePoints(const ZRPreviewScene& scene);
  Corners CreateDocumentCorners(const ZRPreviewScene& scene, const ZROrientation& orientation);
  // The meeting point of the lines a-b and c-d; a when they are (nearly) parallel.
  static ZRPointF LineIntersection(ZRPointF a, ZRPointF b, ZRPointF c, ZRPointF d);
  // One edit step with the current gripper from mip point a to b, on the scene and
  // orientation given (changed in place, or left as they were when the step is refused).
  void Update(ZRPointF a, ZRPointF b, ZRPreviewScene& scene, ZROrientation& orientation);
  // The angle a turn of the pointer from p1 to p2 about the centre gives, from a start.
  float CalculateDocumentRotationAngle(ZRPointF p1, ZRPointF p2, ZRPointF centre, float startAngle);
  // Shrinks the scene evenly until it fits the turned document again.
  void LimitRotate(ZRPreviewScene& scene, ZROrientation& orientation);
  // Sets the orientation's angle from a line drawn along what should be level or upright.
  void StraightenDocument(ZRPointF start, ZRPointF end, ZROrientation& orientation);
  // The largest rectangle of the aspect ratio centred in the given one.
  ZRRectF FitToAspectRatio(ZRRectF rect) const;

  // ---- Input (the overlay's messages; public for the module's key handling) ----
  void OnMouseDown(ZRPointF point);
  void OnMouseDrag(ZRPointF point);
  void OnMouseUp(ZRPointF point);
  void OnKeyDown(int key, uint32_t modifiers);
  void OnKeyUp(uint32_t modifiers);
  void NudgeCrop(int direction, float amount);
  void RotateBy(float degrees);

  ZRCropOverlayGripper gripper() const { return mGripper; }
  float targetWidth() const { return mTargetSize[0]; }
  float targetHeight() const { return mTargetSize[1]; }
  int cropMode() const { return mCropMode; }
  ZRPreviewScene referenceScene() const { return mReferenceScene; }
  ZRPreviewScene mouseDownScene() const { return mMouseDownScene; }
  ZROrientation dragStartOrientation() const { return mDragStartOrientation; }

  // Unit conversions of a length between pixels and a dimension unit, with the reference
  // length of percent; an unknown unit, a zero resolution or a zero reference converts
  // nothing.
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
  void resetData();
  void resetOptionsState();
  KLDoc* klDoc() const;
  bool levelShown();
  void sendBool(uint32_t code, bool value);
  void sendPoint(uint32_t code, ZRPointF point);
  void showOnDocument(const ZROrientation& orientation);
  void fitReferenceTo(float width, float height);
  void setTOBAngle(int angle);
  void snapPointToAspectRatio(ZRPointF& point);
  void updateOverlay(ZRPointF a, ZRPointF b, ZRPreviewScene& scene);
  void updateDocument(ZRPointF a, ZRPointF b, ZROrientation& orientation);
  void snapScene(ZRPreviewScene& scene);
  bool motionAllowed(const ZRPreviewScene& scene, const ZROrientation& orientation);
  ZRPreviewScene canvasScene();
  static int wrapAngle(int angle);
  static bool sameScene(const ZRPreviewScene& a, const ZRPreviewScene& b);

  ZRPointF mLastPoint{0, 0};
  ZRCropOverlayGripper mGripper = 0;
  ZROrientation mDragStartOrientation{};
  ZROrientation mInitialOrientation{};
  ZROrientation mResetOrientation{};
  ZROrientation mDocumentOrientation{};
  ZRPreviewScene mDocumentScene{};
  ZRPreviewScene mInitialScene{};
  ZRPreviewScene mCommittedScene{};
  ZRPreviewScene mReferenceScene{};
  ZRPreviewScene mMouseDownScene{};
  std::array<float, 2> mSavedTargetSize{0, 0};
  int32_t mGlobalAngle = 0;
  std::array<float, 2> mAspectRatio{0, 0};
  std::array<float, 2> mTargetSize{0, 0};
  std::array<int32_t, 2> mDocumentDensity{300, 300};
  int32_t mResolution = 300;
  bool mLocked = false;
  bool mShiftLock = false;
  bool mOptionGrid = false;
  bool mGestureActive = false;
  int32_t mCropMode = kHBXCropModeFreeForm;
  int32_t mDensityUnit = 1;
  HBXUndoStack* mUndoStack = nullptr;  // lent
  HBXCropType mCropType = kHBXCropTypeNone;
  HBXCropPresets* mPresets = nullptr;  // the shared store
  KLCropOptionsBar* mBar = nullptr;     // retained
  QString mPresetCategory;
  int mPresetIndex = 0;
};
