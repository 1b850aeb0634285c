// YSDefs: the vocabulary the publish records, the publish store and the metadata server
// share (class names, field keys with their timestamp keys, flag and operation values,
// the publish folder), the publish log's parameters, and the timestamp rules.
//
// Timestamps travel as whole seconds since 1970-01-01 UTC in an unsigned 32-bit count
// written as a signed 32-bit JSON integer. A null date is written as -1 and -1 reads back
// as null: were it read as the last second of the count (2106), a value never set on one
// side would beat every real change under the strictly-later rule.
#pragma once

#include <ZRQtBase/ZRQtLog.h>

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <stdint.h>

namespace YSDefs {

// Class names.
extern const QString kClassPhotos, kClassCatalogs, kClassVolumes, kClassCameras, kClassLenses, kClassKeywords,
    kClassPhotoKeywords, kClassPubCollections, kClassPhotosPubCollections, kClassServiceChange;

// Keys of every record.
extern const QString kFieldId, kFieldName, kFieldNameTimestamp, kFieldClass;
// Photo fields, each with its timestamp key.
extern const QString kFieldISOSpeedRating, kFieldISOSeepdRatingTimeStamp, kFieldFlag, kFieldFlagTimestamp,
    kFieldCameraModelUuid, kFieldCameraModelUuidTimestamp, kFieldIsVideo, kFieldIsVideoTimestamp,
    kFieldCameraSerialNumber, kFieldCameraSerialNumberTimestamp, kFieldFocalLength, kFieldFocalLengthTimestamp,
    kFieldVolumeUuid, kFieldVolumeUuidTimestamp, kFieldAperture, kFieldApertureTimestamp, kFieldHeight,
    kFieldHeightTimestamp, kFieldFile, kFieldFileTimestamp, kFieldDigest, kFieldDigestTimestamp, kFieldGDFileID,
    kFieldGDFileIDTimestamp, kFieldCaptureTime, kFieldCaptureTimeTimestamp, kFieldShutterSpeed,
    kFieldShutterSpeedTimestamp, kFieldCameraLensUuid, kFieldCameraLensUuidTimestamp, kFieldCroppedWidth,
    kFieldCroppedWidthTimestamp, kFieldCroppedHeight, kFieldCroppedHeightTimestamp, kFieldRating,
    kFieldRatingTimestamp, kFieldWidth, kFieldWidthTimestamp, kFieldCatalogUuid, kFieldCatalogUuidTimestamp,
    kFieldFolder, kFieldFolderTimestamp, kFieldLocalId, kFieldLocalIdTimestamp;
// Fields of the other classes.
extern const QString kFieldUUID, kFieldUUIDTimestamp, kFieldKeywordId, kFieldKeywordIdTimestamp, kFieldPhotoId,
    kFieldPhotoIDTimestamp, kFieldCollectionId, kFieldCollectionIdTimeStamp, kFieldParent, kFieldParentTimestamp,
    kServiceFrom, kServiceFromTimestamp, kServiceTo, kServiceToTimestamp;
// Removals and batches.
extern const QString kFieldRemovalTimestamp, kFieldOperation, kCmdDbUpdates;
// Values.
extern const QString kOperationRemoveItem, kOperationUpdateItem, kFlagNeutral, kFlagPick, kFlagReject, kGDriveRoot,
    kMavrelRoot;

// The publish log: level 0 at start; failures are written at level 1, progress at 3,
// change tracing at 4.
ZRQtLog::LogParams& sLogParams();

// Whole seconds since 1970-01-01 UTC; 4294967295 for a null or invalid date or one
// outside 1970-01-01 to 2106-02-07.
uint32_t ToTimeTStr(const QDateTime& date);
// A new random UUID, 36 characters, lower case, without braces.
QString MakeUniqueID();

// The JSON value of a timestamp: ToTimeTStr as a signed 32-bit integer.
QJsonValue timestampValue(const QDateTime& date);
// A timestamp read back: -1 gives null, any other integer of 32 bits the date of its
// unsigned count; a value that is no such integer gives the epoch, as an absent one does.
QDateTime dateFromTimestamp(const QJsonValue& value);
// A JSON number as a signed 64-bit integer when it holds a whole number in range.
bool wholeNumber(const QJsonValue& value, int64_t& out);

// Readers shared by the records' load: a value is taken only when the key is present;
// strings take JSON strings (null reads as empty), integers whole numbers.
void readString(const QJsonObject& json, const QString& key, QString& out);
void readInt(const QJsonObject& json, const QString& key, int32_t& out);
void readTime(const QJsonObject& json, const QString& key, QDateTime& out);

}  // namespace YSDefs
