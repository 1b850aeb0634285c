// Shared by the editing module's settings commands over catalogue photos: holders that
// release what they own, the log rule (a failure is logged where it is found, a cancel
// never), progress stages that accept no progress, and the run of a command's worker
// thread under its modal progress.
#pragma once

#include "PCBundleSupport.h"

#include <ZRCore/CBaseProgress.h>

#include <CoreFoundation/CFBase.h>

#include <QString>
#include <QThread>

#include <stdint.h>
#include <utility>

class IZRNDProgressProvider;

namespace pccmd {

// Owns one reference of a counted object (Release()).
template <class T>
class Held {
 public:
  explicit Held(T* value = nullptr) : mValue(value) {}
  Held(Held&& other) noexcept : mValue(std::exchange(other.mValue, nullptr)) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { reset(); }
  void reset(T* value = nullptr) {
    if (mValue) mValue->Release();
    mValue = value;
  }
  T* get() const { return mValue; }
  T* operator->() const { return mValue; }
  explicit operator bool() const { return mValue != nullptr; }
  T*& out() {
    reset();
    return mValue;
  }
  T* take() { return std::exchange(mValue, nullptr); }

 private:
  T* mValue;
};

// Owns one reference of a CoreFoundation object.
template <class T>
class HeldCF {
 public:
  explicit HeldCF(T value = nullptr) : mValue(value) {}
  HeldCF(const HeldCF&) = delete;
  HeldCF& operator=(const HeldCF&) = delete;
  ~HeldCF() { reset(); }
  void reset(T value = nullptr) {
    if (mValue) CFRelease(mValue);
    mValue = value;
  }
  T get() const { return mValue; }
  T& out() {
    reset();
    return mValue;
  }

 private:
  T mValue;
};

// Retains the new CF value into the slot and releases the old one.
template <class T>
void retainCF(T& slot, T value) {
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

// Stage reports that pass when there is no progress (answer 0).
int32_t beginStage(__ZRProgress* progress, int32_t stage, const QString& name, int32_t count);
int32_t updateStage(__ZRProgress* progress, int32_t value);

// Runs the thread at high priority while the provider's modal progress (titled, with or
// without a cancel button) runs, then waits for it without time limit. `progress` receives
// the provider's progress for the run (lent; null without a provider). The thread's body
// ends the provider's progress itself.
void runThread(QThread& thread, IZRNDProgressProvider* provider, const QString& title, bool cancelEnabled,
               __ZRProgress*& progress);

}  // namespace pccmd
