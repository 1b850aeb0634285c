// MavrelBrowserPreviewParams: a photo prepared for the preset and filter browsers: the
// editing module renders its small adjustment stack up to where presets apply and hands
// the result over in one of these, so the browsers draw every preset on it. It holds the
// raw-development data, the map, edge-map and chroma pictures, the photo's rectangle at
// 100 %, its colour profile and two ready flags. Reference counted; the objects it holds
// are retained by it and released when replaced or when it goes.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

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
};
