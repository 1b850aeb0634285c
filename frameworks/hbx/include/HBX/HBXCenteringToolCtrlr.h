// HBXCenteringToolCtrlr: the interface of the centering tool of the old preview, which
// reports a point of the target layer as fractions of its width and height. Its owner names
// the layer (SetTargetLayer, a layer id of the document) and connects to the tool's two
// reports by signature text (a receiver and a slot made with SLOT()): the point while the
// button is held and the point at the release. Each connect or disconnect answers whether a
// connection was made or removed. Every operation is the implementing tool's. Main thread
// only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

class HBX_EXPORT HBXCenteringToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXCenteringToolCtrlr(QObject* parent = nullptr);
  ~HBXCenteringToolCtrlr() override;

  virtual int32_t SetTargetLayer(int layerID) = 0;
  virtual int TargetLayer() const = 0;
  virtual bool ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) = 0;
  virtual bool DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) = 0;
};
