// KLWatermarkPlugin: the built-in module that applies watermarks. It has no window, pane
// or tool: a batch or export with a watermark step reaches it through the module
// manager's apply, and an activation that asks only for its preset to be applied stamps
// the host's target document and leaves the module again.
//
// Main thread, except apply (the batch queue's thread); it keeps only the host pointer.
#pragma once

#include <HBX/HBXPluginInterface.h>

#include <QObject>

class HBXHost;
class HBXSettings;

class KLWatermarkPlugin : public QObject, public HBXPluginInterface {
  Q_OBJECT

 public:
  KLWatermarkPlugin() = default;
  ~KLWatermarkPlugin() override = default;

  int32_t info(HBXPluginInfo& info) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override { return 0; }
  // Only a run that asks to apply its preset at once does anything: the watermark goes on
  // the host's target document and the module is left once this call has returned (done
  // when it worked, cancelled when it failed; a failure is logged).
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  // The renderer's result for the batch record's document and preset.
  int32_t apply(HBXBatchInfo& batch) override;
  int32_t canSwitchPersonality(bool& canSwitch) override;
  int32_t switchPersonality(HBXRunInfo& run) override;
  int32_t makeCurrentNonDestructiveSettings(CFDataRef& settings) override;

  HBXHost* host() const { return mHost; }
  HBXSettings* settings() const { return mSettings; }

 private:
  HBXHost* mHost = nullptr;          // lent for the process's life
  HBXSettings* mSettings = nullptr;  // lent; not used
};
