// The EXIF of benchmark photos, built by the document library (make, model, capture date,
// orientation, pixel size), and segments put into a JPEG after its JFIF one: photos that
// the catalogue and exiftool read the same fields of.
#pragma once

#include <ZRCore/ZRDate.h>
#include <ZRDocument/ZRMetaData.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bench {

// The EXIF block (without its segment header); empty when the library made none.
inline QByteArray ExifBlock(const QString& makeText, const QString& modelText, const QDateTime& when, int orientation,
                            int width, int height) {
  __ZRMetaData* meta = ZRMetaDataCreate();
  CFStringRef make = CFStringCreateWithCString(nullptr, makeText.toUtf8().constData(), kCFStringEncodingUTF8);
  CFStringRef model = CFStringCreateWithCString(nullptr, modelText.toUtf8().constData(), kCFStringEncodingUTF8);
  ZRMetaDataSetMake(meta, make);
  ZRMetaDataSetModel(meta, model);
  CFRelease(make);
  CFRelease(model);
  const QDate day = when.date();
  const QTime time = when.time();
  ZRDateComponents parts{day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), 0, 0, 0};
  __ZRDate* date = nullptr;
  ZRDateCreate(&parts, &date);
  ZRMetaDataSetDateTime(meta, date);
  ZRDateRelease(date);
  ZRMetaDataSetOrientation(meta, orientation);
  const ZRSize size{width, height};
  ZRMetaDataSetDimensions(meta, &size);
  CFDataRef exif = nullptr;
  ZRMetaDataCreateExifData(meta, 2, &exif);
  ZRMetaDataRelease(meta);
  QByteArray block;
  if (exif) {
    block = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(exif)), static_cast<int>(CFDataGetLength(exif)));
    CFRelease(exif);
  }
  return block;
}

// The JPEG with the blocks as APP1 segments, in order, after its SOI and JFIF APP0.
inline QByteArray WithApp1Segments(const QByteArray& jpeg, const QList<QByteArray>& blocks) {
  if (jpeg.size() < 6) return QByteArray();
  QByteArray segments;
  for (const QByteArray& block : blocks) {
    const int length = block.size() + 2;
    segments.append("\xFF\xE1", 2).append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    segments.append(block);
  }
  // SOI, then the JFIF APP0 (its length at bytes 4 and 5), then ours.
  const int app0 = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
  return jpeg.left(app0) + segments + jpeg.mid(app0);
}

}  // namespace bench
