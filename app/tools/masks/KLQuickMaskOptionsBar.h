// KLQuickMaskOptionsBar: the options bar of the quick mask tool ('PTqm' with its brush part
// 'PTqb'): the brush size with pen pressure for the size, keep or drop, the subject (box)
// button, Grow, Invert and Reset. The values live in the brush part and the settings; the
// bar shows them without signalling. Size, pressure and mode follow the brush part and act
// on it only while the brush part is the host's current tool; with the box part current
// they are disabled and the subject button is checked. Grow is enabled only while the tool
// has labels from an earlier run. Reference counted; the tool holds the bar and lends
// itself to it. Main thread.
#pragma once

#include "KLToolServices.h"

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

class KLQuickMaskToolCtrlr;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;

class KLQuickMaskOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The brush's stored switches are kept in the settings of `services` (copied).
  explicit KLQuickMaskOptionsBar(const KLToolServices& services, QWidget* parent = nullptr);
  ~KLQuickMaskOptionsBar() override;

  KLQuickMaskToolCtrlr* controller() const { return mController; }
  // Drops the previous tool's connections to the bar, then takes `controller` (may be null).
  void setController(KLQuickMaskToolCtrlr* controller);
  // The brush part takes the stored pressure switch and tells the bar of its mode changes.
  void initializeController();

  void updateControls() override;
  void updatePressureControlsBrushSizeButton(bool on);
  // The tool's own changes: shown without signalling, current or not.
  void setBrushSizeAndBlockSignals(int size);
  void setBrushModeAndBlockSignals(ZRBrushMode mode);

  QSlider* sizeSlider() const { return mSize; }
  QCheckBox* sizePressureBox() const { return mSizePressure; }
  QComboBox* modeBox() const { return mMode; }
  QPushButton* subjectButton() const { return mSubject; }
  QPushButton* growButton() const { return mGrow; }
  QPushButton* invertButton() const { return mInvert; }
  QPushButton* resetButton() const { return mReset; }

 signals:
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void brushSizeWacomStateChanged(int state);
  void brushModeChanged(ZRBrushMode mode);
  void subjectToolClickedSignal();
  void growClicked();
  void invertClicked();
  void resetClicked();

 public slots:
  void onGrowMask();
  void onResetMask();
  void onInvertAllMasks();
  void onSubjectToolClicked();
  void onBrushSizeSliderChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void onBrushModeChanged(ZRBrushMode mode);
  // While the brush part is current: shown without signalling (the mode is also stored).
  void updateBrushMode(ZRBrushMode mode);
  void updateBrushSizeSlider(int size);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool brushPartIsCurrent() const;
  void disconnectController();

  const KLToolServices mServices;
  KLQuickMaskToolCtrlr* mController = nullptr;  // lent: the tool drops itself before it goes
  QMetaObject::Connection mModeConnection;      // the brush part's mode changes
  QSlider* mSize;
  QCheckBox* mSizePressure;
  QComboBox* mMode;
  QPushButton* mSubject;
  QPushButton* mGrow;
  QPushButton* mInvert;
  QPushButton* mReset;
};
