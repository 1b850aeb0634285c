// The resize engine's view of the current host document while the engine filter runs:
// the scaler settings and the scale passes that bring channels saved in scratch files back
// into the resized document.
#pragma once

#include <PSEngine/VTImageAccess.h>
#include <PSEngine/VTRecords.h>

#include <ResizeEngine/STScaler.h>
#include <ResizeEngine/VTScalePass.h>
#include <ResizeSettings/VTSettingsSource.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The settings model writes the filter's settings through VTSettingsSource.
class VTPSFilterRecordDataSource : public VTSettingsSource {
 public:
  VTPSFilterRecordDataSource();
  ~VTPSFilterRecordDataSource() override;
  VTPSFilterRecordDataSource(const VTPSFilterRecordDataSource&) = delete;
  VTPSFilterRecordDataSource& operator=(const VTPSFilterRecordDataSource&) = delete;

  int32_t Reset();
  void resetGrain() override;
  void resetSharpening() override;
  void resetAlgorithmVars() override;
  // Channel access and the scratch store on the record for a document of width × height.
  int32_t InitWithPSFilterRecord(int32_t width, int32_t height, FilterRecord* record);
  static int To8BitPSImageMode(int mode);
  static int ImagePlanesFromPSMode(int mode);
  int GetUnderlyingImageMode() const;

  // Settings.
  // Each setting that changes drops the wings built so far.
  void setGFMagH(float value) { change(mMagH, value); }
  void setGFMagV(float value) { change(mMagV, value); }
  float magH() const { return mMagH; }
  float magV() const { return mMagV; }
  int32_t galleryWrapSize() const override { return mWrapSize; }
  int32_t galleryWrapMethod() const override { return mWrapMethod; }
  bool galleryWrapOn() const override { return mWrapOn; }
  float overlay(int i) const override { return mOverlay[i]; }
  void setCropScene(const VTScene& scene) override {
    if (std::memcmp(&scene, &mCropScene, sizeof scene) != 0) invalidateGalleryWingCache();
    mCropScene = scene;
  }
  const VTScene& cropScene() const { return mCropScene; }
  const VTScene& fullScene() const { return mFullScene; }
  void setEngineOption(uint8_t value) { mEngineOption = value; }
  void setGalleryWrapSize(int32_t size) override { change(mWrapSize, size); }
  void setGalleryWrapMethod(int32_t method) override { change(mWrapMethod, method); }
  void enableGalleryWrap(bool on) override { mWrapOn = on; }
  void SetGalleryWrapOverlayColorR(float v) override { change(mOverlay[0], v); }
  void SetGalleryWrapOverlayColorG(float v) override { change(mOverlay[1], v); }
  void SetGalleryWrapOverlayColorB(float v) override { change(mOverlay[2], v); }
  // Limited to 0..1.
  void SetGalleryWrapOverlayColorA(float v) override { change(mOverlay[3], v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v); }
  int32_t invalidateGalleryWingCache() {
    for (WingCache& cache : mCaches) cache.valid = false;
    return 0;
  }
  bool wingsValid(int level = 0) const { return mCaches[level].valid; }

  // The composite scale pass: any scene of the document at any magnification.
  int32_t beginGFScale(const VTScene& source, const VTScene& destination, VRect* inRect, VRect* outRect,
                       bool inputAbsolute, bool outputAbsolute);
  int32_t runGFScale(VTImageTile& output, VTImageTile& input, VRect* inRect, VRect* outRect, int* percent, bool* done);
  int32_t endGFScale();
  // The tile's scene of the composite, scaled by the engine, in the document's samples.
  int32_t extract(VTImageTile& tile);
  // The same as 8-bit RGBA through the colour table.
  int32_t extractRGBA8(VTImageTile& tile);
  // Preview blocks of the scaled image (blockSize × blockSize RGBA pixels into buffer).
  int32_t GetImageBlock(int row, int column, int blockSize, int mipLevel, void* buffer);
  int32_t GetImageBlockNormal(int row, int column, int blockSize, int mipLevel, void* buffer);
  static int32_t GetMinMipLevelCallback(void* context, int* level);
  static int32_t GetMaxMipLevelCallback(void* context, int* level);
  static int32_t GetImageBlockCallback(void* context, int row, int column, int blockSize, int mipLevel, void* buffer);
  void tilingEnabled(bool on) override { mTiling = on; }

  // The algorithm, grain, sharpening and texture settings as the settings model writes them
  // (the filter has no image type). Written as they come, without dropping the wings.
  VTEngineSettings engineSettings() const override;
  void setEngineSettings(const VTEngineSettings& settings) override;
  int32_t checkInvalidateGalleryWings() override { return 0; }
  int GetImageMode() const { return 0; }
  float getPixelValueAtPointForChannel(VPoint, int) const { return 0.0f; }

  // Scale passes of channels saved in scratch files.
  int32_t beginAlphaScale(STScaleControlStruct control, const VTScene& source, const VTScene& destination, VRect* inRect,
                          VRect* outRect, bool inputAbsolute, bool outputAbsolute);
  int32_t alphaScale(VTFileSpec* file, VTImageTile& output, VTImageTile& input, VRect* inRect, VRect* outRect,
                     int* percent, bool* done);
  int32_t endAlphaScale();
  int32_t beginLayerScale(STScaleControlStruct control, const VTScene& source, const VTScene& destination,
                          VRect* inRect, VRect* outRect, bool inputAbsolute, bool outputAbsolute);
  int32_t layerScaleOneChannel(VTFileSpec* file, VTImageTile* output, const VTScene& inputScene, VRect* inRect,
                               VRect* outRect, int* percent, bool* done);
  int32_t endLayerScale();
  // The tile's rectangle (magnification 1) assembled from the stored tiles of the file.
  int32_t extractChannelFromStore(VTFileSpec* file, VTImageTile& tile);
  int32_t writeOneAlphaChannel(VTWriteAlphaData* record);
  int32_t writeOneLayer(VTWriteLayerData* record);

  // Colour table of the document's mode in monitor RGB, and one pixel's conversion through
  // it (each output channel interpolated along its grid cell's diagonal by its own input).
  int32_t CreateRGBColorLUT();
  int32_t ConvertGRAYToRGB(bool fits, const uint8_t* in, uint8_t* out) const;
  int32_t ConvertRGBToRGB(bool fits, const uint8_t* in, uint8_t* out) const;
  int32_t ConvertLABToRGB(bool fits, const uint8_t* in, uint8_t* out) const;
  int32_t ConvertCMYKToRGB(bool fits, const uint8_t* in, uint8_t* out) const;
  // Packed document samples (the high byte of each) to 8-bit RGBA.
  int32_t PerformColorConversion(const VTImageTile& source, VTImageTile& destination) const;
  const std::vector<uint8_t>& colorTable() const { return mTable; }
  int32_t colorTableKind() const { return mTableKind; }

  // Gallery-wrap wings written into the enlarged document.
  int32_t updateGalleryWingCache(int mipLevel, bool forWrite);
  int32_t getOneGalleryWrapWing(VTImageTile* wing, const VTScene& source, const VTScene& wingScene, bool soft,
                                int mirror, bool forWrite);
  static int32_t BoxBlur(int radius, VTImageTile* tile);
  int32_t CompositeWithColor(VTImageTile* tile, float r, float g, float b, float a, uint32_t maximum, int imageMode,
                             bool forWrite);
  int32_t writeGalleryWings(VTWriteGalleryWrapData* record);
  // Strip depth and softness of a wing-painting method for the wrap size.
  static void WingStrip(int32_t method, int32_t size, int32_t* depth, bool* soft);
  const VTImageTile& wing(int i, int level = 0) const { return mCaches[level].wings[i]; }
  int32_t GetImageBlockWithGalleryWrap(int row, int column, int blockSize, int mipLevel, void* buffer);
  // Copies the part of `piece` (a wing or the image) under the block's scene into the block.
  static int32_t BlitOneWingComponent(VTImageTile& block, const VTImageTile& piece, const VTScene& blockScene, int offset);

  VTImageAccess& access() { return mStore.access(); }
  VTImageStore& store() { return mStore; }
  bool passOpen() const { return mPass.isOpen(); }

  // Settings the scene request reports.
  bool mGrainOn = false;
  int32_t mGrainStrength = 40;
  bool mSharpenOn = false;
  int32_t mSharpenMethod = 0;
  int32_t mSharpenRadius = 2;
  int32_t mSharpenAmount = 25;
  int32_t mSharpenHighlight = 20;
  int32_t mSharpenShadow = 20;
  int32_t mBiasY = 3;
  int32_t mThreshold = 25;
  int32_t mSmoothness = 0;
  int32_t mFourthValue = 0;

 private:
  template <class T>
  void change(T& field, T value) {
    if (field != value) invalidateGalleryWingCache();
    field = value;
  }
  int32_t beginChannelScale(const STScaleControlStruct& control, const VTScene& source, const VTScene& destination,
                            uint32_t pixelFormat, VRect* inRect, VRect* outRect, bool inputAbsolute, bool outputAbsolute);
  int32_t scaleStep(VTImageTile& output, VTImageTile& input, VRect* inRect, VRect* outRect, int* percent, bool* done);
  int32_t endPass();
  void progress(int32_t done, int32_t total);
  bool cancelled();

  FilterRecord* mRecord = nullptr;
  VTImageStore mStore;
  VTImageTile mInputTile;
  VTImageTile mOutputTile;
  VTScene mFullScene{1.0f, 1.0f, 0, 0, 0, 0};
  VTScene mCropScene{1.0f, 1.0f, 0, 0, 0, 0};
  // The scale pass both deliverables drive the scaler with (VTScalePass).
  VTScalePass mPass;
  int mImageMode8 = 0;
  float mMagH = 1.0f;
  float mMagV = 1.0f;
  int32_t mWrapSize = 0;
  int32_t mWrapMethod = 4;
  bool mWrapOn = false;
  float mOverlay[4] = {0, 0, 0, 0};
  uint8_t mEngineOption = 0;
  int32_t mMipLevel = 0;
  // Colour table: entries of R, G, B; n entries per axis.
  std::vector<uint8_t> mTable;
  int32_t mTableN = 0;
  int32_t mTableKind = -1;
  float mIndexScale = 1.0f;
  // Level 0's wings, in the fixed order: top-left, top, top-right, right, bottom-right,
  // bottom, bottom-left, left.
  // One cache per mip level, each the eight wings in the fixed order: top-left, top,
  // top-right, right, bottom-right, bottom, bottom-left, left.
  struct WingCache {
    bool valid = false;
    VTImageTile wings[8];
  };
  static constexpr int kMipLevels = 20;
  WingCache mCaches[kMipLevels];
  bool mTiling = false;
  VTImageTile mWingSource;
  VTImageTile mEngineInput;
  VTImageTile mEngineOutput;
  VTImageTile mConversion;
};
