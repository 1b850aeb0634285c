// Layer operations of a document: deleting, duplicating, merging, moving, showing,
// blending and opacity as the undo commands (KLDocEditCommands) and the operations modules
// reach through the document interface (new layers, delete, duplicate, merge, flatten,
// move) carry them out.
//
// A duplicate or merge that fails part way puts back what it had added or removed, so the
// document is either changed completely or not at all.
#include "KLDoc.h"

#include "KLDocMergeThread.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerUndoObject.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

// Returns the code it was given, so it can wrap a return value. A cancel by the user is not logged
// as an error.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

}  // namespace

// The new model is retained before the old one is released, so binding the same model again cannot
// drop its last reference in between. Null unbinds the current model.
void KLDoc::bindPreviewModel(__ZRPreviewModel* model) {
  if (model != nullptr) ZRPreviewModelRetain(model);
  if (mPreviewModel != nullptr) ZRPreviewModelRelease(mPreviewModel);
  mPreviewModel = model;
}

// ---- Deleting ---------------------------------------------------------------------------------------

int32_t KLDoc::deleteLayer(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  const int index = indexOfLayer(layer);
  if (layer == nullptr || index < 0) return -1;
  DoDeleteLayer(layer, index, false);
  // The layer that moved into the gap becomes the target. With three layers, deleting index 1
  // selects the one that was at 2; deleting index 2 selects index 1; deleting a sole layer clears
  // the target.
  if (index < mLayers.size()) SetTargetLayer(index);
  else if (!mLayers.isEmpty()) SetTargetLayer(static_cast<int32_t>(mLayers.size()) - 1);
  else ClearTargetLayer();
  return 0;
}

// ---- Duplicating ------------------------------------------------------------------------------------

int32_t KLDoc::DoDuplicateLayers(CFArrayRef sources, int position, bool emitSignal, QList<KLLayer*>* out) {
  const CFIndex count = sources != nullptr ? CFArrayGetCount(sources) : 0;
  if (count == 0) return kZRBadArgumentErr;
  QList<KLLayer*> made;  // retained until the end
  // Each copy's index is looked up when its turn comes, because every removal shifts the layers
  // behind it.
  auto undoMade = [&]() {
    for (KLLayer* copy : made) {
      const int index = indexOfLayer(copy);
      if (index >= 0) DoDeleteLayer(copy, index, false);
    }
  };
  int32_t result = 0;
  // From the last source to the first, each copy to `position`: the copies end in the order
  // of the sources. A source at or past `position` has moved down by the copies made so far.
  for (CFIndex i = count - 1; result == 0 && i >= 0; --i) {
    auto* undo = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(sources, i)));
    const int n = static_cast<int>(made.size());
    int sourceIndex = undo != nullptr ? undo->layerIndex : -1;
    // In A B C, with sources 1 and 2 and position 1, C is copied first, which gives A C' B C. B
    // has moved from 1 to 2, which is 1 plus the one copy made, and the list ends as A B' C' B C.
    // The overlay's index is no place in this order, so it is not shifted.
    if (sourceIndex != kOverlayLayerID && sourceIndex >= position) sourceIndex += n;
    KLLayer* source = GetLayer(sourceIndex);
    if (source == nullptr) {
      result = kZRBadArgumentErr;
      break;
    }
    KLLayer* copy = nullptr;
    result = source->CreateCopy(copy);
    if (result == 0 && copy == nullptr) result = kZRAllocationErr;
    if (result != 0) break;
    result = DoAddLayer(copy, position, false, 0);
    // This copy is not in `made` yet, so undoMade would miss it. It may already have entered the
    // list before the failure, hence the lookup.
    if (result != 0) {
      const int index = indexOfLayer(copy);
      if (index >= 0) DoDeleteLayer(copy, index, false);
      copy->Release();
      break;
    }
    // Recorded before the models are set, so a failure in that step also takes this copy out
    // again.
    made.append(copy);
    // The models come from the undo object rather than from the source layer. If the copy has no
    // bug mask, one is made to hold them.
    if (CFDictionaryRef models = undo->GetMaskBugModelsDict()) {
      KLMask* bug = copy->GetMaskWithType(kKLMaskTypeBug);
      if (bug == nullptr) result = copy->CreateMaskWithType(kKLMaskTypeBug, nullptr, bug, false);
      __ZRImagingBugModelSelector* selector = result == 0 ? ZRImagingBugModelSelectorCreate() : nullptr;
      if (result == 0 && selector == nullptr) result = kZRAllocationErr;
      if (result == 0) result = ZRImagingBugModelSelectorInitWithDictionary(selector, models);
      if (result == 0 && bug != nullptr) setMaskBugModelSelector(copy->GetLayerID(), bug->getID(), selector, 3);
      if (selector != nullptr) ZRImagingBugModelSelectorRelease(selector);
    }
  }
  if (result != 0) {
    // The copies are removed from the document first, while `made` still holds a reference to
    // each.
    undoMade();
    for (KLLayer* copy : made) copy->Release();
    return logged("KLDoc::DoDuplicateLayers() ", result);
  }
  // `made` holds the copies from the last source to the first.
  std::reverse(made.begin(), made.end());
  // The copies lie side by side from `position` on, so one notice with the count covers them all.
  if (emitSignal && mPreviewModel != nullptr)
    mServices.emitter().emitLayersAdded(mDocID, position, static_cast<int>(count), true);
  // The caller gets plain pointers: the references held here are released on the next line. They
  // can be used for as long as the document keeps the layers.
  if (out != nullptr) *out = made;
  for (KLLayer* copy : made) copy->Release();
  return 0;
}

// The deque overload does the work. After a failure newLayerIDs is empty, whatever it held before.
int32_t KLDoc::duplicateLayers(QList<int>& layerIDs, QList<int>& newLayerIDs) {
  std::deque<int> ids(layerIDs.begin(), layerIDs.end());
  std::deque<int> made;
  const int32_t result = duplicateLayers(ids, made);
  newLayerIDs = QList<int>(made.begin(), made.end());
  return result;
}

int32_t KLDoc::duplicateLayers(std::deque<int>& layerIDs, std::deque<int>& newLayerIDs) {
  newLayerIDs.clear();
  if (layerIDs.empty()) return -1;
  // The first ID decides where the copies go: they start at that layer's index and push it further
  // down the list.
  const int position = indexOfLayerWithID(layerIDs.front());
  if (position < 0) return -1;
  CFMutableArrayRef sources = LayerUndoObjectUtils::CreateUndoObjectArrayForIds(layerIDs, this);
  if (sources == nullptr) return -1;
  QList<KLLayer*> made;
  const int32_t result = DoDuplicateLayers(sources, position, false, &made);
  CFRelease(sources);
  if (result != 0) return result;
  // The new IDs are in the order of the sources, so entry i belongs to layerIDs[i].
  for (KLLayer* copy : made) newLayerIDs.push_back(copy->GetLayerID());
  SetTargetLayer(position);
  return 0;
}

// newLayerID stays -1 on failure.
int32_t KLDoc::duplicateLayer(int32_t layerID, int32_t& newLayerID) {
  newLayerID = -1;
  std::deque<int> ids{layerID};
  std::deque<int> made;
  const int32_t result = duplicateLayers(ids, made);
  if (result == 0 && !made.empty()) newLayerID = made.front();
  return result;
}

// ---- Merging ---------------------------------------------------------------------------------------

int32_t KLDoc::DoMergeLayers(const QList<KLLayer*>& layers, const QList<int>& indexes, bool deleteSources,
                             KLLayer*& out) {
  out = nullptr;
  // The blending runs on the merge thread behind the progress window; the layer list
  // changes afterwards on this thread.
  int32_t result = 0;
  {
    // The inner scope destroys the merge object before the cache is flushed and the canvas
    // redrawn. Both of these happen after a failed merge too.
    KLDocMergeThread merge(this, layers, indexes, deleteSources, out);
    result = merge.apply();
  }
  flushPreviewVRAMCache();
  refresh(4);
  return result;
}

// Blends the layers into one native layer without touching the document. It returns 0 even when
// nothing came out; a null `merged` is turned into an error by DoMergeLayersStage2. The caller
// releases `merged`.
int32_t KLDoc::DoMergeLayersStage1(const QList<KLLayer*>& layers, __ZRLayer*& merged) {
  MavrelProgressMgr* manager = &mServices.progress();
  const bool report = manager->progressRunning();
  // Blending n layers takes n - 1 steps, so four layers report three; the maximum keeps an empty
  // list from giving -1. Progress is reported just when a progress run is already going.
  if (report) manager->beginStage(0, QCoreApplication::translate("KLDoc", "Merging Layers"),
                                  std::max(0, static_cast<int>(layers.size()) - 1));
  merged = mSaver.createMergedZRLayer(layers, report ? manager->progress() : nullptr);
  if (report) manager->endStage();
  return 0;
}

// Puts the merged layer into the document, taking out the sources if asked. The indexes must be in
// ascending order, because the first one is the new layer's position and the removal runs from the
// last one back.
int32_t KLDoc::DoMergeLayersStage2(const QList<KLLayer*>& layers, const QList<int>& indexes, __ZRLayer* merged,
                                   bool deleteSources, KLLayer*& out) {
  out = nullptr;
  // Nothing visible to merge: the document stays as it is.
  if (merged == nullptr) return logged("KLDoc::DoMergeLayersImpl() ", kZRNoResultErr);
  if (layers.isEmpty() || layers.size() != indexes.size()) return logged("KLDoc::DoMergeLayersImpl() ", kZRBadArgumentErr);
  // Each layer must still be at the index noted for it; if the list has changed in the meantime,
  // the wrong layers would be deleted.
  for (int i = 0; i < layers.size(); ++i)
    if (GetLayer(indexes.at(i)) != layers.at(i)) return logged("KLDoc::DoMergeLayersImpl() ", kZRBadArgumentErr);
  const int position = indexes.first();
  auto* layer = new KLLayer();
  // This comes before any source is removed, so a failure here needs no rollback.
  int32_t result = layer->Initialize(merged, false, mPreviewModel != nullptr);
  if (result != 0) {
    layer->Release();
    return logged("KLDoc::DoMergeLayersImpl() ", result);
  }
  QList<std::pair<KLLayer*, int>> removed;
  if (deleteSources) {
    // Highest index first, so the lower ones stay valid. For indexes 1, 3 and 4 the layers go in
    // the order 4, 3, 1, and the merged layer then takes position 1.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
      KLLayer* source = layers.at(i);
      // Keeps the source alive after its deletion, so it can be added again if the merged layer
      // cannot be.
      source->AddRef();
      DoDeleteLayer(source, indexes.at(i), true);
      // Prepending turns the backward walk into ascending order. The rollback adds at 1, then 3,
      // then 4, and each source lands at its old index.
      removed.prepend({source, indexes.at(i)});
    }
  }
  result = DoAddLayer(layer, position, false, 0);
  if (result != 0) {
    const int index = indexOfLayer(layer);
    if (index >= 0) DoDeleteLayer(layer, index, false);
    for (const auto& entry : removed) DoAddLayer(entry.first, entry.second, true, 1);
  } else if (mPreviewModel != nullptr) {
    // The layers pane selects the merged layer.
    mServices.emitter().emitLayersAdded(mDocID, position, 1, true);
  }
  for (const auto& entry : removed) entry.first->Release();
  // `out` carries no reference of its own; the one from creation is released on the next line.
  if (result == 0) out = layer;
  layer->Release();
  return logged("KLDoc::DoMergeLayersImpl() ", result);
}

int32_t KLDoc::mergeLayers(QList<int>& layerIDs, bool flag, int32_t& newLayerID) {
  std::deque<int> ids(layerIDs.begin(), layerIDs.end());
  return mergeLayers(ids, flag, newLayerID);
}

// Resolves the IDs to layers and runs both merge stages on the calling thread, unlike
// DoMergeLayers. On success the merged layer becomes the target.
int32_t KLDoc::mergeLayers(std::deque<int>& layerIDs, bool flag, int32_t& newLayerID) {
  newLayerID = -1;
  // Each layer stays beside its own index when the indexes are put in order.
  std::vector<std::pair<int, KLLayer*>> found;
  // Unknown IDs are skipped and repeated ones count once: IDs at indexes 4, 1 and 4 leave 1 and 4
  // after the sort. If none is found, the second stage refuses the empty list.
  for (int id : layerIDs) {
    const int index = indexOfLayerWithID(id);
    if (index >= 0 && std::none_of(found.begin(), found.end(), [&](const auto& e) { return e.first == index; }))
      found.emplace_back(index, mLayers.at(index));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<KLLayer*> layers;
  QList<int> indexes;
  for (const auto& entry : found) {
    indexes.append(entry.first);
    layers.append(entry.second);
  }
  __ZRLayer* merged = nullptr;
  KLLayer* result = nullptr;
  int32_t code = DoMergeLayersStage1(layers, merged);
  if (code == 0) code = DoMergeLayersStage2(layers, indexes, merged, flag, result);
  // Released on every path, since the first stage hands it over and the second does not release
  // it.
  if (merged != nullptr) ZRLayerRelease(merged);
  if (code == 0 && result != nullptr) {
    newLayerID = result->GetLayerID();
    setTargetLayer(newLayerID);
    ZRLayerSetDirty(result->GetLayerRef(), true);
  }
  return code;
}

// Merges all layers, so the result goes in at index 0. If `flag` is false, the originals stay
// behind it.
int32_t KLDoc::flatten(bool flag, int32_t& newLayerID) {
  std::deque<int> ids;
  for (KLLayer* layer : mLayers) ids.push_back(layer->GetLayerID());
  return mergeLayers(ids, flag, newLayerID);
}

// ---- New layers --------------------------------------------------------------------------------------

int32_t KLDoc::makeNewLayer(QString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                            int32_t& layerID) {
  ZRString text = ZRQtStringUtils::createZRStringFromQString(name);
  return makeNewLayer(text, index, flags, image, bounds, layerID);
}

// Creates a native layer, wraps it in a KLLayer and adds it to the document as the new target.
// Null bounds mean the whole document, and layerID is 0 after a failure.
int32_t KLDoc::makeNewLayer(ZRString& name, int32_t index, uint32_t flags, __ZRImage* image, ZRRect* bounds,
                            int32_t& layerID) {
  layerID = 0;
  if (mNativeDoc == nullptr) return logged("KLDoc::createNewLayer() There was an creating a new layer ", kZRBadArgumentErr);
  const ZRRect rect = bounds != nullptr ? *bounds : ZRDocGetBounds(mNativeDoc);
  __ZRLayer* native = ZRLayerCreateWithParams(name.toCFString(), ZRDocGetColorSpaceType(mNativeDoc), depth(), rect, 1, 0);
  if (native == nullptr) return logged("KLDoc::createNewLayer() There was an creating a new layer ", kZRAllocationErr);
  int32_t result = 0;
  if (image != nullptr) ZRLayerSetImage(native, image);
  else result = ZRLayerCreateImage(native);
  auto* layer = new KLLayer();
  if (result == 0) result = layer->Initialize(native, false, mPreviewModel != nullptr);
  ZRLayerRelease(native);
  // Clears just pixels that were created here. An image from the caller is left as it is, whatever
  // the flags say.
  if (result == 0 && image == nullptr && (flags & 2) == 0) {
    if (__ZRImage* layerImage = ZRLayerGetImage(layer->GetLayerRef())) result = ZRImageFill(layerImage, 0);
  }
  // A negative index means the end of the list: with three layers, -1 becomes position 3.
  const int position = index < 0 ? layerCount() : index;
  if (result == 0) result = DoAddLayer(layer, position, false, 0);
  // Target and dirty flag are set once the layer is in the document, because setTargetLayer works
  // by ID.
  if (result == 0) {
    ZRLayerSetDirty(layer->GetLayerRef(), true);
    layerID = layer->GetLayerID();
    setTargetLayer(layerID);
  }
  layer->Release();
  return logged("KLDoc::createNewLayer() There was an creating a new layer ", result);
}

int32_t KLDoc::updateLayerWithNewImage(int32_t layerID, __ZRImage* image, ZRRect bounds) {
  KLLayer* layer = layerWithID(layerID);
  // An unknown layer gives -1 and a null image kZRBadArgumentErr, both before anything is changed.
  if (layer == nullptr) return -1;
  if (image == nullptr) return kZRBadArgumentErr;
  mDirty = 1;
  return layer->UpdateWithNewImage(image, bounds);
}

// ---- Moving, visibility, blend mode and opacity -----------------------------------------------------------

void KLDoc::moveLayer(int32_t layerID, int32_t toIndex) {
  // An unknown ID is ignored, and DoMoveLayer does the same with a destination out of range.
  const int index = indexOfLayerWithID(layerID);
  if (index >= 0) DoMoveLayer(index, toIndex, false);
}

// Moves a layer in the document's list, the preview model and the native document, which must all
// keep the same order.
void KLDoc::DoMoveLayer(int from, int to, bool emitSignal) {
  if (from == to || from < 0 || from >= mLayers.size() || to < 0 || to >= mLayers.size()) return;
  KLLayer* layer = mLayers.at(from);
  // Both layers are looked up before the list changes, since afterwards the indexes refer to other
  // layers. Moving 0 to 2 in A B C anchors A on C and gives B C A; moving 2 to 0 anchors C on A
  // and gives C A B. The direction therefore decides which side of the anchor is used.
  KLLayer* anchor = mLayers.at(to);
  const bool notify = emitSignal && mPreviewModel != nullptr;
  if (notify) {
    // The layers model needs the destination to begin the move.
    KLDocModelMsg message(kKLDocModelMsgRowWillMove, mDocID, from, 0, 1);
    message.mDestinationRow = to;
    mServices.emitter().emitDocModelMsg(message);
  }
  mLayers.move(from, to);
  if (mPreviewModel != nullptr && layer->GetPreviewLayerRef() != nullptr)
    ZRPreviewModelMoveLayer(mPreviewModel, layer->GetPreviewLayerRef(), from < to ? HBXFourCC("inAF") : HBXFourCC("inBF"),
                            anchor->GetLayerID());
  if (mNativeDoc != nullptr) ZRDocMoveLayer(mNativeDoc, from, to);
  mDirty = 1;
  // Closes the notice sent before the move; the two have to enclose the change to the list.
  if (notify) mServices.emitter().emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowMoved, mDocID, from, 0, 1));
}

void KLDoc::DoShowLayer(int index, bool visible, ZRPreviewDisplayModeFacet facet, bool refresh) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  layer->SetIsVisible(visible, facet, false);
  mDirty = 1;
  // Passing false lets a caller change several layers and then redraw once, as doShowLayers does.
  if (!refresh) return;
  // The preview draws the layers' composite anew only when asked; the pane's notice alone
  // leaves the old picture on the canvas.
  this->refresh(4);
  LayerChanged(index);
}

void KLDoc::DoBlendLayer(int index, ZRBlendMode mode, bool refresh, bool preview) {
  SetLayerBlendMode(index, mode, preview);
  if (!refresh) return;
  this->refresh(12);
  LayerChanged(index);
}

void KLDoc::SetLayerBlendMode(int index, ZRBlendMode mode, bool preview) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  // Read before the new mode replaces it, so setting the mode the layer already has does not mark
  // the document dirty.
  const ZRBlendMode previous = layer->GetBlendMode();
  layer->SetBlendMode(mode, preview);
  if (!preview && previous != mode) mDirty = 1;
}

void KLDoc::DoOpacifyLayers(QList<int>& indexes, const QList<int>& opacities, bool refresh, bool preview,
                            ZRPreviewDisplayModeFacet facet) {
  // Indexes and opacities are paired by place, and the surplus of the longer list is ignored:
  // three indexes with two opacities change two layers. An index without a layer is skipped.
  for (int i = 0; i < indexes.size() && i < opacities.size(); ++i)
    if (KLLayer* layer = GetLayer(indexes.at(i))) layer->SetOpacity(opacities.at(i), facet, preview);
  mDirty = 1;
  // A drag shown in the preview only redraws the canvas; a committed change also tells
  // the pane.
  if (preview) {
    this->refresh(4);
  } else if (refresh) {
    this->refresh(4);
    LayersChanged(indexes);
  }
}

// A missing layer counts as hidden; GetLayerOpacity likewise answers 0 for one.
bool KLDoc::IsLayerVisible(int index) const {
  KLLayer* layer = GetLayer(index);
  return layer != nullptr && layer->IsVisible(1);
}

int KLDoc::GetLayerOpacity(int index) const {
  KLLayer* layer = GetLayer(index);
  return layer != nullptr ? layer->GetOpacity(1) : 0;
}

// 0 stands for a missing layer here, so check for it before using the value as a blend mode.
ZRBlendMode KLDoc::GetLayerBlendMode(int index) const {
  KLLayer* layer = GetLayer(index);
  return layer != nullptr ? layer->GetBlendMode() : 0;
}

void KLDoc::LayerChanged(int index) {
  // The braces make a list with this index as its one entry, not a list of that length.
  QList<int> indexes{index};
  LayersChanged(indexes);
}

// A document without a preview has no layers pane to tell.
void KLDoc::LayersChanged(QList<int>& indexes) {
  if (mPreviewModel != nullptr) mServices.emitter().emitLayersChanged(indexes, false);
}

// Sets all layers first, then redraws once and sends one notice. Layers beyond the end of `flags`
// keep their visibility.
void KLDoc::doShowLayers(const QList<bool>& flags, ZRPreviewDisplayModeFacet facet) {
  QList<int> indexes;
  for (int i = 0; i < flags.size() && i < mLayers.size(); ++i) {
    DoShowLayer(i, flags.at(i), facet, false);
    indexes.append(i);
  }
  refresh(4);
  LayersChanged(indexes);
}

void KLDoc::normalizeLayerVisibiltyFacets() {
  QList<int> indexes;
  for (int i = 0; i < mLayers.size(); ++i) {
    KLLayer* layer = mLayers.at(i);
    // Writes the layer's own GetVisible value back under facet -1. Unlike DoShowLayer, this does
    // not mark the document dirty.
    layer->SetIsVisible(layer->GetVisible(), -1, true);
    indexes.append(i);
  }
  if (!indexes.isEmpty()) {
    refresh(4);
    LayersChanged(indexes);
  }
}
