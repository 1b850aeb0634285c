/*
 * Computes retouch strokes over a retained image, in one of two forms. run() needs an image, then
 * lets a bundle win over a group: the bundle gets one apply call with the operation's own
 * progress, the group goes to runGroup(). That method tries the group's stored result first and
 * otherwise applies the strokes in index order under a single progress stage.
 */
#include "PCStackConfigOpRetouch.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

PCStackConfigOpRetouch::~PCStackConfigOpRetouch() {
  setBundle(nullptr);
  setGroup(nullptr);
  setImage(nullptr);
}

void PCStackConfigOpRetouch::initSingle(ZRCoreStackBundleRetouch* bundle, const QString& cacheKey, __ZRImage* image) {
  setBundle(bundle);
  setImage(image);
  setCacheKey(cacheKey);
}

// run() looks at the bundle first, so the group form takes effect only while no bundle is set.
void PCStackConfigOpRetouch::initGroup(ZRCoreStackGroupRetouch* group, const QString& cacheKey, __ZRImage* image) {
  setGroup(group);
  setImage(image);
  setCacheKey(cacheKey);
}

void PCStackConfigOpRetouch::setBundle(ZRCoreStackBundleRetouch* bundle) { pcbundle::retainInto(mBundle, bundle); }

void PCStackConfigOpRetouch::setGroup(ZRCoreStackGroupRetouch* group) { pcbundle::retainInto(mGroup, group); }

void PCStackConfigOpRetouch::setImage(__ZRImage* image) {
  // The early return keeps the release below from dropping the reference to an image that is set
  // again.
  if (image == mImage) return;
  if (image) ZRImageRetain(image);
  if (mImage) ZRImageRelease(mImage);
  mImage = image;
}

QString PCStackConfigOpRetouch::title() const {
  if (!mBundle) return tr("Recreating Retouch...");
  return mBundle->classID() == PCModel::kBundleRetouchBlemish ? tr("Retouching Photo...") : tr("Erasing Object...");
}

int32_t PCStackConfigOpRetouch::run() {
  if (!mImage) return PC_LOGGED(kZRBadArgumentErr);
  // The strokes log their own failures.
  if (mBundle) return mBundle->apply(mImage, cacheKey(), mApplyToImage, scale(), cacheResults(), progress());
  if (!mGroup) return PC_LOGGED(kZRBadArgumentErr);
  return runGroup();
}

int32_t PCStackConfigOpRetouch::runGroup() {
  // At full size the group's stored result stands for every stroke (the group itself
  // refuses a result made at a smaller scale).
  if (scale() == 1.0f && mGroup->apply(cacheKey(), mImage, scale())) return kZRNoErr;
  __ZRProgress* report = progress();
  const int32_t count = mGroup->bundleCount();
  CFStringRef name = pcbundle::createCFString(QString());
  int32_t result = ZRProgressDoProgressBeginStage(report, 0, name, count);
  // CFRelease must not be given null, hence the check.
  if (name) CFRelease(name);
  if (result != kZRNoErr) return PC_LOGGED(result);
  for (int32_t i = 0; i < count; ++i) {
    // Only retouch strokes live in the group; anything else is passed over.
    if (auto* stroke = dynamic_cast<ZRCoreStackBundleRetouch*>(mGroup->bundleAtIndex(i))) {
      // Writes into the image whatever mApplyToImage says, so stroke 2 works over the pixels
      // stroke 1 left. The stroke gets no progress object because the loop reports for it: three
      // strokes give 1, 2 and 3 of 3.
      result = stroke->apply(mImage, cacheKey(), true, scale(), cacheResults(), nullptr);
      if (result != kZRNoErr) return result;
    }
    result = ZRProgressDoProgressUpdateStage(report, i + 1);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return PC_LOGGED(ZRProgressDoProgressEndStage(report));
}
