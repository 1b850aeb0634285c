// KLPolygonalMaskOptionsBar: the options bar of the line mask tool ('PTpm'): the feather
// slider (0 .. 100) and keep or remove. The values live in the tool; the bar shows them
// without signalling. Its controls and the emitter's feather notices act only while the
// line mask is the host's current tool and the bar has its tool. Reference counted; the
// tool holds the bar and lends itself to it. Main thread.
#pragma once

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

class KLEmitter;
class KLPolygonalMaskToolCtrlr;
class QRadioButton;
class QSlider;

class KLPolygonalMaskOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The bar follows the feather `emitter` announces; the hub outlives the bar.
  explicit KLPolygonalMaskOptionsBar(KLEmitter& emitter, QWidget* parent = nullptr);
  ~KLPolygonalMaskOptionsBar() override;

  KLPolygonalMaskToolCtrlr* controller() const { return mController; }
  void setController(KLPolygonalMaskToolCtrlr* controller) { mController = controller; }

  void updateControls() override;

  QSlider* featherSlider() const { return mFeather; }
  QRadioButton* keepButton() const { return mKeep; }
  QRadioButton* removeButton() const { return mRemove; }

 signals:
  void brushFeatherChanging(int feather);
  void brushFeatherChanged(int feather);
  void brushModeChanged(ZRBrushMode mode);

 public slots:
  void onBrushFeatherSliderChanged(int feather);
  void onBrushModeChanged(ZRBrushMode mode);
  // Shows the mode without signalling (while the tool is current).
  void onUpdateBrushMode(ZRBrushMode mode);
  void updateBrushFeatherSlider(int feather);
  // Shows the mode without signalling, current or not (the tool's own change).
  void setBrushModeAndBlockSignals(ZRBrushMode mode);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  KLEmitter& mEmitter;
  bool toolIsCurrent() const;

  KLPolygonalMaskToolCtrlr* mController = nullptr;  // lent: the tool drops itself before it goes
  QSlider* mFeather;
  QRadioButton* mKeep;
  QRadioButton* mRemove;
};
