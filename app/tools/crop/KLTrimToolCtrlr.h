// KLTrimToolCtrlr: the trim tool of the old preview. The user drags a box over the region
// of the selected layers to keep; the box, its handles and the dragging belong to the
// preview's transform overlay ('oTrm'), which keeps the box as the trim scene. The tool
// relays the scene through three signals: while the box changes (the options bar shows
// its size and enables Apply and Cancel while it has one), when it is to be committed
// (Return or Enter; the Layers module then trims the selected layers) and when a drag
// ends. Escape, and Return after the commit, clear the box.
//
// Main thread only.
#pragma once

#include <HBX/HBXTrimToolCtrlr.h>

class KLTrimToolCtrlr : public HBXTrimToolCtrlr {
  Q_OBJECT

 public:
  enum NudgeType { kNudgeUp = 0, kNudgeDown = 1, kNudgeLeft = 2, kNudgeRight = 3 };

  explicit KLTrimToolCtrlr(bool useTrimCursor, QObject* parent = nullptr);
  ~KLTrimToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override;
  void OverlayMessage(ZRMessageParams* params) override;
  void ResetState() override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  bool ShouldShowOnEnter() const override { return true; }
  bool ShouldHideOnLeave() const override { return false; }
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override { return false; }
  void UpdateCursor() override;

  ZRPreviewScene GetTrimScene() override;
  void SetTrimScene(ZRPreviewScene scene) override;
  void SetTrimLock(bool locked) override;
  void SetTrimLockFirstDrag(bool locked, ZRPoint* point) override;
  void ClearTrimScene() override;
  void AllowRotatedTrim(bool allow) override;
  void SetGripperCursor(ZRCropOverlayGripper gripper) override;
  ZROrientation GetTrimOrientation() override;
  void SetTrimOrientation(ZROrientation orientation) override;
  bool ConnectTrimSceneChangedSignalToReceiver(QObject* receiver, const char* member) override;
  bool ConnectUpdateTrimSceneSignalToReceiver(QObject* receiver, const char* member) override;
  bool ConnectFinalTrimSceneSignalToReceiver(QObject* receiver, const char* member) override;
  bool DisconnectTrimSceneChangedSignalFromReceiver(QObject* receiver, const char* member) override;
  bool DisconnectUpdateTrimSceneSignalFromReceiver(QObject* receiver, const char* member) override;
  bool DisconnectFinalTrimSceneSignalFromReceiver(QObject* receiver, const char* member) override;

  void HandleTrimOverlayMessageKeyDown(int key);
  void NotifyTrimSceneChanged();
  void NudgeOverlay(NudgeType type);
  void Clear();
  ZRCropOverlayGripper gripper() const { return mGripper; }

 signals:
  void trimSceneChangedSignal(ZRPreviewScene scene);
  void updateTrimSceneSignal(ZRPreviewScene scene);
  void finalTrimSceneSignal(ZRPreviewScene scene);

 private:
  void sendBool(uint32_t code, bool value);
  void refreshDocument();

  bool mUseTrimCursor;
  ZRCropOverlayGripper mGripper = 0;
};
