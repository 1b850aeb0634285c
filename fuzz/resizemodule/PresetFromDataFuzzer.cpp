// Dynamic resize presets as export and batch hand them to the resize module: any bytes as
// the property list, converted for a wide and a tall photo. A conversion either refuses the
// data or gives a full preset whose size is a size the settings model can make.
#include "KRPlugin.h"

#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <cstdlib>

#include <stddef.h>
#include <stdint.h>

namespace {

double Real(CFDictionaryRef dict, CFStringRef key) {
  const void* value = CFDictionaryGetValue(dict, key);
  double number = 0;
  if (value && CFGetTypeID(value) == CFNumberGetTypeID())
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeHost* host = new FakeHost();
  static KRPlugin* plugin = [] {
    auto* made = new KRPlugin();
    made->startup(host, nullptr);
    return made;
  }();
  static FakeDoc* wide = new FakeDoc(ZRRect{0, 0, 300, 200});
  static FakeDoc* tall = new FakeDoc(ZRRect{0, 0, 200, 300});
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (bytes == nullptr) return 0;
  for (FakeDoc* doc : {wide, tall}) {
    CFMutableDictionaryRef preset = nullptr;
    const int32_t status = plugin->createPresetFromData(bytes, doc, preset);
    if (status != 0 && preset != nullptr) abort();  // a refusal hands nothing out
    if (preset == nullptr) continue;
    // Whatever the data asked, the sizes written are numbers.
    for (CFStringRef key : {CFSTR("WidthPref"), CFSTR("HeightPref"), CFSTR("ResolutionPref")})
      if (!std::isfinite(Real(preset, key))) abort();
    CFRelease(preset);
  }
  CFRelease(bytes);
  return 0;
}
