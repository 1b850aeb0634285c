// KLInfoNavigator: fills the info tab of the navigator pane with the facts of one photo,
// from an open document or from a catalogue item. Every way goes through one record and one
// writer, so both sources read alike. Static operations; main thread (the pane is a widget).
#pragma once

#include <ZRCore/CColorProfileTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QDateTime>
#include <QString>

#include <stdint.h>

class KLAppContext;
class MavrelInfoNavigator;
class ZRExploreKey;

// The facts of one photo as the loaders found them; read once by setInfoNavigator.
struct InfoNavigatorData {
  QString fileName;
  QString cameraMake;
  QString cameraModel;
  QString focalLength;
  QString lens;
  QDateTime captureDateTime;  // null when the photo has none
  QString gps;
  QString iso;
  QString shutterSpeed;
  QString aperture;
  QString exposure;
  QString colorSpace;
  QString dimensions;
  QString fileSize;
};

class KLInfoNavigator {
 public:
  KLInfoNavigator() = delete;

  // The largest side a layered document may have; wider values in the metadata are taken
  // for damaged ones and give no dimensions.
  static constexpr int kMaxPixelSide = kZRDocMaxDimension;

  // Fills the pane for the open document whose file is `path`; the pane stays cleared
  // without a document, a path or metadata. `trace` adds a debug line per value read.
  // The document is only read: the pixel size is worked out here, never written back. The
  // extras of `context` name factory documents.
  static void loadInfoNavigator(const KLAppContext& context, const QString& path, __ZRDoc* doc, MavrelInfoNavigator* pane,
                                bool trace);
  // Fills the pane for a catalogue item of the catalogue of `context`; cleared when the
  // catalogue is down or has no item.
  static void loadInfoNavigator(const KLAppContext& context, const ZRExploreKey& key, MavrelInfoNavigator* pane,
                                bool unused);
  // The same for a catalogue item of `catalogue` (null while the catalogue is down).
  static void loadInfoNavigator(ZRExploreService* catalogue, const ZRExploreKey& key, MavrelInfoNavigator* pane);
  // Writes the record into the pane, deciding how each value reads.
  static void setInfoNavigator(const InfoNavigatorData& data, MavrelInfoNavigator* pane);

  // "5.0 mb" for 5242880 bytes (mebibytes, one decimal).
  static QString formatFileSize(qint64 bytes);
  // "6000x4000 @ 300 ppi"; no resolution part for ppi −1; empty for a 0 side.
  static QString makePixelsAndResolution(int width, int height, int ppi);
  // The display name of the standard colour spaces the catalogue records; empty for others.
  static QString makeColorSpaceName(ZRColorProfileStandardProfile code);

  // The pieces of the writer, open for the pane's tests.
  static QString fileTypeOf(const QString& fileName);
  static QString cameraText(const QString& make, const QString& model);
  static QString lensText(const QString& focalLength, const QString& lens);
  // Pixels per inch from a resolution rational (numerator alone for a 0 denominator) and
  // its unit: 3 is per centimetre, every other unit above 0 is taken per inch; −1 for unit 0.
  static double ppiFromResolution(int32_t unit, uint32_t numerator, uint32_t denominator);
  // The document's resolution in ppi from its metadata (−1 when it names no unit).
  static double ppiOf(__ZRMetaData* meta);
};
