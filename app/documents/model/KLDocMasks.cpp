// The mask edits of a document: masks by type through the document interface, flattening
// bug masks into the brush mask, resetting, inverting, copying and pasting masks, and the
// layers pane's undoable mask operations.
//
// A paste builds every new mask first and only then swaps them in, so a paste that fails
// part way leaves the layer with the masks it had.
#include "KLDocMasks.h"
#include "KLPerformCommand.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerMaskCommands.h"
#include "LayerUndoObject.h"

#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXToolManager.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>
#include <ZREffects/ZREffects.h>

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace {

// Passes the code through unchanged, so a return can be wrapped in it. A cancel by the user is
// left out of the log but still handed back, so callers stop on it as on a failure.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// The near edges round down and the far edges up, so a pixel the rectangle only touches is still
// covered: x 1.5 with width 2 spans 1.5 to 3.5 and becomes left 1, width 3. The result can reach
// past an image's edge, so callers clip it.
ZRRect rectOf(const ZRRectF& rect) {
  const int32_t left = static_cast<int32_t>(std::floor(rect.x)), top = static_cast<int32_t>(std::floor(rect.y));
  const int32_t right = static_cast<int32_t>(std::ceil(rect.x + rect.width));
  const int32_t bottom = static_cast<int32_t>(std::ceil(rect.y + rect.height));
  return ZRRect{left, top, right - left, bottom - top};
}


}  // namespace

// ---- Masks by type ------------------------------------------------------------------------------

int32_t KLDocMasks::makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag) {
  // Set before the first lookup, so each failing return below leaves the caller with -1 and not an
  // old ID.
  maskID = -1;
  KLLayer* layer = mDoc.layerWithID(layerID);
  if (layer == nullptr) return kZRNotFoundErr;
  KLMask* mask = layer->GetMaskWithType(type);
  if (mask == nullptr) {
    // CreateMaskWithType fills `mask` by reference. `flag` matters only here: a mask that already
    // exists keeps its own setting, and with a null image its pixels stay too.
    const int32_t result = layer->CreateMaskWithType(type, image, mask, flag);
    if (result != 0) return logged("KLDoc::makeMask() ", result);
  } else if (image != nullptr) {
    layer->UpdateMaskWithNewImage(type, image);
  }
  if (mask == nullptr) return kZRNoResultErr;
  maskID = mask->getID();
  mDoc.SetDirty(1);
  return 0;
}

// Only the number changes. The new ID is taken as given, without a look for another mask of the
// layer that carries it, so the caller has to pick a free one.
int32_t KLDocMasks::changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID) {
  KLLayer* layer = mDoc.layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  if (mask == nullptr) return kZRNotFoundErr;
  mask->setID(newMaskID);
  return 0;
}

// On success the caller owns a reference to `image` under each option: either the level itself
// with the reference GetImageAtLevel gave, or a separate copy after that reference was dropped.
// Option 1 pixels belong to the mask, so writing to them edits it.
int32_t KLDocMasks::maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option,
                               __ZRImage*& image) {
  image = nullptr;
  KLLayer* layer = mDoc.layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  if (mask == nullptr || mask->getDataSource() == nullptr) return -1;
  // Has to come before the level is fetched, so that the level handed out belongs to the writable
  // mask. The data source is asked for again afterwards and not kept from the check above, as
  // making the mask mutable may replace it.
  int32_t result = option == 1 ? mask->MakeMutable() : 0;
  __ZRImage* level = nullptr;
  if (result == 0) result = mask->getDataSource()->GetImageAtLevel(mipLevel, 0, level);
  if (result != 0) return result;
  if (option == 2) {
    result = ZRImageCreateCopy(level, &image);
    ZRImageRelease(level);
    return result;
  }
  // The caller is about to write into the pixels and nothing here sees it happen, so the layer is
  // marked in advance. The document's own dirty state is left to the caller.
  if (option == 1) ZRLayerSetDirty(layer->GetLayerRef(), true);
  image = level;
  return 0;
}

// With several masks of one type, the first in the order of the document's mask list wins. An
// unknown layer and a layer without such a mask both have to show up as an empty search to give
// -1.
int32_t KLDocMasks::findMask(int32_t layerID, HBXMaskType type) {
  for (int id : mDoc.masks(layerID))
    if (mDoc.maskType(layerID, id) == type) return id;
  return -1;
}

int32_t KLDocMasks::removeMask(int32_t layerID, HBXMaskType type) {
  KLLayer* layer = mDoc.layerWithID(layerID);
  if (layer == nullptr) return -1;
  // Marked before the removal, so the document counts as changed whatever code RemoveMask returns,
  // but not when the layer is unknown.
  mDoc.SetDirty(1);
  return layer->RemoveMask(type);
}

int32_t KLDocMasks::removeAllMasks(int32_t layerID) {
  KLLayer* layer = mDoc.layerWithID(layerID);
  if (layer == nullptr) return -1;
  mDoc.SetDirty(1);
  return layer->RemoveMasks(kKLRemoveMasksWithDocumentMask);
}

int32_t KLDocMasks::invertAllMasksForLayer(int32_t layerID, bool flattenBugs) {
  const int32_t index = mDoc.indexOfLayerWithID(layerID);
  // DoInvertMasksForLayer answers 0 for a layer it can't find, so without this test an unknown ID
  // would look like a successful inversion.
  if (index < 0) return -1;
  return DoInvertMasksForLayer(index, flattenBugs);
}

// A bug mask with no selector, or with a selector of size 0, doesn't count: there are no models to
// lose. flattenMasksForLayer is broader and acts on the mere presence of a bug mask.
bool KLDocMasks::hasBugMasks(KLLayer* layer) {
  KLMask* bug = layer != nullptr ? layer->GetMaskWithType(kKLMaskTypeBug) : nullptr;
  __ZRImagingBugModelSelector* selector = bug != nullptr ? bug->getBugModelSelectorRef() : nullptr;
  return selector != nullptr && ZRImagingBugModelSelectorSize(selector) > 0;
}

bool KLDocMasks::hasBugMasks() {
  for (KLLayer* layer : mDoc.layerArray())
    if (hasBugMasks(layer)) return true;
  return false;
}

// Only asks; the flattening is left to the caller, who goes ahead on true. Crop looks at the masks
// of all layers, trim and transform at one target layer.
bool KLDocMasks::burnBugMasksPrompt(HBXBurnBugMaskReason reason) {
  QString word;
  QString scope;
  if (reason == HBXFourCC("BBMc")) {
    if (!hasBugMasks()) return true;
    word = QCoreApplication::translate("QObject", "Crop");
    scope = QCoreApplication::translate("QObject", " will simplify the mask on all layers.");
  } else if (reason == HBXFourCC("BBMt") || reason == HBXFourCC("BBMx")) {
    // The question concerns the target layer of the manager's current document, which need not be
    // this one; this document stands in only when none is current.
    KLDoc* current = mDoc.services().docMgr().current();
    KLDoc* doc = current != nullptr ? current : &mDoc;
    if (!doc->maskEdits().hasBugMasks(doc->GetTargetLayer())) return true;
    word = QCoreApplication::translate("QObject", reason == HBXFourCC("BBMt") ? "Trim" : "Transform");
    scope = QCoreApplication::translate("QObject", " will simplify the mask on the current layer.");
  } else {
    return true;
  }
  MavrelMessageBox box(QMessageBox::Warning, QCoreApplication::translate("QObject", "Bug Masks"), word + scope,
                       QMessageBox::Ok | QMessageBox::Cancel, mDoc.services().dialogParent());
  box.setInformativeText(QCoreApplication::translate(
      "QObject",
      "Simplifying masks flattens the Masking Bugs and Masking Brush together. Your Masking Bugs will no longer be "
      "editable. You can still edit the mask as a whole with the Masking Brush."));
  box.setDefaultButton(QMessageBox::Ok);
  // Closing the box without a choice counts as a refusal, since only Ok gives true.
  return box.exec() == QMessageBox::Ok;
}

// An unknown layer is an error, while a layer without a bug mask is already flat and gives 0
// without marking the document dirty.
int32_t KLDocMasks::flattenMasksForLayer(int32_t layerID) {
  KLLayer* layer = mDoc.layerWithID(layerID);
  if (layer == nullptr) return logged("KLDoc::flattenMasksForLayer() ", kZRBadArgumentErr);
  if (layer->GetMaskWithType(kKLMaskTypeBug) == nullptr) return 0;
  __ZRImage* composite = nullptr;
  int32_t result = mDoc.saver().createCompositeMaskImageForLayer(layer, &composite);
  if (result == 0 && composite == nullptr) {
    // A bug mask without models shows everything.
    result = ZRImageCreateWithParams2(layer->GetImageBounds(), ZRImageGetDepth(ZRLayerGetImage(layer->GetLayerRef())), 1,
                                      kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &composite);
    // Filled as a plain mask, not a trimask, because the conversion that follows runs on this
    // image as well as on a rendered composite. Filling it in trimask form here would convert it
    // twice.
    if (result == 0) result = ZRPreviewMaskFillMaskImage(composite, false, 1.0f);
  }
  if (result == 0) result = ZRPreviewMaskConvertNormalMaskImageToTrimask(composite);
  KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
  if (result == 0 && brush == nullptr) result = layer->CreateMaskWithType(kKLMaskTypeBrush, composite, brush, true);
  else if (result == 0) layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, composite);
  // The brush mask may have existed as a plain mask. Its new pixels are in trimask form, and
  // DoInvertMasksForLayer reads this flag to choose how to invert them, so the two have to agree.
  if (result == 0 && brush != nullptr) brush->setTrimask(true);
  // Last on purpose: the models go only after the brush mask has taken over their look, so a
  // failure in an earlier step leaves them editable.
  if (result == 0) result = layer->RemoveMask(kKLMaskTypeBug);
  if (composite != nullptr) ZRImageRelease(composite);
  if (result == 0) mDoc.SetDirty(1);
  return logged("KLDoc::flattenMasksForLayer() ", result);
}

// Stops at the first failure. Layers flattened before it stay flattened, so a non-zero code
// doesn't mean that nothing changed.
int32_t KLDocMasks::flattenMasksForAllLayers() {
  for (KLLayer* layer : mDoc.layerArray()) {
    if (layer->GetMaskWithType(kKLMaskTypeBug) == nullptr) continue;
    const int32_t result = flattenMasksForLayer(layer->GetLayerID());
    if (result != 0) return result;
  }
  return 0;
}

// ---- The masking tool's selectors ------------------------------------------------------------------

__ZRImagingBugModelSelector* KLDocMasks::maskBugModelSelector(int32_t layerID, int32_t maskID) {
  KLLayer* layer = mDoc.layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  return mask != nullptr ? mask->getBugModelSelectorRef() : nullptr;
}

void KLDocMasks::setMaskBugModelSelector(int32_t layerID, int32_t maskID, __ZRImagingBugModelSelector* selector,
                                    int32_t flags) {
  (void)flags;
  KLLayer* layer = mDoc.layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  if (mask == nullptr) return;
  // The callers in this file release their own reference right after this call, so the mask has to
  // hold one of its own. The mips are then marked because levels rendered from the former models
  // no longer match.
  mask->setBugModelSelectorRef(selector);
  mask->MarkAllMipsForRebuild();
}

// ---- Reset, invert, copy and paste -------------------------------------------------------------------

LayerUndoObject* KLDocMasks::copyLayerMask(int index) {
  return LayerUndoObjectUtils::CreateUndoObjectForLayer(index, &mDoc);
}

// Works in two directions. With a snapshot it puts the saved masks back into the layer the
// snapshot names, and `index` is ignored; without one it clears the masks of the layer at `index`.
int32_t KLDocMasks::DoResetAllMasks(LayerUndoObject* undo, int index) {
  int32_t result = 0;
  if (undo != nullptr) {
    KLLayer* layer = mDoc.GetLayer(undo->layerIndex);
    result = layer != nullptr ? DoPasteLayerMask(undo, layer) : kZRBadArgumentErr;
  } else {
    KLLayer* layer = mDoc.GetLayer(index);
    if (layer == nullptr) return logged("KLDoc::DoResetAllMasks() ", kZRBadArgumentErr);
    if (KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug)) {
      __ZRImagingBugModelSelector* empty = ZRImagingBugModelSelectorCreate();
      setMaskBugModelSelector(layer->GetLayerID(), bug->getID(), empty, 3);
      if (empty != nullptr) ZRImagingBugModelSelectorRelease(empty);
    }
    result = layer->RemoveMasks(kKLRemoveMasksWithDocumentMask);
    layer->ClearThumbnail();
  }
  mDoc.SetDirty(1);
  return logged("KLDoc::DoResetAllMasks() ", result);
}

int32_t KLDocMasks::DoInvertMasksForLayer(int index, bool flattenBugs) {
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return 0;
  int32_t result = 0;
  if (flattenBugs) {
    // Flattening first moves the bug mask's look into the brush mask, so it is inverted along with
    // the strokes. Without it only the brush mask is inverted and the bug models stay as they are.
    result = flattenMasksForLayer(layer->GetLayerID());
    if (result == 0 && layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) result = layer->RemoveMask(kKLMaskTypeBug);
    if (result != 0) return result;
  }
  KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
  // Nothing to invert is a success, not an error, and leaves the document's dirty state alone.
  if (brush == nullptr || brush->getMaskImage() == nullptr) return 0;
  // Inverted in a copy that then replaces the mask, so the mask is never half inverted.
  __ZRImage* inverted = nullptr;
  result = ZRImageCreateCopy(brush->getMaskImage(), &inverted);
  if (result == 0) result = ZRPreviewMaskInvertMaskImage(inverted, brush->isTrimask());
  if (result == 0) layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, inverted);
  if (inverted != nullptr) ZRImageRelease(inverted);
  if (result == 0) mDoc.SetDirty(1);
  return logged("KLDoc::DoInvertMasksForLayer() ", result);
}

// Each undo object names a target layer. With `copy` the same masks go into all of those layers;
// without it each layer gets the masks from its own object, which is how saved states are put
// back. A null array is an empty one.
int32_t KLDocMasks::DoPasteLayerMasks(CFArrayRef undoObjects, LayerUndoObject* copy) {
  const CFIndex count = undoObjects != nullptr ? CFArrayGetCount(undoObjects) : 0;
  bool changed = false;
  for (CFIndex i = 0; i < count; ++i) {
    auto* undo = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(undoObjects, i)));
    KLLayer* layer = undo != nullptr ? mDoc.GetLayer(undo->layerIndex) : nullptr;
    const int32_t result = layer != nullptr ? DoPasteLayerMask(copy != nullptr ? copy : undo, layer) : kZRBadArgumentErr;
    if (result != 0) {
      // Layers handled before the failure keep their pasted masks, so the document has changed: if
      // the second of three fails, the first is done and the third is never reached.
      if (changed) mDoc.SetDirty(1);
      return logged("KLDoc::DoPasteLayerMasks() ", result);
    }
    changed = true;
  }
  if (changed) mDoc.SetDirty(1);
  return 0;
}

int32_t KLDocMasks::DoPasteLayerMask(LayerUndoObject* undo, KLLayer* layer) {
  if (undo == nullptr || layer == nullptr) return logged("KLDoc::DoPasteLayerMask() ", kZRBadArgumentErr);
  __ZRImage* layerImage = ZRLayerGetImage(layer->GetLayerRef());
  if (layerImage == nullptr) return logged("KLDoc::DoPasteLayerMask() ", kZRNoResultErr);
  // These bounds size each new mask, whatever size the stored one had.
  const ZRRect layerBounds = ZRImageGetBounds(layerImage);
  // Canvas placements: where the copied mask was, and where this layer is.
  const ZRAffineTransform from = KLDoc::OrientationToTransform(undo->orientation);
  const ZRAffineTransform to = KLDoc::OrientationToTransform(
      layer->GetPreviewLayerRef() != nullptr ? layer->GetOrientation()
                                             : KLLayer::PlacedOrientation(ZRLayerGetBounds(layer->GetLayerRef())));

  // One finished mask waiting for the swap. It holds a plain pointer with a reference that no
  // destructor drops, so each way out after the first push_back has to go through releaseBuilt.
  struct Built {
    KLMaskType type;
    __ZRImage* image;
    bool trimask;
  };
  std::vector<Built> built;
  __ZRImagingBugModelSelector* selector = nullptr;
  auto releaseBuilt = [&]() {
    for (Built& b : built) ZRImageRelease(b.image);
    if (selector != nullptr) ZRImagingBugModelSelectorRelease(selector);
  };
  int32_t result = 0;
  for (KLMaskType type = 0; result == 0 && type < kKLMaskTypeCount; ++type) {
    __ZRImage* stored = undo->GetMaskImageWithType(type);
    if (stored == nullptr) continue;
    // Only the brush mask can be a trimask. The same value picks the fill below and the flag set
    // on the new mask, which keeps pixels and flag in step.
    const bool trimask = type == kKLMaskTypeBrush && mDoc.wantTrimask();
    __ZRImage* image = nullptr;
    result = ZRImageCreateWithParams2(layerBounds, ZRImageGetDepth(stored), ZRImageGetNumPlanes(stored),
                                      ZRImageGetColorSpaceType(stored), ZRImageGetTransparency(stored),
                                      kZRImageDataSourceTiled, &image);
    // The blit covers only the overlap, so the fill decides the rest: parts of the layer the
    // copied mask never reached stay shown.
    if (result == 0) result = ZRPreviewMaskFillMaskImage(image, trimask, 1.0f);
    if (result == 0) {
      // Each image's own pixels start at its bounds' origin; the placements map them to the
      // canvas, where the two overlap.
      const ZRRect storedBounds = ZRImageGetBounds(stored);
      const ZRRectF storedLocal{0, 0, static_cast<float>(storedBounds.width), static_cast<float>(storedBounds.height)};
      const ZRRectF layerLocal{0, 0, static_cast<float>(layerBounds.width), static_cast<float>(layerBounds.height)};
      // Example, both unscaled and 100 wide: the mask came from canvas x 0 and the layer sits at x
      // 50. They share canvas 50 to 100, which is x 50 to 100 in the stored mask and x 0 to 50 in
      // the new one; the new mask's right half keeps its fill.
      const ZRRectF overlap = ZRRectFIntersect(ZRAffineTransformTransformRectF(storedLocal, from),
                                               ZRAffineTransformTransformRectF(layerLocal, to));
      if (!ZRRectFEmpty(overlap)) {
        ZRRect source = rectOf(ZRAffineTransformTransformRectF(overlap, ZRAffineTransformInvert(from)));
        ZRRect destination = rectOf(ZRAffineTransformTransformRectF(overlap, ZRAffineTransformInvert(to)));
        // Local coordinates are shifted to the image's own origin, so local x 50 in bounds
        // starting at 20 becomes 70. The intersection then cuts off what the outward rounding
        // added beyond the edge.
        source = ZRRectIntersect(ZRRect{source.x + storedBounds.x, source.y + storedBounds.y, source.width, source.height},
                                 storedBounds);
        destination = ZRRectIntersect(
            ZRRect{destination.x + layerBounds.x, destination.y + layerBounds.y, destination.width, destination.height},
            layerBounds);
        if (!ZRRectEmpty(source) && !ZRRectEmpty(destination)) {
          // The rectangles differ in size when the placements differ in scale, and the blit
          // stretches between them. An overlap 50 wide on the canvas reads 50 pixels from a mask
          // at scale 1 and writes 100 into a layer at scale 0.5.
          result = ZRImageBlit(stored, source, image, destination, kZRBlitModeBilinear);
        }
      }
    }
    if (result != 0) {
      // This image hasn't joined `built` yet, so releaseBuilt would miss it.
      if (image != nullptr) ZRImageRelease(image);
      break;
    }
    built.push_back(Built{type, image, trimask});
  }
  if (result == 0 && undo->GetMaskBugModelsDict() != nullptr) {
    // The selector is also made before the swap, so a dictionary that can't be read is noticed
    // while the layer still has its masks.
    selector = ZRImagingBugModelSelectorCreate();
    result = selector != nullptr ? ZRImagingBugModelSelectorInitWithDictionary(selector, undo->GetMaskBugModelsDict())
                                 : kZRAllocationErr;
  }
  if (result != 0) {
    releaseBuilt();
    return logged("KLDoc::DoPasteLayerMask() ", result);
  }

  // Everything is made: the layer's masks are swapped for the new ones.
  result = layer->RemoveMasks(kKLRemoveMasksWithDocumentMask);
  layer->ClearThumbnail();
  // A failure ends the loop but not the method: releaseBuilt below still has to free all the
  // images, used or not.
  for (Built& b : built) {
    if (result != 0) break;
    KLMask* mask = nullptr;
    result = layer->CreateMaskWithType(b.type, b.image, mask, b.trimask);
    if (result == 0 && mask != nullptr) {
      mask->setTrimask(b.trimask);
      layer->UpdateMaskWithNewImage(b.type, b.image);
    }
  }
  if (result == 0 && selector != nullptr) {
    KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug);
    // The loop above may already have made a bug mask from a stored image. Otherwise one is made
    // without an image, as its look comes from the models set next.
    if (bug == nullptr) result = layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, bug, false);
    if (result == 0 && bug != nullptr) setMaskBugModelSelector(layer->GetLayerID(), bug->getID(), selector, 3);
  }
  releaseBuilt();
  mDoc.SetDirty(1);
  return logged("KLDoc::DoPasteLayerMask() ", result);
}


// ---- Masks of the selected layer ------------------------------------------------------------------

void KLDocMasks::ResetAllMasksForSelectedLayer() {
  const int index = mDoc.indexOfLayer(mDoc.GetTargetLayer());
  if (index < 0) return;
  // The snapshot has to be taken before the command runs, as it is the state to return to. If it
  // can't be made, the reset is dropped rather than done without a way back.
  LayerUndoObject* before = LayerUndoObjectUtils::CreateUndoObjectForLayer(index, &mDoc);
  if (before == nullptr) return;
  KLPerformCommand(mDoc.undoStack(), new ResetMaskCommand(&mDoc, before));
  // Gives up only this method's reference; a command that stays on the undo stack depends on its
  // own.
  before->Release();
}

void KLDocMasks::InvertAllMasksForSelectedLayer() {
  KLLayer* layer = mDoc.GetTargetLayer();
  const int index = mDoc.indexOfLayer(layer);
  if (index < 0) return;
  // DoInvertMasksForLayer does nothing without a brush mask, so one is made first. This happens
  // before the snapshot, which therefore already includes the new mask.
  if (layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) {
    KLMask* mask = nullptr;
    if (logged("KLDoc::InvertAllMasksForSelectedLayer() ",
               layer->CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, mDoc.wantTrimask())) != 0)
      return;
  }
  LayerUndoObject* before = LayerUndoObjectUtils::CreateUndoObjectForLayer(index, &mDoc);
  if (before == nullptr) return;
  KLPerformCommand(mDoc.undoStack(), new InvertMaskCommand(&mDoc, before));
  before->Release();
}

int32_t KLDocMasks::pasteLayerMask(HBXUndoStack* stack, LayerUndoObject* copy, QList<int>& indexes) {
  if (copy == nullptr) return 0;
  auto* command = new PasteLayerMaskCommand(&mDoc, indexes, copy);
  if (stack == nullptr) {
    // Without a stack the command is run once by hand and deleted, so this paste can't be undone.
    command->redo();
    const int32_t result = command->result();
    delete command;
    return result;
  }
  stack->push(command);
  // Read after the push, so it depends on the push having run the command and kept it alive.
  return command->result();
}

void KLDocMasks::toggleBrushMode() {
  HBXToolManager* tools = mDoc.toolManager();
  if (tools == nullptr) return;
  HBXToolCtrlrBase* tool = tools->CurrentTool();
  // Any mode other than ptIN turns into ptIN, so a toggle ends on one of the two even from an
  // unexpected mode.
  auto next = [](ZRBrushMode mode) -> ZRBrushMode { return mode == HBXFourCC("ptIN") ? HBXFourCC("pOUT") : HBXFourCC("ptIN"); };
  ZRBrushMode mode = 0;
  if (auto* overlay = dynamic_cast<HBXBrushOverlayToolCtrlr*>(tool)) {
    mode = next(overlay->BrushMode());
    overlay->SetBrushMode(mode);
  } else if (auto* brush = dynamic_cast<HBXMaskBrushToolCtrlr*>(tool)) {
    mode = next(brush->Mode());
    brush->SetMode(mode);
  }
  mDoc.services().emitter().emitBrushModeChanged(mode);
  mDoc.refresh(2);
}

// Takes a snapshot of the layer and swaps its brush mask for the image's luminosity, so the result
// pastes like any copied mask. The layer itself isn't changed. Null means no image, a failed
// conversion or a failed snapshot.
LayerUndoObject* KLDocMasks::createAndCopyLuminosityMask(int index) {
  KLLayer* layer = mDoc.GetLayer(index);
  __ZRImage* image = layer != nullptr ? ZRLayerGetImage(layer->GetLayerRef()) : nullptr;
  if (image == nullptr) return nullptr;
  const ZRRect bounds = ZRImageGetBounds(image);
  __ZRImage* mask = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(image), 1, kZRColorSpaceGray, 0,
                                            kZRImageDataSourceMemory, &mask);
  if (result == 0) result = ZREffectsConvertImageMode(image, mask, bounds, kZREffectsImageModeLuminosity);
  // DoPasteLayerMask flags a pasted brush mask by this same document setting and copies the pixels
  // as they are, so they need to be in the matching form already.
  if (result == 0 && mDoc.wantTrimask()) result = ZRPreviewMaskConvertNormalMaskImageToTrimask(mask);
  LayerUndoObject* copy = result == 0 ? LayerUndoObjectUtils::CreateUndoObjectForLayer(index, &mDoc) : nullptr;
  if (copy != nullptr) copy->SetMaskImageWithType(mask, kKLMaskTypeBrush);
  // Also reached when the snapshot failed. The copy must hold its own reference to the mask, since
  // this one ends here.
  if (mask != nullptr) ZRImageRelease(mask);
  logged("KLDoc::createAndCopyLuminosityMask() ", result);
  return copy;
}
