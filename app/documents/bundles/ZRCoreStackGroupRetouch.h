// ZRCoreStackGroupRetouch ("group_retouch"): the group of the retouch strokes, with one
// stored result of the whole group per cache key (the photo's model id) so that opening
// a photo with many strokes does not run them all again.
//
// The stored result is a half-size copy. It carries the scale it was made at, so it only
// ever stands in for a render at that scale or below (previews); a full-size render or
// an export finds nothing usable and applies the strokes themselves (each from its own
// stored pixels at full size, or the engine).
//
// Reference counted (the stack's nodes); one thread at a time.
#pragma once

#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRImageTypes.h>

#include <QString>

struct ZRCoreRotateParams;

class ZRCoreStackGroupRetouch : public ZRCoreStackGroup {
 public:
  // Stores a half-size copy of `image` (the group's result at `scale`) under the key:
  // 0, 1005 for a null image or empty key, codes of the copy and of the cached item.
  int32_t save(const QString& cacheKey, __ZRImage* image, float scale);
  // Puts the stored result over the whole of `image` (the group's input at `scale`):
  // true when it was there at that scale or above and was copied; false for an empty
  // key, no cached item, nothing usable stored (not logged), a null image (1026 logged)
  // or a failed copy.
  bool apply(const QString& cacheKey, __ZRImage* image, float scale);
  bool hasGroupCache(const QString& cacheKey) const;
  // Turns the stored result with the photo: 0, or the cached item's code (logged; 1016
  // is nothing to turn).
  int32_t rotate(const QString& cacheKey, const ZRCoreRotateParams& params);

  // Without strokes the stored result is no part of the archive.
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;

 protected:
  ~ZRCoreStackGroupRetouch() override = default;
};
