/*
 * Captures what a layer needs for undo: its orientation, a copy of its brush mask image and its
 * bug mask models. CreateUndoObjectForLayer fills one snapshot through the setters, which hold
 * their own references, and the array builders collect snapshots for several layers by index or by
 * id. The objects and arrays returned belong to the caller, who must release them.
 */
#include "LayerUndoObject.h"

#include "KLLayer.h"
#include "KLLayerDocContext.h"

#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>

LayerUndoObject::~LayerUndoObject() {
  // Passing null to a setter only releases what is held, so the destructor needs no separate
  // release code for the image or the models.
  SetImage(nullptr);
  for (auto& entry : mMaskImages) ZRImageRelease(entry.second);
  mMaskImages.clear();
  SetMaskBugModelsDict(nullptr);
  orientation = ZROrientation{0, 0, 0, 0, 0, 0, 0};
}

void LayerUndoObject::SetImage(__ZRImage* image) {
  // The new image is retained before the old one is released. If both are the same image and this
  // object holds its last reference, the other order would free it before it is stored again.
  if (image) ZRImageRetain(image);
  if (mImage) ZRImageRelease(mImage);
  mImage = image;
}

__ZRImage* LayerUndoObject::GetMaskImageWithType(KLMaskType type) const {
  const auto found = mMaskImages.find(type);
  // The image is lent, not retained; it lasts only while this object keeps it.
  return found == mMaskImages.end() ? nullptr : found->second;
}

// Null removes the entry for that type, so the map holds no null images and the destructor can
// release each one untested.
void LayerUndoObject::SetMaskImageWithType(__ZRImage* image, KLMaskType type) {
  if (image) ZRImageRetain(image);
  const auto found = mMaskImages.find(type);
  if (found != mMaskImages.end()) {
    ZRImageRelease(found->second);
    mMaskImages.erase(found);
  }
  if (image) mMaskImages[type] = image;
}

void LayerUndoObject::SetMaskBugModelsDict(CFDictionaryRef models) {
  if (models) CFRetain(models);
  if (mMaskBugModels) CFRelease(mMaskBugModels);
  mMaskBugModels = models;
}

// Null comes back only for index -1 or a missing document. If the document has no layer at the
// index, the snapshot still carries the index and document but no layer data.
LayerUndoObject* LayerUndoObjectUtils::CreateUndoObjectForLayer(int32_t index, KLLayerDocContext* doc) {
  if (index == -1 || !doc) return nullptr;
  auto* snapshot = new LayerUndoObject();
  snapshot->layerIndex = index;
  snapshot->document = doc;
  KLLayer* layer = doc->layerAtIndex(index);
  if (!layer) return snapshot;
  snapshot->layerID = layer->GetLayerID();
  snapshot->orientation = layer->GetOrientation();
  if (layer->MaskCount() == 0) return snapshot;
  for (int32_t type = 0; type < kKLMaskTypeCount; ++type) {
    KLMask* mask = layer->GetMaskWithType(type);
    if (!mask) continue;
    if (mask->getType() == kKLMaskTypeBrush && mask->getMaskImage()) {
      __ZRImage* copy = nullptr;
      // A copy, not another reference, so that later changes to the mask's own image do not reach
      // the snapshot. If copying fails, the snapshot is returned without this image.
      if (ZRImageCreateCopy(mask->getMaskImage(), &copy) == 0) {
        snapshot->SetMaskImageWithType(copy, kKLMaskTypeBrush);
        // The setter took its own reference, so the one from the copy is given up here.
        ZRImageRelease(copy);
      }
    } else if (mask->getType() == kKLMaskTypeBug) {
      __ZRImagingBugModelSelector* selector = doc->maskBugModelSelector(layer->GetLayerID(), mask->getID());
      if (ZRImagingBugModelSelectorSize(selector) > 0) {
        CFDictionaryRef models = ZRImagingBugModelSelectorCreateDictionary(selector);
        snapshot->SetMaskBugModelsDict(models);
        // Balances the Create call; the snapshot keeps the dictionary through its own CFRetain.
        if (models) CFRelease(models);
      }
    }
  }
  return snapshot;
}

CFMutableArrayRef LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(const QList<int>& indexes,
                                                                        KLLayerDocContext* doc) {
  if (!doc || indexes.isEmpty()) return nullptr;
  CFMutableArrayRef array = nullptr;
  for (int index : indexes) {
    LayerUndoObject* snapshot = CreateUndoObjectForLayer(index, doc);
    if (!snapshot) continue;
    // Made only when there is a first snapshot, so the result is null rather than an empty array.
    // Skipped indexes leave no gap: {-1, 2} gives one entry, and positions need not match the
    // input list.
    if (!array) array = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
    CFArrayAppendValue(array, snapshot);
    // Gives up the creating reference, leaving the array to hold the snapshot.
    snapshot->Release();
  }
  return array;
}

CFMutableArrayRef LayerUndoObjectUtils::CreateUndoObjectArrayForIds(const std::deque<int>& ids,
                                                                    KLLayerDocContext* doc) {
  if (!doc) return nullptr;
  QList<int> indexes;
  // An id for which the document answers -1 is still appended, and is then skipped when the
  // snapshots are made.
  for (int id : ids) indexes.append(doc->indexOfLayerWithID(id));
  return CreateUndoObjectArrayForIndexes(indexes, doc);
}
