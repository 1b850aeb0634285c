// KLCenteringToolCtrlr ('PTuc'): the centering tool of the old preview. While the button is
// held it reports the point under the pointer as fractions of the target layer's width and
// height (centerPointChanging); the release reports the point of the last press or drag
// (centerPointChanged). A target layer without width or height gives no point.
// Main thread only.
#pragma once

#include <HBX/HBXCenteringToolCtrlr.h>

#include <QCursor>

class KLCenteringToolCtrlr : public HBXCenteringToolCtrlr {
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

  int32_t SetTargetLayer(int layerID) override;
  int TargetLayer() const override { return mTargetLayer; }
  bool ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) override;
  bool ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) override;
  bool DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) override;
  bool DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) override;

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
