// KLRefineBrushOptionsBar: the options bar of the Layers module's refine brush ('PTfi'):
// the widget set's refine-brush bar (add or remove, the size slider, pen pressure for the
// size and colour decontamination) bound to the tool.
// The values live in the tool and the settings; the bar shows them without signalling.
// Every slot and update acts only while the bar has its tool and that tool is the host's
// current tool. Reference counted; the tool holds the bar and lends itself to it. Main
// thread.
#pragma once

#include "KLToolServices.h"

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelRefineBrushOptionsBar.h>

class KLRefineBrushToolCtrlr;

class KLRefineBrushOptionsBar : public MavrelRefineBrushOptionsBar {
  Q_OBJECT

 public:
  // The pressure switch is kept in the settings of `services` (copied).
  KLRefineBrushOptionsBar(const KLToolServices& services, QWidget* parent, KLRefineBrushToolCtrlr* tool);
  ~KLRefineBrushOptionsBar() override;

  KLRefineBrushToolCtrlr* controller() const { return mTool; }
  void setRefineBrushToolCtrlr(KLRefineBrushToolCtrlr* tool);
  // The tool takes the stored pressure switch.
  void initializeController();

  void updatePressureControlsBrushSizeButton(bool on);
  void updateColorDecontaminationButton(bool on);

 public slots:
  void onBrushModeChanged(ZRBrushMode mode);
  void onBrushSizeSliderChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void onUseColorDecontaminationStateChanged(int state);
  // Shows the mode (the erasing mode has no button and leaves the choice as it was).
  void updateBrushMode(ZRBrushMode mode);
  void updateBrushSizeSlider(int size);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool toolIsCurrent() const;

  const KLToolServices mServices;
  KLRefineBrushToolCtrlr* mTool = nullptr;  // lent: the tool drops itself before it goes
};
