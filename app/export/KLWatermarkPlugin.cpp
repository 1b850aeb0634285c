/*
 * Both ways of stamping end in KLWatermark::create: apply works on the batch record's document and
 * hands the result straight back, while activate works on the host's target document and turns the
 * result into an exit mode. startup has to come before activate, because it sets the host pointer
 * that activate reads.
 */
#include "KLWatermarkPlugin.h"

#include "KLWatermark.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QMetaObject>

int32_t KLWatermarkPlugin::info(HBXPluginInfo& info) {
  info.name = ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinWatermark);
  info.pluginID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinWatermark);
  info.appliesInBatch = true;
  // Each apply is a KLWatermark of its own on the photo's document: nothing is shared.
  info.appliesConcurrently = true;
  return 0;
}

int32_t KLWatermarkPlugin::startup(HBXHost* host, HBXSettings* settings) {
  mHost = host;
  mSettings = settings;
  return 0;
}

int32_t KLWatermarkPlugin::activate(HBXRunInfo& run) {
  if (!run.applyAtOnce) return 0;
  int32_t result = mHost ? 0 : kZRObjectNotObtainedErr;
  if (result == 0) result = KLWatermark().create(mHost->targetDoc(), run.preset(), nullptr);
  // A user's cancel is no error and stays out of the log, yet it still leaves with the cancel
  // mode, as only 0 maps to apply.
  if (result != 0 && result != kUserCancelledErr) ZRLogEvent(result, __FILE__, __LINE__);
  if (!mHost) return 0;
  // Leaving switches modules, which must not happen inside the switch that activates us.
  const HBXExitMode mode = result == 0 ? kHBXExitModeApply : kHBXExitModeCancel;
  HBXHost* host = mHost;
  // The closure copies host and mode because it runs after this call's locals are gone. Passing
  // this as the context drops the queued call if the module is destroyed first.
  QMetaObject::invokeMethod(this, [host, mode] { host->exitPlugin(mode); }, Qt::QueuedConnection);
  return 0;
}

int32_t KLWatermarkPlugin::deactivate(HBXRunInfo&, HBXExitMode) { return 0; }

int32_t KLWatermarkPlugin::apply(HBXBatchInfo& batch) { return KLWatermark().create(batch.doc, batch.preset(), batch.progress); }

int32_t KLWatermarkPlugin::canSwitchPersonality(bool& canSwitch) {
  canSwitch = false;
  return kZRNotSupportedErr;
}

int32_t KLWatermarkPlugin::switchPersonality(HBXRunInfo&) { return kZRNotSupportedErr; }

int32_t KLWatermarkPlugin::makeCurrentNonDestructiveSettings(CFDataRef& settings) {
  settings = nullptr;
  return kZRNotSupportedErr;
}
