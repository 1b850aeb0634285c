// Style data from the settings service and from users' preset files, read back as a pane
// applies a style: the property list must be a dictionary, a develop style loses its
// blending options, and the bundle takes the dictionary whole or refuses it, staying as
// it was when it refuses.
#include "PCFilterTables.h"
#include "PCModel.h"
#include "PCStackBundles.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackTypes.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

// The state a refused style must leave (+1), or null for a bundle that cannot describe
// itself alone (a child bundle before it has its parent).
CFMutableDictionaryRef snapshot(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = nullptr;
  if (bundle->createInfoUndo(info) != 0 && info) {
    CFRelease(info);
    info = nullptr;
  }
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t tables = PCFilterTables::registerAll();
  static const int32_t factories = PCStackBundles::registerNodeFactories();
  if (tables != 0 || factories != 0) __builtin_trap();
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  CFPropertyListRef list =
      CFPropertyListCreateWithData(nullptr, bytes, kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr);
  CFRelease(bytes);
  if (!list) return 0;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return 0;
  }
  auto* info = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  const struct {
    const QString& group;
    const QString& bundle;
  } targets[] = {{PCModel::kGroupEffects, PCModel::kBundleVignette},
                 {PCModel::kGroupEffects, PCModel::kBundleBorders},
                 {PCModel::kGroupDevelop, PCModel::kBundleLensCorrection}};
  for (const auto& target : targets) {
    ZRCoreStackBundle* bundle = nullptr;
    if (ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(target.group, target.bundle),
                                               bundle) != 0 ||
        !bundle) {
      __builtin_trap();
    }
    CFMutableDictionaryRef style = CFDictionaryCreateMutableCopy(nullptr, 0, info);
    if (target.group == PCModel::kGroupDevelop) CFDictionaryRemoveValue(style, kZRCoreStackKeyBlendingOptions);
    CFMutableDictionaryRef before = snapshot(bundle);
    if (bundle->reloadInfo(style) != 0 && before) {
      CFMutableDictionaryRef after = snapshot(bundle);
      if (!after || !CFEqual(before, after)) __builtin_trap();  // a refused style changed the bundle
      CFRelease(after);
    }
    if (before) CFRelease(before);
    CFRelease(style);
    bundle->Release();
  }
  CFRelease(list);
  return 0;
}
