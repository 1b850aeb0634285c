// KLImageDataProvider: shows one still picture in a core view (a document tab of the core
// view, the browse detail view). The picture is reduced once per magnification level
// (its mip pyramid) and answered at any magnification.
#pragma once

#include <ZRQtStack/ZRCoreViewDataProvider.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>

class ZRCoreStackMips;

class KLImageDataProvider : public ZRCoreViewDataProvider {
 public:
  KLImageDataProvider() = default;

  // The picture (retained; null clears it) in the colour profile (retained; may be null).
  void setImage(__ZRImage* image, __ZRColorProfile* profile = nullptr);
  // The picture's rectangle at 100 %; width and height are swapped when the rectangle's
  // orientation (wider or taller) differs from the picture's.
  void setOriginalRect(const ZRRectF& rect);

  int32_t createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) override;
  ZRRectF origImageRectAt100() const override { return mRect; }
  ZRRectF filteredImageRectAt100() const override { return mRect; }
  bool imageLoaded() const override { return mImage != nullptr; }

 protected:
  ~KLImageDataProvider() override;

 private:
  __ZRImage* mImage = nullptr;              // retained
  __ZRColorProfile* mProfile = nullptr;     // retained
  ZRCoreStackMips* mMips = nullptr;         // retained
  ZRRectF mRect{0, 0, 0, 0};
};
