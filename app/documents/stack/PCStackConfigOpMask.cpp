#include "PCStackConfigOpMask.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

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
  int32_t result = PC_LOGGED(mGroup->cacheImages(progress(), scale(), 1 + (cacheResults() ? 1 : 0)));
  if (result != kZRNoErr) return result;
  // The steps keep their pixels from the first render that asks for them: the mask of
  // the group's bundle is rendered once here, so that they are made now, behind this
  // run's progress, and not by the next screen update.
  auto* stack = dynamic_cast<ZRCoreStackCtrlr*>(mStackCtrlr);
  auto* bundle = dynamic_cast<ZRCoreStackBundle*>(mGroup->parent());
  if (!stack || !bundle || bundle->maskGroup() != mGroup || !mGroup->usesPixels()) return kZRNoErr;
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("PCStackConfigOpMask");
  params.magnification = scale() > 0.0f ? scale() : 1.0f;
  params.modelID = stack->modelID();
  ZRCoreImage* mask = nullptr;
  result = stack->createBundleMaskImage(bundle, params, mask);  // logged where it failed
  if (mask) mask->Release();
  return result;
}
