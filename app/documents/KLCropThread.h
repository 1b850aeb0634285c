// KLCropThread: carries out one destructive crop of a document's layers on a worker thread
// while the main thread runs the modal progress window. For each layer record, in order,
// the layer is moved through the crop's placement (the document's orientation under the
// crop, after the layer's own) and then put into the state the record describes: cut to
// the crop rectangle with an optional rescale, or restored from a snapshot.
//
// The crop makes new images and never writes into the layers' current ones, so a caller
// that keeps the layers' images can put them back when a layer fails. The thread stops at
// the first failing layer and reports its code; the canvas, bounds and densities are only
// changed when every layer succeeded.
//
// Made, applied once on the main thread, then deleted. The document and the records are
// borrowed and must outlive it; while the worker runs, the main thread only runs the
// progress loop (drawing is off around the crop).
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class KLDoc;

class KLCropThread : public QThread {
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
  int32_t cropLayers();

  KLDoc* mDoc;          // borrowed
  CFArrayRef mLayers;   // retained
  ZRPreviewScene mScene;
  HBXResizeInfo mInfo;
  ZROrientation mOrientation;
  ZRAffineTransform mTransform;
  bool mReportStages = false;  // set before the worker starts
  // Written by the worker while it runs, read by the main thread after it ended.
  QList<int> mDone;
  std::atomic<int32_t> mResult{0};
  mutable QMutex mStagesMutex;  // guards mStages: the worker appends, the main thread reads
  QList<int32_t> mStages;
};
