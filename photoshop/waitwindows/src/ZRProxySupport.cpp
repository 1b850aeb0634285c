// The flat interface: handles are the controllers themselves.
#include <ZRProxySupport/ZRProxySupport.h>

#include "ZRAboutCtrlr9.h"
#include "ZRWaitDlgCtrlr10.h"

#include <QString>

namespace {

ZRWaitDlgCtrlr10* waitCtrlr(ZRProxyWaitCtrlrRef handle) { return static_cast<ZRWaitDlgCtrlr10*>(handle); }

}  // namespace

extern "C" {

ZRProxyWaitCtrlrRef ZRProxyWaitCtrlrCreate(void) {
  try {
    return new ZRWaitDlgCtrlr10();
  } catch (...) {
    return nullptr;
  }
}

void ZRProxyWaitCtrlrRelease(ZRProxyWaitCtrlrRef handle) { delete waitCtrlr(handle); }

void ZRProxyWaitCtrlrSetParent(ZRProxyWaitCtrlrRef, void*) {}

void ZRProxyWaitCtrlrSetActivate(ZRProxyWaitCtrlrRef handle, bool activate) {
  if (handle) waitCtrlr(handle)->setActivate(activate);
}

int32_t ZRProxyWaitCtrlrRun(ZRProxyWaitCtrlrRef handle, const char* productName, bool visible,
                            ZRProxyWaitCtrlrCallback callback, void* context) {
  if (!handle) return 0;
  ZRWaitDlgCtrlr10* ctrlr = waitCtrlr(handle);
  ctrlr->setProductName(productName ? QString::fromUtf8(productName) : QString());
  ctrlr->setVisible(visible);
  ctrlr->setCB(callback, context);
  return ctrlr->run();
}

void ZRProxyWaitCtrlrStop2(ZRProxyWaitCtrlrRef handle, int32_t value) {
  if (handle) waitCtrlr(handle)->stop(value);
}

void ZRProxyWaitCtrlrBeginProgress(ZRProxyWaitCtrlrRef handle, int32_t maximum) {
  if (handle) waitCtrlr(handle)->beginProgress(maximum);
}

void ZRProxyWaitCtrlrUpdateProgress(ZRProxyWaitCtrlrRef handle, int32_t value) {
  if (handle) waitCtrlr(handle)->updateProgress(value);
}

void ZRProxyWaitCtrlrEndProgress(ZRProxyWaitCtrlrRef handle, int32_t) {
  if (handle) waitCtrlr(handle)->endProgress();
}

ZRProxyAboutCtrlrRef ZRProxyAboutCtrlrCreate(const char* bundleID) {
  try {
    return new ZRAboutCtrlr9(bundleID ? QString::fromUtf8(bundleID) : QString());
  } catch (...) {
    return nullptr;
  }
}

void ZRProxyAboutCtrlrRelease(ZRProxyAboutCtrlrRef handle) { delete static_cast<ZRAboutCtrlr9*>(handle); }

void ZRProxyAboutCtrlrSetParent(ZRProxyAboutCtrlrRef, void*) {}

void ZRProxyAboutCtrlrSetVersionString(ZRProxyAboutCtrlrRef, const char*) {}

void ZRProxyAboutCtrlrDoAbout(ZRProxyAboutCtrlrRef handle) {
  if (handle) static_cast<ZRAboutCtrlr9*>(handle)->doAbout();
}

}  // extern "C"
