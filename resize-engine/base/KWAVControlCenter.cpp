#include <ResizeEngine/KWAVControlCenter.h>

#include <cstddef>
#include <mutex>

// The record keeps the documented layout of the scaler's settings.
static_assert(offsetof(KWAVControlCenter, UseVectorUnit) == 10);
static_assert(offsetof(KWAVControlCenter, ReductionSubsteps) == 12);
static_assert(offsetof(KWAVControlCenter, SharpenRadius) == 40);
static_assert(offsetof(KWAVControlCenter, SharpenAmount) == 48);
static_assert(offsetof(KWAVControlCenter, ZoomSearchFactor) == 72);
static_assert(offsetof(KWAVControlCenter, ZoomSearchLimit) == 76);
static_assert(offsetof(KWAVControlCenter, Reserved) == 80);
static_assert(sizeof(KWAVControlCenter) == 88);

namespace {

// lock guards settings; taken by the three static operations for the time of
// one copy or one change. Function-local so that the first use creates both safely.
struct SharedSettings {
  std::mutex lock;
  KWAVControlCenter settings;
};

SharedSettings& Shared() {
  static SharedSettings* shared = new SharedSettings();  // never destroyed: used until exit
  return *shared;
}

}  // namespace

KWAVControlCenter KWAVControlCenter::sharedCenter() {
  SharedSettings& shared = Shared();
  std::lock_guard<std::mutex> guard(shared.lock);
  return shared.settings;
}

void KWAVControlCenter::setSharedCenter(const KWAVControlCenter& settings) {
  SharedSettings& shared = Shared();
  std::lock_guard<std::mutex> guard(shared.lock);
  shared.settings = settings;
}

void KWAVControlCenter::updateSharedCenter(const std::function<void(KWAVControlCenter&)>& change) {
  SharedSettings& shared = Shared();
  std::lock_guard<std::mutex> guard(shared.lock);
  change(shared.settings);
}
