// KLExportPaneStepBase: what every object shares that becomes one module step of a batch
// job when the user exports (the develop and effects preset panes, the resize, watermark
// and destination steps): the module that applies the step, its apply interface, the
// step's preset as last loaded, and the preset stores of the module's product. `save`
// turns the subclass's current preset into a step of the job.
//
// Main thread.
#pragma once

#include "KLExportServices.h"

#include <ZRCore/BaseProduct.h>
#include <ZRCore/ZRPresetManager.h>

#include <QString>

#include <stdint.h>

class HBXApplyInterface;
class HBXPreset;
class KLBatchJob;
class KLBatchStep;

class KLExportPaneStepBase {
 public:
  // `services` are the Export dialog's; the step and the panes it makes ask them.
  explicit KLExportPaneStepBase(const KLExportServices& services);
  virtual ~KLExportPaneStepBase();
  KLExportPaneStepBase(const KLExportPaneStepBase&) = delete;
  KLExportPaneStepBase& operator=(const KLExportPaneStepBase&) = delete;

  // Takes the step's module, preset and the module product's preset stores; the apply
  // interface replaces the one held. 0.
  virtual int32_t initialize(KLBatchStep* step, HBXApplyInterface* apply);
  // +1: the preset the step is to apply, or null when no step can be made.
  virtual HBXPreset* presetCopy() = 0;
  // Adds a step of presetCopy() to the job; false (nothing added) without a preset.
  virtual bool save(KLBatchJob* job);
  // Whether the step is edited in its module before the run.
  virtual bool editStep();

  // Retains the new interface (may be null), then releases the old one.
  void setApplyInterface(HBXApplyInterface* apply);

  HBXApplyInterface* applyInterface() const { return mApplyInterface; }
  const QString& pluginID() const { return mPluginID; }
  const KLExportServices& services() const { return mServices; }
  HBXPreset* stepPreset() const { return mStepPreset; }
  __ZRProduct* product() const { return mProduct; }
  const QString& productName() const { return mProductName; }
  // The store of the kind (0 to 3) of the module's product.
  ZRPresetManager& presetManager(int kind) { return mPresetManagers[kind]; }

 private:
  const KLExportServices mServices;
  HBXApplyInterface* mApplyInterface = nullptr;  // retained
  QString mPluginID;
  HBXPreset* mStepPreset = nullptr;  // lent by the step it came from
  ZRPresetManager mPresetManagers[4];
  __ZRProduct* mProduct = nullptr;  // the registry's
  QString mProductName;
};
