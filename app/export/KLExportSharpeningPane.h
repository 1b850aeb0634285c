// KLExportSharpeningPane: the "Sharpening" pane of the resize step: one choice among nine
// output targets (screen, matte and glossy paper, each low, medium or high), each standing
// for a fixed set of the resize module's sharpening parameters. The target is the combo
// box's index; the parameters always come from the table, never from a loaded preset.
//
// Main thread.
#pragma once

#include "KLExportPane.h"

class KLExportResize;
class KLResizePreset;
class MavrelButton;
class MavrelComboBox;

class KLExportSharpeningPane : public KLExportPane {
  Q_OBJECT

 public:
  struct Parameters {
    int method, amount, radius, hiliteThreshold, shadowThreshold;
  };
  // The parameters of a target 0 to 8; false for another value.
  static bool parametersFor(int target, Parameters& parameters);

  KLExportSharpeningPane(KLExportResize* resize, QWidget* parent, QWidget* dialog);

  void initializeWithPreset(KLResizePreset* preset);
  bool getPreset(KLResizePreset* preset);

  MavrelComboBox* typeComboBox() const { return mTypeComboBox; }
  const Parameters& parameters() const { return mParameters; }
  KLExportResize* step() const { return mResize; }

 public slots:
  void onSharpeningAlgoTypeChanged(int value);
  void onReset();

 private:
  KLExportResize* mResize;
  MavrelComboBox* mTypeComboBox;
  MavrelButton* mResetButton;
  Parameters mParameters{0, 0, 0, 0, 0};
};
