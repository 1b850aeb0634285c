// The engine's entry points: argument checks, the process-wide camera table, the records
// of decoded raw data, and the proxies. No exception leaves an entry point: memory running
// out inside becomes 1002.
#include <ZRLumex/ZRLumex.h>

#include "LumexCameras.h"
#include "LumexLenses.h"
#include "LumexSource.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <libraw/libraw.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <vector>

namespace {

// The engine's own version: the major and minor of its interface, then LibRaw's number.
constexpr uint32_t kInterfaceVersion = 0x0104;

// The process-wide state behind the entry points. initLock covers only the two init fields; the
// camera and lens tables lock themselves, so they are used without holding it.
struct Engine {
  std::mutex initLock;
  bool initialised = false;  // guarded by initLock until set, read-only afterwards
  // Starts as a failure.
  int32_t initResult = kZRObjectNotObtainedErr;
  LumexCameras cameras;
  LumexLenses lenses;
};

Engine& TheEngine() {
  // Never destroyed: records may be released by static destructors of the caller at exit.
  static Engine* const engine = new Engine();
  return *engine;
}

// Whether the one initialisation has run and succeeded. Taking the lock makes a caller wait for a
// ZRLumexInit still loading its files, rather than see it half done.
bool Ready() {
  Engine& engine = TheEngine();
  std::lock_guard<std::mutex> guard(engine.initLock);
  return engine.initialised && engine.initResult == 0;
}

// The file system path of a URL, resolved against its base. An empty string stands for a null URL
// or a path that does not fit the buffer, so callers test for empty.
std::string PathOf(CFURLRef url) {
  char buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer))) return {};
  return buffer;
}

// Converts to UTF-8 in a buffer sized for the worst case plus the closing zero, then cuts it at
// the first zero. Null and text that cannot be converted both give an empty string.
std::string Text(CFStringRef text) {
  if (!text) return {};
  const CFIndex length = CFStringGetLength(text);
  const CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
  std::string out(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(text, out.data(), size, kCFStringEncodingUTF8)) return {};
  out.resize(std::strlen(out.c_str()));
  return out;
}

// A new array (+1) of the names as strings; a name that is not UTF-8 is left out.
CFArrayRef CreateStringArray(const std::vector<std::string>& names) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const std::string& name : names) {
    CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(name.data()),
                                               static_cast<CFIndex>(name.size()), kCFStringEncodingUTF8, false);
    if (!text) continue;
    CFArrayAppendValue(array, text);
    // The array retained the string when it was appended; this drops the creating reference, so
    // the array is its only owner.
    CFRelease(text);
  }
  return array;
}

bool ReadAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  // Only a read error on the file counts as failure: an empty file gives true and an empty text.
  return !in.bad();
}

// Runs `work`, turning memory running out into 1002.
template <typename Work>
int32_t Guarded(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
}

// Opens and unpacks a file (a new source in `out`) and teaches the table its camera.
int32_t OpenSource(CFURLRef file, __ZRProgress* progress, std::unique_ptr<LumexSource>& out) {
  const std::string path = PathOf(file);
  if (path.empty()) return kZRBadArgumentErr;
  auto source = std::make_unique<LumexSource>();
  Engine& engine = TheEngine();
  const int32_t result = source->Open(path, engine.cameras, progress);
  if (result != 0) return result;
  // Reached only once the file is unpacked, so a file that fails to open or was cancelled teaches
  // neither table anything.
  engine.cameras.Learn(source->Make(), source->Model(), source->CameraData());
  engine.lenses.Learn(source->LensMaker(), source->LensModel());
  // Handed over last: on any failure `out` stays as the caller passed it.
  out = std::move(source);
  return 0;
}

// The proxy scaled down to fit `size` (the image itself, retained, when it fits).
int32_t FitInto(__ZRImage* image, ZRSize size, __ZRImage** out) {
  const ZRRect bounds = ZRImageGetBounds(image);
  if (size.width <= 0 || size.height <= 0 || (bounds.width <= size.width && bounds.height <= size.height)) {
    ZRImageRetain(image);
    *out = image;
    return 0;
  }
  // The smaller ratio keeps both sides within the size: 3000 x 2000 into 1500 x 1500 gives
  // min(0.5, 0.75) = 0.5, so 1500 x 1000. At least one side is too large here, so the scale is
  // below 1 and nothing is enlarged.
  const float scale = std::min(static_cast<float>(size.width) / static_cast<float>(bounds.width),
                               static_cast<float>(size.height) / static_cast<float>(bounds.height));
  return ZRImageCreateScaledImage(image, out, scale);
}

// Whether half the frame still covers the requested size.
bool HalfSuffices(ZRSize frame, ZRSize size) {
  return size.width > 0 && size.height > 0 && frame.width / 2 >= size.width && frame.height / 2 >= size.height;
}

// Builds a record that owns the source and holds its own reference to the proxy, so the caller
// still has to release the one it came with. The linear fields stay zero until DevelopLinear fills
// them.
ZRLumexData* NewRecord(std::unique_ptr<LumexSource> source, __ZRImage* proxy, bool isRawProxy) {
  auto* data = new ZRLumexData{};
  data->fullFrameSize = source->FrameSize();
  data->orientation = source->Orientation();
  data->scale35mm = source->CameraData().scale;
  data->isRawProxy = isRawProxy ? 1 : 0;
  if (proxy) ZRImageRetain(proxy);
  data->proxy = proxy;
  // Ownership moves only after the allocation has succeeded; until then the unique_ptr would still
  // free the source.
  data->source = source.release();
  return data;
}

}  // namespace

extern "C" {

uint32_t ZRLumexGetVersion(void) {
  // LibRaw packs major, minor and patch one byte each; the shift drops the patch. With LibRaw
  // 0.21.2 (0x001502) the result is 0x01040015.
  return (kInterfaceVersion << 16) | (static_cast<uint32_t>(libraw_versionNumber()) >> 8 & 0xFFFF);
}

int32_t ZRLumexInit(CFURLRef cameras, CFURLRef cameraSpec) {
  return Guarded([&]() -> int32_t {
    if (!cameras || !cameraSpec) return kZRBadArgumentErr;
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> guard(engine.initLock);
    // The first attempt decides: later calls get its result, whatever files they name. A call with
    // a null argument, or one that ran out of memory, does not count as an attempt.
    if (engine.initialised) return engine.initResult;
    std::string camerasText, specText;
    const bool read = ReadAll(PathOf(cameras), camerasText) && ReadAll(PathOf(cameraSpec), specText);
    engine.initResult = read && engine.cameras.Load(camerasText, specText) ? 0 : kZRObjectNotObtainedErr;
    engine.initialised = true;
    return engine.initResult;
  });
}

// A file LibRaw cannot open is an answer, not an error: the result is 0 with *supported false.
int32_t ZRLumexIsCameraSupported(CFURLRef file, bool* supported) {
  if (!file || !supported) return kZRBadArgumentErr;
  *supported = false;
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    const std::string path = PathOf(file);
    if (path.empty()) return kZRBadArgumentErr;
    libraw_data_t* raw = libraw_init(0);
    if (!raw) return kZRAllocationErr;
    // Only the file's header is read: a file LibRaw does not know is no supported camera.
    if (libraw_open_file(raw, path.c_str()) == LIBRAW_SUCCESS)
      *supported = TheEngine().cameras.Supports(raw->idata.make, raw->idata.model);
    libraw_close(raw);
    return 0;
  });
}

int32_t ZRLumexIsCameraModelSupported(CFStringRef make, CFStringRef model, bool* supported) {
  if (!make || !model || !supported) return kZRBadArgumentErr;
  *supported = false;
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    *supported = TheEngine().cameras.Supports(Text(make), Text(model));
    return 0;
  });
}

// Unlike the support queries, an unknown camera is reported as an error here,
// kZRRawEngineGaveUpErr.
int32_t ZRLumexLookupCameraData(CFStringRef make, CFStringRef model, ZRLumexCameraData* data) {
  if (!make || !model || !data) return kZRBadArgumentErr;
  *data = ZRLumexCameraData{};
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    return TheEngine().cameras.Lookup(Text(make), Text(model), *data) ? 0 : kZRRawEngineGaveUpErr;
  });
}

// Develops the whole frame at 16 bits with the file's own balance and no exposure change. The
// source is closed on return; the caller owns the image.
int32_t ZRLumexDecode3(CFURLRef file, int32_t threads, bool addTransparency, __ZRImage*, const ZRLumexLensData*,
                       __ZRProgress* progress, __ZRImage** image) {
  if (!file || !image || threads < 1) return kZRBadArgumentErr;
  *image = nullptr;
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    std::unique_ptr<LumexSource> source;
    const int32_t result = OpenSource(file, progress, source);
    if (result != 0) return result;
    return source->Develop(nullptr, 16, false, addTransparency, kZRImageDataSourceTiled, progress, image);
  });
}

// Develops twice from one unpacking: a half-size 8-bit proxy, then the full-size linear samples.
// The record comes out only when both succeeded.
int32_t ZRLumexDecodeForGPU(CFURLRef file, int32_t threads, __ZRImage*, __ZRProgress* progress, ZRLumexData** data) {
  if (!file || !data || threads < 1) return kZRBadArgumentErr;
  *data = nullptr;
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    std::unique_ptr<LumexSource> source;
    int32_t result = OpenSource(file, progress, source);
    if (result != 0) return result;
    __ZRImage* proxy = nullptr;
    result = source->Develop(nullptr, 8, true, false, kZRImageDataSourceMemory, progress, &proxy);
    if (result != 0) return result;
    ZRLumexData* made = NewRecord(std::move(source), proxy, false);
    ZRImageRelease(proxy);
    // The record already owns the source, so from here a failure is undone through ZRLumexRelease.
    // DevelopLinear points record.linear into the source's own buffer, which therefore has to live
    // as long as the record.
    result = static_cast<LumexSource*>(made->source)->DevelopLinear(progress, *made);
    if (result != 0) {
      ZRLumexRelease(made);
      return result;
    }
    *data = made;
    return 0;
  });
}

int32_t ZRLumexBuildProxy3(CFURLRef file, int32_t threads, const ZRRAWPARAMETERS* parameters, const ZRLumexLensData*,
                           __ZRImage*, __ZRProgress* progress, ZRSize size, __ZRImage** proxy, ZRLumexData** data) {
  if (!file || !proxy || !data || threads < 1) return kZRBadArgumentErr;
  *proxy = nullptr;
  *data = nullptr;
  if (!Ready()) return kZRObjectNotObtainedErr;
  return Guarded([&]() -> int32_t {
    std::unique_ptr<LumexSource> source;
    int32_t result = OpenSource(file, progress, source);
    if (result != 0) return result;
    __ZRImage* developed = nullptr;
    // `size` is compared with the frame before any turn, so it is meant in the sensor's
    // orientation.
    result = source->Develop(parameters, 8, HalfSuffices(source->FrameSize(), size), false, kZRImageDataSourceMemory,
                             progress, &developed);
    if (result != 0) return result;
    __ZRImage* fitted = nullptr;
    result = FitInto(developed, size, &fitted);
    ZRImageRelease(developed);
    if (result != 0) return result;
    *data = NewRecord(std::move(source), fitted, true);
    *proxy = fitted;
    return 0;
  });
}

// Develops again from the sensor data already unpacked, without reading the file. The new proxy
// goes to the caller alone; the record keeps its earlier one, whose size limits each later proxy
// too.
int32_t ZRLumexBuildProxyFromData(ZRLumexData* data, int32_t threads, const ZRRAWPARAMETERS* parameters,
                                  __ZRProgress* progress, __ZRImage** proxy) {
  if (!data || !data->source || !proxy || threads < 1) return kZRBadArgumentErr;
  *proxy = nullptr;
  return Guarded([&]() -> int32_t {
    auto* source = static_cast<LumexSource*>(data->source);
    const ZRRect last = ZRImageGetBounds(data->proxy);
    const ZRSize size = data->proxy ? ZRSize{last.width, last.height} : ZRSize{0, 0};
    // A record without a proxy gets the half-size development, which the zero size then leaves
    // unscaled.
    const bool half = !data->proxy || HalfSuffices(source->FrameSize(), size);
    __ZRImage* developed = nullptr;
    int32_t result = source->Develop(parameters, 8, half, false, kZRImageDataSourceMemory, progress, &developed);
    if (result != 0) return result;
    result = FitInto(developed, size, proxy);
    ZRImageRelease(developed);
    return result;
  });
}

int32_t ZRLumexCreateCopy(ZRLumexData* data, ZRLumexData** copy) {
  if (!data || !data->source || !copy) return kZRBadArgumentErr;
  *copy = nullptr;
  return Guarded([&]() -> int32_t {
    // LibRaw cannot clone its state: the copy decodes the same file again on its own.
    auto* from = static_cast<LumexSource*>(data->source);
    auto source = std::make_unique<LumexSource>();
    // Needs the file still readable at its path and its camera in the table, else the copy fails.
    // With no progress object it cannot be cancelled.
    int32_t result = source->Open(from->Path(), TheEngine().cameras, nullptr);
    if (result != 0) return result;
    __ZRImage* proxy = nullptr;
    if (data->proxy) {
      // The copy gets an image object of its own covering the whole proxy.
      result = ZRImageCreateSubImageFromImage(data->proxy, ZRImageGetBounds(data->proxy), &proxy);
      if (result != 0) return result;
    }
    ZRLumexData* made = NewRecord(std::move(source), proxy, data->isRawProxy != 0);
    if (proxy) ZRImageRelease(proxy);
    // Keeps the scale the record carries, even where it differs from what the file gives.
    made->scale35mm = data->scale35mm;
    if (data->linear) {
      // The samples belong to the original's source and go with it, so the copy develops its own
      // instead of sharing the pointer.
      result = static_cast<LumexSource*>(made->source)->DevelopLinear(nullptr, *made);
      if (result != 0) {
        ZRLumexRelease(made);
        return result;
      }
    }
    *copy = made;
    return 0;
  });
}

// Frees the source and with it the memory behind data->linear, so that pointer must not be used
// afterwards. The proxy only loses the record's reference; one handed to a caller lives on.
void ZRLumexRelease(ZRLumexData* data) {
  if (!data) return;
  delete static_cast<LumexSource*>(data->source);
  if (data->proxy) ZRImageRelease(data->proxy);
  delete data;
}

// Works before ZRLumexInit as well, since the lens table does not depend on the camera files. The
// caller releases the array; null means memory ran out.
CFArrayRef ZRLumexCreateLensMakersList(void) {
  try {
    return CreateStringArray(TheEngine().lenses.Makers());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A null or unknown maker gives an empty array, not null.
CFArrayRef ZRLumexCreateLensModelsList(CFStringRef maker) {
  try {
    return CreateStringArray(maker ? TheEngine().lenses.Models(Text(maker)) : std::vector<std::string>());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // extern "C"
