/*
 * Holds what a batch step needs to go from a job to a pane and back. initialize reads the step's
 * module and preset and opens the product's preset stores; save asks the subclass for its preset
 * and appends a new step with the same module.
 */
#include "KLExportPaneStepBase.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"

#include <HBX/HBXApplyInterface.h>
#include <HBX/HBXPreset.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

KLExportPaneStepBase::KLExportPaneStepBase(const KLExportServices& services) : mServices(services) {}

KLExportPaneStepBase::~KLExportPaneStepBase() {
  if (mApplyInterface) mApplyInterface->Release();
}

void KLExportPaneStepBase::setApplyInterface(HBXApplyInterface* apply) {
  // Retaining first keeps the object alive when the same interface is passed again.
  if (apply) apply->AddRef();
  if (mApplyInterface) mApplyInterface->Release();
  mApplyInterface = apply;
}

int32_t KLExportPaneStepBase::initialize(KLBatchStep* step, HBXApplyInterface* apply) {
  setApplyInterface(apply);
  // Without a step the new interface is still taken, but the module, preset and product stay as
  // they were.
  if (!step) return 0;
  mPluginID = step->pluginID();
  mStepPreset = step->preset();
  CFStringRef id = ZRQtStringUtils::createCFStringRefFromQString(mPluginID);
  mProduct = id ? ZRProductGetProductWithHBXPluginID(id) : nullptr;
  if (id) CFRelease(id);
  mProductName = mProduct ? ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetDisplayName(mProduct)) : QString();
  // A step of an unknown module keeps stores without a product: they list nothing.
  if (mProduct) {
    for (int kind = 0; kind < 3; ++kind) mPresetManagers[kind].initialize(mProduct, kind);
    // The fourth store is opened for the product with ID 3 alone; for others it stays
    // uninitialized.
    if (ZRProductGetID(mProduct) == 3) mPresetManagers[3].initialize(mProduct, 3);
  }
  return 0;
}

bool KLExportPaneStepBase::save(KLBatchJob* job) {
  if (!job) return false;
  HBXPreset* preset = presetCopy();
  if (!preset) return false;
  auto* step = new KLBatchStep();
  step->setPreset(preset);
  step->setPluginID(mPluginID);
  step->setEditStep(editStep() ? 1 : 0);
  job->addStep(step);
  // These releases drop the references this function created, after the job has been given the
  // step.
  step->Release();
  preset->Release();
  return true;
}

bool KLExportPaneStepBase::editStep() { return false; }
