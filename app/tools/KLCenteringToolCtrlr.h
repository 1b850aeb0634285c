// KLCenteringToolCtrlr ('PTuc'): the centering tool of the old preview. While the button is
// held it reports the point under the pointer as fractions of the target layer's width and
// height (centerPointChanging); the release reports the point of the last press or drag
// (centerPointChanged). A target layer without width or height gives no point.
// Main thread only.
#pragma once

#include <HBX/HBXToolCtrlrBase.h>

#include <QCursor>

class KLCenteringToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit KLCenteringToolCtrlr(QObject* parent = nullptr);
  ~KLCenteringToolCtrlr() override;

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void UpdateCursor() override;

  virtual int32_t SetTargetLayer(int layerID);
  virtual int TargetLayer() const { return mTargetLayer; }
  virtual bool ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member);
  virtual bool ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member);
  virtual bool DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member);
  virtual bool DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member);

 signals:
  void centerPointChanging(float x, float y);
  void centerPointChanged(float x, float y);

 private:
  static void OverlayCallback(ZRMessageParams* params);
  void handleMessage(ZRMessageParams* params);

  QCursor mCursor;
  float mCenterX = 0.0f;
  float mCenterY = 0.0f;
  int mTargetLayer = -1;
};
