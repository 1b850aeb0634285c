// The preset browser's preview photo: the preset thumbnails are drawn on the grid's most
// selected photo with its own settings, and on nothing whenever that photo cannot be read.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRWidgets/IZrPresetBrowser.h>

int32_t BRController::updatePresetBrowserThumb(bool) {
  IZrPresetBrowser* presets = mHost != nullptr ? mHost->presetBrowser() : nullptr;
  if (presets == nullptr) return 0;
  // While another module is active the browser shows that module's photo: a late timer or
  // a settings notice of this module must not take it away.
  if (!mActive) return 0;
  // Parameters handed after a rotation would win over any photo named now.
  if (mPresetParamsHanded) {
    presets->setPreviewParams(nullptr, false, true);
    mPresetParamsHanded = false;
  }
  auto clear = [presets] { presets->setPreviewPhoto(ZRQtPath(), nullptr, true, true); };
  const ZRExploreKey key = mGridController != nullptr ? mGridController->mostSelectedKey() : ZRExploreKey();
  ZRExploreService* catalogue = mServices.explore();
  if (!key.isValid() || catalogue == nullptr || mModel == nullptr) {
    clear();
    return 0;
  }
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = catalogue->readCopy(key, 0, item);
  if (result != 0 || item == nullptr || item->type() != kExploreItemTypePhoto) {
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    if (item != nullptr) item->Release();
    clear();
    return result;
  }
  ZRNDPresetWrapper* record = nullptr;
  if (ZRNDService* settings = mServices.photoSettingsAddRef()) {
    const int32_t fetched = settings->getSettingForPhotoCopy(item->guid(), record, true);
    settings->Release();
    if (fetched == kUserCancelledErr) {
      if (record != nullptr) record->Release();
      item->Release();
      clear();
      return result;
    }
    // Any other failure draws the photo as it is.
    if (fetched != 0 && record != nullptr) {
      record->Release();
      record = nullptr;
    }
  }
  presets->setPreviewPhoto(mModel->getObjectPathByID(key), record, true, false);
  if (record != nullptr) record->Release();
  item->Release();
  return result;
}

int32_t BRController::updatePresetBrowserOrientation() {
  const ZRExploreKey key = mGridController != nullptr ? mGridController->mostSelectedKey() : ZRExploreKey();
  if (!key.isValid()) return 0;
  ZRExploreService* catalogue = mServices.explore();
  if (catalogue == nullptr) return 0;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = catalogue->readPhotoCopy(key, photo);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    if (photo != nullptr) photo->Release();
    return result;
  }
  if (photo == nullptr) return 0;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    if (IZrPresetBrowser* presets = mHost != nullptr ? mHost->presetBrowser() : nullptr)
      presets->setPreviewOrientation(properties->orientation());
    properties->Release();
  }
  photo->Release();
  return 0;
}
