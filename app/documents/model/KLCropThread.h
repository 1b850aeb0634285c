// KLCropThread: carries out one destructive crop of a document's layers on a worker thread
// while the main thread runs the modal progress window. For each layer record, in order,
// the layer is moved through the crop's placement (the document's orientation under the
// crop, after the layer's own) and then put into the state the record describes: cut to
// the crop rectangle with an optional rescale, or restored from a snapshot.
//
// The worker never touches a layer. Before it starts, the main thread holds each recorded
// layer's image and mask images; the worker makes the moved and cut images from those
// alone; after it ended, the main thread hands the layers their new images, in order. So
// whatever the progress loop lets run meanwhile (the layers list repainting its
// thumbnails, a timer) reads layers that stay as they were until the crop is taken.
//
// The crop makes new images and never writes into the layers' current ones, so a caller
// that keeps the layers' images can put them back when a layer fails. The crop stops at
// the first failing layer and reports its code (the layers before it are changed, it and
// those after are not, but for the move of a layer whose cut failed); the canvas, bounds
// and densities are only changed when every layer succeeded.
//
// Made, applied once on the main thread, then deleted. The document and the records are
// borrowed and must outlive it.
#pragma once

#include "KLLayerCrop.h"
#include "KLMask.h"

#include <HBX/HBXTypes.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFArray.h>

#include <QList>
#include <QMutex>
#include <ZRQtBase/ZRQtJob.h>

#include <array>
#include <atomic>
#include <vector>

class KLDoc;
class LayerUndoObject;

class KLCropThread : public ZRQtJob {
  Q_OBJECT

 public:
  // `layers`: LayerUndoObject records in the order they are applied.
  KLCropThread(KLDoc* doc, CFArrayRef layers, const ZRPreviewScene& scene, const HBXResizeInfo& info,
               const ZROrientation& orientation);
  ~KLCropThread() override;

  // Crops every layer, then gives the document the new canvas (origin (0, 0), the scene's
  // size times the scale), densities and bounds. 0, or the code of the first layer that
  // failed or of the refused canvas (then the canvas, bounds and densities are as before).
  // `done` gets the indexes of the layers that were cropped.
  int32_t apply(QList<int>& done);

  // The placement the layers are moved through: a pure move lands on whole pixels.
  const ZRAffineTransform& cropTransform() const { return mTransform; }
  // The progress stage values reported, in order (none for fewer than two layers).
  QList<int32_t> stages() const;

 protected:
  void run() override;

 private:
  using HeldImage = ZRHeld<__ZRImage, ZRImageRelease>;

  // One record's layer: what the main thread held of it before the worker started, and
  // what the worker made of that.
  struct LayerWork {
    LayerUndoObject* record = nullptr;  // borrowed from mLayers
    ZRAffineTransform placement{};
    HeldImage source;
    std::array<HeldImage, kKLMaskTypeCount> sourceMasks;  // null where the layer has no mask image
    HeldImage moved;                                       // null until the move was made
    std::array<HeldImage, kKLMaskTypeCount> movedMasks;
    KLLayerCrop cut;  // records without a snapshot only
  };

  // Main thread: the records' layers, in order, up to the first that is missing (its code).
  int32_t holdLayers();
  // The worker (or in place): the moved and cut images, in order, up to the first failure
  // (its code).
  int32_t makeImages();
  int32_t makeImages(LayerWork& work);
  // Main thread: hands each layer what was made of it, in order; 0 or the first failure.
  int32_t takeImages(QList<int>& done);

  KLDoc* mDoc;          // borrowed
  CFArrayRef mLayers;   // retained
  ZRPreviewScene mScene;
  HBXResizeInfo mInfo;
  ZROrientation mOrientation;
  ZRAffineTransform mTransform;
  bool mReportStages = false;  // set before the worker starts
  CFIndex mRecordCount = 0;    // set before the worker starts
  // Filled by the main thread before the worker starts; the worker writes the made images
  // and the main thread reads them after it ended.
  std::vector<LayerWork> mWork;
  std::atomic<int32_t> mResult{0};
  mutable QMutex mStagesMutex;  // guards mStages: the worker appends, the main thread reads
  QList<int32_t> mStages;
};
