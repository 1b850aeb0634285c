// The photo-settings cache's side of PCStackCtrlr: which cached stack results a stored
// settings record still uses, so that the cache manager can drop the files of the others.
#include "PCStackCtrlr.h"

#include <ZRQtStack/ZRCoreStackCachedItemGroup.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>

#include <ZRCore/ZRErrors.h>

void PCStackCtrlr::photoSettingsCacheCallback(ZRPhotoSettingsCacheMgr* manager, const ZRNDServiceMsg& message) {
  if (!manager) return;
  const int32_t kind = message.kind();
  if (kind != kZRNDMsgSettingsReplaced && kind != kZRNDMsgSettingsChanged) return;
  ZRNDPresetWrapper* record = message.record();
  // Only a photo's own settings carry cached results; a removed setting has no record.
  if (!record || record->usage() != kZRNDUsagePhotoSettings || !record->hasData()) return;
  auto* scratch = new PCStackCtrlr();
  // The editing module stores a photo's results under its catalogue id.
  scratch->setModelID(message.photoID());
  // A record the stack cannot read names no keys: nothing of it is scheduled or kept.
  if (scratch->loadArchive(record->data()) != kZRNoErr) {
    scratch->Release();
    return;
  }
  ZRCoreStackCachedItemGroup* items = nullptr;
  if (scratch->createCachedGroup(items) == kZRNoErr && items) {
    if (kind == kZRNDMsgSettingsReplaced)
      manager->scheduleRemove(scratch->modelID(), items->userRefList());
    else
      manager->resolve(scratch->modelID(), items->userRefSet());
    items->Release();
  }
  scratch->Release();
}
