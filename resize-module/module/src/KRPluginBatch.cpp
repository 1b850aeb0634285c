// Resizes without the workspace: export and batch run a preset on a document of their own
// (apply on the batch thread, createResizeImage on the main thread), and the export dialog
// asks for the apply interface whose pane describes a dynamic preset.
#include "KRPlugin.h"

#include "KRApplyInterface.h"
#include "KRLog.h"

#include <ResizePipeline/KRTileImage.h>
#include <ResizePipeline/VTAction.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXPreset.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRPathComponent.h>

HBXApplyInterface* KRPlugin::createApplyInterface() { return new KRApplyInterface(); }

int32_t KRPlugin::apply(HBXBatchInfo& batch) { return runPreset(batch, false); }

int32_t KRPlugin::createResizeImage(HBXBatchInfo& batch) { return runPreset(batch, true); }

int32_t KRPlugin::readNamedPreset(const HBXPreset& preset, CFMutableDictionaryRef& dictionary) {
  dictionary = nullptr;
  // Both names come from the run record: each must stay one component inside the store.
  const QString category = ZRQtStringUtils::createQStringFromZRString(preset.category());
  const QString name = ZRQtStringUtils::createQStringFromZRString(preset.name());
  if ((!category.isEmpty() && !ZRIsOnePathComponent(category)) || !ZRIsOnePathComponent(name)) {
    KRLog(QStringLiteral("KRPlugin: a preset name that is not one path component"), kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), preset.type());
  CFURLRef url = store->copyPresetURL(preset.category(), preset.name());
  store->Release();
  // A store that cannot say where the preset lies fails the photo (the store logged why).
  if (url == nullptr) return kZRObjectNotObtainedErr;
  CFDataRef data = nullptr;
  int32_t result = ZRFileMgrGetFileContentsCopy(url, data);
  CFRelease(url);
  if (result != 0) {
    KRLog(QStringLiteral("KRPlugin: the preset file cannot be read"), result);
    if (data) CFRelease(data);
    return result;
  }
  CFPropertyListRef list =
      data ? CFPropertyListCreateWithData(nullptr, data, kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr)
           : nullptr;
  if (data) CFRelease(data);
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    if (list) CFRelease(list);
    KRLog(QStringLiteral("KRPlugin: the preset file is no property-list dictionary"), -1);
    return -1;
  }
  dictionary = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  return 0;
}

int32_t KRPlugin::runPreset(HBXBatchInfo& batch, bool resizeImage) {
  HBXDoc* doc = batch.doc;
  HBXPreset* preset = batch.preset();
  if (doc == nullptr || preset == nullptr) {
    KRLog("KRPlugin: a batch run without document or preset", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t targetLayer = doc->targetLayer();
  VTAction* action = new VTAction();
  CFMutableDictionaryRef dictionary = nullptr;
  int32_t result = static_cast<int32_t>(action->Start(host(), doc, false, resizeImage ? nullptr : batch.progress));
  if (result == 0) {
    if (!preset->name().isEmpty())
      result = readNamedPreset(*preset, dictionary);
    else
      result = createPresetFromData(preset->info(), doc, dictionary);
  }
  ScaleDialogModel* model = result == 0 ? action->GetModel() : nullptr;
  if (result == 0 && model == nullptr) result = kZRObjectNotObtainedErr;
  if (result == 0) result = model->LoadPreset(static_cast<CFDictionaryRef>(dictionary), true);
  // A resized document for the caller never writes tile files.
  if (result == 0 && resizeImage && model->m_tilingEnabled) model->EnableTile(false);
  if (result == 0) result = static_cast<int32_t>(action->Apply(batch.progress));
  // Each step logged its own failure; the action gives the layers their visibility back when
  // it did not apply.
  if (result != 0) action->Cancel();
  action->Release();
  if (dictionary) CFRelease(dictionary);
  doc->setTargetLayer(targetLayer);
  return result;
}
