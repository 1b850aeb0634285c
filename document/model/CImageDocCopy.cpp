// Documents derived from a document: deep and shallow copies, the same document without
// layers, and the one-layer ("normalized") document made from the composite.
#include "CImageDoc.h"

#include "DocModes.h"
#include "DocRefs.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <new>

// The copy is built inside a holder and reaches `out` only in the last step, so each early return
// frees the half-made document and leaves `out` null. The shallow flag is also passed down to the
// layers, the selection and the alpha group, which decide for themselves what to share.
int32_t CImageDoc::CreateCopy(CImageDoc*& out, bool shallow) const {
  out = nullptr;
  docref::ScopedCore<CImageDoc> copy(new (std::nothrow) CImageDoc());
  if (!copy || !copy->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // A deep copy gets neither name nor location, so it does not point at the source's file.
  if (shallow) {
    copy->SetName(mName);
    docref::Assign(copy->mLocation, mLocation);
  }
  copy->mFormatType = mFormatType;
  // A mode without a colour space of its own becomes the RGB mode of its depth.
  copy->SetImageMode2(GetColorSpaceType(), GetDepth());
  copy->mBounds = mBounds;
  copy->mColBytes = mColBytes;
  copy->mRowBytes = mRowBytes;
  copy->mDensityUnit = mDensityUnit;
  copy->mSizeUnitX = mSizeUnitX;
  copy->mSizeUnitY = mSizeUnitY;
  copy->mDensityX = mDensityX;
  copy->mDensityY = mDensityY;
  copy->mInTileWidth = mInTileWidth;
  copy->mInTileHeight = mInTileHeight;
  copy->mOutTileWidth = mOutTileWidth;
  copy->mOutTileHeight = mOutTileHeight;
  copy->mPlaneBytes = mPlaneBytes;
  copy->mOriginalDepth = mOriginalDepth;
  copy->SetOptions(mOptions);
  copy->mFileCompression = mFileCompression;
  copy->mFilePredictor = mFilePredictor;
  // The counter has to be in place before the layer loop below, because the layers added to a deep
  // copy are numbered from it.
  copy->mNextLayerID = mNextLayerID;
  // The raw-data wrapper is handed over as it is in both kinds of copy; even a deep copy does not
  // duplicate the engine's record.
  copy->SetRawData(mRawData);
  copy->mFilterRect = mFilterRect;

  int32_t result = 0;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = nullptr;
    result = GetLayerAtIndex(i)->CreateCopy(layer, shallow);
    // The holder takes the layer before the result is tested, so a layer left behind by a failed
    // copy is released too. The selection and the alpha group below follow the same pattern.
    docref::ScopedCore<CImageLayer> holder(layer);
    if (result != 0) return result;
    // A deep copy numbers its layers on from the copied counter; a shallow one shares the
    // source's layers' identity.
    copy->AddLayer(layer, -1, shallow);
  }
  if (mSelection) {
    CImageSelection* selection = nullptr;
    result = mSelection->CreateCopy(selection, shallow);
    docref::ScopedCore<CImageSelection> holder(selection);
    if (result != 0) return result;
    copy->SetSelection(selection);
  }
  if (mAlpha) {
    CImageAlpha* alpha = nullptr;
    result = mAlpha->CreateCopy(alpha, shallow);
    docref::ScopedCore<CImageAlpha> holder(alpha);
    if (result != 0) return result;
    copy->SetAlphaGroup(alpha);
  }
  docref::ScopedProfile profile;
  // The profile is duplicated for shallow copies as well, unlike the composite and the metadata,
  // which a shallow copy takes from the source directly.
  if ((result = ZRColorProfileCreateCopy(mProfile, profile.out())) != 0) return result;
  copy->SetColorProfile(profile.get());
  copy->mHaveMask = mHaveMask;
  if (shallow) {
    copy->SetCompositeImage(mComposite);
    copy->SetMetaData(mMetaData);
  } else {
    docref::ScopedImage composite;
    // Without a composite nothing is copied and the holder stays empty, so the copy is given a
    // null composite rather than an error.
    if (mComposite && (result = ZRImageCreateCopy(mComposite, composite.out())) != 0) return result;
    copy->SetCompositeImage(composite.get());
    __ZRMetaData* meta = nullptr;
    if (mMetaData && (result = ZRMetaDataCreateCopy(mMetaData, &meta)) != 0) return result;
    copy->SetMetaData(meta);
    if (meta) ZRMetaDataRelease(meta);
  }
  out = copy.release();
  return 0;
}

// Layers, selections, alpha group and composite are left out. The profile, metadata and raw data
// are passed on without being copied first, as the source's own objects.
int32_t CImageDoc::CreateEmptyLayerDoc(CImageDoc*& out) const {
  out = CreateWithParams(mBounds, GetColorSpaceType(), GetDepth(), mPlanes, mDensityUnit, mDensityX, mDensityY);
  if (!out) return kZRAllocationErr;
  out->SetName(mName);
  out->SetPath(mLocation);
  out->SetColorProfile(mProfile);
  out->mSizeUnitX = mSizeUnitX;
  out->mSizeUnitY = mSizeUnitY;
  out->SetMetaData(mMetaData);
  out->SetOptions(mOptions);
  out->mFileCompression = mFileCompression;
  out->mFilePredictor = mFilePredictor;
  out->mOriginalDepth = mOriginalDepth;
  out->SetRawData(mRawData);
  return 0;
}

// The caller gets one reference to release in either case: to this same document when there is
// nothing to normalize, or to a new one. Compare `out` with the source before changing it, since
// the two may be one object.
int32_t CImageDoc::CreateNormalizedDoc(bool force, CImageDoc*& out) {
  out = nullptr;
  // Layers do not count while the status says that only the composite is valid. A document without
  // a composite is returned as it is even when forced, because the single layer could not be made
  // from anything.
  const bool layered = CFArrayGetCount(mLayers) > 0 && mStatus != kStatusCompositeOnly;
  if ((!force && layered) || !mComposite) {
    AddRef();
    out = this;
    return 0;
  }
  int32_t result = CreateEmptyLayerDoc(out);
  if (result != 0) return result;

  const int32_t planes = ZRImageGetNumPlanes(mComposite);
  // Counts the planes beyond the colour planes: a CMYK composite of 5 planes has 1, an RGB one of
  // 3 has 0. Zero leads to the branch below that adds a channel.
  int32_t extraPlanes = 0;
  switch (ZRImageGetColorSpaceType(mComposite)) {
    case kZRColorSpaceCMYK: extraPlanes = planes - 4; break;
    case kZRColorSpaceRGB: extraPlanes = planes - 3; break;
    default: break;
  }
  docref::ScopedImage image;
  if (extraPlanes != 0) {
    // The composite itself becomes the layer's image, so its pixels are shared with the source
    // document and not copied.
    image.reset(ZRImageRetain(mComposite));
  } else {
    result = ZRImageCreateCopyAddingChannels(mComposite, 1, image.out());
    if (result != 0) {
      ZRLogWithParams(1, CFSTR("ZRDocument"), result, CFSTR("CImageDoc::CreateNormalizedDoc() "));
      return result;
    }
    // The new document was created with the source's plane count, which no longer fits once a
    // channel has been added.
    out->mPlanes = ZRImageGetNumPlanes(image.get());
  }
  ZRCFRef<CFStringRef> name(mLocation ? ZRFileMgrGetFileNameNoExtCopy(mLocation) : nullptr);
  // The layer is named after the file without its extension, or gets a null name when there is no
  // location. When no extra plane was found, the count passed is 1, for the channel just added.
  CImageLayer* layer =
      out->AddLayerParams(name.get(), out->mBounds, true, extraPlanes != 0 ? extraPlanes : 1, 0, -1);
  if (!layer) return kZRAllocationErr;
  layer->SetImage(image.get());
  return 0;
}
