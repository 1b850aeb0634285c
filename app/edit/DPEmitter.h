// DPEmitter: the signal hub the editing module makes for both of its personalities (the
// develop one and the effects one). It adds the develop notices to PCEmitter; each has
// an emitting member except the layer-strength shortcuts. Reference counted; main thread.
#pragma once

#include "PCEmitter.h"

// Passes notices from the code that calls an emit member to the receivers connected to the
// matching signal. Each emit member raises one signal with its arguments unchanged, and the hub
// keeps no state of its own.
class DPEmitter : public PCEmitter {
  Q_OBJECT

 public:
  explicit DPEmitter(QObject* parent = nullptr);
  ~DPEmitter() override;

  // The parameter hides the signal of the same name, so the signal is reached through this->;
  // without it the line would try to call a bool.
  void emitDeactivating(bool deactivating) { emit this->deactivating(deactivating); }
  // The layer pointer is passed on as it is: a receiver with a queued connection needs the layer
  // to live until the signal is delivered.
  void emitStrengthChanged(EEEffectsLayer* layer, int strength, int previous, bool done) {
    emit strengthChanged(layer, strength, previous, done);
  }
  void emitVignetteBrightnessChanged(int brightness) { emit vignetteBrightnessChanged(brightness); }
  void emitSharpeningEnabledChanged(bool enabled) { emit sharpeningEnabledChanged(enabled); }
  // The signal is spelled differently from this member: receivers connect to
  // noisereductionLuminanceChanged.
  void emitNoiseLuminanceChanged(int luminance) { emit noisereductionLuminanceChanged(luminance); }
  void emitShowToolbarCommitWidget() { emit showToolbarCommitWidget(); }
  void emitHideToolbarCommitWidget() { emit hideToolbarCommitWidget(); }
  void emitToolbarWidgetCommit() { emit toolbarWidgetCommit(); }
  void emitToolbarWidgetCancel() { emit toolbarWidgetCancel(); }
  void emitToolChanged() { emit toolChanged(); }
  void emitAutoToneChanged(bool on) { emit autoToneChanged(on); }
  void emitAutoColorChanged(bool on) { emit autoColorChanged(on); }
  void emitFixFocusChanged(bool on) { emit fixFocusChanged(on); }
  void emitEffectsAnalysisDone(int result) { emit effectsAnalysisDone(result); }
  void emitSelectPanTool() { emit selectPanTool(); }
  void emitResetTool(int tool) { emit resetTool(tool); }

 signals:
  void deactivating(bool deactivating);
  void strengthChanged(EEEffectsLayer* layer, int strength, int previous, bool done);
  void vignetteBrightnessChanged(int brightness);
  void sharpeningEnabledChanged(bool enabled);
  void noisereductionLuminanceChanged(int luminance);
  void showToolbarCommitWidget();
  void hideToolbarCommitWidget();
  void toolbarWidgetCommit();
  void toolbarWidgetCancel();
  void toolChanged();
  void autoToneChanged(bool on);
  void autoColorChanged(bool on);
  void fixFocusChanged(bool on);
  // The ten shortcuts carry no argument, the percentage is in the name. DPController::activate
  // connects each to its own slot, layerStrength10 to setLayerStrength10Percent.
  void layerStrength10();
  void layerStrength20();
  void layerStrength30();
  void layerStrength40();
  void layerStrength50();
  void layerStrength60();
  void layerStrength70();
  void layerStrength80();
  void layerStrength90();
  void layerStrength100();
  void effectsAnalysisDone(int result);
  void selectPanTool();
  void resetTool(int tool);
};
