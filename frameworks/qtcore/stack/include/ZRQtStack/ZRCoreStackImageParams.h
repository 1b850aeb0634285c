// ZRCoreStackCreateImageParams: what an image request of the stack asks for: the
// magnification (1 for full size), the name under which the base image is taken, the
// image type and the model id. Filters take parameters in full-size pixels; the complete
// scale factor turns them into render pixels.
//
// ZRCoreStackImageParams (below): what a stack is loaded from.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QString>

class ZRCoreImage;

struct ZRCoreStackCreateImageParams {
  float magnification = 1.0f;
  QString name;
  QString imageType;
  QString modelID;
  // The picture a mask's colour-range and luminosity steps select from (lent): the input
  // of the bundle whose mask is made. Null: those steps select nothing.
  ZRCoreImage* maskSource = nullptr;

  float completeScaleFactor() const { return magnification; }
};

// ZRCoreStackImageParams: what a stack is loaded from (ZRCoreStackCtrlr::loadImage): a
// decoded document (its best picture, colour profile and raw data) or a base image with
// its colour profile, the photo's rectangle at 100 % and whether the picture is a preview
// (smaller than the photo) rather than the photo's own pixels.
//
// Reference counted (CBaseCore); the document, image and profile are retained.
class ZRQTSTACK_EXPORT ZRCoreStackImageParams : public CBaseCore {
 public:
  ZRCoreStackImageParams() = default;

  __ZRDoc* doc() const { return mDoc; }
  void setDoc(__ZRDoc* doc);
  __ZRImage* baseImage() const { return mBaseImage; }
  void setBaseImage(__ZRImage* image);
  __ZRColorProfile* colorProfile() const { return mColorProfile; }
  void setColorProfile(__ZRColorProfile* profile);
  // The photo at 100 %; an empty rectangle takes the document's bounds.
  ZRRectF bounds() const { return mBounds; }
  void setBounds(ZRRectF bounds) { mBounds = bounds; }
  bool isPreview() const { return mPreview; }
  void setPreview(bool preview) { mPreview = preview; }

 protected:
  ~ZRCoreStackImageParams() override;

 private:
  __ZRDoc* mDoc = nullptr;                  // retained
  __ZRImage* mBaseImage = nullptr;          // retained
  __ZRColorProfile* mColorProfile = nullptr;  // retained
  ZRRectF mBounds{0, 0, 0, 0};
  bool mPreview = false;
};
