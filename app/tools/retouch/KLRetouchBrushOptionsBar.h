// KLRetouchBrushOptionsBar: the options bar of the Layers module's retouch brush ('PTrb'):
// size with pen pressure, feather and opacity. It keeps no values: changes go to the
// bar's brush host (lent; the Layers controller in the application), which changes the tool and announces the new value through
// KLEmitter; the announcements move the bar's widgets only while its own tool is current
// (every brush shares them). The pen-pressure setting is one for all the retouch bars;
// each bar sets only its own tool's flag. The clone stamp's and the content-aware
// eraser's bars are this bar with another tool, opacity slot and set of controls.
// Reference counted; main thread.
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXTypes.h>

#include <ZRWidgets/MavrelRetouchBrushOptionsBar.h>

class HBXBrushToolCtrlrBase;
class KLBrushToolHost;

class KLRetouchBrushOptionsBar : public MavrelRetouchBrushOptionsBar {
  Q_OBJECT

 public:
  // The pressure setting is asked of `services` (copied).
  KLRetouchBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent = nullptr);
  ~KLRetouchBrushOptionsBar() override;

  HBXPreviewerToolName toolID() const { return mToolID; }

  // Size, feather and opacity of the tool and the pressure flag, without signals.
  void updateControls() override;

  void onBrushSizeChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void onBrushFeatherChanged(int feather);
  void onBrushOpacityChanged(int opacity);
  void updateBrushSizeSlider(int size);
  void updateBrushFeatherSlider(int feather);
  void updateBrushOpacitySlider(int opacity);

 protected:
  // `opacitySlot` is the host's (1 the retouch brush, 2 the clone stamp, 0
  // for a bar without feather and opacity).
  KLRetouchBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host, HBXPreviewerToolName toolID,
                           int opacitySlot, QWidget* parent);
  void showEvent(QShowEvent* event) override;

 private:
  // The bar's tool (lent), or null without the host, its tool manager or the tool.
  HBXBrushToolCtrlrBase* tool() const;
  bool toolIsCurrent() const;
  bool hasFeatherAndOpacity() const { return mOpacitySlot != 0; }

  const KLToolServices mServices;
  KLBrushToolHost* mHost;  // not owned
  HBXPreviewerToolName mToolID;
  int mOpacitySlot;
};
