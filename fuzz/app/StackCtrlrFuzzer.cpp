// Settings archives from outside (sidecars, presets, pasted settings) read by the photo's
// stack controller: loaded as photo settings and as a filter preset, merged, synchronised
// and compared with a photo's stack. Each either works or answers a code; a failing load
// leaves the stack as it was, and a stack that took the settings archives and loads again.
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

PCStackCtrlr* makePhoto() {
  auto* stack = new PCStackCtrlr();
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 600, 400});
  ZRCoreStackGroup* effects = nullptr;
  if (stack->configure() != 0 || stack->makeEffectsGroup(effects) != 0) __builtin_trap();
  return stack;
}

void checkArchivesAgain(PCStackCtrlr* stack) {
  CFDataRef data = nullptr;
  if (stack->createArchive(nullptr, data) != 0) return;  // an answer, not a fault
  auto* again = new PCStackCtrlr();
  if (again->loadArchive(data) != 0) __builtin_trap();
  again->Release();
  CFRelease(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = PCStackCtrlr::registerModel() == 0;
  if (!registered) __builtin_trap();
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;

  for (int32_t usage : {PCStackCtrlr::kUsagePhotoSettings, PCStackCtrlr::kUsageFilterPreset}) {
    PCStackCtrlr* photo = makePhoto();
    const QStringList before = photo->getGroupIDs();
    if (photo->loadArchiveWithUsage(bytes, usage) != 0 && usage == PCStackCtrlr::kUsagePhotoSettings &&
        photo->getGroupIDs() != before) {
      __builtin_trap();
    }
    checkArchivesAgain(photo);
    photo->Release();
  }

  PCStackCtrlr* photo = makePhoto();
  (void)photo->mergeArchive(bytes);
  (void)photo->mergeArchiveFiltered(2 | 4 | 8 | 16, bytes);
  (void)photo->syncArchive(bytes);
  (void)photo->applyArchive(bytes, PCStackCtrlr::kUsagePhotoSettings);
  checkArchivesAgain(photo);
  PCStackCtrlr* other = makePhoto();
  (void)photo->retouchChanged(bytes);
  (void)photo->presetRequiresUpdate(other, other);
  (void)photo->filterRequiresUpdate(other);
  auto* settings = new PCStackSettings();
  (void)PCStackCtrlr::availableSettings(bytes, ZRRectF{0, 0, 600, 400}, settings);
  settings->Release();
  other->Release();
  photo->Release();
  CFRelease(bytes);
  return 0;
}
