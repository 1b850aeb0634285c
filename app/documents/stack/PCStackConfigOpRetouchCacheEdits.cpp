#include "PCStackConfigOpRetouchCacheEdits.h"

#include "PCBundleSupport.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

PCStackConfigOpRetouchCacheEdits::~PCStackConfigOpRetouchCacheEdits() { setGroup(nullptr); }

void PCStackConfigOpRetouchCacheEdits::setGroup(ZRCoreStackGroupRetouch* group) {
  pcbundle::retainInto(mGroup, group);
}

QString PCStackConfigOpRetouchCacheEdits::title() const { return tr("Cacheing Retouch..."); }

int32_t PCStackConfigOpRetouchCacheEdits::run() {
  __ZRProgress* report = progress();
  const int32_t count = mGroup ? mGroup->bundleCount() : 0;
  CFStringRef name = pcbundle::createCFString(QString());
  int32_t result = ZRProgressDoProgressBeginStage(report, 0, name, count + 2);
  if (name) CFRelease(name);
  if (result != kZRNoErr) return PC_LOGGED(result);
  for (int32_t i = 0; i < count; ++i) {
    if (auto* stroke = dynamic_cast<ZRCoreStackBundleRetouch*>(mGroup->bundleAtIndex(i))) {
      result = stroke->cacheEdits(cacheKey());
      // A stroke without pixels (nothing of the photo under it, or its tiles dropped by a
      // rotation) has nothing to store; it is computed again when it renders.
      if (result != kZRNoErr && result != kZRNoResultErr) return PC_LOGGED(result);
    }
    result = ZRProgressDoProgressUpdateStage(report, i + 1);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // The two steps report before they run, and within the stage's count.
  result = ZRProgressDoProgressUpdateStage(report, count + 1);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (mSaveGroup) {
    result = mSaveGroup();
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  result = ZRProgressDoProgressUpdateStage(report, count + 2);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (mCompletion) {
    result = mCompletion();
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return PC_LOGGED(ZRProgressDoProgressEndStage(report));
}
