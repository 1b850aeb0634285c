// KLRedEyeOptionsBar: the options bar of the Layers module's red-eye tool ('PTre'): the
// tool size on the 32 sizes of kToolSizeValues and "Protect Skin", which sets a colour
// threshold of 1.5 (checked) or 1.0 (unchecked). The threshold and brightness widgets
// exist but stay hidden and disabled. Changes go to the bar's brush host, which changes
// the tool and announces the values through KLEmitter; the announcements come back here
// without signals. Reference counted; main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <vector>

class KLBrushToolHost;
class KLEmitter;
class MavrelBrushSizePopupSliderEditWidget;
class MavrelCheckBox;
class MavrelOverflowToolButton;
class MavrelPopupSliderEditWidget;
class MavrelVThinLine;

class KLRedEyeOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The threshold "Protect Skin" stands for, and the one without it (in hundredths).
  static constexpr int kProtectSkinThreshold = 150;
  static constexpr int kPlainThreshold = 100;
  static const std::vector<int> kToolSizeValues;

  // The bar follows the values `emitter` announces.
  KLRedEyeOptionsBar(KLEmitter& emitter, KLBrushToolHost* controller, QWidget* parent = nullptr);
  ~KLRedEyeOptionsBar() override;

  // Size, threshold (and the check box) and brightness of the tool, without signals.
  void updateControls() override;
  void setToolSizeAndBlockSignals(int size);
  void setThresholdAndBlockSignals(int threshold);
  void setBrightnessAndBlockSignals(int brightness);

  MavrelBrushSizePopupSliderEditWidget* toolSizeWidget() const { return mToolSize; }
  MavrelCheckBox* thresholdCheckBox() const { return mThresholdBox; }
  MavrelPopupSliderEditWidget* thresholdWidget() const { return mThreshold; }
  MavrelPopupSliderEditWidget* brightnessWidget() const { return mBrightness; }

 public slots:
  void setToolSize(int size);
  void setThreshold(int threshold);
  void thresholdCheckBoxChanged(int state);
  void setBrightness(int brightness);
  void toolSizeChanged(int size);
  void thresholdChanged(int threshold);
  void brightnessChanged(int brightness);
  void updateToolSizeSlider(int size);
  void updateThreshold(int threshold);
  void updateBrightnessSlider(int brightness);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showProtectSkin(int threshold);

  KLBrushToolHost* mController = nullptr;  // not owned
  MavrelBrushSizePopupSliderEditWidget* mToolSize = nullptr;
  MavrelVThinLine* mLine = nullptr;
  MavrelCheckBox* mThresholdBox = nullptr;
  MavrelVThinLine* mLine2 = nullptr;
  MavrelPopupSliderEditWidget* mThreshold = nullptr;
  MavrelVThinLine* mLine1 = nullptr;
  MavrelPopupSliderEditWidget* mBrightness = nullptr;
  MavrelOverflowToolButton* mOverflow = nullptr;
  QList<QMetaObject::Connection> mConnections;
};
