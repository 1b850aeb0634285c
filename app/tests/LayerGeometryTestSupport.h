// Shared by the layer transform and trim tests: a previewed layered document, a brush mask
// and a bug mask on a layer, and what a test compares of a layer (bounds, pixels, each
// mask's pixels and the bug models).
#pragma once

#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLMask.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geometrytest {

inline std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// The snapshot owns copies of everything and keeps no pointer into the layer, so one taken before
// an operation can still be compared after the layer has changed. The two flags tell a missing
// mask from one whose data is empty.
struct LayerState {
  ZRRect bounds{0, 0, 0, 0};
  std::vector<float> pixels;
  bool hasBrush = false;
  std::vector<float> brush;
  bool hasBug = false;
  std::string bugModels;  // the models' dictionary, described
};

// A null dictionary gives an empty string, the same text a layer without bug models has in its
// state.
inline std::string describe(CFDictionaryRef dictionary) {
  if (dictionary == nullptr) return std::string();
  CFStringRef description = CFCopyDescription(dictionary);
  char buffer[4096] = {0};
  CFStringGetCString(description, buffer, sizeof buffer, kCFStringEncodingUTF8);
  // CFCopyDescription hands over a reference, which is dropped once the text has been copied into
  // the buffer.
  CFRelease(description);
  return buffer;
}

// Pixels and brush go through layertest::readAll, so both are held as floats whatever the depth of
// the image.
inline LayerState stateOf(KLLayer* layer) {
  LayerState state;
  state.bounds = ZRLayerGetBounds(layer->GetLayerRef());
  state.pixels = layertest::readAll(ZRLayerGetImage(layer->GetLayerRef()));
  // A brush mask without an image counts as no brush at all, so hasBrush being true means that its
  // image was read.
  if (KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush); brush != nullptr && brush->getMaskImage()) {
    state.hasBrush = true;
    state.brush = layertest::readAll(brush->getMaskImage());
  }
  if (KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug)) {
    state.hasBug = true;
    // A bug mask with no models leaves bugModels empty but hasBug true, which still sets it apart
    // from a layer without a bug mask.
    if (ZRImagingBugModelSelectorSize(bug->getBugModelSelectorRef()) > 0) {
      CFDictionaryRef models = ZRImagingBugModelSelectorCreateDictionary(bug->getBugModelSelectorRef());
      state.bugModels = describe(models);
      if (models != nullptr) CFRelease(models);
    }
  }
  return state;
}

// Uses EXPECT throughout, so one run reports each part that differs instead of stopping at the
// first.
inline void expectSame(const LayerState& want, const LayerState& got) {
  EXPECT_TRUE(want.bounds.x == got.bounds.x && want.bounds.y == got.bounds.y && want.bounds.width == got.bounds.width &&
              want.bounds.height == got.bounds.height)
      << text(want.bounds) << " " << text(got.bounds);
  // The floats are compared exactly, with no tolerance: an operation and its undo must bring back
  // the same values, not merely close ones.
  EXPECT_EQ(want.pixels, got.pixels);
  EXPECT_EQ(want.hasBrush, got.hasBrush);
  EXPECT_EQ(want.brush, got.brush);
  EXPECT_EQ(want.hasBug, got.hasBug);
  EXPECT_EQ(want.bugModels, got.bugModels);
}

// A brush mask hiding the layer's left half and a bug mask with one round bug of the radius.
inline void addMasks(KLLayer* layer, float radius = 0.25f) {
  // The mask takes the layer's own image bounds. The loops below count from 0 even when those
  // bounds start elsewhere, because writeAll places the values by the image's bounds.
  const ZRRect bounds = layer->GetImageBounds();
  layertest::Image image = layertest::makeImage(bounds, 8, 1);
  // One float per pixel, row after row. The half is a whole-number division: at a width of 5,
  // columns 0 and 1 get 0 (hidden) and columns 2 to 4 get 1.
  std::vector<float> pixels(static_cast<size_t>(bounds.width) * bounds.height);
  for (int32_t y = 0; y < bounds.height; ++y)
    for (int32_t x = 0; x < bounds.width; ++x)
      pixels[static_cast<size_t>(y) * bounds.width + x] = x < bounds.width / 2 ? 0 : 1;
  layertest::writeAll(image.get(), pixels);
  KLMask* mask = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBrush, image.get(), mask, false));
  // This call reuses the variable, so from here on it points to the bug mask, the one that
  // receives the selector below.
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
  __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
  __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
  ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(bug, kZRPreviewBugShapeRound));
  ASSERT_EQ(0, ZRPreviewBugModelSetHorzRadiusPercent(bug, radius));
  ASSERT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, 0));
  // Only this function's own reference goes; the selector with the model in it is still to be
  // handed to the mask.
  ZRPreviewBugModelRelease(bug);
  mask->setBugModelSelectorRef(selector);
  ZRImagingBugModelSelectorRelease(selector);
}

// Previewed documents (with an undo stack), released at the end of the test.
class Documents {
 public:
  Documents() { mModel = ZRPreviewModelCreate(); }
  ~Documents() {
    // The documents are released before the preview model they were bound to in make.
    for (KLDoc* doc : mDocs) doc->Release();
    ZRPreviewModelRelease(mModel);
  }
  // A copy would hold the same pointers and release each document and the model a second time.
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  // The returned document still belongs to this object, which releases it in its destructor, so a
  // test must not release it and must not use it after that.
  KLDoc* make(int32_t width, int32_t height, const std::vector<doctest::ColorLayer>& layers) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    // EXPECT is needed here because ASSERT returns without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }

 private:
  __ZRPreviewModel* mModel = nullptr;
  std::vector<KLDoc*> mDocs;
};

}  // namespace geometrytest
