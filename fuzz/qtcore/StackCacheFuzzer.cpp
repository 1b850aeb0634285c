// Stored retouch and refine pixels (cached-item files) and stored brush strokes from
// outside: whatever a file holds, loading answers pixels or "compute again" (1016), a
// turn of what loaded succeeds, and strokes read from a property list render.
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>

#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

void checkStrokes(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  CFPropertyListRef list = bytes ? CFPropertyListCreateWithData(nullptr, bytes, 0, nullptr, nullptr) : nullptr;
  if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    ZRCoreFilter* filter = nullptr;
    if (ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"), filter) == 0) {
      auto* stroke = static_cast<ZRCoreFilterRadialGradientStroke*>(filter);
      if (stroke->loadInfo(static_cast<CFDictionaryRef>(list)) == 0) {
        ZRCoreImage* image = nullptr;
        if (stroke->createOutputImage(image) == 0) {
          ZRCoreContext context;
          __ZRImage* pixels = nullptr;
          if (context.render(image, ZRRect{-8, -8, 48, 48}, pixels) == 0) ZRImageRelease(pixels);
          image->Release();
        }
      }
      filter->Release();
    }
  }
  if (list) CFRelease(list);
  if (bytes) CFRelease(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZRCoreStackCachedItem* item = new ZRCoreStackCachedItem(QStringLiteral("fuzz"));
  const QString model = QStringLiteral("fuzz-model");
  if (item->save(model, QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size))) != 0) return 0;
  for (float magnification : {1.0f, 0.5f}) {
    __ZRImage* image = nullptr;
    const int32_t result = item->loadImage(model, magnification, image);
    if (result == 0) {
      ZRImageRelease(image);
    } else if (result != 1016) {
      __builtin_trap();
    }
  }
  float scale = 0;
  if (item->storedScale(model, scale) == 0) {
    ZRCoreRotateParams turn;
    turn.matrix = QMatrix4x4(0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // A turn that would carry the pixels beyond the stored range is refused (1025).
    const int32_t turned = item->rotate(model, turn);
    if (turned != 0 && turned != 1025) __builtin_trap();
    __ZRImage* image = nullptr;
    if (item->loadImage(model, scale, image) != 0) __builtin_trap();
    ZRImageRelease(image);
  }
  checkStrokes(data, size);
  return 0;
}
