// Filter chain files of the filter tester: bytes from a ".chain" file loaded into the
// tester's stack, which holds a chain already. A load either works or answers a code; a
// failing load leaves the chain as it was (same bundles, same archive); a chain that loaded
// configures, archives and loads again.
#include "FTModel.h"
#include "FTStackCtrlr.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

FTStackCtrlr* makeChain() {
  auto* stack = new FTStackCtrlr();
  if (stack->configure() != 0) __builtin_trap();
  auto* bundle = new ZRCoreStackBundle();
  bundle->setClassID(QStringLiteral("ZRCoreFilterBoxBlur"));
  if (bundle->insertFilterWithClassNameAtIndex(QStringLiteral("ZRCoreFilterBoxBlur"), nullptr, -1) != 0 ||
      stack->insertBundleAtIndex(stack->mainGroup(), -1, bundle) != 0)
    __builtin_trap();
  bundle->Release();
  return stack;
}

bool sameBytes(CFDataRef a, CFDataRef b) {
  return CFDataGetLength(a) == CFDataGetLength(b) &&
         memcmp(CFDataGetBytePtr(a), CFDataGetBytePtr(b), size_t(CFDataGetLength(a))) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  FTStackCtrlr* stack = makeChain();
  CFDataRef before = nullptr;
  if (stack->createArchive(nullptr, before) != 0) __builtin_trap();
  if (stack->loadArchive(bytes) != 0) {
    CFDataRef after = nullptr;
    if (stack->createArchive(nullptr, after) != 0 || !sameBytes(before, after)) __builtin_trap();
    CFRelease(after);
  } else if (stack->configure() == 0) {
    // The tester's group is there after configure, whatever the chain held.
    if (!stack->mainGroup()) __builtin_trap();
    CFDataRef again = nullptr;
    if (stack->createArchive(nullptr, again) == 0) {
      auto* other = new FTStackCtrlr();
      if (other->loadArchive(again) != 0) __builtin_trap();
      other->Release();
      CFRelease(again);
    }
  }
  CFRelease(before);
  stack->Release();
  CFRelease(bytes);
  return 0;
}
