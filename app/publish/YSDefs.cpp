/*
 * Defines the shared texts as constants and, below them, the conversions that carry dates and
 * numbers to and from JSON. A date is written through ToTimeTStr and timestampValue, and read back
 * through wholeNumber and dateFromTimestamp, which readTime wraps. The two directions must change
 * together, since both depend on the same 32-bit wrap and the same null mark. Apart from the log
 * parameters nothing here is mutable.
 */
#include "YSDefs.h"

#include <QUuid>

#include <cmath>
#include <limits>

namespace YSDefs {

// A const at namespace scope is private to its file by default; the extern declarations in the
// included header make these visible elsewhere, so a new constant needs one there too.
const QString kClassPhotos = QStringLiteral("photos");
const QString kClassCatalogs = QStringLiteral("catalogs");
const QString kClassVolumes = QStringLiteral("volumes");
const QString kClassCameras = QStringLiteral("cameras");
const QString kClassLenses = QStringLiteral("lenses");
const QString kClassKeywords = QStringLiteral("keywords");
const QString kClassPhotoKeywords = QStringLiteral("photos_keywords");
const QString kClassPubCollections = QStringLiteral("published_collections");
const QString kClassPhotosPubCollections = QStringLiteral("photos_published_collections");
const QString kClassServiceChange = QStringLiteral("service_change");

const QString kFieldId = QStringLiteral("id");
const QString kFieldName = QStringLiteral("name");
const QString kFieldNameTimestamp = QStringLiteral("nameTimestamp");
const QString kFieldClass = QStringLiteral("class");

// YS_FIELD(kFieldFlag, "flag") defines kFieldFlag as "flag" and kFieldFlagTimestamp as
// "flagTimestamp". The second text is made by joining adjacent literals, so the argument must be a
// literal.
#define YS_FIELD(constant, text) \
  const QString constant = QStringLiteral(text); \
  const QString constant##Timestamp = QStringLiteral(text "Timestamp");
// Written out by hand because the declared name of the timestamp constant does not fit the macro's
// pattern, though its key text does.
const QString kFieldISOSpeedRating = QStringLiteral("isoSpeedRating");
const QString kFieldISOSeepdRatingTimeStamp = QStringLiteral("isoSpeedRatingTimestamp");
YS_FIELD(kFieldFlag, "flag")
YS_FIELD(kFieldCameraModelUuid, "cameraModel")
YS_FIELD(kFieldIsVideo, "isVideo")
YS_FIELD(kFieldCameraSerialNumber, "cameraSerialNumber")
YS_FIELD(kFieldFocalLength, "focalLength")
YS_FIELD(kFieldVolumeUuid, "volumeUuid")
YS_FIELD(kFieldAperture, "aperture")
YS_FIELD(kFieldHeight, "height")
YS_FIELD(kFieldFile, "file")
YS_FIELD(kFieldDigest, "digest")
YS_FIELD(kFieldGDFileID, "gdFileId")
YS_FIELD(kFieldCaptureTime, "captureTime")
YS_FIELD(kFieldShutterSpeed, "shutterSpeed")
YS_FIELD(kFieldCameraLensUuid, "cameraLens")
YS_FIELD(kFieldCroppedWidth, "croppedWidth")
YS_FIELD(kFieldCroppedHeight, "croppedHeight")
YS_FIELD(kFieldRating, "rating")
YS_FIELD(kFieldWidth, "width")
YS_FIELD(kFieldCatalogUuid, "catalogUuid")
YS_FIELD(kFieldFolder, "folder")
YS_FIELD(kFieldLocalId, "localId")
YS_FIELD(kFieldUUID, "uuid")
YS_FIELD(kFieldKeywordId, "keywordId")
YS_FIELD(kFieldParent, "parent")
YS_FIELD(kServiceFrom, "serviceFrom")
YS_FIELD(kServiceTo, "serviceTo")
#undef YS_FIELD
const QString kFieldPhotoId = QStringLiteral("photoId");
const QString kFieldPhotoIDTimestamp = QStringLiteral("photoIdTimestamp");
const QString kFieldCollectionId = QStringLiteral("collectionId");
const QString kFieldCollectionIdTimeStamp = QStringLiteral("collectionIdTimestamp");

const QString kFieldRemovalTimestamp = QStringLiteral("removalTimestamp");
const QString kFieldOperation = QStringLiteral("operation");
const QString kCmdDbUpdates = QStringLiteral("DbUpdates");

const QString kOperationRemoveItem = QStringLiteral("removeitem");
const QString kOperationUpdateItem = QStringLiteral("updateitem");
const QString kFlagNeutral = QStringLiteral("NEUTRAL");
const QString kFlagPick = QStringLiteral("PICK");
const QString kFlagReject = QStringLiteral("REJECT");
const QString kGDriveRoot = QStringLiteral("root");
const QString kMavrelRoot = QStringLiteral("Fotrel");

// Made once, on first use, and never destroyed, so logging from destructors that run at exit still
// finds it. Callers share the one mutable object.
ZRQtLog::LogParams& sLogParams() {
  static ZRQtLog::LogParams* const params = [] {
    auto* made = new ZRQtLog::LogParams();
    made->level = 0;
    made->mode = 1;
    return made;
  }();
  return *params;
}

// The largest count doubles as the "no date" mark, so dates before 1970 or beyond the range become
// null on reading back rather than wrapping to a wrong date.
uint32_t ToTimeTStr(const QDateTime& date) {
  if (!date.isValid()) return std::numeric_limits<uint32_t>::max();
  const qint64 seconds = date.toSecsSinceEpoch();
  if (seconds < 0 || seconds > static_cast<qint64>(std::numeric_limits<uint32_t>::max())) {
    return std::numeric_limits<uint32_t>::max();
  }
  return static_cast<uint32_t>(seconds);
}

QString MakeUniqueID() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Counts above 2147483647 wrap to negative: 3000000000 is written as -1294967296, and the mark
// 4294967295 as -1.
QJsonValue timestampValue(const QDateTime& date) {
  return QJsonValue(static_cast<qint64>(static_cast<int32_t>(ToTimeTStr(date))));
}

bool wholeNumber(const QJsonValue& value, int64_t& out) {
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  // Up to 9.0e15, just under 2^53, a double holds every whole number exactly and the cast cannot
  // overflow. 3.0 passes, 3.5 does not, and out keeps its value on failure.
  if (!std::isfinite(number) || number != std::trunc(number) || number < -9.0e15 || number > 9.0e15) return false;
  out = static_cast<int64_t>(number);
  return true;
}

QDateTime dateFromTimestamp(const QJsonValue& value) {
  int64_t number = 0;
  // Both forms of a late date are accepted: 3000000000 and -1294967296 give the same day. The
  // epoch fallback makes an unreadable timestamp older than any later change.
  if (!wholeNumber(value, number) || number < std::numeric_limits<int32_t>::min() ||
      number > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  }
  if (number == -1) return QDateTime();
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(static_cast<uint32_t>(number)), Qt::UTC);
}

void readString(const QJsonObject& json, const QString& key, QString& out) {
  const auto it = json.constFind(key);
  // A present value that is not a string, such as a number, empties out; an absent key leaves it
  // alone.
  if (it != json.constEnd()) out = it.value().toString();
}

void readInt(const QJsonObject& json, const QString& key, int32_t& out) {
  const auto it = json.constFind(key);
  if (it == json.constEnd()) return;
  int64_t number = 0;
  // Text, fractions and numbers outside 32 bits leave out unchanged; only an explicit null resets
  // it to 0.
  if (wholeNumber(it.value(), number) && number >= std::numeric_limits<int32_t>::min() &&
      number <= std::numeric_limits<int32_t>::max()) {
    out = static_cast<int32_t>(number);
  } else if (it.value().isNull()) {
    out = 0;
  }
}

void readTime(const QJsonObject& json, const QString& key, QDateTime& out) {
  // There is no presence check here: an absent key overwrites out with the epoch.
  out = dateFromTimestamp(json.value(key));
}

}  // namespace YSDefs
