/*
 * Crops the layers of a document and takes the crop back, working from two parallel lists that the
 * constructor fills. Redo checks the new records against the document, burns bugs into brush
 * masks, drops the bug masks and hands the list to the canvas; undo checks the old records, drops
 * brush masks that came with the crop and runs the canvas crop with the old scene. Both take a
 * LayersState before their first change and, on a nonzero result, restore it before reporting the
 * failure. The checks come first, so a mismatch leaves the layers untouched.
 */
#include "CropDocumentCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerUndoObject.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

#include <array>
#include <vector>

namespace {

// What a crop may change of the document's layers, held so that a failed crop puts every
// layer back: the images are held (the crop makes new ones), the bug models copied.
class LayersState {
 public:
  explicit LayersState(KLDoc* doc) : mDoc(doc) {
    for (KLLayer* layer : doc->layerArray()) {
      Layer kept;
      kept.layer = layer;
      kept.bounds = ZRLayerGetBounds(layer->GetLayerRef());
      kept.orientation = layer->GetOrientation();
      kept.image = ZRLayerGetImage(layer->GetLayerRef());
      if (kept.image != nullptr) ZRImageRetain(kept.image);
      for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
        KLMask* mask = layer->GetMaskWithType(type);
        // Presence is kept apart from the image, because a mask can exist without one: restore()
        // removes a mask only when hasMask is false, and leaves the pixels alone when the mask was
        // there with a null image.
        kept.hasMask[type] = mask != nullptr;
        kept.masks[type] = mask != nullptr ? mask->getMaskImage() : nullptr;
        if (kept.masks[type] != nullptr) ZRImageRetain(kept.masks[type]);
        if (type == kKLMaskTypeBug && mask != nullptr && mask->getBugModelSelectorRef() != nullptr)
          kept.bugModels = ZRImagingBugModelSelectorCreateDictionary(mask->getBugModelSelectorRef());
      }
      // Layer has no destructor, so this copy simply takes over the references retained above, and
      // ~LayersState releases them once.
      mLayers.push_back(kept);
    }
  }
  ~LayersState() {
    for (Layer& kept : mLayers) {
      if (kept.image != nullptr) ZRImageRelease(kept.image);
      for (__ZRImage* mask : kept.masks)
        if (mask != nullptr) ZRImageRelease(mask);
      if (kept.bugModels != nullptr) CFRelease(kept.bugModels);
    }
  }
  // A copy would hold the same pointers without retains of its own, and the second destructor
  // would release them again.
  LayersState(const LayersState&) = delete;
  LayersState& operator=(const LayersState&) = delete;

  void restore() {
    for (Layer& kept : mLayers) {
      KLLayer* layer = kept.layer;
      // A layer without an image has nothing to update, yet its bounds still have to go back.
      if (kept.image != nullptr) layer->UpdateWithNewImage(kept.image, kept.bounds);
      else layer->SetBounds(kept.bounds);
      layer->SetOrientation(kept.orientation);
      for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
        // Takes back masks that came after the snapshot. Take a layer with bugs and no brush mask:
        // the flatten gives it a brush mask and the bug mask is dropped, so here the brush mask is
        // removed and the bug mask is created again from its models.
        if (!kept.hasMask[type]) {
          if (layer->GetMaskWithType(type) != nullptr) layer->RemoveMask(type);
          continue;
        }
        KLMask* mask = layer->GetMaskWithType(type);
        if (mask == nullptr) {
          layer->CreateMaskWithType(type, kept.masks[type], mask, type == kKLMaskTypeBrush && mDoc->wantTrimask());
          mask = layer->GetMaskWithType(type);
        }
        if (mask == nullptr) continue;
        if (kept.masks[type] != nullptr) layer->UpdateMaskWithNewImage(type, kept.masks[type]);
        if (type == kKLMaskTypeBug && kept.bugModels != nullptr) {
          if (__ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate()) {
            if (ZRImagingBugModelSelectorInitWithDictionary(selector, kept.bugModels) == 0)
              mDoc->setMaskBugModelSelector(layer->GetLayerID(), mask->getID(), selector, 3);
            ZRImagingBugModelSelectorRelease(selector);
          }
        }
      }
    }
  }

 private:
  struct Layer {
    // Not retained: a LayersState is a local of one redo or undo, and the steps between change
    // masks and images, not the list of layers.
    KLLayer* layer = nullptr;
    ZRRect bounds{0, 0, 0, 0};
    ZROrientation orientation{};
    __ZRImage* image = nullptr;  // retained
    std::array<bool, kKLMaskTypeCount> hasMask{};
    std::array<__ZRImage*, kKLMaskTypeCount> masks{};  // retained
    CFDictionaryRef bugModels = nullptr;                // retained
  };
  KLDoc* mDoc;
  std::vector<Layer> mLayers;
};

KLLayerResizeInfo layerInfo(const HBXResizeInfo& info) {
  KLLayerResizeInfo out;
  out.resize = info.resize;
  out.scaleX = info.scaleX;
  out.scaleY = info.scaleY;
  out.densityX = static_cast<float>(info.densityX);
  out.densityY = static_cast<float>(info.densityY);
  out.densityUnit = info.densityUnit;
  return out;
}

// The casts drop the fraction toward zero, each field separately: x 10.7 with width 99.9 becomes
// 10 and 99, and -0.5 becomes 0.
ZRRect integerRect(const ZRPreviewScene& scene) {
  return ZRRect{static_cast<int32_t>(scene.rect.x), static_cast<int32_t>(scene.rect.y),
                static_cast<int32_t>(scene.rect.width), static_cast<int32_t>(scene.rect.height)};
}

}  // namespace

CropDocumentCommand::CropDocumentCommand(KLDoc* doc, const ZRPreviewScene& oldScene, const ZRPreviewScene& newScene,
                                         const HBXResizeInfo& oldInfo, const HBXResizeInfo& newInfo,
                                         const ZROrientation& oldOrientation, const ZROrientation& newOrientation)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Crop")),
      mOldScene(oldScene),
      mNewScene(newScene),
      mOldInfo(oldInfo),
      mNewInfo(newInfo),
      mOldOrientation(oldOrientation),
      mNewOrientation(newOrientation) {
  mBefore = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  mAfter = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  if (doc == nullptr) return;
  for (int32_t i = 0; i < doc->layerCount(); ++i) {
    KLLayer* layer = doc->GetLayerAtIndex(i);
    if (layer == nullptr) continue;
    // The snapshot copies the brush mask (a brush paints into it) and holds the layer
    // image, which only a crop or transform replaces, never writes.
    LayerUndoObject* before = LayerUndoObjectUtils::CreateUndoObjectForLayer(i, doc);
    // Skipping here, before either append, keeps entry n of both lists about the same layer. The
    // skipped layer then makes the lists shorter than the document, and
    // CropDocumentCommandHard::redoLayers() refuses to run.
    if (before == nullptr) continue;
    before->SetImage(ZRLayerGetImage(layer->GetLayerRef()));
    before->layerBounds = ZRLayerGetBounds(layer->GetLayerRef());
    before->resizeInfo = layerInfo(oldInfo);
    for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
      KLMask* mask = layer->GetMaskWithType(type);
      if (type == kKLMaskTypeBrush || type == kKLMaskTypeBug || mask == nullptr) continue;
      if (mask->getMaskImage() != nullptr) before->SetMaskImageWithType(mask->getMaskImage(), type);
    }
    CFArrayAppendValue(mBefore, before);
    before->Release();

    auto* after = new LayerUndoObject();
    after->document = doc;
    after->layerIndex = i;
    after->layerID = layer->GetLayerID();
    after->cropRect = integerRect(newScene);
    after->resizeInfo = layerInfo(newInfo);
    CFArrayAppendValue(mAfter, after);
    after->Release();
  }
}

CropDocumentCommand::~CropDocumentCommand() {
  if (mBefore != nullptr) CFRelease(mBefore);
  if (mAfter != nullptr) CFRelease(mAfter);
}

void CropDocumentCommand::undoLayers() {
  // A brush mask the layer did not have before the crop (made by burning its bugs) goes;
  // the others are kept for the snapshots to put their pixels back into.
  for (CFIndex i = 0; i < CFArrayGetCount(mBefore); ++i) {
    auto* snapshot = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mBefore, i)));
    KLLayer* layer = mDoc->GetLayerAtIndex(snapshot->layerIndex);
    if (layer != nullptr && layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr &&
        snapshot->GetMaskImageWithType(kKLMaskTypeBrush) == nullptr)
      mDoc->removeMask(layer->GetLayerID(), kKLMaskTypeBrush);
  }
}

void CropDocumentCommand::redoLayers() {
  // Flattening has to come before the removal below, since it reads the bugs; if it fails, the bug
  // masks are still there.
  const int32_t result = mDoc->flattenMasksForAllLayers();
  if (result != 0) {
    fail(result, "CropDocumentCommand::redo() couldn't flatten the masks", true);
    return;
  }
  for (KLLayer* layer : mDoc->layerArray())
    if (layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) mDoc->removeMask(layer->GetLayerID(), kKLMaskTypeBug);
}

CropDocumentCommandHard::~CropDocumentCommandHard() = default;

int32_t CropDocumentCommandHard::CropDocument(CFArrayRef layers, const ZRPreviewScene& scene,
                                              const HBXResizeInfo& info, const ZROrientation& orientation) {
  mDoc->setDrawingEnabled(false);
  mDoc->canvas().ClearLayerOrientations();
  // The result is held until the end, so that a failed crop also gets its crop tool set up and
  // drawing turned on again.
  const int32_t result = mDoc->canvas().DoCropDocument(layers, scene, info, orientation);
  mDoc->initCropTool(kHBXCropTypeDocument, true);
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(4);
  return result;
}

void CropDocumentCommandHard::redoLayers() {
  // Every record must still name the layer it was taken of.
  for (CFIndex i = 0; i < CFArrayGetCount(mAfter); ++i) {
    auto* entry = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mAfter, i)));
    if (!expect(entry->layerIndex, entry->layerID, "CropDocumentCommandHard::redo()")) return;
  }
  // The loop above proves only that the recorded layers match. With 3 records and a fourth layer
  // added at the end it would pass, and that layer would be left uncropped.
  if (CFArrayGetCount(mAfter) != mDoc->layerCount()) {
    fail(kZRNotFoundErr, "CropDocumentCommandHard::redo() the layers changed", true);
    return;
  }
  // Has to precede the base redo, which already changes masks; taken later, it would bring back
  // the flattened state.
  LayersState before(mDoc);
  CropDocumentCommand::redoLayers();
  // The base redo returns nothing, so a failed flatten shows only through error(); the crop is
  // then skipped but the restore still runs.
  int32_t result = error();
  if (result == 0) result = CropDocument(mAfter, mNewScene, mNewInfo, mNewOrientation);
  if (result != 0) {
    // Nothing of a failed crop stays: not the masks flattened for it, not the layers
    // cropped before the one that failed. The canvas was not changed.
    before.restore();
    mDoc->refresh(4);
    fail(result, "CropDocumentCommandHard::redo()", false);
  }
}

void CropDocumentCommandHard::undoLayers() {
  for (CFIndex i = 0; i < CFArrayGetCount(mBefore); ++i) {
    auto* entry = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mBefore, i)));
    if (!expect(entry->layerIndex, entry->layerID, "CropDocumentCommandHard::undo()")) return;
  }
  // Holds the cropped state, because a failed undo has to leave the document as the crop made it.
  LayersState cropped(mDoc);
  CropDocumentCommand::undoLayers();
  const int32_t result = CropDocument(mBefore, mOldScene, mOldInfo, mOldOrientation);
  if (result != 0) {
    cropped.restore();
    mDoc->refresh(4);
    fail(result, "CropDocumentCommandHard::undo()", false);
  }
}
