// KLDocMasks: the mask edits of one open document, made and owned by it. It makes, finds
// and removes masks by type, flattens bug masks into the brush mask, and resets, inverts,
// copies and pastes a layer's masks; the layers pane's mask operations push their undo
// command, or change the document at once without an undo stack.
//
// It reads the document through the document's own interface and marks it dirty through
// its setter; the masking tool's bug models stay on the masks themselves.
//
// Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRCore/ZRImageTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <CoreFoundation/CFBase.h>

#include <QList>

#include <cstdint>

class HBXUndoStack;
class KLDoc;
class KLLayer;
class LayerUndoObject;

class KLDocMasks {
 public:
  explicit KLDocMasks(KLDoc& doc) : mDoc(doc) {}
  KLDocMasks(const KLDocMasks&) = delete;
  KLDocMasks& operator=(const KLDocMasks&) = delete;

  // ---- Masks by type ----
  // The layer's mask of the type, made when it has none (with `image`, or replaced by it);
  // its id in `maskID` (-1 on a failure).
  int32_t makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag);
  int32_t changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID);
  // The mask's pixels at the mip level: option 1 makes them writable, 2 gives a copy.
  int32_t maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image);
  int32_t findMask(int32_t layerID, HBXMaskType type);  // -1 without one
  int32_t removeMask(int32_t layerID, HBXMaskType type);
  int32_t removeAllMasks(int32_t layerID);
  int32_t invertAllMasksForLayer(int32_t layerID, bool flattenBugs);
  bool hasBugMasks(KLLayer* layer);
  bool hasBugMasks();
  // Asks whether the operation may flatten the bug masks it touches; true without a question
  // when it touches none or the reason is not one that flattens.
  bool burnBugMasksPrompt(HBXBurnBugMaskReason reason);
  // The bug mask's look folded into the brush mask (as a trimask) and the bug mask removed.
  int32_t flattenMasksForLayer(int32_t layerID);
  int32_t flattenMasksForAllLayers();

  // ---- The masking tool's selectors ----
  __ZRImagingBugModelSelector* maskBugModelSelector(int32_t layerID, int32_t maskID);
  void setMaskBugModelSelector(int32_t layerID, int32_t maskID, __ZRImagingBugModelSelector* selector, int32_t flags);

  // ---- Reset, invert, copy and paste ----
  LayerUndoObject* copyLayerMask(int index);  // +1
  int32_t DoResetAllMasks(LayerUndoObject* undo, int index);
  int32_t DoInvertMasksForLayer(int index, bool flattenBugs);
  int32_t DoPasteLayerMasks(CFArrayRef undoObjects, LayerUndoObject* copy);
  // Puts the masks `undo` holds into the layer, placed where they were on the canvas;
  // the layer's own masks are replaced only when all new ones could be made.
  int32_t DoPasteLayerMask(LayerUndoObject* undo, KLLayer* layer);

  // ---- The layers pane's mask operations (undoable) ----
  void ResetAllMasksForSelectedLayer();
  void InvertAllMasksForSelectedLayer();
  int32_t pasteLayerMask(HBXUndoStack* stack, LayerUndoObject* copy, QList<int>& indexes);
  // The current masking brush (a mask-brush or brush-overlay tool) switches between painting
  // in and out; the new mode is announced (0 when no such tool is current).
  void toggleBrushMode();
  LayerUndoObject* createAndCopyLuminosityMask(int index);  // +1

 private:
  KLDoc& mDoc;
};
