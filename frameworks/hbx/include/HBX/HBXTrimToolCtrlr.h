// HBXTrimToolCtrlr: the interface of the trim tool of the old preview: the trim rectangle (a
// scene in canvas coordinates) and its orientation, its lock, and the tool's three reports
// of the rectangle (while it changes, when it is to be shown again, and the final one),
// connected by signature text (a receiver and a slot made with SLOT(); each answers whether
// a connection was made or removed). Every operation is the implementing tool's. Main
// thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXTrimToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXTrimToolCtrlr(QObject* parent = nullptr);
  ~HBXTrimToolCtrlr() override;

  virtual ZRPreviewScene GetTrimScene() = 0;
  virtual void SetTrimScene(ZRPreviewScene scene) = 0;
  virtual void SetTrimLock(bool locked) = 0;
  // The lock from the first drag at the point (lent; may be null).
  virtual void SetTrimLockFirstDrag(bool locked, ZRPoint* point) = 0;
  virtual void ClearTrimScene() = 0;
  virtual void AllowRotatedTrim(bool allow) = 0;
  virtual void SetGripperCursor(ZRCropOverlayGripper gripper) = 0;
  virtual ZROrientation GetTrimOrientation() = 0;
  virtual void SetTrimOrientation(ZROrientation orientation) = 0;
  virtual bool ConnectTrimSceneChangedSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool ConnectUpdateTrimSceneSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool ConnectFinalTrimSceneSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectTrimSceneChangedSignalFromReceiver(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectUpdateTrimSceneSignalFromReceiver(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectFinalTrimSceneSignalFromReceiver(QObject* receiver, const char* member) = 0;
};
