#include "CImageFormatOptions.h"

#include "CImageFormatLensData.h"

#include <ZRCore/ZRImage.h>

CImageFormatOptions::~CImageFormatOptions() {
  if (mRefImage) ZRImageRelease(mRefImage);
  if (mLens) mLens->Release();
}

void CImageFormatOptions::SetRefImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mRefImage) ZRImageRelease(mRefImage);
  mRefImage = image;
}

void CImageFormatOptions::SetLensCorrectionData(CImageFormatLensData* lens) {
  // Retain first: storing the record the options already hold must keep it alive.
  if (lens) lens->AddRef();
  if (mLens) mLens->Release();
  mLens = lens;
}
