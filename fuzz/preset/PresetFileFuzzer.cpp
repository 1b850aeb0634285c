// Preset files, as found in preset folders: the bytes parsed into a root dictionary, a
// preset loaded from it (both layouts), and its data written back and parsed again.
#include <ZRCore/ZRPreset.h>
#include <ZRCore/ZRPresetFile.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

class FuzzPreset : public ZRPreset {
 public:
  void deletePreset() override { delete this; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kZRPresetFileMaxBytes) return 0;  // never read from a file
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  CFMutableDictionaryRef root = ZRPresetFileCreateDictionaryFromData(bytes, ZRString("fuzz"));
  CFRelease(bytes);
  if (!root) return 0;
  FuzzPreset* preset = new FuzzPreset();
  preset->initWithPresetData(root);
  preset->name();
  preset->customSortOrder();
  CFDataRef xml = ZRPresetFileCreateXMLData(preset->presetData());
  if (xml) {
    CFMutableDictionaryRef again = ZRPresetFileCreateDictionaryFromData(xml, ZRString("fuzz"));
    if (again) CFRelease(again);
    CFRelease(xml);
  }
  preset->deletePreset();
  CFRelease(root);
  return 0;
}
