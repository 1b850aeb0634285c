// ZRNDApplyParams: a request to render a photo with settings (ZRNDService::applySync),
// handed to the installed preset processor (IZRNDServicePresetProcessor).
//
// What it carries: the preset record to apply (must carry an archive) and an optional base
// record (the photo's own settings, applied first); the source: raw data with its map
// pixels, edge map and chroma pixels, or a base image; the colour profile; the image
// rectangle at 100 % (may be empty); the thread count; a progress (lent, may be null); the
// output depth (8 or 16); the photo's orientation (1 to 8); three one-byte render options
// that the processor forwards to the adjustment stack.
//
// The setters of counted objects retain the new object and release the one they replace.
// Reference counted (CBaseCore); used by one thread at a time.
#pragma once

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <ZRDocument/ZRDocTypes.h>

#include <stdint.h>

class ZRQTND_EXPORT ZRNDApplyParams : public CBaseCore {
 public:
  ZRNDApplyParams();

  ZRNDPresetWrapper* preset() const { return mPreset; }
  void setPreset(ZRNDPresetWrapper* preset);
  ZRNDPresetWrapper* basePreset() const { return mBasePreset; }
  void setBasePreset(ZRNDPresetWrapper* preset);

  CImageDocRawData* rawData() const { return mRawData; }
  void setRawData(CImageDocRawData* rawData);
  __ZRImage* mapPixels() const { return mMapPixels; }
  void setMapPixels(__ZRImage* image);
  __ZRImage* edgeMap() const { return mEdgeMap; }
  void setEdgeMap(__ZRImage* image);
  __ZRImage* chromaPixels() const { return mChromaPixels; }
  void setChromaPixels(__ZRImage* image);
  __ZRImage* sourceImage() const { return mSourceImage; }
  void setSourceImage(__ZRImage* image);
  __ZRColorProfile* colorProfile() const { return mColorProfile; }
  void setColorProfile(__ZRColorProfile* profile);

  ZRRect imageRect() const { return mImageRect; }
  void setImageRect(const ZRRect& rect) { mImageRect = rect; }
  int32_t threadCount() const { return mThreadCount; }
  void setThreadCount(int32_t count) { mThreadCount = count; }
  // Lent: the caller keeps it alive for the call.
  __ZRProgress* progress() const { return mProgress; }
  void setProgress(__ZRProgress* progress) { mProgress = progress; }
  int32_t depth() const { return mDepth; }
  void setDepth(int32_t depth) { mDepth = depth; }
  int32_t orientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }
  // Render options 0, 1 and 2; other indexes read 0 and are not stored.
  uint8_t renderOption(int32_t index) const;
  void setRenderOption(int32_t index, uint8_t value);

 protected:
  ~ZRNDApplyParams() override;

 private:
  ZRNDPresetWrapper* mPreset = nullptr;       // retained
  ZRNDPresetWrapper* mBasePreset = nullptr;   // retained
  CImageDocRawData* mRawData = nullptr;       // retained
  __ZRImage* mMapPixels = nullptr;            // retained
  __ZRImage* mEdgeMap = nullptr;              // retained
  __ZRImage* mChromaPixels = nullptr;         // retained
  __ZRImage* mSourceImage = nullptr;          // retained
  __ZRColorProfile* mColorProfile = nullptr;  // retained
  ZRRect mImageRect{};
  int32_t mThreadCount = 1;
  __ZRProgress* mProgress = nullptr;          // lent
  int32_t mDepth = 16;
  int32_t mOrientation = 1;
  uint8_t mRenderOptions[3] = {0, 0, 0};
};
