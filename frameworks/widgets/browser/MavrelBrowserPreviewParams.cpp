#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

namespace {

void Replace(__ZRImage*& held, __ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (held) ZRImageRelease(held);
  held = image;
}

}  // namespace

MavrelBrowserPreviewParams::~MavrelBrowserPreviewParams() {
  setRawData(nullptr);
  Replace(mMapPixels, nullptr);
  Replace(mEdgeMap, nullptr);
  Replace(mChromaPixels, nullptr);
  Replace(mBaseImage, nullptr);
  setPhotoSettings(nullptr);
  setColorProfile(nullptr);
}

void MavrelBrowserPreviewParams::setRawData(CImageDocRawData* rawData) {
  if (rawData) ZRDocRawDataRetain(rawData);
  if (mRawData) ZRDocRawDataRelease(mRawData);
  mRawData = rawData;
}

void MavrelBrowserPreviewParams::setMapPixels(__ZRImage* image) { Replace(mMapPixels, image); }
void MavrelBrowserPreviewParams::setEdgeMap(__ZRImage* image) { Replace(mEdgeMap, image); }
void MavrelBrowserPreviewParams::setChromaPixels(__ZRImage* image) { Replace(mChromaPixels, image); }
void MavrelBrowserPreviewParams::setBaseImage(__ZRImage* image) { Replace(mBaseImage, image); }

void MavrelBrowserPreviewParams::setPhotoSettings(ZRNDPresetWrapper* settings) {
  if (settings) settings->AddRef();
  if (mPhotoSettings) mPhotoSettings->Release();
  mPhotoSettings = settings;
}

void MavrelBrowserPreviewParams::setColorProfile(__ZRColorProfile* profile) {
  if (profile) ZRColorProfileRetain(profile);
  if (mProfile) ZRColorProfileRelease(mProfile);
  mProfile = profile;
}
