/*
 * Has a mask group build its cached images at the configuration's scale, first putting a title on
 * the progress report if there is one.
 */
#include "PCStackConfigOpMask.h"

#include "PCBundleSupport.h"

#include <ZRQtCore/ZRCoreStackMaskGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

PCStackConfigOpMask::~PCStackConfigOpMask() {
  if (mGroup) mGroup->Release();
}

void PCStackConfigOpMask::init(IZRCoreStackCtrlr* stackCtrlr, ZRCoreStackMaskGroup* group) {
  setGroup(group);
  mStackCtrlr = stackCtrlr;
}

void PCStackConfigOpMask::setGroup(ZRCoreStackMaskGroup* group) { pcbundle::retainInto(mGroup, group); }

QString PCStackConfigOpMask::title() const { return tr("Preparing Mask..."); }

int32_t PCStackConfigOpMask::run() {
  if (!mGroup) return PC_LOGGED(kZRBadArgumentErr);
  if (__ZRProgress* report = progress()) {
    CFStringRef text = pcbundle::createCFString(title());
    ZRProgressSetTitle(report, text);
    if (text) CFRelease(text);
  }
  // The last argument is 2 when results are to be cached and 1 when they are not.
  return PC_LOGGED(mGroup->cacheImages(progress(), scale(), 1 + (cacheResults() ? 1 : 0)));
}
