// ZRCoreStackImageParams: what a stack controller loads a photo from (loadImage): the
// photo's document (retained). Reference counted.
//
// ZRCoreStackCreateImageParams: what an image request of the stack asks for: the
// magnification (1 for full size), the name under which the base image is taken, the
// image type and the model id. Filters take parameters in full-size pixels; the complete
// scale factor turns them into render pixels.
#pragma once

#include <ZRQtCore/ZRQtCoreExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QString>

class ZRCoreImage;

class ZRQTCORE_EXPORT ZRCoreStackImageParams : public CBaseCore {
 public:
  ZRCoreStackImageParams() = default;
  __ZRDoc* doc() const { return mDoc; }  // lent, or null
  // Retains the document (null clears).
  void setDoc(__ZRDoc* doc);

 protected:
  ~ZRCoreStackImageParams() override;

 private:
  __ZRDoc* mDoc = nullptr;  // retained
};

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
