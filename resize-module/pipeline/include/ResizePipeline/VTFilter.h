// The resize action's one access point to the engine side of a resize on one host
// document. It owns the engine image source and the resize settings model, knows the
// document's size and resolution, turns the model's settings into the scene record the
// action and the tiling output work from, and carries out the writes of an apply: resized
// layers, gallery-wrap borders, and the turns of layers and of whole images through the
// rotate jobs.
//
// Main thread; the rotate jobs and the scaler do their work on worker threads and the
// calls return when it is done.
//
// The engine plug-ins' VTFilter (PSEngine/VTFilter.h) has the name but another job: it is a
// filter plug-in that the host plays with command descriptors, one per pixel step, and that
// keeps channels in scratch files between plays.
#pragma once

#include <ResizePipeline/VTCustomDataSource.h>
#include <ResizePipeline/VTRecords.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRProgress.h>

#include <cstdint>
#include <memory>

class HBXDoc;
class KRCompositeMgr;

class VTFilter {
 public:
  // The model's pixel limit: a result side of at most this many pixels.
  static constexpr int32_t kMaxPixels = 300000;

  VTFilter();
  ~VTFilter();
  VTFilter(const VTFilter&) = delete;
  VTFilter& operator=(const VTFilter&) = delete;

  // Binds the document (lent) and the composite manager (retained).
  void SetDocument(HBXDoc* doc, KRCompositeMgr* compositeMgr);
  // GetScene when data is given; its result is not passed on.
  int32_t Start(VTGetSceneData* data);
  // Binds the source and initialises the model from the record.
  int32_t GetScene(VTGetSceneData* data);
  int32_t Store(VTGetSceneData* data, bool batch);
  // Fills the scene record from the model and the source; 0.
  int32_t StoreParams(VTGetSceneData* data, bool batch);
  ScaleDialogModel* Model() { return &mModel; }
  VTCustomDataSource* Source() { return mSource; }
  void SetProgress(__ZRProgress* progress);
  void PrepareForApply();
  int32_t WriteLayerData(VTWriteLayerData* data);
  int32_t WriteGalleryWrapData(VTWriteGalleryWrapData* data);
  // Turns one layer (and its brush mask) by the record's angle; the first failure comes
  // back unlogged and the layer stays as it was.
  int32_t RotateLayerData(VTRotateLayerData* data, bool first);
  // A new image (+1) of `image` turned by the angle into the scene's target size, or null.
  __ZRImage* RotateImage(__ZRImage* image, VTScene scene, float angle, bool square);
  int32_t UpdateFromApplyResetCrop(int32_t width, int32_t height, bool resetMagnification);

  VTRect bounds() const { return mBounds; }
  double densityX() const { return mDensityX; }
  double densityY() const { return mDensityY; }

 private:
  struct Turn {
    ZRRect rect;        // rect', where the turned image lies
    ZRAffineTransform transform;
    ZRRect cut;         // the part kept in the square case
    bool square;
  };
  // The target rectangle and transform of a turn (RotateLayerData steps 3 to 5), and the
  // cut of the square case by the image's shape and the angle.
  static Turn PlanTurn(ZRRect bounds, const VTScene& scene, float angle, bool square);
  // The image turned into a new image of the plan's rectangle (+1 in `result`): 0 or the
  // rotate job's failure.
  int32_t TurnImage(__ZRImage* image, const Turn& turn, CFStringRef title, __ZRImage** result);

  HBXDoc* mDoc = nullptr;
  KRCompositeMgr* mCompositeMgr = nullptr;  // retained
  __ZRProgress* mProgress = nullptr;        // retained
  VTRect mBounds;
  double mDensityX = 0;
  double mDensityY = 0;
  VTCustomDataSource* mSource;  // owned (one reference)
  ScaleDialogModel mModel;
};
