// ZRQtDisplayPicture: a picture as the display shows it. Its pixels are taken from the
// photo's colour profile into the monitor profile the main window set at start, so what a
// thumbnail, a preview or a pane's picture shows agrees with what the core views draw.
//
// A picture without a profile (or whose profile has no ICC bytes) is taken to be sRGB, as
// a file without a profile is. The transforms are made once for each pair of source and
// monitor profile and pixel layout and kept (a handful, the oldest dropped), so converting
// many thumbnails of one profile costs one transform. Any thread.
#pragma once

#include <ZRQtCore/ZRQtCoreExport.h>

#include <ZRCore/LCMSColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <QByteArray>
#include <QImage>

class ZRQTCORE_EXPORT ZRQtDisplayPicture {
 public:
  ZRQtDisplayPicture() = delete;

  // The picture (`image` borrowed) in the monitor profile, from `profile` (borrowed; null
  // or invalid: sRGB). Grey pictures become RGB; alpha is kept. A null image when the
  // picture cannot be read (see ZRQtImageUtils::createQImageFromZRImage).
  static QImage fromImage(__ZRImage* image, __ZRColorProfile* profile);
  // The same for a Qt picture whose values are in the profile of the ICC bytes `icc`
  // (empty: sRGB). A picture the engine has no transform for is answered as it is.
  static QImage toDisplay(const QImage& picture, const QByteArray& icc);
  // Whether a picture whose values are in `profile` (borrowed) differs from its sRGB copy:
  // false for a null, invalid or sRGB profile, and for a CMYK picture (which has no
  // conversion here and stays as it is).
  static bool needsSRGBCopy(__ZRImage* image, __ZRColorProfile* profile);
  // +1: a copy of the picture in sRGB, for the caches and panes whose pictures every view
  // takes to be sRGB: converted from `profile` (borrowed) at 8 bits when needsSRGBCopy,
  // else a plain copy. Null when the picture cannot be read or copied (logged).
  static __ZRImage* createSRGBCopy(__ZRImage* image, __ZRColorProfile* profile);
  // The ICC bytes of a profile (empty for null, invalid or a profile without bytes).
  static QByteArray iccOf(__ZRColorProfile* profile);

 private:
  // The picture from `icc` into `targetICC` (each empty: sRGB), 8-bit RGB or RGBA.
  static QImage convert(const QImage& picture, const QByteArray& icc, const QByteArray& targetICC);
};
