/*
 * Owns one wait controller of the proxy support library for its whole life and forwards running,
 * stopping and progress to it.
 */
#include <PSProxy/CPSWaitDialog.h>

#include <ZRProxySupport/ZRProxySupport.h>

CPSProxyWaitDialog::CPSProxyWaitDialog() : mHandle(ZRProxyWaitCtrlrCreate()) {}

CPSProxyWaitDialog::~CPSProxyWaitDialog() { ZRProxyWaitCtrlrRelease(mHandle); }

int32_t CPSProxyWaitDialog::Run(const char* title, const std::function<void()>& shown) {
  // Kept in a member because the library takes a plain function pointer, which cannot capture; the
  // object travels as the context instead. An empty function is skipped.
  mShown = shown;
  return ZRProxyWaitCtrlrRun(
      mHandle, title, true, [](void* context) {
        auto* self = static_cast<CPSProxyWaitDialog*>(context);
        if (self->mShown) self->mShown();
      },
      this);
}

void CPSProxyWaitDialog::Stop(int32_t value) { ZRProxyWaitCtrlrStop2(mHandle, value); }
void CPSProxyWaitDialog::BeginProgress(int32_t maximum) { ZRProxyWaitCtrlrBeginProgress(mHandle, maximum); }
void CPSProxyWaitDialog::UpdateProgress(int32_t value) { ZRProxyWaitCtrlrUpdateProgress(mHandle, value); }
void CPSProxyWaitDialog::EndProgress() { ZRProxyWaitCtrlrEndProgress(mHandle, 0); }
