/*
 * Draws the pages of a print run on a QPrinter, one rendered bitmap per sheet. For each page,
 * print calls renderPage, which has the page render itself into the rectangle from deviceArea and
 * copies the result into a QImage. That rectangle and the painter share one scale, mPrintDPI
 * pixels per inch, so the bitmap lands on the sheet unscaled. The first error ends the run.
 */
#include "KLPrintView.h"

#include "KLPrintImageReader.h"
#include "KLPrintPage.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// Rows read from the tiled image per strip.
constexpr int32_t kStripRows = 64;

}  // namespace

KLPrintView::KLPrintView(CFArrayRef pages, ZRRect printArea, KLPrintAreaImageScaleMode mode, ZRPoint offset,
                         __ZRColorProfile* profile, KLPrintCMRenderingIntent intent, int32_t printResolution,
                         __ZRColorProfile* deviceProfile)
    : mPages(pages),
      mPrintArea(printArea),
      mScaleMode(mode),
      mImageOffset(offset),
      mColorProfile(profile),
      mDeviceProfile(deviceProfile),
      mRenderingIntent(intent),
      mPrintDPI(printResolution) {
  if (mPages != nullptr) CFRetain(mPages);
  if (mColorProfile != nullptr) ZRColorProfileRetain(mColorProfile);
  if (mDeviceProfile != nullptr) ZRColorProfileRetain(mDeviceProfile);
}

KLPrintView::~KLPrintView() {
  if (mPages != nullptr) CFRelease(mPages);
  if (mColorProfile != nullptr) ZRColorProfileRelease(mColorProfile);
  if (mDeviceProfile != nullptr) ZRColorProfileRelease(mDeviceProfile);
}

int KLPrintView::pageCount() const { return mPages != nullptr ? static_cast<int>(CFArrayGetCount(mPages)) : 0; }

// The page is borrowed and stays valid while this view holds the array; an index out of range
// gives null, which renderPage reports as an error.
KLPrintPage* KLPrintView::page(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return static_cast<KLPrintPage*>(const_cast<void*>(CFArrayGetValueAtIndex(mPages, index)));
}

// Turns the print area into pixels and centres it in the printable rectangle, which comes in
// points (72 per inch). At 300 dpi an area of 8000 x 10000 is 2400 x 3000 pixels; in 594 x 774
// points, or 2475 x 3225 pixels, it starts at 37, 112. An area larger than the printable rectangle
// gets a negative start and overhangs evenly.
ZRRect KLPrintView::deviceArea(QSizeF printablePoints) const {
  const double dpi = mPrintDPI;
  const int32_t aw = static_cast<int32_t>(mPrintArea.width * dpi / 1000.0 + 0.5);
  const int32_t ah = static_cast<int32_t>(mPrintArea.height * dpi / 1000.0 + 0.5);
  const int32_t w = static_cast<int32_t>(printablePoints.width());
  const int32_t h = static_cast<int32_t>(printablePoints.height());
  const int32_t x = static_cast<int32_t>((w * dpi / 72.0 - aw) * 0.5);
  const int32_t y = static_cast<int32_t>((h * dpi / 72.0 - ah) * 0.5);
  return ZRRect{x, y, aw, ah};
}

int32_t KLPrintView::renderPage(int index, QSizeF printablePoints, QImage& image, ZRRect& where) const {
  // Cleared first, so that a failure leaves the caller a null image and an empty rectangle.
  image = QImage();
  where = ZRRect{0, 0, 0, 0};
  KLPrintPage* target = page(index);
  if (target == nullptr) return kZRBadArgumentErr;
  __ZRImage* rendered = nullptr;
  ZRRect rect{0, 0, 0, 0};
  int32_t result = target->render(deviceArea(printablePoints), mScaleMode, mImageOffset, mColorProfile,
                                  mRenderingIntent, mDeviceProfile, &rendered, &rect, nullptr,
                                  static_cast<float>(mPrintDPI));
  if (result == 0 && rendered == nullptr) result = kZRAllocationErr;
  if (result != 0) {
    if (rendered != nullptr) ZRImageRelease(rendered);
    return result;
  }
  const int32_t planes = ZRImageGetNumPlanes(rendered);
  if (ZRImageGetDepth(rendered) != 8 || (planes != 3 && planes != 4)) {
    ZRImageRelease(rendered);
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QImage pixels(rect.width, rect.height, planes == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (pixels.isNull()) {
    ZRImageRelease(rendered);
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const KLPrintImageReader reader(rendered, ZRImageGetBounds(rendered));
  const int64_t row = reader.rowBytes();
  for (int32_t y = 0; y < rect.height && result == 0; y += kStripRows) {
    // The last strip may be shorter: with 3000 rows it starts at 2944 and holds 56.
    const int32_t rows = std::min(kStripRows, rect.height - y);
    // QImage pads each row to a multiple of four bytes. Only when the reader's rows have that same
    // length can a strip be read in one go: 2400 RGB pixels take 7200 bytes and need no padding,
    // but 2401 take 7203, padded to 7204, so a packed source is then copied row by row.
    if (pixels.bytesPerLine() == row) {
      const size_t wanted = static_cast<size_t>(row * rows);
      if (reader.bytesAtPosition(pixels.scanLine(y), row * y, wanted) != wanted) result = kZRAllocationErr;
    } else {
      for (int32_t r = 0; r < rows && result == 0; ++r)
        if (reader.bytesAtPosition(pixels.scanLine(y + r), row * (y + r), static_cast<size_t>(row)) !=
            static_cast<size_t>(row))
          result = kZRAllocationErr;
    }
  }
  ZRImageRelease(rendered);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  // Transparent pixels are laid over white, the colour of the bare paper, so the caller gets an
  // opaque RGB image.
  if (planes == 4) {
    QImage paper(pixels.size(), QImage::Format_RGB888);
    if (paper.isNull()) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    paper.fill(Qt::white);
    QPainter onPaper(&paper);
    onPaper.drawImage(0, 0, pixels);
    onPaper.end();
    pixels = paper;
  }
  image = pixels;
  where = rect;
  return 0;
}

int32_t KLPrintView::print(QPrinter& printer) {
  const int count = pageCount();
  if (count == 0) return kZRBadArgumentErr;
  // Puts the painter's origin at the corner of the printable rectangle, which deviceArea measures
  // from. This and the resolution have to be set before the painter begins.
  printer.setFullPage(false);
  printer.setResolution(mPrintDPI);
  // Copies the printer cannot make itself are printed here, collated.
  int copies = 1;
  if (printer.copyCount() > 1 && !printer.supportsMultipleCopies()) {
    copies = printer.copyCount();
    // The printer is left with one copy, or the count would apply twice. Three copies of pages A
    // and B come out as A B A B A B.
    printer.setCopyCount(1);
  }
  const QSizeF printable = printer.pageLayout().paintRectPoints().size();
  QPainter painter;
  if (!painter.begin(&printer)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The page carries the rendered pixels as they are: no lossy recompression on the way to
  // the file or the printer.
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  int32_t result = 0;
  bool first = true;
  for (int copy = 0; copy < copies && result == 0; ++copy) {
    for (int index = 0; index < count && result == 0; ++index) {
      QImage image;
      ZRRect where{0, 0, 0, 0};
      result = renderPage(index, printable, image, where);
      if (result != 0) break;
      // Beginning the painter has already opened the first sheet, so a new one is asked for only
      // from the second page on, and only once that page has rendered.
      if (!first && !printer.newPage()) {
        result = kZRAllocationErr;
        ZR_LOG_EVENT(result);
        break;
      }
      first = false;
      painter.drawImage(QRect(where.x, where.y, where.width, where.height), image);
    }
  }
  if (result != 0) {
    // Aborting comes before end, so that ending the painter does not complete a partial job.
    printer.abort();
    painter.end();
    return result;
  }
  // Output can still fail while the job is being finished, so the run counts as good only if end
  // succeeds.
  if (!painter.end()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}
