/*
 * Copies a document's canvas, layer images and masks out of an HBXDoc and later writes them back.
 * The images stored by take() belong to the snapshot until clear(), which the destructor, a new
 * take() and a failed take() all run. restore() gives the document fresh copies and leaves the
 * stored images alone, so the same snapshot can be put back again.
 */
#include "KRDocSnapshot.h"

#include <HBX/HBXDoc.h>

#include <ZRCore/ZRImage.h>

KRDocSnapshot::~KRDocSnapshot() { clear(); }

void KRDocSnapshot::clear() {
  for (Layer& layer : mLayers) {
    ZRImageRelease(layer.image);
    for (Mask& mask : layer.masks) ZRImageRelease(mask.image);
  }
  mLayers.clear();
}

int32_t KRDocSnapshot::take(HBXDoc* doc) {
  clear();
  if (doc == nullptr) return 0;
  mCanvas = doc->canvasRect();
  const int32_t count = doc->layerCount();
  for (int32_t index = 0; index < count; ++index) {
    const int32_t id = doc->layerIDAtIndex(index);
    __ZRImage* image = nullptr;
    int32_t status = doc->layerPixels(id, 0, kHBXPixelOptionRead, image);
    __ZRImage* copy = nullptr;
    // The image from layerPixels is not released here, so the snapshot makes a copy of its own;
    // masks are requested as copies and kept directly.
    if (status == 0 && image != nullptr) status = ZRImageCreateCopy(image, &copy);
    if (status != 0 || copy == nullptr) {
      clear();
      return status != 0 ? status : -1;
    }
    Layer layer{id, doc->layerBounds(id), copy, {}};
    for (int maskID : doc->masks(id)) {
      __ZRImage* mask = nullptr;
      const int32_t maskStatus = doc->maskPixels(id, maskID, 0, kHBXPixelOptionCopy, mask);
      if (maskStatus != 0 || mask == nullptr) {
        // This layer is not in mLayers yet, so clear() cannot reach its images; they have to be
        // released by hand first.
        for (Mask& m : layer.masks) ZRImageRelease(m.image);
        ZRImageRelease(copy);
        clear();
        return maskStatus != 0 ? maskStatus : -1;
      }
      layer.masks.push_back(Mask{maskID, doc->maskType(id, maskID), mask});
    }
    mLayers.push_back(std::move(layer));
  }
  return 0;
}

int32_t KRDocSnapshot::restore(HBXDoc* doc) const {
  if (doc == nullptr || mLayers.empty()) return 0;
  int32_t first = 0;
  auto note = [&first](int32_t status) {
    if (first == 0 && status != 0) first = status;
  };
  ZRRect canvas = mCanvas;
  if (!ZRRectEqual(canvas, doc->canvasRect())) note(doc->resizeCanvas(canvas, kZRResizeBoundsOnly, 0));
  for (const Layer& layer : mLayers) {
    if (doc->indexOfLayerWithID(layer.id) < 0) continue;
    __ZRImage* copy = nullptr;
    int32_t status = ZRImageCreateCopy(layer.image, &copy);
    if (status == 0) status = doc->updateLayerWithNewImage(layer.id, copy, layer.bounds);
    if (copy) ZRImageRelease(copy);
    note(status);
    for (const Mask& mask : layer.masks) {
      __ZRImage* maskCopy = nullptr;
      int32_t maskStatus = ZRImageCreateCopy(mask.image, &maskCopy);
      int32_t id = mask.id;
      if (maskStatus == 0) maskStatus = doc->makeMask(layer.id, mask.type, maskCopy, id, false);
      // makeMask can change id: if mask 12 comes back as 15, it is renamed to 12 so that the
      // restored mask keeps its old ID.
      if (maskStatus == 0 && id != mask.id) maskStatus = doc->changeMaskID(layer.id, id, mask.id);
      if (maskCopy) ZRImageRelease(maskCopy);
      note(maskStatus);
    }
    doc->layerImagePixelsChanged(layer.id, layer.bounds, 0);
  }
  return first;
}
