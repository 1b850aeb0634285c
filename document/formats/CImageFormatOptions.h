// The options record of one image-format read or write (see ZRImageFormatOptions.h for
// what each field asks). Used by one read or write at a time: some readers write results
// back into it.
#pragma once

#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/CBaseCore.h>

class CImageFormatOptions : public CBaseCore {
 public:
  CImageFormatOptions() = default;
  ~CImageFormatOptions() override;

  // Retain the new value (borrowed), then release the old one.
  void SetRefImage(__ZRImage* image);
  void SetLensCorrectionData(CImageFormatLensData* lens);

  int32_t mJpegQuality = 100;
  int32_t mCompositeOnly = 0;
  int32_t mLoad15Bit = 0;
  int32_t mAddTransparency = 0;
  int32_t mNormalizePSDLayerMasks = 0;
  int32_t mMetaDataOnly = 0;
  int32_t mNoMetaData = 0;
  int32_t mLoad16Bit = 0;
  int32_t mPreviewTypes = 0;
  int32_t mAlwaysLoadComposite = 0;
  int32_t mLoadMergedImage = 0;
  int32_t mSkipThumbnail = 0;
  int32_t mSkipMips = 0;
  int32_t mOrientation = 0;
  int32_t mCameraOrientation = 0;
  int32_t mThreadCount = 1;
  ZRImageFormatImplementation mImplementation = kZRImageFormatImplDefault;
  ZRSize mRequestedPreviewSize{0, 0};
  bool mLoadGPUData = false;
  void* mRawParams = nullptr;  // borrowed, never dereferenced here
  ZRImageDataSourceType mDataSourceType = 0;
  ZRColorProfileStandardProfile mColorProfile = kZRColorProfileSRGB;
  CFStringRef mCameraMake = nullptr;   // borrowed, not retained: the caller keeps it alive
  CFStringRef mCameraModel = nullptr;  // borrowed, not retained

  __ZRImage* GetRefImage() const { return mRefImage; }
  CImageFormatLensData* GetLensCorrectionData() const { return mLens; }

 private:
  __ZRImage* mRefImage = nullptr;        // owned
  CImageFormatLensData* mLens = nullptr;  // owned
};
