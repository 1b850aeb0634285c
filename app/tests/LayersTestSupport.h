// Shared by the layers module's tests: documents of named, coloured layers that have an
// undo stack (bound to a preview model, as documents in the layers module are), the layer
// order by name, and pixel reads.
#pragma once

#include "DocTestSupport.h"
#include "AppServicesForTests.h"

#include <ZRImaging/ZRPreviewModel.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QStringList>

#include <vector>

namespace layerstest {

// Owns the documents it makes and the preview model they share.
class Docs {
 public:
  Docs() = default;
  Docs(const Docs&) = delete;
  Docs& operator=(const Docs&) = delete;
  ~Docs() {
    for (KLDoc* doc : mDocs) doc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
  }

  // A size × size document of the layers (top first) with an undo stack.
  KLDoc* make(const std::vector<doctest::ColorLayer>& layers, int32_t size = 16) {
    __ZRDoc* native = doctest::makeLayeredDoc(size, size, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    if (mModel == nullptr) mModel = ZRPreviewModelCreate();
    doc->bindPreviewModel(mModel);
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  // Layers named "0", "1", … (top first), grey.
  KLDoc* numbered(int count) {
    static const char* const kNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::vector<doctest::ColorLayer> layers;
    for (int i = 0; i < count && i < 10; ++i) layers.push_back({kNames[i], {0.5f, 0.5f, 0.5f, 1}});
    return make(layers);
  }

 private:
  std::vector<KLDoc*> mDocs;
  __ZRPreviewModel* mModel = nullptr;
};

inline QString nameOf(KLLayer* layer) { return ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName()); }

// The layer names, top first.
inline QStringList names(KLDoc* doc) {
  QStringList out;
  for (KLLayer* layer : doc->layerArray()) out << nameOf(layer);
  return out;
}

inline QList<int32_t> ids(KLDoc* doc) {
  QList<int32_t> out;
  for (KLLayer* layer : doc->layerArray()) out << layer->GetLayerID();
  return out;
}

// The pixel's channels (0 .. 1) of the layer's image at canvas point (x, y).
inline std::vector<float> pixelOf(KLLayer* layer, int32_t x, int32_t y) {
  __ZRImage* image = ZRLayerGetImage(layer->GetLayerRef());
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
  return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
}

}  // namespace layerstest
