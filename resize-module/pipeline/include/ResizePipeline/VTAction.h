// One resize of one open host document: the action prepares the document (composite and
// preview images, the preview layer, every layer recorded and hidden, the filter driver),
// applies interactive crops and quarter turns to the preview only, renders the final resize
// into the document (crop, canvas, every layer scaled, quarter turn and straightening, then
// tiling into files, gallery-wrap wings or a plain canvas fit), and stores the settings or
// ends without applying.
//
// Every path out of an operation that switched the document's drawing off switches it on
// again, and every path that ends the resize gives the layers back the visibility they had
// when it started (unless the resize was applied, which gives it back layer by layer).
// Main thread; the scaler, the rotate jobs and the tile files do their work inside the
// calls. Reference counted (CBaseCore); host and document are lent and outlive it.
//
// The engine plug-ins' VTAction (PSEngine/VTAction.h) has the name but another job: it is an
// automation plug-in that changes the document only by playing the host's events and hands
// the pixel work to the engine filter plug-in through command records. The two share the
// engine's tiles, blitter, scenes and settings, never a library of their own.
#pragma once

#include <ResizePipeline/KRCompositeMgr.h>
#include <ResizePipeline/VTFilter.h>
#include <ResizePipeline/VTRecords.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRProgress.h>

#include <cstdint>
#include <memory>
#include <vector>

class HBXDoc;
class HBXHost;

class VTAction : public CBaseCore {
 public:
  VTAction();

  // Prepares the document; `preview` for interactive use (with the preview layer), false
  // for batch runs and the host's resize-image requests.
  int64_t Start(HBXHost* host, HBXDoc* doc, bool preview, __ZRProgress* progress);
  int64_t Apply(__ZRProgress* progress);
  int64_t ApplyCrop(__ZRProgress* progress, ZRPreviewScene cropScene, ZROrientation orientation, int32_t rotation);
  // Turns the document a quarter turn; 0, or the failure with the action's size unchanged.
  int64_t UpdateFromRotatedDoc(__ZRProgress* progress, bool clockwise);
  int64_t resetPreview(bool toOriginal);
  // Ends without applying: the layers get their visibility back.
  int64_t Cancel();
  // Stores the settings and ends: the layers get their visibility back.
  int64_t Store();
  int64_t Tile();
  int64_t addGalleryWrap(VTScene& scene, VTGetSceneData* record);

  HBXDoc* GetDocument() const { return mDoc; }
  HBXHost* GetHost() const { return mHost; }
  ScaleDialogModel* GetModel() { return mFilter ? mFilter->Model() : nullptr; }
  KRCompositeMgr* GetCompositeMgr() const { return mCompositeMgr; }
  VTFilter* GetFilter() const { return mFilter.get(); }
  VTGetSceneData* SceneData() const { return mSceneData.get(); }
  int32_t width() const { return mWidth; }
  int32_t height() const { return mHeight; }
  int64_t lastError() const { return mLastError; }

 protected:
  ~VTAction() override;

 private:
  struct LayerData {
    int32_t layerId;
    bool visible;
  };

  int32_t getDocumentInfo();
  int32_t allocLayerData();
  int32_t cropDocument(const VTRect& rect);
  int32_t resizeDocument(int32_t width, int32_t height, float resolution, ZRResizeMode mode, bool force);
  int32_t resizeCanvas(int32_t width, int32_t height, float resolution, ZRResizeMode mode);
  int32_t writeLayerData(VTGetSceneData* record);
  int32_t rotateLayerData(VTGetSceneData* record, bool first);
  int32_t writeGalleryWrapData(VTScene& scene, VTGetSceneData* record);
  // Gives every recorded layer its remembered visibility back.
  void restoreLayerVisibility();
  // Stops the preview's deferred draws before the document or the composite change.
  void cancelDeferredDraws();
  // The step failed: its code is kept (logged unless it is a cancel).
  bool failed(int32_t code, int line);

  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  std::unique_ptr<VTGetSceneData> mSceneData;
  std::unique_ptr<VTFilter> mFilter;
  KRCompositeMgr* mCompositeMgr = nullptr;  // owned (one reference)
  double mResolution = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mStartWidth = 0;
  int32_t mStartHeight = 0;
  int64_t mPlaneCount = 0;
  int64_t mLayerCount = 0;
  int64_t mImageMode = 0;
  int64_t mLastError = 0;
  std::vector<LayerData> mLayerData;
};
