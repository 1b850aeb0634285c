// Settings archives from outside read into the application's bundle classes (photo
// settings, presets, styles): their own keys ("child_data", the curves, the automatic
// switches, "white_balance") must either load or give a code, and what loads must write
// an archive that loads again to the same bytes.
#include "PCFilterTables.h"
#include "PCStackBundles.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = PCFilterTables::registerAll() == 0 && PCStackBundles::registerNodeFactories() == 0;
  if (!registered) __builtin_trap();
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;

  auto* ctrlr = new ZRCoreStackCtrlr();
  CFDataRef first = nullptr;
  // Child bundles cannot archive before the controller connects their parent: a failing
  // archive is an answer, not a fault.
  if (ctrlr->loadArchive(bytes) == 0 && ctrlr->createArchiveWithTarget(nullptr, first) == 0) {
    auto* again = new ZRCoreStackCtrlr();
    CFDataRef second = nullptr;
    if (again->loadArchive(first) != 0 || again->createArchiveWithTarget(nullptr, second) != 0 ||
        !CFEqual(first, second)) {
      __builtin_trap();
    }
    CFRelease(second);
    CFRelease(first);
    again->Release();
  }
  ctrlr->Release();

  ZRCoreStackNode* node = nullptr;
  if (ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, bytes, node) == 0) {
    auto* bundle = static_cast<ZRCoreStackBundle*>(node);
    CFMutableDictionaryRef info = nullptr;
    if (bundle->createInfo(nullptr, info) == 0) {
      if (bundle->reloadInfo(info) != 0) __builtin_trap();
      CFRelease(info);
    }
    node->Release();
  } else if (node) {
    __builtin_trap();  // a failure hands out nothing
  }
  CFRelease(bytes);
  return 0;
}
