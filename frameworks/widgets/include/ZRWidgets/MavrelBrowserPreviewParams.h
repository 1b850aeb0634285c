// MavrelBrowserPreviewParams: a photo prepared for the preset and filter browsers: the
// editing module renders its small adjustment stack up to where presets apply and hands
// the result over in one of these, so the browsers draw every preset on it. It holds the
// raw-development data, the map, edge-map and chroma pictures, the photo's rectangle at
// 100 %, its colour profile and two ready flags. A photo handed in by another road (a
// rotated photo of the browser) brings instead its raw data with its orientation or a base
// picture, and its own settings. Reference counted; the objects it holds are retained by
// it and released when replaced or when it goes.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <stdint.h>

class ZRNDPresetWrapper;

class ZRWIDGETS_EXPORT MavrelBrowserPreviewParams : public CBaseCore {
 public:
  MavrelBrowserPreviewParams() = default;

  CImageDocRawData* rawData() const { return mRawData; }
  void setRawData(CImageDocRawData* rawData);
  __ZRImage* mapPixels() const { return mMapPixels; }
  void setMapPixels(__ZRImage* image);
  __ZRImage* edgeMap() const { return mEdgeMap; }
  void setEdgeMap(__ZRImage* image);
  __ZRImage* chromaPixels() const { return mChromaPixels; }
  void setChromaPixels(__ZRImage* image);
  bool isReady() const { return mReady; }
  void setReady(bool ready) { mReady = ready; }
  ZRRect rectAt100() const { return mRect; }
  void setRectAt100(const ZRRect& rect) { mRect = rect; }
  bool isSecondReady() const { return mSecondReady; }
  void setSecondReady(bool ready) { mSecondReady = ready; }
  __ZRColorProfile* colorProfile() const { return mProfile; }
  void setColorProfile(__ZRColorProfile* profile);
  // Whether the raw data is the source (developed at `orientation`), else the base image.
  bool isRaw() const { return mRaw; }
  void setRaw(bool raw) { mRaw = raw; }
  int32_t orientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }
  __ZRImage* baseImage() const { return mBaseImage; }
  void setBaseImage(__ZRImage* image);
  // The photo's own settings, applied before a preset.
  ZRNDPresetWrapper* photoSettings() const { return mPhotoSettings; }
  void setPhotoSettings(ZRNDPresetWrapper* settings);

 protected:
  ~MavrelBrowserPreviewParams() override;

 private:
  CImageDocRawData* mRawData = nullptr;
  __ZRImage* mMapPixels = nullptr;
  __ZRImage* mEdgeMap = nullptr;
  __ZRImage* mChromaPixels = nullptr;
  bool mReady = false;
  ZRRect mRect{0, 0, 0, 0};
  bool mSecondReady = false;
  __ZRColorProfile* mProfile = nullptr;
  bool mRaw = false;
  int32_t mOrientation = 1;
  __ZRImage* mBaseImage = nullptr;
  ZRNDPresetWrapper* mPhotoSettings = nullptr;
};
