// The DNG entry points: argument checks and the handles' life. No exception leaves an
// entry point: memory running out inside becomes 1002.
#include <ZRXmpKit/ZRDNG.h>

#include "DngFile.h"
#include "DngSidecar.h"
#include "DngWriter.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kThumbnailEdge = 256;

// Runs an entry point's work and hands back its result code; only std::bad_alloc is caught and
// turned into a code.
template <typename Work>
int32_t Guarded(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
}

}  // namespace

extern "C" {

int32_t ZRDNGInit(void) { return 0; }

int32_t ZRDNGMergeSidecar(CFURLRef file, CFDataRef xmp) { return dngsidecar::Merge(file, xmp); }

// Loads the whole stream into the handle's bytes. Null comes back for a null stream, exhausted
// memory or a failed seek or read.
ZRDNG* ZRDNGOpen(__ZRStream* stream) {
  if (!stream) return nullptr;
  auto* dng = new (std::nothrow) ZRDNG();
  if (!dng) return nullptr;
  int64_t length = 0;
  // A stream opened for writing has no bytes yet: the handle then serves a save.
  if (ZRStreamGetLength2(stream, length) == 0 && length > 0) {
    try {
      dng->bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
      delete dng;
      return nullptr;
    }
    size_t got = 0;
    if (ZRStreamSetPos2(stream, 0) != 0 || ZRStreamRead(stream, dng->bytes.data(), dng->bytes.size(), &got) != 0) {
      delete dng;
      return nullptr;
    }
    // Keeps only the bytes that were delivered, so a short read leaves no zero-filled tail.
    dng->bytes.resize(got);
  }
  // Retained only once nothing can fail any more, so the early exits above delete the handle
  // without releasing the stream. ZRDNGRelease gives this reference back.
  ZRStreamRetain(stream);
  dng->stream = stream;
  return dng;
}

// The unnamed argument is ignored, and threads is only checked to be at least 1; Parse does not
// receive it.
int32_t ZRDNGRead2(ZRDNG* dng, int32_t, int32_t threads, __ZRProgress* progress) {
  if (!dng || threads < 1) return kZRBadArgumentErr;
  return Guarded([&] { return dngfile::Parse(*dng, progress); });
}

int32_t ZRDNGGetDimensions(ZRDNG* dng, ZRRect* rect) {
  if (!dng || !rect) return kZRBadArgumentErr;
  *rect = dng->rect;
  return 0;
}

int32_t ZRDNGGetPlanes(ZRDNG* dng) { return dng ? dng->planes : 0; }

int32_t ZRDNGMakeThumbnail(ZRDNG* dng, __ZRImage** image) {
  if (!dng || !image) return kZRBadArgumentErr;
  *image = nullptr;
  return Guarded([&]() -> int32_t {
    __ZRImage* developed = nullptr;
    int32_t result = dngfile::Render(*dng, 8, true, false, &developed);
    if (result != 0) return result;
    const ZRRect bounds = ZRImageGetBounds(developed);
    // Fits the longer side into kThumbnailEdge and never enlarges: 6000 x 4000 gives 256 / 6000,
    // about 0.043, while 200 x 100 would give 1.28 and is held at 1.
    const float scale = std::min(1.0f, static_cast<float>(kThumbnailEdge) / static_cast<float>(std::max(bounds.width, bounds.height)));
    result = ZRImageCreateScaledImage(developed, image, scale);
    // The full rendering is released whether or not scaling succeeded; the caller only gets the
    // scaled image.
    ZRImageRelease(developed);
    return result;
  });
}

int32_t ZRDNGGetMetadata(ZRDNG* dng, ZRDNGMetadata* metadata) {
  if (!dng || !metadata) return kZRBadArgumentErr;
  return Guarded([&] { return dngfile::ReadMetadata(*dng, *metadata); });
}

void ZRDNGMetadataRelease(ZRDNGMetadata* metadata) {
  if (!metadata) return;
  // Walks the addresses of the fields, not their values, so that each can be set to null after its
  // release and a second call finds nothing to release.
  for (CFTypeRef* each : {reinterpret_cast<CFTypeRef*>(&metadata->make), reinterpret_cast<CFTypeRef*>(&metadata->model),
                          reinterpret_cast<CFTypeRef*>(&metadata->dateTimeOriginal), reinterpret_cast<CFTypeRef*>(&metadata->artist),
                          reinterpret_cast<CFTypeRef*>(&metadata->copyright),
                          reinterpret_cast<CFTypeRef*>(&metadata->userComment),
                          reinterpret_cast<CFTypeRef*>(&metadata->lensMake),
                          reinterpret_cast<CFTypeRef*>(&metadata->lensModel), reinterpret_cast<CFTypeRef*>(&metadata->xmp)}) {
    if (*each) CFRelease(*each);
    *each = nullptr;
  }
}

int32_t ZRDNGCreateComposite(ZRDNG* dng, int32_t depth, bool addTransparency, __ZRImage** image) {
  if (!dng || !image) return kZRBadArgumentErr;
  *image = nullptr;
  return Guarded([&] { return dngfile::Render(*dng, depth, false, addTransparency, image); });
}

int32_t ZRDNGSave(ZRDNG* dng, CImageDoc* doc) {
  if (!dng || !doc) return kZRBadArgumentErr;
  return Guarded([&] { return dngwriter::Save(dng->stream, doc); });
}

void ZRDNGRetain(ZRDNG* dng) {
  if (dng) dng->count.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the count before the decrement, so 1 marks the last holder; a count of 2 drops
// to 1 and the handle stays. acq_rel makes the other holders' writes visible before the teardown.
void ZRDNGRelease(ZRDNG* dng) {
  if (!dng || dng->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (dng->raw) libraw_close(dng->raw);
  if (dng->stream) ZRStreamRelease(dng->stream);
  delete dng;
}

}  // extern "C"
