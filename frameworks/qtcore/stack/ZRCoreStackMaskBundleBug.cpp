/*
 * Keeps a mask shape in two forms: mShape, an immutable dictionary, and mModel, an object for
 * editing that is made when first asked for. The dictionary is what counts: archiving, comparing
 * and rendering read mShape alone. Edits made directly on the model therefore take effect only
 * once updateShapeFromModel has copied them back. In the other direction, setShape pushes a new
 * dictionary into a model that already exists.
 */
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

const char* const ZRCoreStackMaskBundleBug::kMaskBundleClassID = "mask_bundle_id_bug";

ZRCoreStackMaskBundleBug::ZRCoreStackMaskBundleBug() { setClassID(QString::fromLatin1(kMaskBundleClassID)); }

ZRCoreStackMaskBundleBug::~ZRCoreStackMaskBundleBug() {
  if (mShape) CFRelease(mShape);
  if (mModel) ZRPreviewBugModelRelease(mModel);
}

int32_t ZRCoreStackMaskBundleBug::setShape(CFDictionaryRef shape) {
  // The shape is stored before the model is touched, so a refused dictionary leaves both as they
  // were.
  const int32_t result = storeShape(shape);
  if (result != kZRNoErr || !mModel) return result;
  if (!mShape) {
    // No shape: the model is made afresh when next asked.
    ZRPreviewBugModelRelease(mModel);
    // A pointer obtained earlier from bugModel() is no longer this bundle's model after this, and
    // stays usable only if its holder retained it.
    mModel = nullptr;
    return kZRNoErr;
  }
  // The model a tool holds stays the same object and takes the new values (a stored
  // shape is outside data: the model reads it with every value held in range).
  if (mShape) ZRPreviewBugModelInitWithDictionary(mModel, mShape);
  return kZRNoErr;
}

// The bundle keeps the reference, so a caller that wants the model for longer must retain it.
// Although const, the method fills mModel on first use, from mShape if there is one.
__ZRPreviewBugModel* ZRCoreStackMaskBundleBug::bugModel() const {
  if (mModel) return mModel;
  mModel = ZRPreviewBugModelCreate();
  if (!mModel) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  if (mShape) ZRPreviewBugModelInitWithDictionary(mModel, mShape);
  return mModel;
}

int32_t ZRCoreStackMaskBundleBug::setBugModel(__ZRPreviewBugModel* model) {
  if (!model) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Retaining first lets the caller pass the model already held without destroying it.
  ZRPreviewBugModelRetain(model);
  if (mModel) ZRPreviewBugModelRelease(mModel);
  mModel = model;
  return updateShapeFromModel();
}

// Goes to storeShape and not to setShape, which would load the model again from the values just
// read out of it.
int32_t ZRCoreStackMaskBundleBug::updateShapeFromModel() {
  __ZRPreviewBugModel* model = bugModel();
  if (!model) return kZRAllocationErr;
  CFDictionaryRef shape = ZRPreviewBugModelCreateDictionaryFromModel(model);
  if (!shape) return kZRAllocationErr;
  const int32_t result = storeShape(shape);
  CFRelease(shape);
  return result;
}

int32_t ZRCoreStackMaskBundleBug::storeShape(CFDictionaryRef shape) {
  if (!shape) {
    if (mShape) CFRelease(mShape);
    mShape = nullptr;
    return kZRNoErr;
  }
  // The XML form both checks that the shape is a property list and bounds its size.
  ZRCFRef<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, shape));
  // A shape whose XML form is exactly kMaxShapeBytes long still passes; one byte more is refused.
  if (!xml || CFDataGetLength(xml.get()) > kMaxShapeBytes) return kZRBadArgumentErr;
  // The deep copy cuts the tie to the caller's dictionary, so later edits there do not reach the
  // mask. It is made before the old shape is released, so a failed copy keeps the old one.
  CFDictionaryRef copy = static_cast<CFDictionaryRef>(CFPropertyListCreateDeepCopy(nullptr, shape, kCFPropertyListImmutable));
  if (!copy) return kZRAllocationErr;
  if (mShape) CFRelease(mShape);
  mShape = copy;
  setDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleBug::reset() {
  // Passing null through setShape drops the model along with the shape, so old values cannot come
  // back from it.
  setShape(nullptr);
  return ZRCoreStackMaskBundle::reset();
}

int32_t ZRCoreStackMaskBundleBug::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackMaskBundle::createInfo(delegate, info);
  // The bundle keeps its own reference to mShape, so it is set directly and not through setOwned,
  // which is for references given away. Without a shape no entry is written.
  if (result == kZRNoErr && mShape) CFDictionarySetValue(info, zrstack::kKeyBug(), mShape);
  return result;
}

int32_t ZRCoreStackMaskBundleBug::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  int32_t result = ZRCoreStackMaskBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  CFDictionaryRef shape = nullptr;
  result = zrstack::readDictionary(info, zrstack::kKeyBug(), shape);
  if (result == kZRNotFoundErr) return kZRNoErr;
  // Whatever made setShape fail, the loader sees malformed data.
  if (result != kZRNoErr || setShape(shape) != kZRNoErr) return kZRMalformedData1Err;
  return kZRNoErr;
}

bool ZRCoreStackMaskBundleBug::isEqual(const ZRCoreStackNode& other) const {
  if (!ZRCoreStackMaskBundle::isEqual(other)) return false;
  const CFDictionaryRef theirs = static_cast<const ZRCoreStackMaskBundleBug&>(other).mShape;
  // Two bundles without a shape are equal, one with and one without are not, and two shapes are
  // compared by content, not by pointer.
  return (!mShape && !theirs) || (mShape && theirs && CFEqual(mShape, theirs));
}

int32_t ZRCoreStackMaskBundleBug::createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                   ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Without a shape the mask passes through unchanged, with a new reference for the caller.
  if (!mShape) {
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  // The imaging library reads the stored description as it reads presets: every value
  // held in its range, whatever the archive held.
  __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
  // A temporary model is used, not mModel, so a render neither shows edits that have not been
  // copied to mShape nor disturbs the model a tool holds.
  if (!bug) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = ZRPreviewBugModelInitWithDictionary(bug, mShape);
  if (result == kZRNoErr) {
    // The shape lies on the photo at the render's magnification.
    const ZRRect bounds = params.maskSource ? params.maskSource->extent() : mask->extent();
    out = zrrender::createBugMaskImage(mask, bug, bounds);
  }
  // Reached on success and failure alike; if the shape could not be read, out is still null and
  // the error is returned.
  ZRPreviewBugModelRelease(bug);
  return result;
}
