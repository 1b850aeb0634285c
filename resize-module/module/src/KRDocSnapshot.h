// The pixels of a document as they were before a resize was applied: the canvas, and every
// layer's image and bounds with each of its masks. A Done whose apply fails (or is
// cancelled) puts them back, so the user's document is never left half resized. Layers the
// apply added are not taken away; layers it merged are not brought back.
// Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <cstdint>
#include <vector>

class HBXDoc;

class KRDocSnapshot {
 public:
  KRDocSnapshot() = default;
  ~KRDocSnapshot();
  KRDocSnapshot(const KRDocSnapshot&) = delete;
  KRDocSnapshot& operator=(const KRDocSnapshot&) = delete;

  // 0, or the first failure to copy an image (what was taken is dropped).
  int32_t take(HBXDoc* doc);
  // 0, or the first failure; every layer and mask is tried.
  int32_t restore(HBXDoc* doc) const;
  void clear();
  bool empty() const { return mLayers.empty(); }

 private:
  struct Mask {
    int32_t id;
    HBXMaskType type;
    __ZRImage* image;  // owned
  };
  struct Layer {
    int32_t id;
    ZRRect bounds;
    __ZRImage* image;  // owned
    std::vector<Mask> masks;
  };

  ZRRect mCanvas{0, 0, 0, 0};
  std::vector<Layer> mLayers;
};
