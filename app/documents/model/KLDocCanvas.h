// KLDocCanvas: the canvas edits of one open document, made and owned by it: the crop tool's
// start and cancel, the destructive crop, canvas resizes (with undo, and the document
// interface's resize, crop and canvas size without), trimming layers to a box, and the
// layer orientations a crop turns and moves together.
//
// Every crop, resize and trim checks its sizes before it changes anything, and puts back
// what it changed when a later step fails, so a refused or failed one leaves the document
// as it was. It reads the document through the document's own interface and marks it dirty
// through its setter.
//
// Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <CoreFoundation/CFBase.h>

#include <QList>

#include <cstdint>
#include <map>

class HBXUndoStack;
class KLDoc;

class KLDocCanvas {
 public:
  explicit KLDocCanvas(KLDoc& doc) : mDoc(doc) {}
  KLDocCanvas(const KLDocCanvas&) = delete;
  KLDocCanvas& operator=(const KLDocCanvas&) = delete;

  // ---- The canvas ----
  // The canvas at magnification 1: the preview's, else the document's bounds.
  ZRPreviewScene canvasScene() const;
  // Gives the preview the canvas size of the scene; 1005 for a size below 1 or above the
  // largest side.
  int32_t setCanvasScene(const ZRPreviewScene& scene);
  ZRSize GetCanvasSize() const;

  // ---- The crop tool ----
  void initCropTool(HBXCropType type, bool zoomToFit);
  void resetCropData();
  void cancelCrop();
  // Cancels or starts again the crop when a crop tool is the current tool.
  void cancelCropIfActive();
  void reinitCropIfActive();
  HBXCropType cropType() const { return mCropType; }
  void setCropType(HBXCropType type) { mCropType = type; }
  ZRPreviewScene cropScene() const { return mCropScene; }
  void setCropScene(const ZRPreviewScene& scene) { mCropScene = scene; }
  ZROrientation cropOrientation() const { return mCropOrientation; }

  // ---- Destructive crop and canvas size ----
  // Pushes the document crop (only while the crop type is the document's); 0 or the crop's code.
  int32_t cropDocument(HBXUndoStack* stack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                       HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                       ZROrientation& newOrientation);
  // One destructive crop through the layer records (LayerUndoObject) on the crop thread;
  // nothing to do when the scene is the canvas, the orientation moves nothing and nothing
  // is resized. 0, or the code of the failure (the canvas, bounds and densities are then as
  // before; the layers are the caller's to put back).
  int32_t DoCropDocument(CFArrayRef layers, ZRPreviewScene scene, HBXResizeInfo info, ZROrientation orientation);
  // Pushes a canvas resize to the scene (pixels) at the resolution (pixels per inch), every
  // layer moved by the anchor; 0, or the code when the canvas cannot be read or the size is
  // refused (nothing is pushed then).
  int32_t ResizeCanvas(ZRPreviewScene canvas, double resolution, ZRPoint anchor);
  int32_t DoResizeCanvas(ZRPreviewScene scene, double resolution, ZRPoint offset, CFArrayRef undoObjects);

  // ---- Trimming ----
  // Pushes one undoable trim of the layers at the indexes to the box (its corner truncated,
  // its size rounded); 0, or the code when nothing was trimmed (nothing is pushed then).
  int32_t TrimLayers(const QList<int>& indexes, ZRPreviewScene scene);
  // Cuts each layer at the indexes and its masks to its intersection with the rectangle:
  // all or nothing (when one fails every layer is put back). 0 or the first failure.
  int32_t DoTrimLayers(const QList<int>& indexes, ZRRect rect);
  // After a trim or its undo: the layers' pixels and masks are announced, the preview is
  // redrawn, the trim tool is reset, the commit buttons hide and a crop starts again.
  void trimLayersDone(const QList<int>& indexes);

  // ---- Orientations for cropping ----
  void InitializeLayerOrientations();
  void ClearLayerOrientations();
  void TransformDocument(const ZROrientation& delta);
  int32_t RotateCanvasAndDocument(ZRPreviewScene& scene, ZROrientation& orientation);

  // ---- The document interface's geometry (no undo) ----
  int32_t resizeImage(ZRSize size, double resolution);
  int32_t cropImage(ZRRect rect);
  int32_t resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options);

 private:
  void takeOverNativeLayers();

  KLDoc& mDoc;
  ZRPreviewScene mCropScene{};
  ZROrientation mCropOrientation{0, 0, 1, 1, 0, 0, 0};
  std::map<int32_t, ZROrientation> mLayerOrientations;  // layer id → orientation at crop start
  HBXCropType mCropType = kHBXCropTypeNone;
};
