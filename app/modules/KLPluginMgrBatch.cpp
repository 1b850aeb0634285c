// Batch steps: a module applies a preset, or makes a resized image, with no user interface.
#include "KLPluginMgr.h"

#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDocSaveMsg.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>

int32_t KLPluginMgr::apply(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset, __ZRProgress* progress) {
  return runBatch(pluginID, doc, preset, progress, false);
}

int32_t KLPluginMgr::getResizeImage(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset,
                                    __ZRProgress* progress) {
  if (doc == nullptr || doc->doc == nullptr) return -1;
  return runBatch(pluginID, doc, preset, progress, true);
}

int32_t KLPluginMgr::runBatch(const QString& pluginID, const KLBatchDoc* doc, HBXPreset* preset,
                              __ZRProgress* progress, bool resize) {
  KLPlugin* plugin = pluginForID(pluginID);
  if (plugin == nullptr || plugin->instance() == nullptr || !plugin->info().appliesInBatch) return -1;
  const bool withDoc = doc != nullptr && doc->doc != nullptr;

  // The record owns the settings object, so it goes with the record whichever way the step
  // ends.
  HBXBatchInfo batch;
  batch.doc = withDoc ? doc->doc : nullptr;
  batch.setPreset(preset);
  batch.progress = progress;
  batch.setSettings(KLUtils::CreateSettingsForProduct(plugin->info().name));
  batch.switchingDump = mContext.settings().mDumpPluginSwitchInfo != 0;
  if (!resize) batch.pluginID = pluginID;

  // A module's recordings replay only on documents of the form they were made on.
  if (preset != nullptr && withDoc) {
    const int32_t result = preset->loadInfoExtended(doc->sixteenBitEdit, doc->bitDepth);
    if (result != 0) return result;
  }
  return resize ? plugin->instance()->createResizeImage(batch) : plugin->instance()->apply(batch);
}

void KLPluginMgr::docDidSave(const HBXDocSaveMsg& message) {
  for (KLPlugin* plugin : mPlugins) {
    if (plugin->instance() != nullptr) plugin->instance()->docDidSave(message);
  }
}
