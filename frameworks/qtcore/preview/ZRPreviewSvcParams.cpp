/*
 * Holds one request's settings and owns a reference to its lens data, disk cache parameters and
 * preset, each replaced by its setter and released at destruction.
 */
#include <ZRQtPreview/ZRPreviewSvcParams.h>

#include <ZRDocument/ZRImageFormatOptions.h>

const int32_t ZRPreviewSvcParams::kDefaultPriority = 50;

ZRPreviewSvcParams::ZRPreviewSvcParams(const ZRQtPath& path)
    : mPath(path), mRaw(path.isRawPhoto()), mPriority(kDefaultPriority) {}

ZRPreviewSvcParams::~ZRPreviewSvcParams() {
  if (mLens) ZRImageFormatReleaseLensCorrectionData(mLens);
  if (mDiskCache) mDiskCache->Release();
  if (mPreset) mPreset->Release();
}

void ZRPreviewSvcParams::setFullSize(bool fullSize) {
  mKindFlags = fullSize ? (mKindFlags | kPreviewSvcKindFullSize) : (mKindFlags & ~kPreviewSvcKindFullSize);
}

void ZRPreviewSvcParams::setLensCorrectionData(CImageFormatLensData* lens) {
  // Retaining first matters when the same data is set again: a count of 1 goes to 2 and back,
  // where releasing first would free it.
  if (lens) ZRImageFormatRetainLensCorrectionData(lens);
  if (mLens) ZRImageFormatReleaseLensCorrectionData(mLens);
  mLens = lens;
}

void ZRPreviewSvcParams::setDiskCacheParams(ZRImageCacheParams* params) {
  if (params) params->AddRef();
  if (mDiskCache) mDiskCache->Release();
  mDiskCache = params;
}

void ZRPreviewSvcParams::setPresetObject(CBaseCore* settings, const QString& uuid) {
  if (settings) settings->AddRef();
  if (mPreset) mPreset->Release();
  mPreset = settings;
  // Without settings the uuid is dropped too, so it never names a preset that is not held.
  mPresetUUID = settings ? uuid : QString();
}
