// The resize engine's source of pixels on a host document, and the one place where the
// resize module drives the scaler. It holds every parameter of a resize (magnifications,
// crop, tiling, gallery wrap, film grain, sharpening and texture settings), the channel
// access and scratch store (VTImageAccess, VTImageStore), the scenes of the document and of
// the result, and the gallery-wrap wings per mip level. Three roads use it: preview blocks
// of the resized image at a mip level (GetImageBlock), the layers and masks written into the
// document on apply (writeOneLayer), and the gallery-wrap wings (writeGalleryWings).
//
// Threads and locks. Preview blocks are asked for on the host's drawing threads while the
// main thread changes settings and applies. Two locks, always taken in this order:
// - mScaleMutex: one scale at a time on this source. Held by every road for the whole of a
//   scale (a block with its wings, one layer, the wings of an apply) and by a binding to a
//   document; it guards the scaler pass, the working tiles, the wing cache, the image
//   access and store, the progress handle and the bound document. Blocking: a road waits
//   for the one before it.
// - mSettingsMutex: the parameters. Taken briefly by every setter and getter (any thread)
//   and by each road when it takes its snapshot of them; a scale works from its snapshot
//   to its end, so a setting written meanwhile applies to the next scale. Changes that
//   alter the wings move the wings' generation on: a level's wings built from older
//   settings are made again.
// The mip level is a property of each block request, never left behind for the layers.
//
// Reference counted (CBaseCore); the document and the composite manager are lent and
// outlive the source; the progress handle is retained.
#pragma once

#include <ResizePipeline/VTImageAccess.h>
#include <ResizeEngine/VTImageTile.h>

#include <ResizeEngine/STScaler.h>
#include <ResizeEngine/VTGalleryWrapPixels.h>
#include <ResizeEngine/VTScalePass.h>
#include <ResizeSettings/VTSettingsSource.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRProgress.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class HBXDoc;
class KRCompositeMgr;

typedef int32_t GalleryWrapMethod;
enum : GalleryWrapMethod {
  kGalleryWrapReflect = 0,
  kGalleryWrapReflectSoft = 1,
  kGalleryWrapStretch = 2,
  kGalleryWrapStretchSoft = 3,
  kGalleryWrapNone = 4,
};

typedef int32_t WingPosition;  // VTGalleryWrapPixels::WingPosition: 0 top-left .. 7 left

// One layer to write: the layer, its image as the host lends it, the scene of the resize
// (magnifications and the source rectangle in the cached images), the size of the cached
// images, the scaler's settings for the layer and the algorithm those settings go with
// (the scaler's record carries no field for it).
struct VTWriteLayerData {
  int32_t layerId = -1;
  __ZRImage* image = nullptr;  // lent
  VTScene scene;
  int32_t startWidth = 0;
  int32_t startHeight = 0;
  STScaleControlStruct control{};
  int32_t algorithm = 0;
};

// The gallery-wrap wings to write: the resized content's scene, its size (not used here),
// the border width in pixels, the method and the overlay colour (0 .. 1 each).
struct VTWriteGalleryWrapData {
  VTScene scene;
  int32_t width = 0;
  int32_t height = 0;
  int32_t thickness = 0;
  GalleryWrapMethod method = kGalleryWrapNone;
  float overlayR = 0;
  float overlayG = 0;
  float overlayB = 0;
  float overlayA = 0;
};

// The wings of one mip level, each positioned by its scene in the bordered result.
struct WingCache {
  bool valid = false;
  uint64_t generation = 0;  // of the settings they were made from
  std::array<VTImageTile, VTGalleryWrapPixels::kWingCount> wings;
};

class VTCustomDataSource : public CBaseCore, public VTSettingsSource {
 public:
  static constexpr int32_t kMipLevels = 20;

  VTCustomDataSource();

  // ---- Life and binding ----
  void Reset();
  // Binds the document of width × height: 0, or the failing binding's code.
  int32_t InitWithHBXDoc(int32_t width, int32_t height, HBXDoc* doc, KRCompositeMgr* compositeMgr);
  void SetProgress(__ZRProgress* progress);
  // Forgets the level of the last block request.
  void ClearMipLevel() { mLastBlockLevel.store(0); }
  int32_t lastBlockLevel() const { return mLastBlockLevel.load(); }

  // ---- Parameters (each does nothing when the value is unchanged) ----
  void setVTMagH(float value);
  void setVTMagV(float value);
  float magH() const;
  float magV() const;
  void setCropScene(const VTScene& scene) override;
  VTScene cropScene() const;
  void tilingEnabled(bool on) override;
  bool isTilingEnabled() const;
  void enableGalleryWrap(bool on) override;
  bool galleryWrapOn() const override;
  void setGalleryWrapSize(int32_t pixels) override;
  int32_t galleryWrapSize() const override;
  void setGalleryWrapMethod(int32_t method) override;
  int32_t galleryWrapMethod() const override;
  void SetGalleryWrapOverlayColorR(float value) override;
  void SetGalleryWrapOverlayColorG(float value) override;
  void SetGalleryWrapOverlayColorB(float value) override;
  // Limited to 0 .. 1.
  void SetGalleryWrapOverlayColorA(float value) override;
  float overlay(int channel) const override;
  float cropAngleDegrees() const override;
  void setCropAngleDegrees(float degrees) override;
  VTEngineSettings engineSettings() const override;
  // Grain, sharpening and texture settings as the settings model writes them; the wings are
  // checked by checkInvalidateGalleryWings afterwards.
  void setEngineSettings(const VTEngineSettings& settings) override;
  void resetAlgorithmVars() override;
  void resetGrain() override;
  void resetSharpening() override;
  int32_t checkInvalidateGalleryWings() override;
  // Magnification 1 at origin 0 with the document's size.
  VTScene fullScene() const;
  // The result's size with both gallery-wrap borders, magnification 1 at origin 0.
  VTScene outputScene() const;
  void updateFullScene();

  // ---- Preview blocks ----
  // A blockSize × blockSize block of the resized image at the level into caller memory
  // sized for it (the composite's planes and sample size).
  int32_t GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel, void* buffer);
  int32_t GetImageBlockNormal(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel, void* buffer);
  int32_t GetImageBlockWithGalleryWrap(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel, void* buffer);
  // Fills a tile positioned by its scene with resized pixels; outside the document 0.
  int32_t extract(VTImageTile& tile);
  // The samples per pixel and the bytes per sample of the blocks (the composite's).
  void blockLayout(int32_t* planes, int32_t* bytesPerSample) const;

  // ---- Scaling, one scale at a time ----
  int32_t beginVTScale(const VTScene& in, const VTScene& out, VTRect* nextIn, VTRect* nextOut, bool inputPositioned,
                       bool outputPositioned);
  int32_t runVTScale(VTImageTile& in, VTImageTile& out, VTRect* nextIn, VTRect* nextOut, int* percent, bool* done);
  int32_t endVTScale();
  int32_t beginLayerScale(const STScaleControlStruct& control, int32_t algorithm, const VTScene& in, const VTScene& out,
                          VTRect* nextIn, VTRect* nextOut, bool inputPositioned, bool outputPositioned);
  int32_t layerScaleOneImageChannel(__ZRImage* image, int32_t channel, VTImageTile* out, const VTScene& in,
                                    VTRect* nextIn, VTRect* nextOut, int* percent, bool* done);
  int32_t endLayerScale();
  bool scaleOpen() const;

  // ---- Apply ----
  int32_t writeOneLayer(VTWriteLayerData* data);
  int32_t progressBeginStage(int32_t layerId, bool alpha);

  // ---- Gallery wrap ----
  int32_t invalidateGalleryWingCache();
  // Where a wing lies in the bordered result at a level; an empty scene (1005 logged) for a
  // position of 8 or more.
  VTScene getSceneForWingAtMip(WingPosition position, int32_t mipLevel) const;
  // Whether the wings of the level are made from the current settings.
  bool wingsValid(int32_t mipLevel) const;
  const VTImageTile* wing(WingPosition position, int32_t mipLevel) const;
  // Softens a tile in place over a (2 × radius + 1) square; 1005 for samples other than 8-,
  // 16- or 32-bit, 1002 without work memory.
  static int32_t BoxBlur(int32_t radius, VTImageTile* tile);
  int32_t writeGalleryWings(VTWriteGalleryWrapData* data);

  HBXDoc* doc() const { return mDoc.load(); }
  KRCompositeMgr* compositeMgr() const { return mCompositeMgr.load(); }
  VTImageStore& imageStore() { return mImageStore; }
  VTImageAccess& imageAccess() { return mImageStore.access(); }

 protected:
  ~VTCustomDataSource() override;

 private:
  // The parameters, copied whole for each scale.
  struct Params {
    float magH = 1.0f;
    float magV = 1.0f;
    VTScene fullScene{1.0f, 1.0f, 0, 0, 0, 0};
    VTScene outputScene{1.0f, 1.0f, 0, 0, 0, 0};
    VTScene cropScene{1.0f, 1.0f, 0, 0, 0, 0};
    float cropAngle = 0.0f;
    VTEngineSettings engine;
    bool tiling = false;
    int32_t wrapSize = 0;
    GalleryWrapMethod wrapMethod = kGalleryWrapNone;
    bool wrapOn = false;
    float overlay[4] = {0, 0, 0, 0};
    uint64_t wingGeneration = 1;
  };
  // The wing geometry of a level from a snapshot.
  struct WingGeometry {
    float mH = 1, mV = 1;
    int32_t border = 0;  // gm
    int32_t strip = 0;   // s
    bool soft = false;
    float cx = 0, cy = 0;
    VTScene content;  // (L0, T0, W0, H0)
    VTGalleryWrapPixels::Wing wings[VTGalleryWrapPixels::kWingCount];
  };

  Params snapshot() const;
  static void UpdateFullSceneLocked(Params& p);
  void invalidateWingsLocked(Params& p);
  static WingGeometry GeometryAt(const Params& p, int32_t mipLevel, bool forOutput);
  static VTScene SceneOf(const WingGeometry& g, float x, float y, float width, float height);
  int32_t bytesPerSample() const;

  // Each expects mScaleMutex held.
  int32_t extractLocked(VTImageTile& tile, const Params& p);
  int32_t blockNormalLocked(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel, void* buffer,
                            const Params& p);
  int32_t blockWithGalleryWrapLocked(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel, void* buffer,
                                     const Params& p);
  int32_t beginVTScaleLocked(const VTScene& in, const VTScene& out, VTRect* nextIn, VTRect* nextOut,
                             bool inputPositioned, bool outputPositioned, const Params& p);
  int32_t runScaleLocked(VTImageTile& in, VTImageTile& out, VTRect* nextIn, VTRect* nextOut, int* percent, bool* done);
  int32_t endScaleLocked();
  int32_t beginLayerScaleLocked(const STScaleControlStruct& control, int32_t algorithm, const VTScene& in,
                                const VTScene& out, VTRect* nextIn, VTRect* nextOut, bool inputPositioned,
                                bool outputPositioned);
  int32_t layerChannelLocked(__ZRImage* image, int32_t channel, VTImageTile* out, const VTScene& in, VTRect* nextIn,
                             VTRect* nextOut, int* percent, bool* done);
  int32_t scaleIntoTarget(__ZRImage* source, int32_t plane, const STScaleControlStruct& control, int32_t algorithm,
                          const VTScene& scene, int32_t start, int32_t total, int32_t maskId);
  int32_t updateWingCacheLocked(WingCache& cache, int32_t mipLevel, bool forOutput, const Params& p);
  int32_t oneWingLocked(VTImageTile* wingTile, const VTScene& sourceScene, const VTScene& wingScene, int32_t flip,
                        bool soft, bool forOutput, const Params& p);
  static int32_t BlitOneWingComponent(VTImageTile& block, const VTImageTile& component, const VTScene& blockScene);

  mutable std::mutex mScaleMutex;
  mutable std::mutex mSettingsMutex;

  std::atomic<HBXDoc*> mDoc{nullptr};
  std::atomic<KRCompositeMgr*> mCompositeMgr{nullptr};
  std::atomic<int32_t> mLastBlockLevel{0};
  Params mParams;  // guarded by mSettingsMutex

  // Guarded by mScaleMutex.
  __ZRProgress* mProgress = nullptr;  // retained
  VTImageStore mImageStore;
  VTImageTile mSourceTile;
  VTImageTile mInputTile;
  VTImageTile mOutputTile;
  VTScalePass mPass;
  std::array<WingCache, kMipLevels> mWingCache;  // one per mip level
};
