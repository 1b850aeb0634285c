// KLPrintView: draws a job's pages on a printer, one sheet per page (and per copy where the
// printer cannot make copies itself), with a painter at the print resolution. Each page is
// rendered into the print area, which is centred in the printable region of the paper,
// and its pixels are read from the tiled print image in row strips.
//
// A page that cannot be rendered, or a printer that refuses a page, stops the run: the
// printer is aborted (a PDF is not left behind half written) and the failure answered.
//
// Colour: with a target profile (the one the user chose) every page is converted from its
// own profile into it with the chosen intent; with a device profile (what the printer or
// the PDF file takes its numbers in) the result is then converted into that one. No
// page's profile ever becomes the target of another. Pages are laid on white paper: what
// is transparent in a photo prints as the paper, on a printer and in a PDF alike (a PDF/A
// file has no transparency).
//
// Main thread.
#pragma once

#include "KLPrintTypes.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>

#include <QSizeF>

class KLPrintPage;
class QImage;
class QPainter;
class QPrinter;

class KLPrintView {
 public:
  // `pages` (KLPrintPage) and the profiles (may be null) are retained for the view's life.
  KLPrintView(CFArrayRef pages, ZRRect printArea, KLPrintAreaImageScaleMode mode, ZRPoint offset,
              __ZRColorProfile* profile, KLPrintCMRenderingIntent intent, int32_t printResolution,
              __ZRColorProfile* deviceProfile = nullptr);
  ~KLPrintView();
  KLPrintView(const KLPrintView&) = delete;
  KLPrintView& operator=(const KLPrintView&) = delete;

  int pageCount() const;
  // The print area in device pixels for a printable region of that size in points: its
  // size at the resolution, centred in the region.
  ZRRect deviceArea(QSizeF printablePoints) const;
  // The page's image for that region (an RGB image of the print area's pixels laid on
  // white; null on failure) and where it goes in device pixels.
  int32_t renderPage(int index, QSizeF printablePoints, QImage& image, ZRRect& where) const;
  // Every page onto the printer (begun here, ended or aborted here); 0 or the failure.
  int32_t print(QPrinter& printer);

 private:
  KLPrintPage* page(int index) const;

  CFArrayRef mPages;  // retained
  ZRRect mPrintArea;
  KLPrintAreaImageScaleMode mScaleMode;
  ZRPoint mImageOffset;
  __ZRColorProfile* mColorProfile;  // retained, may be null
  __ZRColorProfile* mDeviceProfile;  // retained, may be null
  KLPrintCMRenderingIntent mRenderingIntent;
  int32_t mPrintDPI;
};
