// The "Trip" fixture of the application's acceptance tests: a folder of photos in a
// temporary Pictures folder, made with the document library's own writers, the raw
// engine tests' DNG writer and exiv2: JPEGs (one with EXIF orientation 6), a 16-bit TIFF, a
// PNG with alpha, a CMYK JPEG, a layered PSD, a synthetic colour-filter DNG and a truncated
// JPEG. The Pictures folder is registered in the private user-dirs file, so the
// application's "Pictures" is this folder.
#pragma once

#include "DocTestSupport.h"
#include "LumexTestDng.h"
#include "RunProgram.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace triptest {

// The files of the folder, in name order.
inline QStringList TripFiles() {
  return {QStringLiteral("Alpha.png"),   QStringLiteral("Broken.jpg"), QStringLiteral("CMYK.jpg"),
          QStringLiteral("Frame.dng"),   QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"),
          QStringLiteral("Layers.psd"),  QStringLiteral("Portrait.jpg"), QStringLiteral("Scan16.tif")};
}

// Writes the folder "Trip" into `pictures` and makes `pictures` the user's Pictures folder
// (XDG_CONFIG_HOME/user-dirs.dirs). False when a file could not be made.
inline bool MakeTrip(const QString& pictures) {
  const QString trip = pictures + QStringLiteral("/Trip");
  if (!QDir().mkpath(trip)) return false;
  QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
  if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  dirs.write(QByteArray("XDG_PICTURES_DIR=\"") + pictures.toUtf8() + "\"\n");
  dirs.close();
  auto write = [&](const char* name, __ZRDoc* doc, ZRImageFormatType format) {
    const bool ok = doctest::writeDoc(doc, trip + QLatin1Char('/') + QString::fromLatin1(name), format);
    ZRDocRelease(doc);
    return ok;
  };
  bool ok = true;
  ok &= write("IMG_2.jpg", doctest::makeLayeredDoc(60, 40, 8, {{"Sea", {0.2f, 0.4f, 0.8f, 1}}}), kZRImageFormatJPEG);
  ok &= write("IMG_10.jpg", doctest::makeLayeredDoc(60, 40, 8, {{"Sand", {0.8f, 0.7f, 0.4f, 1}}}), kZRImageFormatJPEG);
  // A landscape frame that the camera marks as turned: it stands upright when shown. A
  // camera writes the turn into its EXIF only. The document writer's XMP packet says
  // "upright" too, and an XMP orientation is read before the EXIF one (a sidecar's turn
  // must hold), so the packet's orientation goes and the EXIF alone tells the turn.
  ok &= write("Portrait.jpg", doctest::makeLayeredDoc(90, 60, 8, {{"Tree", {0.2f, 0.6f, 0.2f, 1}}}),
              kZRImageFormatJPEG);
  ok &= zrtest::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Orientation 6", "-M", "del Xmp.tiff.Orientation",
                            (trip + QStringLiteral("/Portrait.jpg")).toStdString()}) == 0;
  ok &= write("Scan16.tif", doctest::makeLayeredDoc(50, 30, 16, {{"Scan", {0.3f, 0.5f, 0.7f, 1}}}), kZRImageFormatTIFF);
  ok &= write("Alpha.png", doctest::makeLayeredDoc(32, 32, 8, {{"Logo", {0.9f, 0.1f, 0.1f, 0.5f}}}), kZRImageFormatPNG);
  ok &= write("CMYK.jpg", doctest::makeLayeredDoc(30, 30, 8, {{"Print", {0.1f, 0.2f, 0.3f, 1}}}, kZRColorSpaceCMYK),
              kZRImageFormatJPEG);
  ok &= write("Layers.psd",
              doctest::makeLayeredDoc(40, 20, 8, {{"Top", {1, 0, 0, 1}, 255, {0, 0, 20, 20}}, {"Bottom", {0, 0, 1, 1}}}),
              kZRImageFormatPSD);
  // The raw frame's lower half is a neutral grey well inside the range, so a change of
  // exposure shows in it (its saturated upper half clips on the display).
  lumextest::DngCamera camera;
  camera.neutralPatchLevel = 4000;
  ok &= lumextest::WriteCFADng((trip + QStringLiteral("/Frame.dng")).toStdString(), camera);
  // A JPEG cut off after its first bytes.
  {
    const QString good = trip + QStringLiteral("/IMG_2.jpg");
    QFile source(good);
    QFile broken(trip + QStringLiteral("/Broken.jpg"));
    ok &= source.open(QIODevice::ReadOnly) && broken.open(QIODevice::WriteOnly);
    if (ok) broken.write(source.read(200));
  }
  return ok;
}

}  // namespace triptest
