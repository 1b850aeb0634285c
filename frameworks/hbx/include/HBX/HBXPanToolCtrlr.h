// HBXPanToolCtrlr: the interface of the hand tools (of the old preview and of the core view).
// Besides the tool base it takes the pans that arrive from outside the tool (the preview
// widget's wheel and scroll pans): PanAmountChangedSlot, which does nothing here. Main
// thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXPanToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  explicit HBXPanToolCtrlr(QObject* parent = nullptr);
  ~HBXPanToolCtrlr() override;

 public slots:
  // A pan of the preview by this many preview pixels.
  virtual void PanAmountChangedSlot(ZRPoint panAmount) { (void)panAmount; }
};
