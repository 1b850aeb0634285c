#include "KLPhotoSettingsBridge.h"

#include "KLPhotoDensity.h"

#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace {

int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
#define KL_LOGGED(code) logged((code), __LINE__)

__ZRImage* bestPicture(__ZRDoc* doc) {
  if (__ZRImage* picture = ZRDocGetCompositeOrFirstLayerImage(doc)) return picture;
  return ZRDocGetBestPreview(doc);
}

}  // namespace

int32_t KLPhotoSettingsBridge::getSettingsCopy(const ZRQtPath& path, const QString& guid, CBaseCore*& settings,
                                               QString& uuid) {
  settings = nullptr;
  uuid.clear();
  ZRNDService* service = mService();
  if (!service) return kZRObjectNotObtainedErr;
  ZRNDPresetWrapper* record = nullptr;
  const int32_t result = guid.isEmpty() ? service->getSettingForPhotoCopy(path, record, true)
                                        : service->getSettingForPhotoCopy(guid, record, true);
  service->Release();
  if (result != kZRNoErr) {
    if (record) record->Release();
    return KL_LOGGED(result);
  }
  if (record && !record->hasData()) {
    // A record without an archive holds no settings to show.
    record->Release();
    record = nullptr;
  }
  if (record) {
    uuid = record->uuid();
    settings = record;
  }
  return kZRNoErr;
}

int32_t KLPhotoSettingsBridge::applySettings(__ZRDoc* doc, CBaseCore* settings, int32_t threads,
                                             __ZRProgress* progress, __ZRDoc*& rendered) {
  rendered = nullptr;
  auto* record = dynamic_cast<ZRNDPresetWrapper*>(settings);
  __ZRImage* picture = doc ? bestPicture(doc) : nullptr;
  if (!record || !picture) return KL_LOGGED(kZRBadArgumentErr);
  ZRNDService* service = mService();
  if (!service) return kZRObjectNotObtainedErr;

  auto* params = new ZRNDApplyParams();
  params->setPreset(record);
  params->setSourceImage(picture);
  params->setMapPixels(picture);
  CImageDocRawData* raw = nullptr;
  if (ZRDocGetRawData(doc, &raw) == kZRNoErr && raw) params->setRawData(raw);
  // A picture that names no profile holds sRGB values (the preview service's pictures are
  // kept so, their documents carrying an empty profile), while the stack takes a picture
  // handed in without a profile for one already in its working space and converts
  // nothing: named sRGB here, it is brought into the working space and out of it once.
  __ZRColorProfile* own = ZRDocGetColorProfile(doc);
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> srgb;
  if (!raw && !ZRColorProfileIsValid(own)) {
    srgb.reset(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
    own = srgb.get();
  }
  params->setColorProfile(own);
  params->setImageRect(ZRDocGetBounds(doc));
  ZRMetaDataOrientation orientation = 1;
  __ZRMetaData* metadata = ZRDocGetMetaData(doc);
  if (metadata && ZRMetaDataGetOrientation(metadata, &orientation) && orientation >= 1 && orientation <= 8)
    params->setOrientation(orientation);
  params->setThreadCount(threads > 0 ? threads : 1);
  params->setProgress(progress);
  params->setDepth(ZRImageGetDepth(picture) == 8 ? 8 : 16);
  __ZRImage* image = nullptr;
  int32_t result = service->applySync(params, image);
  params->Release();
  service->Release();
  if (result != kZRNoErr || !image) {
    if (image) ZRImageRelease(image);
    return KL_LOGGED(result != kZRNoErr ? result : kZRNoResultErr);
  }

  // The render is the photo as its settings leave it: a crop or a turn gives it a size of
  // its own, which is the document's canvas.
  const ZRRect renderedRect = ZRImageGetBounds(image);
  ZRImageAdjustOrigin(image, ZRPoint{0, 0});
  const ZRRect bounds{0, 0, renderedRect.width, renderedRect.height};
  __ZRDoc* made = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                        KLPhotoDensity::kPixelsPerInch, KLPhotoDensity::kWorkingDensity,
                                        KLPhotoDensity::kWorkingDensity);
  if (!made) {
    ZRImageRelease(image);
    return KL_LOGGED(kZRAllocationErr);
  }
  // Its pixels are the photo's, as dense as the photo says.
  KLPhotoDensity::give(doc, made);
  ZRDocSetCompositeImage(made, image);
  ZRImageRelease(image);
  // It is still the photo: named after it and found where it is.
  ZRDocSetName(made, ZRDocGetName(doc));
  ZRDocSetPath(made, ZRDocGetPath(doc));
  // The stack renders in its working space.
  if (__ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22)) {
    ZRDocSetColorProfile(made, working);
    ZRColorProfileRelease(working);
  }
  if (metadata) {
    __ZRMetaData* copy = nullptr;
    if (ZRMetaDataCreateCopy(metadata, &copy) == kZRNoErr && copy) {
      // The render's own size, which the photo's record no longer has after a crop.
      const ZRSize dimensions{bounds.width, bounds.height};
      ZRMetaDataSetDimensions(copy, &dimensions);
      ZRDocSetMetaData(made, copy);
    }
    if (copy) ZRMetaDataRelease(copy);
  }
  rendered = made;
  return kZRNoErr;
}
