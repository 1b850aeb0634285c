// ZRQtDisplayPicture: a picture as the display shows it. Its pixels are taken from the
// photo's colour profile into the monitor profile the main window set at start, so what a
// thumbnail, a preview or a pane's picture shows agrees with what the core views draw.
//
// A picture without a profile (or whose profile has no ICC bytes) is taken to be sRGB, as
// a file without a profile is. A picture may carry its profile (ZRImageGetColorProfile):
// the preview service's pictures of a photo in a wider space keep the photo's numbers and
// profile, so a wide display shows their colours outside sRGB. The conversions are the
// core's (ZRDisplayTransform): made once for each pair of profiles and kept with the
// views' own, so converting many thumbnails of one profile costs one conversion. Any
// thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/LCMSColorProfile.h>
#include <ZRCore/ZRDisplayTransform.h>
#include <ZRCore/ZRImage.h>

#include <QByteArray>
#include <QImage>

class ZRQTBASE_EXPORT ZRQtDisplayPicture {
 public:
  ZRQtDisplayPicture() = delete;

  // The picture (`image` borrowed) in the monitor profile, from `profile` (borrowed; null:
  // the profile the picture carries; none or invalid: sRGB). Grey pictures become RGB; alpha is kept. A null image when the
  // picture cannot be read (see ZRQtImageUtils::createQImageFromZRImage).
  static QImage fromImage(__ZRImage* image, __ZRColorProfile* profile);
  // Whether a picture whose values are in `profile` (borrowed) differs from its sRGB copy:
  // false for a null, invalid or sRGB profile, and for a CMYK picture (which has no
  // conversion here and stays as it is).
  static bool needsSRGBCopy(__ZRImage* image, __ZRColorProfile* profile);
  // +1: a copy of the picture in sRGB, for the caches and panes whose pictures every view
  // takes to be sRGB: converted from `profile` (borrowed) at 8 bits when needsSRGBCopy,
  // else a plain copy. Null when the picture cannot be read or copied (logged).
  static __ZRImage* createSRGBCopy(__ZRImage* image, __ZRColorProfile* profile);
  // Whether pictures of a photo in `profile` (borrowed) keep its numbers and carry it
  // rather than being brought to sRGB: an RGB profile other than sRGB, small enough to be
  // stored with each of the photo's pictures in the disk cache.
  static bool keepsProfile(__ZRColorProfile* profile);
  // +1: the picture to keep of one whose values are in `from` (borrowed; null: sRGB), made
  // of a photo whose own profile is `photo` (borrowed). When keepsProfile(photo): at 8
  // bits in the photo's profile (converted from `from` when that is another), a new image
  // carrying it (the one handed in is never changed). Else as createSRGBCopy makes it from
  // `from`. Null when the picture cannot be read or copied (logged).
  static __ZRImage* createKeptPicture(__ZRImage* image, __ZRColorProfile* from, __ZRColorProfile* photo);
  // The ICC bytes of a profile (empty for null, invalid or a profile without bytes).
  static QByteArray iccOf(__ZRColorProfile* profile);

 private:
  // The profile the picture's pixels are converted from: `profile`, or null (sRGB) for a
  // grey profile on RGB pixels.
  static __ZRColorProfile* fitting(const QImage& picture, __ZRColorProfile* profile);
  // The picture through the conversion (borrowed), 8-bit RGBX or RGBA; a null conversion
  // (one the engine could not make) answers the picture as it is.
  static QImage convert(const QImage& picture, const ZRDisplayTransform* transform);
};
