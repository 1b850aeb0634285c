// Outside bytes through the raw engine. The first byte picks the road: a camera raw file
// developed, decoded for the GPU with a proxy developed again and the as-shot light taken
// from its colour data, or built into a proxy (every road then reads back the lens lists
// the decoded files taught the engine); or the bytes read as the engine's camera files. The engine knows the cameras "Zeta Lab 1"
// (the seeds' camera) and "Acme Snapper 5".
#include <ZRLumex/ZRLumex.h>

#include "LumexCameras.h"
#include "ZRCoreColorTemperature.h"

#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cmath>

#include <string>

namespace {

std::string Folder() {
  static const std::string folder = [] {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/fuzz-lumex-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  return folder;
}

bool WriteFile(const std::string& path, const void* bytes, size_t size) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(bytes, 1, size, file) == size;
  return fclose(file) == 0 && written;
}

CFURLRef Url(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

bool Initialise() {
  static const bool done = [] {
    const std::string cameras = Folder() + "/cameras.xml";
    const std::string spec = Folder() + "/camera_spec.jsn";
    const char kCameras[] = "<cameras><camera name=\"Zeta Lab 1\"/><camera name=\"Acme Snapper 5\"/></cameras>";
    const char kSpec[] = "{\"cameras\": []}";
    if (!WriteFile(cameras, kCameras, strlen(kCameras)) || !WriteFile(spec, kSpec, strlen(kSpec))) return false;
    CFURLRef camerasUrl = Url(cameras);
    CFURLRef specUrl = Url(spec);
    const bool ok = ZRLumexInit(camerasUrl, specUrl) == 0;
    CFRelease(camerasUrl);
    CFRelease(specUrl);
    return ok;
  }();
  return done;
}

void Release(__ZRImage* image) {
  if (image) ZRImageRelease(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || !Initialise()) return 0;
  const uint8_t knobs = data[0];
  ++data;
  --size;
  if ((knobs & 3) == 3) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LumexCameras table;
    table.Load(text, text);
    std::set<std::string> names;
    LumexCameras::ParseCameras(text, names);
    return 0;
  }
  const std::string path = Folder() + "/input.raw";
  if (!WriteFile(path, data, size)) return 0;
  CFURLRef url = Url(path);
  if ((knobs & 3) == 0) {
    __ZRImage* image = nullptr;
    ZRLumexDecode3(url, 1, (knobs >> 2) & 1, nullptr, nullptr, nullptr, &image);
    Release(image);
  } else if ((knobs & 3) == 1) {
    ZRLumexData* record = nullptr;
    if (ZRLumexDecodeForGPU(url, 1, nullptr, nullptr, &record) == 0) {
      // Every linear sample the develop stage may read lies inside the record's buffer.
      if (!record->linear || record->linearSize.width <= 0 || record->linearSize.height <= 0) abort();
      const size_t samples = static_cast<size_t>(record->linearSize.width) * record->linearSize.height * 3;
      volatile uint32_t sum = 0;
      for (size_t index = 0; index < samples; index += 97) sum = sum + record->linear[index];
      sum = sum + record->linear[samples - 1];
      // The develop stage's as-shot light from the record's matrix and balances: whatever
      // the file says, an answer is a real temperature and a finite tint.
      double kelvin = 0, tint = 0;
      if (zrfilters::asShotColorTemperature(record->cameraToXYZ, record->asShotMultipliers,
                                            record->daylightMultipliers, kelvin, tint) &&
          (!(kelvin >= 1000) || !std::isfinite(tint)))
        abort();
      ZRRAWPARAMETERS parameters{};
      parameters.exposure = static_cast<float>(knobs >> 4) - 4.0f;
      parameters.highlightMode = knobs >> 5;
      __ZRImage* proxy = nullptr;
      ZRLumexBuildProxyFromData(record, 1, &parameters, nullptr, &proxy);
      Release(proxy);
    }
    ZRLumexRelease(record);
  } else {
    __ZRImage* proxy = nullptr;
    ZRLumexData* record = nullptr;
    ZRLumexBuildProxy3(url, 1, nullptr, nullptr, nullptr, nullptr, ZRSize{(knobs >> 2) * 4, (knobs >> 2) * 3}, &proxy,
                       &record);
    Release(proxy);
    ZRLumexRelease(record);
  }
  CFRelease(url);
  // The lens names a file gave are strings the lists can hand out, for any maker.
  if (CFArrayRef makers = ZRLumexCreateLensMakersList()) {
    for (CFIndex i = 0; i < CFArrayGetCount(makers); ++i) {
      auto maker = static_cast<CFStringRef>(CFArrayGetValueAtIndex(makers, i));
      if (!maker || CFGetTypeID(maker) != CFStringGetTypeID()) abort();
      CFArrayRef models = ZRLumexCreateLensModelsList(maker);
      if (!models) abort();
      for (CFIndex j = 0; j < CFArrayGetCount(models); ++j)
        if (CFGetTypeID(CFArrayGetValueAtIndex(models, j)) != CFStringGetTypeID()) abort();
      CFRelease(models);
    }
    CFRelease(makers);
  }
  return 0;
}
